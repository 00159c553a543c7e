# States per second, transitions per second and bytes per stored state of whole searches over the
# dining philosophers (bench/data), against the store-only philosophers in the same run.
qmx_bench(search_philosophers_bench SOURCES search_philosophers_bench.cpp DEPS interp_run machine_setup search action_exports engine_init)
if(TARGET search_philosophers_bench)
  target_compile_definitions(search_philosophers_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
                             QMX_BENCH_DATA="${PROJECT_SOURCE_DIR}/bench/data")
endif()
if(TARGET search_philosophers_bench)
  target_include_directories(search_philosophers_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/interp/store/tests)
endif()
