# States per second and bytes per stored state of the model checker's exploration over N dining
# philosophers, against a plain full-vector breadth-first search in the same run.
qmx_bench(mc_explore_bench SOURCES mc_explore_bench.cpp DEPS model_checker)
if(TARGET mc_explore_bench)
  target_compile_definitions(mc_explore_bench PRIVATE QMX_BENCH_DATA="${PROJECT_SOURCE_DIR}/bench/data")
endif()
