# Writing generated test cases into the model as sequence diagrams: reading a trace into step
# records and lifelines.
qmx_module(qmx_sequence_writer
  SOURCES QMXSequenceSteps.cpp
  DEPS qmx_project_xml qmx_base_util)

qmx_test(qmx_sequence_writer_test
  SOURCES tests/sequence_steps_test.cpp
  DEPS qmx_sequence_writer)
