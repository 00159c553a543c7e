# The engine's small shared services: error container and file paths, line reader, record tokens,
# random streams, the profiling clock, and the engine's option record.
qmx_module(sarnol_util
  SOURCES engine_errors.cpp sarnol_options.cpp read_line.cpp record_tokens.cpp random_streams.cpp
  DEPS win_base)
qmx_test(sarnol_util_test
  SOURCES tests/engine_errors_test.cpp tests/read_line_test.cpp tests/record_tokens_test.cpp
    tests/random_streams_test.cpp tests/profile_clock_test.cpp
  DEPS sarnol_util)
