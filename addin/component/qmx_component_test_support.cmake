# The shared worlds of the add-in's tests above the component: the project objects' world with
# this floor's testing components (ProjectTest, over the project world of addin/project) and the
# test architectures (ArchBuilder). The tests of the component, the project objects, the sequence
# writer and the goals link it.
if(QMX_BUILD_TESTS)
  add_library(qmx_component_test_support STATIC tests/project_fixture.cpp tests/arch_builder.cpp)
  target_include_directories(qmx_component_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(qmx_component_test_support PUBLIC
    qmx_project_test_support qmx_component_core qmx_project_objects qmx_tools_extern host_model
    vnpadt_testsupport win_file qmx_test_support GTest::gtest)
endif()
