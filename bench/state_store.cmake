# States stored per second and bytes per stored state of a generated state space.
qmx_bench(state_store_bench SOURCES state_store_bench.cpp DEPS state_store interp_exec)
