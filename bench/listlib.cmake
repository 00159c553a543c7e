# Containers: appends, sorted inserts, lookups and set operations.
qmx_bench(listlib_bench SOURCES listlib_bench.cpp DEPS listlib)
