# The model checker: program records and name tables, expression evaluation, readers, the
# transformation, variable cone and writers of the abstraction run, the explicit-state exploration
# with its state store and reports, and the two runs.
qmx_module(model_checker
  SOURCES mc_program.cpp mc_readers.cpp mc_transform.cpp mc_abstraction.cpp mc_explore.cpp mc_reports.cpp
    mc_runs.cpp
  DEPS guarded_commands smi_expr sarnol_util win_base)
qmx_test(model_checker_test SOURCES tests/model_checker_test.cpp DEPS model_checker)
if(TARGET model_checker_test)
  target_compile_definitions(model_checker_test PRIVATE MC_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endif()
