# The random solver that the interpreter installs for linsolve to try before the linear programs.
qmx_module(random_solve SOURCES random_solve.cpp DEPS linsolve smi_expr symlib listlib sarnol_util)
qmx_test(random_solve_test SOURCES tests/random_solve_test.cpp DEPS random_solve)
