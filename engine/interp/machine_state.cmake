# The interpreter's machine state: arrays, registers, thread blocks, run flags, tables and records.
qmx_module(machine_state SOURCES machine_state.cpp sym_vars.cpp DEPS interp_containers known_values machine_layout oovm_program runtime_log smi_expr symlib)
qmx_test(machine_state_test SOURCES tests/machine_state_test.cpp DEPS machine_state)
