# Status files and the engine's folder options.
qmx_module(sarnol_status
  SOURCES status_files.cpp engine_options.cpp
  DEPS sarnol_util)
qmx_test(sarnol_status_test
  SOURCES tests/status_files_test.cpp
  DEPS sarnol_status)
