# Tests of the array and address instructions and of the monitor and thread instructions.
qmx_test(handlers_arrays_test SOURCES tests/handlers_arrays_test.cpp DEPS interp_exec heap)
qmx_test(handlers_threads_test SOURCES tests/handlers_threads_test.cpp DEPS interp_exec heap)
