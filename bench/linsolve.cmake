# linsolve_solve on path conditions of 10 to 200 branch conditions: the cost of one branch decision.
qmx_bench(linsolve_bench SOURCES linsolve_bench.cpp DEPS linsolve)
# The recorded programs of the floor benchmark live beside the benchmark.
if(TARGET linsolve_bench)
  target_compile_definitions(linsolve_bench PRIVATE LINSOLVE_FLOOR_DATA="${CMAKE_CURRENT_SOURCE_DIR}/linsolve_floor_programs.txt")
endif()
