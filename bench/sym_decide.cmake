# Symbolic branch decisions per second on a path of 50 symbolic inputs, by where the answers came from.
qmx_bench(sym_decide_bench SOURCES sym_decide_bench.cpp DEPS interp_exec)
if(TARGET sym_decide_bench)
  target_compile_definitions(sym_decide_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
