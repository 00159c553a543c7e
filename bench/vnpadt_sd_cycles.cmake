# The cycle check of sequence diagrams over layers of shared sub-diagrams.
qmx_bench(vnpadt_sd_cycles_bench SOURCES vnpadt_sd_cycles_bench.cpp DEPS vnpadt)
