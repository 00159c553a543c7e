# What the program model answers about a set-up program: function kinds, the consistency check,
# error-kind names, source lines of pcs; the goals file.
qmx_module(program_setup SOURCES program_setup.cpp DEPS oovm_program machine_layout)
