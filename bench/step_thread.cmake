# Steps replayed per second by StepThread on the deepest path of a breadth-first search over the
# dining philosophers (bench/data), against the successor generation of the states on that path.
qmx_bench(step_thread_bench SOURCES step_thread_bench.cpp DEPS interp_run machine_setup)
if(TARGET step_thread_bench)
  target_compile_definitions(step_thread_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
                             QMX_BENCH_DATA="${PROJECT_SOURCE_DIR}/bench/data")
endif()
