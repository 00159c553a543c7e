# The tests of the project objects and the trace import, run with fake testing components
# (qmx_project_world_test). The project world they share lives here with the fakes
# (qmx_project_test_support); the tests that assemble a project with the real testing components
# live beside the component (addin/component/qmx_component_project_tests.cmake).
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
endif()
