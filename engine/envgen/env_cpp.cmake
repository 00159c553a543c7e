# Trace files and trace lists, and the writers of the C++ environments (Interface.cpp, Env.cpp).
qmx_module(env_trace_files
  SOURCES env_trace_files.cpp
  DEPS sarnol_util)
qmx_module(env_cpp
  SOURCES env_program_lookup.cpp env_trace_calls.cpp env_cpp_writers.cpp
  DEPS env_interface env_trace_files oovm_program sarnol_util)
qmx_test(env_cpp_test
  SOURCES tests/env_trace_files_test.cpp tests/env_cpp_test.cpp
  DEPS env_cpp)
if(QMX_BUILD_TESTS)
  # The compile check of the generated files runs the project's C++ compiler.
  target_compile_definitions(env_cpp_test PRIVATE QMX_CXX="${CMAKE_CXX_COMPILER}")
endif()
