# The trace writer: concrete values for a run's symbolic inputs and its trace file.
qmx_module(trace_writer
  SOURCES trace_writer.cpp
  DEPS trace_steps machine_state interp_exec linsolve listlib smi_expr symlib)
qmx_test(trace_writer_test SOURCES tests/trace_writer_test.cpp DEPS trace_writer)
if(TARGET trace_writer_test)
  target_compile_definitions(trace_writer_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
  # The symbolic test helpers (sym_test_support.h).
  target_include_directories(trace_writer_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/interp/symbolic/tests)
endif()
