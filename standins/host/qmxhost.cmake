# The host program: loads a model file and the add-in module, and drives the plug-in interface.
# It links the window system libqmxui.so, which the add-in links too (one window system a
# process): a copy is staged beside the program and found through $ORIGIN.
add_executable(qmxhost qmxhost_main.cpp qmxhost_command_line.cpp qmxhost_tool.cpp qmxhost_tool_ui.cpp
               qmxhost_script.cpp qmxhost_interrupt.cpp qmxhost_windows.cpp qmxhost_progress.cpp)
target_link_libraries(qmxhost PRIVATE host_model win_module win_registry ui_dialogs)
set_target_properties(qmxhost PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
target_link_options(qmxhost PRIVATE "LINKER:--no-as-needed")
add_custom_command(TARGET qmxhost POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:ui_dialogs> $<TARGET_FILE_DIR:qmxhost>/
  COMMENT "Staging libqmxui.so beside qmxhost")

if(QMX_BUILD_TESTS)
  # A plug-in module built like the add-in (hidden visibility), for the program's tests.
  add_library(host_test_plugin SHARED tests/plugin/test_plugin.cpp)
  set_target_properties(host_test_plugin PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(host_test_plugin PRIVATE rhapsody_interfaces ui_dialogs ${CMAKE_DL_LIBS})
  qmx_test(qmxhost_test SOURCES tests/qmxhost_test.cpp DEPS host_model)
  target_compile_definitions(qmxhost_test PRIVATE QMXHOST_PROGRAM="$<TARGET_FILE:qmxhost>"
                             TEST_PLUGIN="$<TARGET_FILE:host_test_plugin>"
                             RHAPQMX_LIBRARY="$<TARGET_FILE:rhapqmx>"
                             PROBATRON_LIBRARY="$<TARGET_FILE:Probatron>"
                             QMX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(qmxhost_test qmxhost host_test_plugin rhapqmx Probatron)
endif()
