# Readers of interface description files (ProvidedInterface.QMX, RequiredInterface.QMX).
qmx_module(env_interface
  SOURCES env_interface.cpp
  DEPS sarnol_util)
qmx_test(env_interface_test
  SOURCES tests/env_interface_test.cpp tests/env_interface_addin_test.cpp
  DEPS env_interface sarnol_test_support)
# The add-in's interface files are read by path (the engine links no add-in code).
if(TARGET env_interface_test)
  target_compile_definitions(env_interface_test PRIVATE
    QMX_ADDIN_INTERFACE_GOLDEN="${PROJECT_SOURCE_DIR}/addin/goals/tests/data")
endif()
