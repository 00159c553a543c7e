# The work on the traces of an earlier search: the instrumentation run and trace minimisation.
qmx_module(instrumentation_run SOURCES instrumentation_run.cpp
  DEPS result_dump result_files search machine_state sarnol_util)
qmx_module(trace_minimisation SOURCES trace_minimisation.cpp DEPS machine_state oovm_program sarnol_util)
qmx_test(trace_actions_test
  SOURCES tests/trace_minimisation_test.cpp tests/instrumentation_run_test.cpp
  DEPS trace_minimisation instrumentation_run action_exports engine_init sarnol_test_support)
if(TARGET trace_actions_test)
  # The search fixture (search_fixture.h) of the search tests.
  target_include_directories(trace_actions_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../search/tests)
  target_compile_definitions(trace_actions_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
