# State goals: the goal language, its compiler, the goal terms and the goal analyses.
qmx_module(state_goals
  SOURCES goal_terms.cpp state_goals.cpp
  DEPS oovm_program machine_state smi_expr sarnol_util win_base)
qmx_test(state_goals_test
  SOURCES tests/state_goals_test.cpp
  DEPS state_goals)
