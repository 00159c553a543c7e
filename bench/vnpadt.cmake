# The test-model library's paths that grow with the model: sorting, XML writing, deletion.
qmx_bench(vnpadt_bench SOURCES vnpadt_bench.cpp DEPS vnpadt)
