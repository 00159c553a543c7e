# The engine's folder options (the option setters).
qmx_module(sarnol_status
  SOURCES engine_options.cpp
  DEPS status_files sarnol_util)
qmx_test(sarnol_status_test
  SOURCES tests/engine_options_test.cpp tests/compiler_run_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/../results/tests/status_files_test.cpp
  DEPS sarnol_status compiler_run)
if(TARGET sarnol_status_test)
  add_dependencies(sarnol_status_test Trelwick)
  target_compile_definitions(sarnol_status_test PRIVATE TRELWICK_DIR="$<TARGET_FILE_DIR:Trelwick>")
endif()
