# The add-in's XML document: Load and Save of a large traces.xml and of a project file, beside
# libxml2 parsing the same bytes as the yardstick.
find_package(LibXml2 REQUIRED)
qmx_bench(xml_document_bench SOURCES xml_document_bench.cpp DEPS qmx_project_xml LibXml2::LibXml2)
