find_package(Threads REQUIRED)
# The generation driver, the pipeline of a run with the runs of the source tools, the run's
# listeners with the one place a run ends, and the run's clock.
qmx_module(qmx_run_driver
  SOURCES RunListener.cpp RunClock.cpp CPPInterface.cpp CPPInterface_fullmodel.cpp CPPInterface_helpers.cpp
          CPPAppTesting.cpp CPPAppTesting_animation.cpp CPPAppTesting_run.cpp RunSourceTools.cpp CPPRunCoverage.cpp
          ExplorerThreadProc.cpp
  DEPS qmx_goals_annotation qmx_goals_coverage qmx_goals_environment qmx_goals_structural
       qmx_component_core qmx_tools_extern qmx_project_objects qmx_rhapsody_facade qmx_source_model
       qmx_base_app qmx_base_log qmx_base_util qmx_base ui_dialogs win_file win_base win_process
       Threads::Threads)

# The shared worlds of the run's tests: the run tests' world (RunTest, with a listener that records
# a run's steps) and the pipeline tests' world above it (PipelineTest). The run's tests and those
# of the progress window over a run link it.
if(QMX_BUILD_TESTS)
  add_library(qmx_run_test_support STATIC tests/run_fixture.cpp)
  target_include_directories(qmx_run_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(qmx_run_test_support PUBLIC
    qmx_run_driver host_model qmx_test_support qmx_component_test_support win_file win_process GTest::gtest)
  target_compile_definitions(qmx_run_test_support PUBLIC QMX_ROOT="${PROJECT_BINARY_DIR}/qmxroot"
    MAKE_OMROOT="${PROJECT_SOURCE_DIR}/standins/tools/qmxroot/make-omroot")
  add_dependencies(qmx_run_test_support qmxroot)

  qmx_test(qmx_run_driver_test
    SOURCES tests/driver_test.cpp tests/animation_test.cpp tests/pipeline_test.cpp
    DEPS qmx_run_test_support)
  qmx_test(qmx_run_explorer_test
    SOURCES tests/explorer_start_test.cpp
    DEPS qmx_run_driver host_model qmx_test_support)
endif()
