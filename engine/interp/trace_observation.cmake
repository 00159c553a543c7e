# Interface observation and the value printers of trace steps (and of the debugger).
qmx_module(trace_observation
  SOURCES interface_observation.cpp value_printing.cpp
  DEPS machine_state interp_exec state_store oovm_program env_interface trace_steps smi_expr)
qmx_test(trace_observation_test
  SOURCES tests/value_printing_test.cpp tests/interface_observation_test.cpp
  DEPS trace_observation machine_setup)
if(TARGET trace_observation_test)
  target_compile_definitions(trace_observation_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
