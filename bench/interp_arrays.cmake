# Array element reads and writes with their bound checks, beside plain local access.
qmx_bench(interp_arrays_bench SOURCES interp_arrays_bench.cpp DEPS interp_exec heap)
