# Linear-constraint formulas decided with lp_solve: the solver layer (korvex_solve) and linsolve.
qmx_module(korvex_solve SOURCES korvex_solve.cpp DEPS lpsolve55)
# lp_solve's make_lp searches the library path for an external BLAS each time; korvex_solve.cpp
# answers that one dlopen at once (see there). The wrapper is linked into every program that
# links the solver.
target_link_options(korvex_solve INTERFACE "LINKER:--wrap=dlopen" "LINKER:--undefined=__wrap_dlopen")
qmx_test(korvex_solve_test SOURCES tests/korvex_solve_test.cpp DEPS korvex_solve)

qmx_module(linsolve
  SOURCES linsolve.cpp linsolve_vars.cpp linsolve_preprocess.cpp
  DEPS korvex_solve smi_expr symlib listlib sarnol_util lpsolve55 smitools)
qmx_test(linsolve_test
  SOURCES tests/linsolve_test.cpp tests/linsolve_normal_form_test.cpp
  DEPS linsolve)
qmx_test(linsolve_random_test SOURCES tests/linsolve_random_test.cpp DEPS linsolve)
