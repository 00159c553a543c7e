# The tests of the sequence-diagram writer (QMXSequenceWriter, part of qmx_project_objects):
# reading a trace into step records and lifelines, composing the collaboration and publishing the
# annotated diagram; and the hand-over of a written test case's coverage and of the selected test
# context to the test-execution product.

if(QMX_BUILD_TESTS)
  qmx_test(qmx_sequence_writer_test
    SOURCES tests/sequence_steps_test.cpp tests/sequence_writer_test.cpp
    DEPS qmx_project_objects host_model vnpadt_testsupport win_module qmx_component_test_support)
  target_compile_definitions(qmx_sequence_writer_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_sequence_writer_test Probatron)
endif()
