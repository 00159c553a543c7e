# The project objects: their common base with the interface selections and interface entities,
# the project root with its object tree, configurations, test cases and browser items.
qmx_module(qmx_project_objects
  SOURCES QMXAbstractCC.cpp QMXInterfaceEntities.cpp QMXMain.cpp QMXConfiguration.cpp
          QMXConfiguration_files.cpp QMXConfiguration_check.cpp QMXMain_file.cpp QMXMain_export.cpp
          QMXTrace.cpp QMXTestCase.cpp QMXTraceText.cpp QMXBrowserItem.cpp QMXReport.cpp
          QMXConfiguration_report.cpp
  DEPS qmx_project_xml qmx_component_core qmx_source_model qmx_rhapsody_facade qmx_sequence_writer
       qmx_base_app
       qmx_base_log qmx_base_util vnpadt ui_dialogs win_file win_base)

if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  qmx_test(qmx_project_objects_test
    SOURCES tests/project_fixture.cpp tests/abstract_cc_test.cpp tests/interface_entities_test.cpp
            tests/main_tree_test.cpp tests/configuration_test.cpp tests/test_case_test.cpp
            tests/browser_item_test.cpp tests/project_file_test.cpp
            tests/trace_handles_test.cpp tests/configuration_files_test.cpp
            tests/configuration_check_test.cpp tests/export_test.cpp
    DEPS qmx_project_objects host_model win_module Threads::Threads)
  # The test-execution product's stand-in library.
  target_compile_definitions(qmx_project_objects_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_project_objects_test Probatron)
endif()
