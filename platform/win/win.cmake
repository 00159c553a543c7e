qmx_module(win_base SOURCES win_path.cpp win_naming.cpp win_clock.cpp win_codepage.cpp win_text.cpp)
qmx_test(win_base_test SOURCES tests/win_base_test.cpp DEPS win_base)
