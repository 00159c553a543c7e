# The call-graph report, the guarded-command translation (bodies, instructions, object creation),
# the writer of stmcg.txt and the reader of the object bounds.
qmx_module(guarded_commands
  SOURCES callgraph_report.cpp cg_body.cpp cg_instruction.cpp cg_new_object.cpp cg_program_writer.cpp
    cg_generation.cpp mc_name_map.cpp
  DEPS program_setup oovm_program sarnol_util win_base)
qmx_test(guarded_commands_test SOURCES tests/guarded_commands_test.cpp DEPS guarded_commands)
