# The test-model library's model-wide paths: writing a whole model as XML and freeing it.
qmx_bench(vnpadt_model_bench SOURCES vnpadt_model_bench.cpp DEPS vnpadt)
