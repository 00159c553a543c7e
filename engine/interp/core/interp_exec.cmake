# The execution loops, scheduling, dispatch and the instruction handlers (every handlers_*.cpp).
file(GLOB QMX_INTERP_HANDLER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/handlers_*.cpp)
qmx_module(interp_exec
  SOURCES exec_loops.cpp dispatch_table.cpp sym_constraint_check.cpp sym_condition.cpp sym_decide.cpp
          symbolic_value_halves.cpp
          ${QMX_INTERP_HANDLER_SOURCES}
  DEPS machine_state oovm_program machine_layout runtime_log linsolve random_solve smi_expr win_base)
qmx_test(interp_exec_test SOURCES tests/exec_loops_test.cpp tests/handlers_stack_test.cpp DEPS interp_exec)
