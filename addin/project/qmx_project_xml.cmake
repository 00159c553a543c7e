# The add-in's own XML document with its file dialect, the trace element format of traces.xml and
# the message list of a trace.
qmx_module(qmx_project_xml
  SOURCES QMXXmlNode.cpp QMXXmlClass.cpp QMXXmlClass_file.cpp QMXTraceFormat.cpp QMXTraceMessages.cpp
  DEPS qmx_base_util win_file)

qmx_test(qmx_project_xml_test
  SOURCES tests/xml_node_test.cpp tests/xml_document_test.cpp tests/xml_file_test.cpp
          tests/trace_test.cpp
  DEPS qmx_project_xml qmx_test_support)
