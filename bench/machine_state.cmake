# Machine set-up: the memory and its parallel arrays made from the shipped layout.
qmx_bench(machine_state_bench SOURCES machine_state_bench.cpp DEPS machine_state)
if(TARGET machine_state_bench)
  target_compile_definitions(machine_state_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
