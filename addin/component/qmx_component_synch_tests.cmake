# The synchronisation with the model's code, run end to end through the host's code generation,
# the staged installation root's stand-in programs and Probatron's stand-in library.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_component_synch_test
    SOURCES tests/component_synch_test.cpp
    DEPS qmx_component_core qmx_project_objects host_model win_module win_process)
endif()
if(TARGET qmx_component_synch_test)
  add_dependencies(qmx_component_synch_test qmxroot Probatron)
  target_compile_definitions(qmx_component_synch_test PRIVATE
    QMX_ROOT="${PROJECT_BINARY_DIR}/qmxroot"
    MAKE_OMROOT="${PROJECT_SOURCE_DIR}/standins/tools/qmxroot/make-omroot"
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>")
endif()
