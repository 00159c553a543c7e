# The tests of the sequence-diagram writer's step reading (QMXSequenceWriter is part of
# qmx_project_objects): a trace read into step records and lifelines. The writer's tests that
# publish diagrams over real testing components live beside the component
# (addin/component/qmx_component_project_tests.cmake).

if(QMX_BUILD_TESTS)
  qmx_test(qmx_sequence_steps_test
    SOURCES tests/sequence_steps_test.cpp
    DEPS qmx_project_objects host_model vnpadt_testsupport win_module)
endif()
