# The result file, the goal files and the error-goal list of a finished search.
qmx_module(result_files SOURCES result_files.cpp
  DEPS goal_checks state_store machine_state program_setup machine_layout smi_expr sarnol_util win_base)
qmx_test(result_files_test SOURCES tests/result_files_test.cpp DEPS result_files search action_exports engine_init trace_writer)
if(TARGET result_files_test)
  # The search fixture (search_fixture.h) of the search tests.
  target_include_directories(result_files_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../search/tests)
  target_compile_definitions(result_files_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
