# Strings, texts, files and the error handler.
qmx_module(qmx_base_util
  SOURCES QMXStringTable.cpp QMXMessages.cpp QMXTextUtil.cpp QMXFileUtil.cpp QMXErrorDlg.cpp
          QMXErrorHandler.cpp
  DEPS ui_dialogs win_base win_file)
# The message log and the add-in's process-wide values.
qmx_module(qmx_base_log
  SOURCES QMXMessageLog.cpp QMXAccessors.cpp
  DEPS qmx_base_util win_base win_file win_system)

qmx_test(qmx_base_util_test
  SOURCES tests/messages_test.cpp tests/text_util_test.cpp tests/file_util_test.cpp
          tests/error_handler_test.cpp
  DEPS qmx_base_util qmx_test_support)
qmx_test(qmx_base_log_test
  SOURCES tests/message_log_test.cpp tests/accessors_test.cpp
  DEPS qmx_base_log host_model qmx_test_support)
