# The component's side of the test architecture: test contexts, instance paths, the interface
# filter, class roles and the searches along links.
target_sources(qmx_component_core PRIVATE
  QMXComponent_testcontext.cpp QMXComponent_paths.cpp QMXComponent_filter.cpp
  QMXComponent_roles.cpp QMXComponent_links.cpp)
target_link_libraries(qmx_component_core PUBLIC vnpadt)

if(QMX_BUILD_TESTS)
  qmx_test(qmx_component_testarch_test
    SOURCES tests/arch_fixture.cpp tests/instance_paths_test.cpp tests/filter_roles_test.cpp
            tests/links_test.cpp
    DEPS qmx_component_core qmx_project_objects host_model vnpadt_testsupport win_module
         qmx_component_test_support)
endif()

if(TARGET qmx_component_testarch_test)
  qmx_test_sources(qmx_component_testarch_test tests/test_contexts_test.cpp tests/component_export_test.cpp)
  target_compile_definitions(qmx_component_testarch_test PRIVATE
    PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>"
    PROBATRON_LIBRARY_PARTIAL="$<TARGET_FILE:Probatron_partial>")
  add_dependencies(qmx_component_testarch_test Probatron Probatron_partial)
endif()
