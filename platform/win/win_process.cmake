# Starting a program and waiting for its end.
qmx_module(win_process SOURCES win_process.cpp)
qmx_test(win_process_test SOURCES tests/win_process_test.cpp DEPS win_process)
