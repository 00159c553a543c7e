# The engine end to end on the bundled door sample: a full breadth-first search through
# startTestGeneration with the library programs of the staged install folder.
qmx_bench(sample_search_bench SOURCES sample_search_bench.cpp DEPS search action_exports engine_init interp_run)
if(TARGET sample_search_bench)
  add_dependencies(sample_search_bench sarnol_install_data sample_program)
  target_compile_definitions(sample_search_bench PRIVATE QMX_STAGED_INSTALL="${PROJECT_BINARY_DIR}/engine"
    QMX_SAMPLE_DIR="${QMX_SAMPLE_DIR}" QMX_SAMPLE_PROGRAM="${QMX_SAMPLE_BUILD_DIR}/Door.cpp.ovs")
endif()
