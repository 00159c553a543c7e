# The drivers of environment generation, the specific preparation and the text-set utilities.
qmx_module(env_drivers
  SOURCES env_drivers.cpp specific_preparation.cpp text_set_utils.cpp
  DEPS search env_cpp env_interface env_analysis env_program_load machine_setup machine_layout program_setup
       oovm_program sarnol_util)
# One process a test: the tests read the engine's process-wide count of solved goals.
qmx_test(env_drivers_test
  SOURCES tests/env_drivers_test.cpp
  DEPS env_drivers search_exports action_exports engine_init
  ISOLATED)
if(TARGET env_drivers_test)
  # The search fixture (search_fixture.h) of the search tests.
  target_include_directories(env_drivers_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../search/tests)
  target_compile_definitions(env_drivers_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
    QMX_ENVGEN_DATA="${PROJECT_SOURCE_DIR}/engine/envgen/tests/data")
endif()
