# The concrete handlers on a compute-bound program: recursion, virtual calls, objects and fields.
qmx_bench(handlers_concrete_bench SOURCES handlers_concrete_bench.cpp DEPS interp_exec heap)
