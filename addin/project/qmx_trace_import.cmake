# The import of a run's results: engine trace files converted into the configuration's traces.xml,
# the test cases' trace fields, the coverage maps and traceMapping.txt.
qmx_module(qmx_trace_import
  SOURCES CPPTraceTransform.cpp CPPTraceTransform_convert.cpp
  DEPS qmx_project_objects qmx_project_xml qmx_source_model qmx_rhapsody_facade
       qmx_base_app qmx_base_util vnpadt)

