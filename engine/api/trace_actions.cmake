# The work on the traces of an earlier search: trace minimisation.
qmx_module(trace_minimisation SOURCES trace_minimisation.cpp DEPS machine_state oovm_program sarnol_util)
qmx_test(trace_actions_test SOURCES tests/trace_minimisation_test.cpp DEPS trace_minimisation action_exports)
