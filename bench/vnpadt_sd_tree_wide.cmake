# The expansion of an SD instance whose diagram refers many times to one shared diagram.
qmx_bench(vnpadt_sd_tree_wide_bench SOURCES vnpadt_sd_tree_wide_bench.cpp DEPS vnpadt_testsupport)
