# The interface and coverage definition pages: two option trees over the component's source model.
qmx_module(qmx_ui_tree_pages
  SOURCES QMXInterfaceDlg.cpp QMXInterfaceDlg_commands.cpp
  DEPS qmx_component qmx_project qmx_rhapsody qmx_base rhapsody_interfaces ui_dialogs)
