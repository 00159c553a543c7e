# Containers: lists, sets, iterators, their sorted index and node pool.
qmx_module(listlib SOURCES listlib.cpp)
qmx_test(listlib_test SOURCES tests/listlib_test.cpp DEPS listlib)
