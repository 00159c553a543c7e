# Modal dialogs, their data exchange and radio buttons (ui_modal.h), in the window system's objects.
target_sources(ui_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui_modal.cpp)
qmx_test(ui_modal_test SOURCES tests/ui_modal_test.cpp DEPS ui_dialogs)
