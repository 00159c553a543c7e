# Machine set-up, flattening of a linked program, program loads and the solved-goals writer.
qmx_module(machine_setup SOURCES machine_setup.cpp
  DEPS machine_state guarded_commands program_setup oovm_program machine_layout symlib smi_expr win_base)
qmx_test(machine_setup_test SOURCES tests/machine_setup_test.cpp tests/model_check_setup_test.cpp DEPS machine_setup)
if(TARGET machine_setup_test)
  target_compile_definitions(machine_setup_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
    MC_TEST_DATA="${PROJECT_SOURCE_DIR}/engine/mc/tests/data")
endif()
