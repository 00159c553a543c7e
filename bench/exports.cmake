# The cost of the getters that the driver's timer polls.
qmx_bench(exports_bench SOURCES exports_bench.cpp DEPS search_exports)
