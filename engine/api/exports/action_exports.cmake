# The action exports of the preparation, the searches, the trace work and environment generation.
qmx_module(action_exports
  SOURCES search_actions.cpp trace_actions.cpp env_actions.cpp
  DEPS search env_drivers instrumentation_run trace_minimisation sarnol_util program_setup)
qmx_test(env_actions_test SOURCES tests/env_actions_test.cpp DEPS action_exports)
if(TARGET env_actions_test)
  target_compile_definitions(env_actions_test PRIVATE QMX_ENVGEN_DATA="${PROJECT_SOURCE_DIR}/engine/envgen/tests/data")
  # The exports are looked up by name in the test program itself, as the driver looks them up.
  set_target_properties(env_actions_test PROPERTIES ENABLE_EXPORTS ON)
endif()
