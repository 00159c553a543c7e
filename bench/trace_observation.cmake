# The cost of observing calls for traces: an unobserved call, an observed call with its return
# step, a call text, and the concrete line of a step.
qmx_bench(trace_observation_bench SOURCES trace_observation_bench.cpp DEPS trace_observation)
