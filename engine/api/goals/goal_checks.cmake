# The interpreter's goal checks and the goal tables of a search, installed behind its hooks; the
# expression walkers over goals.
qmx_module(goal_checks SOURCES goal_checks.cpp goal_walkers.cpp
  DEPS goal_eval state_goals interp_run state_store interp_exec machine_setup linsolve)
qmx_test(goal_checks_test SOURCES tests/goal_checks_test.cpp tests/goal_walkers_test.cpp
  DEPS goal_checks search_exports sarnol_status machine_setup sarnol_test_support)
if(TARGET goal_checks_test)
  target_compile_definitions(goal_checks_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
