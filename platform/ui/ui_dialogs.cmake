# The window system: one shared library a process (libqmxui.so), with default visibility, so that
# the host program, the add-in library and their tests share one UI thread, one queue, one set of
# windows and one responder. It lies beside librhapqmx.so and is found through $ORIGIN.
set(QMX_UI_SOURCES ui_window.cpp ui_message_box.cpp ui_controls.cpp ui_system.cpp ui_tree.cpp
    ui_progress.cpp ui_menu.cpp ui_dump.cpp ui_script.cpp ui_frame.cpp ui_sheet.cpp ui_template.cpp)
# The sources compile once; the shared library and the static copy below take the same objects.
add_library(ui_objects OBJECT ${QMX_UI_SOURCES})
target_include_directories(ui_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ui_objects PUBLIC win_base)
# The libFuzzer programs link it statically: libFuzzer counts the coverage of an instrumented
# shared library apart from the program's and refuses to start when the two tables disagree.
if(QMX_FUZZ)
  add_library(ui_dialogs STATIC $<TARGET_OBJECTS:ui_objects>)
else()
  add_library(ui_dialogs SHARED $<TARGET_OBJECTS:ui_objects>)
endif()
set_target_properties(ui_dialogs PROPERTIES OUTPUT_NAME qmxui
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/addin BUILD_RPATH "$ORIGIN")
target_include_directories(ui_dialogs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# win_base: the clock seam (its own copy serves until a UI thread starts with the starter's).
target_link_libraries(ui_dialogs PUBLIC win_base)

# A static copy with hidden symbols for the engine's debugger window inside libSarnol.so: the
# driver's process holds no host windows, so the engine keeps a window model of its own.
add_library(ui_dialogs_static STATIC $<TARGET_OBJECTS:ui_objects>)
target_include_directories(ui_dialogs_static PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ui_dialogs_static PUBLIC win_base)

qmx_test(ui_dialogs_test
  SOURCES tests/ui_dialogs_test.cpp tests/ui_window_state_test.cpp tests/ui_tree_test.cpp
          tests/ui_progress_menu_test.cpp tests/ui_dump_script_test.cpp tests/ui_frame_sheet_test.cpp
  DEPS ui_dialogs)
# The UI thread across threads: also worth running under ThreadSanitizer (see README.md).
qmx_test(ui_system_test SOURCES tests/ui_system_test.cpp DEPS ui_dialogs)
