# Linear-constraint formulas decided with lp_solve: the solver layer (korvex_solve) and linsolve.
qmx_module(korvex_solve SOURCES korvex_solve.cpp DEPS lpsolve55)
qmx_test(korvex_solve_test SOURCES tests/korvex_solve_test.cpp DEPS korvex_solve)
