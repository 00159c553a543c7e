# The result file, the goal files and the error-goal list of a finished search.
qmx_module(result_files SOURCES result_files.cpp
  DEPS goal_checks state_store machine_state program_setup machine_layout smi_expr sarnol_util win_base)
