# The tests of the project objects, the trace import and the sequence-diagram writer that assemble
# a project with the real testing components: binding states, the project file a component writes,
# synchronisation checks, exports, the report's interface section, test contexts and published
# sequence diagrams. They read the project tests' data folder.
if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  find_package(LibXml2 REQUIRED)
  qmx_test(qmx_project_objects_test
    SOURCES tests/abstract_cc_test.cpp tests/main_tree_test.cpp tests/project_file_test.cpp
            tests/configuration_check_test.cpp tests/export_test.cpp tests/trace_import_test.cpp
            tests/report_test.cpp
    DEPS qmx_project_objects qmx_component_core qmx_trace_import host_model win_module win_process
         LibXml2::LibXml2 Threads::Threads qmx_component_test_support
    DATA ${PROJECT_SOURCE_DIR}/addin/project/tests/data)
  qmx_test(qmx_sequence_writer_test
    SOURCES tests/sequence_writer_test.cpp
    DEPS qmx_project_objects host_model vnpadt_testsupport win_module qmx_component_test_support
    DATA ${PROJECT_SOURCE_DIR}/addin/project/tests/data)
  # The test-execution product's stand-in library.
  foreach(program qmx_project_objects_test qmx_sequence_writer_test)
    target_compile_definitions(${program} PRIVATE PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
    add_dependencies(${program} Probatron)
  endforeach()
endif()
