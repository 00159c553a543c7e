# Record tokens, status files and the engine's folder options.
qmx_module(sarnol_status
  SOURCES record_tokens.cpp status_files.cpp engine_options.cpp
  DEPS sarnol_util)
