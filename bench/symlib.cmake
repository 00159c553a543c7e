qmx_bench(symlib_bench SOURCES symlib_bench.cpp DEPS symlib)
