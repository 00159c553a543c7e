# The trace writer on a path of 200 symbolic inputs in clusters of 1 to 5 constraints, cold and
# with the solution cache warm; trace minimisation of 1,000 traces against reading them once; the
# result dump's replays of 50 solved goals, restored and started.
qmx_bench(write_trace_bench SOURCES write_trace_bench.cpp DEPS trace_writer trace_minimisation result_dump engine_init)
if(TARGET write_trace_bench)
  target_compile_definitions(write_trace_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
