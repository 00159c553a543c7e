# The class queries through the proxy ports of classes that type each other.
qmx_bench(vnpadt_port_walks_bench SOURCES vnpadt_port_walks_bench.cpp DEPS vnpadt_builder)
