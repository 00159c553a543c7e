# Writing a trace of 10,000 calls over 20 lifelines as a sequence diagram, host calls included.
qmx_bench(sequence_writer_bench SOURCES sequence_writer_bench.cpp
  DEPS qmx_project_objects qmx_component_core host_model)
