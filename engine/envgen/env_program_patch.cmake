# Rewriting the compiled program text in place, and the patch for interface objects.
qmx_module(env_program_patch
  SOURCES env_program_patch.cpp
  DEPS env_interface sarnol_util win_file)
qmx_test(env_program_patch_test
  SOURCES tests/env_program_patch_test.cpp
  DEPS env_program_patch oovm_program)
