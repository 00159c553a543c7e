# Evaluation of compiled state goals against the machine state.
qmx_module(goal_eval
  SOURCES goal_eval.cpp
  DEPS state_goals machine_state interp_run sarnol_util)
qmx_test(goal_eval_test
  SOURCES tests/goal_eval_test.cpp
  DEPS goal_eval machine_setup sarnol_test_support)
if(TARGET goal_eval_test)
  target_compile_definitions(goal_eval_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
