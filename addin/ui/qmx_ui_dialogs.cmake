# The dialogs of the main window's commands: the choice of a code-generation configuration, the
# project settings, the test definition options and the text editor.
qmx_module(qmx_ui_dialogs
  SOURCES QMXSelCodeGenDlg.cpp QMXSettingsDlg.cpp QMXFilterDlg.cpp EditDialog.cpp
  DEPS qmx_tools_extern qmx_project qmx_rhapsody qmx_base ui_dialogs win_base)
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_dialogs_test
    SOURCES tests/entry_fixture.cpp tests/dialogs_test.cpp
    DEPS qmx_ui qmx_ui_dialogs qmx_run qmx_component qmx_project host_model win_registry win_file qmx_test_support)
endif()
# The main frame's commands and the project tree's context menu, over the tree's small project.
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_commands_test
    SOURCES tests/tree_fixture.cpp tests/commands_test.cpp tests/context_menu_test.cpp
    DEPS qmx_ui qmx_ui_dialogs qmx_run qmx_component qmx_project)
endif()
