# The visited-state store: state hashing, duplicate checks, stored states and moves between them.
qmx_module(state_store SOURCES state_store.cpp
  DEPS machine_state machine_setup program_setup oovm_program linsolve listlib smi_expr sarnol_util)
qmx_test(state_store_test SOURCES tests/state_store_test.cpp DEPS state_store interp_exec)
