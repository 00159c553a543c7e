# Linking a generated program: layout, types, views, class indices, numbering and the class graph.
qmx_bench(program_link_bench SOURCES program_link_bench.cpp DEPS oovm_program)
