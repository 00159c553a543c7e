# The driver's tests: in-process runs of the library lumdrix and child runs of the program, both
# against a fake engine (fake_sarnol.cpp, built as libSarnol.so in folders of its own), and the
# runs that the real libSarnol.so can serve already.
# One process a test: a test reads the time of the fake engine's first call in the process.
qmx_test(lumdrix_test
  SOURCES tests/lumdrix_options_test.cpp tests/lumdrix_run_test.cpp tests/lumdrix_test_support.cpp
  DEPS lumdrix
  ISOLATED)
if(TARGET lumdrix_test)
  foreach(variant IN ITEMS fake_engine fake_engine_nostart)
    add_library(${variant} SHARED tests/fake_sarnol.cpp)
    set_target_properties(${variant} PROPERTIES OUTPUT_NAME Sarnol CXX_VISIBILITY_PRESET default
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${variant})
  endforeach()
  target_compile_definitions(fake_engine_nostart PRIVATE FAKE_SARNOL_WITHOUT_START)
  add_dependencies(lumdrix_test fake_engine fake_engine_nostart Lumdrix Sarnol)
  target_compile_definitions(lumdrix_test PRIVATE
    FAKE_ENGINE_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake_engine"
    FAKE_ENGINE_NOSTART_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake_engine_nostart"
    LUMDRIX_EXE="$<TARGET_FILE:Lumdrix>"
    SARNOL_DIR="$<TARGET_FILE_DIR:Sarnol>"
    QMX_ENVGEN_DATA="${PROJECT_SOURCE_DIR}/engine/envgen/tests/data"
    QMX_API_DATA="${PROJECT_SOURCE_DIR}/engine/api/results/tests/data")
endif()
