# The engine's small shared services: error container and file paths, line reader, random streams.
qmx_module(sarnol_util
  SOURCES engine_errors.cpp read_line.cpp random_streams.cpp
  DEPS win_base)
