# Heap-abstraction exploration of a generated token ring: states per second and bytes per stored
# state, against a plain depth-first search that stores whole vectors.
qmx_bench(heapabs_explore_bench SOURCES heapabs_explore_bench.cpp DEPS heapabs)
