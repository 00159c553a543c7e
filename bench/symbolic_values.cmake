# The symbolic halves of the value instructions: shared sums, new products, flooring right shifts, inputs.
qmx_bench(symbolic_values_bench SOURCES symbolic_values_bench.cpp DEPS interp_exec)
if(TARGET symbolic_values_bench)
  target_compile_definitions(symbolic_values_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
