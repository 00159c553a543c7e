# Set-up, full reset, starting state, search preparation and the starts of runs; the post-step of
# choice points and the interpreter's utility operations.
qmx_module(interp_run SOURCES interp_reset.cpp post_step.cpp successor_generation.cpp
  DEPS state_store interp_exec machine_setup oovm_program sarnol_util win_base)
qmx_test(interp_run_test SOURCES tests/interp_run_test.cpp tests/successor_generation_test.cpp DEPS interp_run)
if(TARGET interp_run_test)
  target_compile_definitions(interp_run_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
    QMX_PROGRAM_REPRODUCERS="${PROJECT_SOURCE_DIR}/fuzz/reproducers/program")
endif()
