# The annotation of the generated sources in the run's source folder.
qmx_module(qmx_goals_annotation
  SOURCES CPPCode.cpp CPPCode_class.cpp
  DEPS qmx_goals_structural win_file)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_goals_test
    SOURCES tests/goals_fixture.cpp tests/goals_test.cpp tests/annotation_test.cpp
    DEPS qmx_goals_annotation qmx_goals_structural host_model win_module win_file qmx_test_support)
  target_compile_definitions(qmx_goals_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>"
    PROBATRON_LIBRARY_PARTIAL="$<TARGET_FILE:Probatron_partial>")
  add_dependencies(qmx_goals_test Probatron Probatron_partial)
endif()
