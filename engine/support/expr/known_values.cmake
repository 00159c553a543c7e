# Evaluation of expressions under known values (trace writers).
qmx_module(known_values
  SOURCES known_values.cpp
  DEPS smi_expr sarnol_util)
qmx_test(known_values_test
  SOURCES tests/known_values_test.cpp
  DEPS known_values)
