# The runner of external programs and what is built on it.
qmx_module(qmx_tools_extern
  SOURCES CPPExtern.cpp CPPExtern_gcc.cpp CPPExtern_includes.cpp CPPExtern_targetconfig.cpp
          CPPExtern_includeoptions.cpp CPPExtern_tovari.cpp QMXWarningsFile.cpp CPPExtern_brasken.cpp
          CPPExtern_dastrel.cpp CPPExtern_vellorin.cpp CPPExtern_omvex.cpp
  DEPS qmx_rhapsody_facade qmx_base_app qmx_base_log qmx_base_util ui_dialogs win_base win_file
       win_process)

qmx_test(qmx_tools_extern_test
  SOURCES tests/extern_fixture.cpp tests/extern_runner_test.cpp tests/extern_gcc_test.cpp
          tests/extern_includes_test.cpp tests/extern_targetconfig_test.cpp
          tests/extern_includeoptions_test.cpp tests/warnings_file_test.cpp
          tests/extern_tovari_test.cpp tests/extern_source_tools_test.cpp tests/extern_omvex_test.cpp
  DEPS qmx_tools_extern host_model qmx_test_support)
if(TARGET qmx_tools_extern_test)
  add_dependencies(qmx_tools_extern_test qmxroot)
  target_compile_definitions(qmx_tools_extern_test PRIVATE
    QMX_ROOT="${PROJECT_BINARY_DIR}/qmxroot"
    MAKE_OMROOT="${PROJECT_SOURCE_DIR}/standins/tools/qmxroot/make-omroot"
    QMX_FRAMEWORK_SOURCES="${PROJECT_SOURCE_DIR}/standins/tools/qmxroot/LangCppOXF")
endif()
