# The test-model library's sorted class XML: operations of a few shared names ordered by signature.
qmx_bench(vnpadt_class_xml_bench SOURCES vnpadt_class_xml_bench.cpp DEPS vnpadt)
