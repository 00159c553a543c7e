# The result dump after a search, the profiling report and the side reports of error goals.
qmx_module(result_dump
  SOURCES result_dump.cpp profiling_report.cpp side_reports.cpp
  DEPS result_files trace_writer search goal_checks trace_observation interp_run state_store machine_state
       machine_layout program_setup status_files sarnol_util smi_expr win_base)
qmx_test(result_dump_test
  SOURCES tests/result_dump_test.cpp tests/side_reports_test.cpp tests/profiling_report_test.cpp
          tests/dump_end_to_end_test.cpp
  DEPS result_dump search_exports action_exports engine_init compiler_run)
if(TARGET result_dump_test)
  # The search fixture (search_fixture.h) of the search tests.
  target_include_directories(result_dump_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../search/tests)
  add_dependencies(result_dump_test Trelwick)
  target_compile_definitions(result_dump_test PRIVATE QMX_INSTALL_DATA="${PROJECT_SOURCE_DIR}/engine/install"
                             TRELWICK_DIR="$<TARGET_FILE_DIR:Trelwick>")
endif()
