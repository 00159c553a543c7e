# The tests of the project objects, the trace import and the sequence-diagram writer that assemble
# a project with its testing components (the sequence writer's are in qmx_sequence_writer.cmake).
if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  find_package(LibXml2 REQUIRED)
  qmx_test(qmx_project_objects_test
    SOURCES tests/abstract_cc_test.cpp tests/interface_entities_test.cpp
            tests/main_tree_test.cpp tests/configuration_test.cpp tests/test_case_test.cpp
            tests/browser_item_test.cpp tests/project_file_test.cpp
            tests/trace_handles_test.cpp tests/configuration_files_test.cpp
            tests/configuration_check_test.cpp tests/export_test.cpp
            tests/trace_import_test.cpp tests/trace_text_test.cpp tests/report_test.cpp
    DEPS qmx_project_objects qmx_component_core qmx_trace_import host_model win_module win_process
         LibXml2::LibXml2 Threads::Threads qmx_component_test_support
    DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  # The test-execution product's stand-in library.
  target_compile_definitions(qmx_project_objects_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_project_objects_test Probatron)
endif()
