# The registry: a text file of keys and values.
qmx_module(win_registry SOURCES win_registry.cpp DEPS win_base)
qmx_test(win_registry_test SOURCES tests/win_registry_test.cpp DEPS win_registry)
