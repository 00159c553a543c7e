# The progress window of the runs, a listener of them: its polling of the run files, its goal tree
# and its view of the coverage goals.
qmx_module(qmx_ui_progress
  SOURCES QMXSearchDlg.cpp QMXSearchDlg_poll.cpp QMXSearchDlg_tree.cpp
  DEPS qmx_run_driver qmx_project_objects qmx_rhapsody_facade qmx_source_model qmx_base_app qmx_base_log
       qmx_base_util qmx_base ui_dialogs win_file)
# The window alone, and over the runs of a driver in the pipeline tests' world.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_progress_test
    SOURCES tests/progress_fixture.cpp tests/progress_window_test.cpp tests/progress_poll_test.cpp
            tests/goal_tree_test.cpp tests/progress_run_test.cpp
    DEPS qmx_ui_progress qmx_run_test_support win_file)
endif()
