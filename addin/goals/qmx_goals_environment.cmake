# The engine's inputs that describe the environment: the interface files and the generated C++
# test environment ovs.QMXEnv.cpp.
qmx_module(qmx_goals_environment
  SOURCES CPPWriteIface.cpp CPPEnvironmentGenerator.cpp CPPEnvironmentGenerator_classes.cpp
          CPPEnvironmentGenerator_values.cpp CPPEnvironmentGenerator_access.cpp
  DEPS qmx_component_core qmx_trace_import qmx_project_objects qmx_source_model qmx_rhapsody_facade
       qmx_tools_extern qmx_base_app vnpadt)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_goals_environment_test
    SOURCES tests/environment_fixture.cpp tests/interface_files_test.cpp
            tests/input_values_test.cpp tests/class_blocks_test.cpp tests/environment_test.cpp
            tests/access_paths_test.cpp
    DEPS qmx_goals_environment host_model vnpadt_testsupport win_file qmx_component_test_support)
endif()
