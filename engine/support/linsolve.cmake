# Linear-constraint formulas decided with lp_solve: the solver layer (korvex_solve) and linsolve.
qmx_module(korvex_solve SOURCES korvex_solve.cpp DEPS lpsolve55)
qmx_test(korvex_solve_test SOURCES tests/korvex_solve_test.cpp DEPS korvex_solve)

qmx_module(linsolve
  SOURCES linsolve.cpp linsolve_vars.cpp linsolve_preprocess.cpp
  DEPS korvex_solve smi_expr symlib listlib sarnol_util lpsolve55 random_solve
       $<TARGET_NAME_IF_EXISTS:smitools>)
qmx_test(linsolve_test
  SOURCES tests/linsolve_test.cpp tests/linsolve_normal_form_test.cpp
  DEPS linsolve)
