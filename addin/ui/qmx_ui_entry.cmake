# The plug-in object, the module's exports, the application object's bodies, the least dispatcher
# and the main frame.
qmx_module(qmx_ui_entry
  SOURCES QMX4Rhapsody.cpp QMXUserPlugin.cpp APIMain.cpp qmxmaindlg.cpp QMXDataView.cpp
          MyCPropertyPage.cpp QMXInterfaceDlg.cpp QMXInterfaceDlg_commands.cpp QMXTGDefDlg.cpp
          QMXBrowserView.cpp QMXBrowserView_grouping.cpp
  DEPS qmx_run qmx_component qmx_project qmx_rhapsody qmx_base rhapsody_interfaces ui_dialogs
       win_registry win_file win_base)
