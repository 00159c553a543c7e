# The model facade QMX2RhapsodyInterface.
qmx_module(qmx_rhapsody_facade
  SOURCES QMX2RhapsodyInterface.cpp QMX2RhapsodyInterface_config.cpp
          QMX2RhapsodyInterface_lists.cpp QMX2RhapsodyInterface_services.cpp
          QMX2RhapsodyInterface_keys.cpp QMX2RhapsodyInterface_charts.cpp
          QMX2RhapsodyInterface_changes.cpp
  DEPS rhapsody_interfaces qmx_base_app qmx_base_log qmx_base_util ui_dialogs win_base win_module)

if(QMX_BUILD_TESTS)
  find_package(Threads REQUIRED)
  # Two stand-ins for Probatron's library: complete, and one that lacks the reset function.
  add_library(probatron_stub SHARED tests/stub/probatron_stub.cpp)
  # The complete stand-in also answers test contexts from its own copy of the test-model library.
  target_compile_definitions(probatron_stub PRIVATE PROBATRON_STUB_WITH_TEST_CONTEXTS)
  set_target_properties(probatron_stub PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(probatron_stub PRIVATE vnpadt_testsupport)
  target_link_options(probatron_stub PRIVATE -Wl,--exclude-libs,ALL)
  add_library(probatron_stub_partial SHARED tests/stub/probatron_stub.cpp)
  target_compile_definitions(probatron_stub_partial PRIVATE PROBATRON_STUB_WITHOUT_RESET)
  qmx_test(qmx_rhapsody_facade_test
    SOURCES tests/facade_test.cpp tests/facade_scope_test.cpp tests/facade_services_test.cpp
            tests/facade_keys_test.cpp tests/facade_changes_test.cpp
    DEPS qmx_rhapsody_facade host_model win_module Threads::Threads)
  target_compile_definitions(qmx_rhapsody_facade_test PRIVATE
    PROBATRON_STUB="$<TARGET_FILE:probatron_stub>"
    PROBATRON_STUB_PARTIAL="$<TARGET_FILE:probatron_stub_partial>")
  add_dependencies(qmx_rhapsody_facade_test probatron_stub probatron_stub_partial)
endif()
