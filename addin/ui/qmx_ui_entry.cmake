# The plug-in object, the module's exports, the application object's bodies, the helper dispatcher
# with the script functions, and the main frame.
qmx_module(qmx_ui_entry
  SOURCES QMX4Rhapsody.cpp QMXUserPlugin.cpp APIMain.cpp APIMain_exports.cpp QMXAPIwaitdlg.cpp
          qmxmaindlg.cpp QMXDataView.cpp
          MyCPropertyPage.cpp QMXInterfaceDlg.cpp QMXInterfaceDlg_commands.cpp QMXTGDefDlg.cpp
          QMXGeneralDlg.cpp QMXTCGeneralDlg.cpp
          qmxcompgeneraldlg.cpp qmxconfgeneraldlg.cpp
          QMXBrowserView.cpp QMXBrowserView_grouping.cpp QMXBrowserView_menu.cpp
          qmxmaindlg_commands.cpp
  DEPS qmx_ui_dialogs qmx_ui_progress qmx_run qmx_component qmx_project qmx_rhapsody qmx_base rhapsody_interfaces ui_dialogs
       win_registry win_file win_base)
# The general pages name their control ids alike (kName, kCodeBar, ...), each in its own file's
# anonymous namespace: they compile on their own rather than in one unity batch.
set_source_files_properties(QMXTCGeneralDlg.cpp qmxcompgeneraldlg.cpp qmxconfgeneraldlg.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
