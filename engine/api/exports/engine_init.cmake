# The engine's initialisation of its machine and the export initDll.
qmx_module(engine_init SOURCES engine_init.cpp DEPS machine_setup interp_exec interp_run goal_checks result_dump sarnol_status sarnol_util)
qmx_test(engine_init_test SOURCES tests/engine_init_test.cpp DEPS engine_init)
if(TARGET engine_init_test)
  target_compile_definitions(engine_init_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
