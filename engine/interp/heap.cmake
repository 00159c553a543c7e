# Heap allocation and the layout of heap values (headers, images, array descriptors).
qmx_module(heap SOURCES heap_alloc.cpp heap_values.cpp DEPS machine_state oovm_program)
qmx_test(heap_test SOURCES tests/heap_test.cpp DEPS heap)
qmx_test(oovm_arith_test SOURCES tests/oovm_arith_test.cpp DEPS machine_state)
