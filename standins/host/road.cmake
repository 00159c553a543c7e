# The road: the door sample staged by scripts/road-stage and run in process through the add-in
# (its static libraries), the host stand-in, the tool stand-ins, the driver and the engine. The
# add-in never links the host; this test links both. CTest: road.door, label "road".
if(QMX_BUILD_TESTS)
  qmx_test(road SOURCES tests/road_door_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project host_model win_module win_process)
  target_compile_definitions(road PRIVATE QMX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             QMX_BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(road qmxroot road_program Lumdrix Sarnol Probatron)
  set(road_labels ${CMAKE_CURRENT_BINARY_DIR}/road_labels.cmake)
  # Read after the program's suite file (which lists road.door once the program is linked).
  file(WRITE ${road_labels}
    "if(EXISTS [==[${CMAKE_CURRENT_BINARY_DIR}/road_suites.cmake]==])\n"
    "  set_tests_properties(road.door PROPERTIES LABELS road)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${road_labels})
endif()
