# Guarded-command statements and programs.
qmx_module(smilib SOURCES smilib.cpp)

qmx_test(smilib_test SOURCES tests/smilib_test.cpp DEPS smilib)
