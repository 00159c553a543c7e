# The engine's initialisation of its machine.
qmx_module(engine_init SOURCES engine_init.cpp DEPS machine_setup sarnol_status)
