# The entry's tests: the plug-in object, start-up, the life cycle and the runs, linked with the
# host's model and the window system.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_entry_test
    SOURCES tests/entry_fixture.cpp tests/plugin_test.cpp tests/lifecycle_test.cpp tests/run_test.cpp
            tests/explorer_run_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project host_model win_registry win_file qmx_test_support)
endif()
# The main window and the project tree over a small project, with golden dumps in tests/data.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_frame_test
    SOURCES tests/tree_fixture.cpp tests/tree_test.cpp tests/frame_test.cpp tests/page_protocol_test.cpp
            tests/pages_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project)
endif()
# The helper dispatcher, the script functions and the non-interactive run, with the
# test-execution product's stand-in library reading the host's model.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_api_test
    SOURCES tests/entry_fixture.cpp tests/api_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project host_model win_registry win_file win_module
         qmx_test_support)
  target_compile_definitions(qmx_api_test PRIVATE PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
  add_dependencies(qmx_api_test Probatron)
endif()
