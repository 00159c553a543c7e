# The project file: loading (InitQMXData) and writing (SaveXML) a project of 10,000 objects, beside
# libxml2 parsing the same file as the yardstick.
find_package(LibXml2 REQUIRED)
qmx_bench(project_file_bench SOURCES project_file_bench.cpp
  DEPS qmx_project_objects qmx_component_core LibXml2::LibXml2)
