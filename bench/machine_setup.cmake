# Set-up and flattening of a generated program; the machine's set-up on the installed layout.
qmx_bench(machine_setup_bench SOURCES machine_setup_bench.cpp DEPS machine_setup)
if(TARGET machine_setup_bench)
  target_compile_definitions(machine_setup_bench PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
