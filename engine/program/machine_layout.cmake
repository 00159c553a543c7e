# Machine layout: the reader and the checks of conf.ovm.
qmx_module(machine_layout SOURCES machine_layout.cpp DEPS sarnol_util)
qmx_test(machine_layout_test SOURCES tests/machine_layout_test.cpp DEPS machine_layout symlib smi_expr)
if(TARGET machine_layout_test)
  # The engine's install data, which the tests check against the engine's needs.
  target_compile_definitions(machine_layout_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install")
endif()
