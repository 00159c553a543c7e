# Reading generated OOVM program texts: time per instruction must stay flat as programs grow.
qmx_bench(program_reader_bench SOURCES program_reader_bench.cpp DEPS oovm_program)
