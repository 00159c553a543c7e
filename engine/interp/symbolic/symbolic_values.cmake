# Tests of the choice and symbolic-input instructions and of the symbolic value halves.
qmx_test(symbolic_values_test SOURCES tests/symbolic_values_test.cpp DEPS interp_exec)
if(TARGET symbolic_values_test)
  target_compile_definitions(symbolic_values_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
