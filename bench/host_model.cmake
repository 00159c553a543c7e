# The in-memory modelling tool: loading a large model file, and the project searches.
qmx_bench(host_model_bench SOURCES host_model_bench.cpp DEPS host_model LibXml2::LibXml2)
