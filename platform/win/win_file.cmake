qmx_module(win_file SOURCES win_file.cpp)
qmx_test(win_file_test SOURCES tests/win_file_test.cpp DEPS win_file)
