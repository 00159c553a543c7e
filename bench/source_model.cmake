# The load of a large entity list into the source model, with and without its model.
qmx_bench(source_model_bench SOURCES source_model_bench.cpp DEPS qmx_source_model host_model)
