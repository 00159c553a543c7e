# The model facade's scope lists and global functions on a large generated model.
qmx_bench(model_facade_bench SOURCES model_facade_bench.cpp DEPS qmx_rhapsody_facade host_model)
