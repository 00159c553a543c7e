# Interpreter containers: the per-step sets, the change set, the expression tables and the state hashes.
qmx_bench(interp_containers_bench SOURCES interp_containers_bench.cpp DEPS interp_containers)
