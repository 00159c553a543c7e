# The load before a search, the search dispatch, the five search strategies and the heuristic value.
qmx_module(search
  SOURCES test_preparation.cpp search_dispatch.cpp search_strategies.cpp heuristic_value.cpp
  DEPS goal_checks goal_eval state_goals interp_run state_store machine_setup program_setup oovm_program
       machine_layout env_interface env_program_patch smi_expr sarnol_util)
qmx_test(search_test
  SOURCES tests/search_strategies_test.cpp tests/heuristic_value_test.cpp tests/test_preparation_test.cpp
          tests/search_dispatch_test.cpp tests/engine_reuse_test.cpp
  DEPS search search_exports action_exports engine_init)
if(TARGET search_test)
  # The allocation failure on demand of the store tests (failing_allocation.h).
  target_include_directories(search_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/interp/store/tests)
  target_compile_definitions(search_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
