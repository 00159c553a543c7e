# Tests of the testing component. They share the project objects' test world (a data folder, an
# install folder, a small model with the facade registered).
if(QMX_BUILD_TESTS)
  find_package(LibXml2 REQUIRED)
  qmx_test(qmx_component_test
    SOURCES tests/component_load_test.cpp tests/component_files_test.cpp tests/component_names_test.cpp
            tests/component_multiplicity_test.cpp tests/component_report_test.cpp
            tests/component_info_test.cpp tests/component_coverage_test.cpp
    DEPS qmx_component_core qmx_project_objects host_model vnpadt_testsupport win_process
         LibXml2::LibXml2 qmx_component_test_support)
  # The report files the installation's config folder provides.
  target_compile_definitions(qmx_component_test PRIVATE
    QMX_COMPONENT_CONFIG="${CMAKE_CURRENT_SOURCE_DIR}/config")
endif()
