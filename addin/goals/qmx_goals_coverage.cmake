# The code-coverage goals of a run: the condition expressions and coverage sets, the files of the
# source-annotation tool and its run, the goal list Goals.QMX and the coverage summary.
qmx_module(qmx_goals_coverage
  SOURCES CPPExpression.cpp CPPCovMetaSet.cpp CPPCoverage.cpp CPPCoverage_files.cpp CPPCoverage_goals.cpp
          RunBraskenTool.cpp
  DEPS qmx_component_core qmx_project_objects qmx_project_xml qmx_source_model qmx_rhapsody_facade
       qmx_tools_extern qmx_base_app qmx_base_log qmx_base_util win_base win_file)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_goals_coverage_test
    SOURCES tests/goals_fixture.cpp tests/expression_test.cpp tests/coverage_sets_test.cpp
            tests/coverage_files_test.cpp tests/coverage_goals_test.cpp tests/brasken_run_test.cpp
    DEPS qmx_goals_coverage qmx_goals_structural qmx_trace_import host_model win_module win_file
         win_process qmx_test_support)
  target_compile_definitions(qmx_goals_coverage_test PRIVATE
    QMX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    QMX_IMPORT_DATA="${CMAKE_CURRENT_SOURCE_DIR}/../project/tests/data/import"
    QMX_ROOT="${PROJECT_BINARY_DIR}/qmxroot"
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>"
    PROBATRON_LIBRARY_PARTIAL="$<TARGET_FILE:Probatron_partial>")
  add_dependencies(qmx_goals_coverage_test qmxroot Probatron Probatron_partial)
endif()
