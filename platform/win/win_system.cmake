qmx_module(win_system SOURCES win_system.cpp win_memory.cpp)
qmx_test(win_system_test SOURCES tests/win_system_test.cpp tests/win_memory_test.cpp DEPS win_system)
