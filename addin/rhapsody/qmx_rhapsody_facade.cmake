# The model facade QMX2RhapsodyInterface.
qmx_module(qmx_rhapsody_facade
  SOURCES QMX2RhapsodyInterface.cpp QMX2RhapsodyInterface_config.cpp
          QMX2RhapsodyInterface_lists.cpp QMX2RhapsodyInterface_services.cpp
          QMX2RhapsodyInterface_keys.cpp QMX2RhapsodyInterface_charts.cpp
          QMX2RhapsodyInterface_changes.cpp
  DEPS rhapsody_interfaces qmx_base_app qmx_base_log qmx_base_util ui_dialogs win_base win_module)

if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  qmx_test(qmx_rhapsody_facade_test
    SOURCES tests/facade_test.cpp tests/facade_scope_test.cpp tests/facade_services_test.cpp
            tests/facade_keys_test.cpp tests/facade_changes_test.cpp
    DEPS qmx_rhapsody_facade host_model win_module Threads::Threads qmx_test_support)
  # The test-execution product's stand-in library, complete and without some exports.
  target_compile_definitions(qmx_rhapsody_facade_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>"
    PROBATRON_LIBRARY_PARTIAL="$<TARGET_FILE:Probatron_partial>")
  add_dependencies(qmx_rhapsody_facade_test Probatron Probatron_partial)
endif()
