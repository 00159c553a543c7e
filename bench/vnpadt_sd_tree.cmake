# The expansion of an SD instance into its interaction-occurrence tree over shared diagrams.
qmx_bench(vnpadt_sd_tree_bench SOURCES vnpadt_sd_tree_bench.cpp DEPS vnpadt_testsupport)
