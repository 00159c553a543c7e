find_package(Threads REQUIRED)
# The generation driver and the progress window with its polling of the run files and its goal
# tree.
qmx_module(qmx_run_driver
  SOURCES CPPInterface.cpp QMXSearchDlg.cpp QMXSearchDlg_poll.cpp QMXSearchDlg_tree.cpp
          ExplorerThreadProc.cpp
  DEPS qmx_tools_extern qmx_project_objects qmx_rhapsody_facade qmx_source_model qmx_base_app qmx_base_log
       qmx_base_util qmx_base ui_dialogs win_file win_base Threads::Threads)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_run_progress_test
    SOURCES tests/progress_fixture.cpp tests/progress_window_test.cpp tests/progress_poll_test.cpp
            tests/goal_tree_test.cpp
    DEPS qmx_run_driver qmx_ui_entry win_file)
  qmx_test(qmx_run_explorer_test
    SOURCES tests/explorer_start_test.cpp
    DEPS qmx_run_driver qmx_ui_entry host_model qmx_test_support)
endif()
