# Status files and the engine's folder options.
qmx_module(sarnol_status
  SOURCES status_files.cpp engine_options.cpp
  DEPS sarnol_util)
qmx_test(sarnol_status_test
  SOURCES tests/status_files_test.cpp tests/engine_options_test.cpp tests/compiler_run_test.cpp
  DEPS sarnol_status compiler_run)
if(TARGET sarnol_status_test)
  add_dependencies(sarnol_status_test Trelwick)
  target_compile_definitions(sarnol_status_test PRIVATE TRELWICK_DIR="$<TARGET_FILE_DIR:Trelwick>")
endif()
