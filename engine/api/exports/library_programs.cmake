# The library programs of the staged install folder (the build folder of libSarnol.so) with the
# bundled sample: the loads, the layouts the engine relies on, the main road.
qmx_test(library_programs_test SOURCES tests/library_programs_test.cpp
  DEPS action_exports engine_init goal_checks search_exports env_program_load env_ovs trace_observation)
if(TARGET library_programs_test)
  add_dependencies(library_programs_test sarnol_install_data sample_program)
  target_compile_definitions(library_programs_test PRIVATE
    QMX_STAGED_INSTALL="${PROJECT_BINARY_DIR}/engine" QMX_SAMPLE_DIR="${QMX_SAMPLE_DIR}"
    QMX_SAMPLE_PROGRAM="${QMX_SAMPLE_BUILD_DIR}/Door.cpp.ovs" QMX_CXX="${CMAKE_CXX_COMPILER}"
    QMX_ENVGEN_DATA="${PROJECT_SOURCE_DIR}/engine/envgen/tests/data")
endif()
