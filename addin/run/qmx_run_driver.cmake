find_package(Threads REQUIRED)
# The generation driver, the pipeline of a run with the runs of the source tools, the run's
# listeners with the one place a run ends, and the progress window with its polling of the run
# files, its goal tree and its view of the coverage goals.
qmx_module(qmx_run_driver
  SOURCES RunListener.cpp CPPInterface.cpp CPPInterface_fullmodel.cpp CPPInterface_helpers.cpp CPPAppTesting.cpp
          CPPAppTesting_animation.cpp CPPAppTesting_run.cpp RunSourceTools.cpp CPPRunCoverage.cpp
          ExplorerThreadProc.cpp
          QMXSearchDlg.cpp QMXSearchDlg_poll.cpp QMXSearchDlg_tree.cpp
  DEPS qmx_goals_annotation qmx_goals_coverage qmx_goals_environment qmx_goals_structural
       qmx_component_core qmx_tools_extern qmx_project_objects qmx_rhapsody_facade qmx_source_model
       qmx_base_app qmx_base_log qmx_base_util qmx_base ui_dialogs win_file win_base win_process
       Threads::Threads)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_run_progress_test
    SOURCES tests/progress_fixture.cpp tests/progress_window_test.cpp tests/progress_poll_test.cpp
            tests/goal_tree_test.cpp
    DEPS qmx_run_driver win_file)
  qmx_test(qmx_run_driver_test
    SOURCES tests/run_fixture.cpp tests/driver_test.cpp tests/animation_test.cpp tests/pipeline_test.cpp
    DEPS qmx_run_driver host_model qmx_test_support qmx_component_test_support win_file win_process)
  add_dependencies(qmx_run_driver_test qmxroot)
  target_compile_definitions(qmx_run_driver_test PRIVATE QMX_ROOT="${PROJECT_BINARY_DIR}/qmxroot"
    MAKE_OMROOT="${PROJECT_SOURCE_DIR}/standins/tools/qmxroot/make-omroot")
  qmx_test(qmx_run_explorer_test
    SOURCES tests/explorer_start_test.cpp
    DEPS qmx_run_driver host_model qmx_test_support)
endif()
