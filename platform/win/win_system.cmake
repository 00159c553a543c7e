qmx_module(win_system SOURCES win_system.cpp)
qmx_test(win_system_test SOURCES tests/win_system_test.cpp DEPS win_system)
