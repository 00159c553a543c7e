# Writing generated test cases into the model as sequence diagrams: reading a trace into step
# records and lifelines, composing the collaboration and publishing the annotated diagram; and
# the hand-over of a written test case's coverage to the test-execution product.
qmx_module(qmx_sequence_writer
  SOURCES QMXSequenceSteps.cpp QMX2RhapsodyInterface_sequence.cpp
          QMX2RhapsodyInterface_testcontext.cpp
  DEPS qmx_project_xml qmx_base_util qmx_base_log qmx_project_objects
       qmx_source_model qmx_rhapsody_facade vnpadt win_module ui_dialogs)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_sequence_writer_test
    SOURCES tests/sequence_steps_test.cpp tests/sequence_writer_test.cpp
    DEPS qmx_sequence_writer host_model vnpadt_testsupport win_module qmx_component_test_support)
  target_compile_definitions(qmx_sequence_writer_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_sequence_writer_test Probatron)
endif()
