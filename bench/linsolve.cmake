# linsolve_solve on path conditions of 10 to 200 branch conditions: the cost of one branch decision.
qmx_bench(linsolve_bench SOURCES linsolve_bench.cpp DEPS linsolve)
