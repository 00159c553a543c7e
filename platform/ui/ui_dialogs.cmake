qmx_module(ui_dialogs SOURCES ui_window.cpp ui_message_box.cpp ui_controls.cpp)
qmx_test(ui_dialogs_test SOURCES tests/ui_dialogs_test.cpp DEPS ui_dialogs)
