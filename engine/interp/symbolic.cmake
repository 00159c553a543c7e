# Tests of the symbolic variables, path conditions and branch decisions.
qmx_test(symbolic_test SOURCES tests/sym_vars_test.cpp tests/sym_decide_test.cpp DEPS interp_exec)
if(TARGET symbolic_test)
  target_compile_definitions(symbolic_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
