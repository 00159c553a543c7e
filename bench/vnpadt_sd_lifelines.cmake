# The lifeline walk of an SD instance over layers of shared sub-diagrams.
qmx_bench(vnpadt_sd_lifelines_bench SOURCES vnpadt_sd_lifelines_bench.cpp DEPS vnpadt_testsupport)
