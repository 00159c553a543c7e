# The application object (the part the model facade needs so far).
qmx_module(qmx_base_app
  SOURCES QMXApp.cpp
  DEPS qmx_base_log qmx_base_util ui_dialogs win_module)
