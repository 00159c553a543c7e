# Trace step records: splitter, value and call concretisers, line rules and trace files.
qmx_module(trace_steps
  SOURCES trace_steps.cpp
  DEPS known_values sarnol_util)
qmx_test(trace_steps_test
  SOURCES tests/trace_steps_test.cpp
  DEPS trace_steps)
