# Resolving the reference keys of a large generated statechart.
qmx_bench(model_keys_bench SOURCES model_keys_bench.cpp DEPS qmx_rhapsody_facade host_model)
