# The tests of the project objects, the trace import and the sequence-diagram writer that assemble
# a project with its testing components (the sequence writer's are in qmx_sequence_writer.cmake).
# The project world they share lives here with the fake components (qmx_project_test_support);
# the tests that need no real testing component run with the fakes (qmx_project_world_test).
if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  find_package(LibXml2 REQUIRED)
  add_library(qmx_project_test_support STATIC tests/support/project_world.cpp tests/support/fake_component.cpp)
  target_include_directories(qmx_project_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  target_link_libraries(qmx_project_test_support PUBLIC
    qmx_project_objects qmx_tools_extern host_model win_file qmx_test_support GTest::gtest)
  qmx_test(qmx_project_world_test
    SOURCES tests/browser_item_test.cpp tests/test_case_test.cpp tests/trace_text_test.cpp
            tests/interface_entities_test.cpp tests/configuration_test.cpp tests/configuration_files_test.cpp
            tests/trace_handles_test.cpp
    DEPS qmx_project_test_support qmx_project_objects qmx_trace_import host_model win_module win_process
         LibXml2::LibXml2 Threads::Threads
    DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  qmx_test(qmx_project_objects_test
    SOURCES tests/abstract_cc_test.cpp tests/main_tree_test.cpp tests/project_file_test.cpp
            tests/configuration_check_test.cpp tests/export_test.cpp tests/trace_import_test.cpp
            tests/report_test.cpp
    DEPS qmx_project_objects qmx_component_core qmx_trace_import host_model win_module win_process
         LibXml2::LibXml2 Threads::Threads qmx_component_test_support
    DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  # The test-execution product's stand-in library.
  target_compile_definitions(qmx_project_objects_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_project_objects_test Probatron)
endif()
