# Sorting the type lists of a project: one mangled name per type and sort, against one per comparison.
qmx_bench(vnpadt_types_bench SOURCES vnpadt_types_bench.cpp DEPS vnpadt)
