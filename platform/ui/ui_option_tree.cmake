# The option-tree kit of the interface and coverage pages: part of the window system's objects.
target_sources(ui_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui_option_tree.cpp)
qmx_test(ui_option_tree_test SOURCES tests/ui_option_tree_test.cpp DEPS ui_dialogs)
