# Readers of interface description files (ProvidedInterface.QMX, RequiredInterface.QMX).
qmx_module(env_interface
  SOURCES env_interface.cpp
  DEPS sarnol_util)
qmx_test(env_interface_test
  SOURCES tests/env_interface_test.cpp
  DEPS env_interface sarnol_test_support)
