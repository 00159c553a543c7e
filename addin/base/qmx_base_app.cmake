# The application object: the test-execution product's module, the project's folders, the project
# root and the data-modified flag.
qmx_module(qmx_base_app
  SOURCES QMXApp.cpp
  DEPS qmx_base_log qmx_base_util ui_dialogs win_module)
