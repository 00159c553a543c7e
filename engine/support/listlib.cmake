# Containers: lists, sets, iterators, their sorted index and node pool.
qmx_module(listlib SOURCES listlib.cpp listlib_avl.cpp listlib_pool.cpp)
qmx_test(listlib_test SOURCES tests/listlib_test.cpp tests/listlib_model_test.cpp DEPS listlib)
