# The interpreter's containers and hashes.
qmx_module(interp_containers SOURCES interp_containers.cpp DEPS smi_expr)
qmx_test(interp_containers_test SOURCES tests/interp_containers_test.cpp DEPS interp_containers)
