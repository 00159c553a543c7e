# The import of a run's results: engine trace files converted into the configuration's traces.xml,
# the test cases' trace fields, the coverage maps and traceMapping.txt.
qmx_module(qmx_trace_import
  SOURCES CPPTraceTransform.cpp CPPTraceTransform_convert.cpp
  DEPS qmx_project_objects qmx_project_xml qmx_component_core qmx_source_model qmx_rhapsody_facade
       qmx_base_app qmx_base_util vnpadt)

if(TARGET qmx_project_objects_test)
  find_package(LibXml2 REQUIRED)
  qmx_test_sources(qmx_project_objects_test tests/trace_import_test.cpp tests/trace_text_test.cpp
                   tests/report_test.cpp)
  target_link_libraries(qmx_project_objects_test PRIVATE qmx_trace_import LibXml2::LibXml2 win_process)
endif()
