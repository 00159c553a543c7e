# The interface and coverage definition pages: two option trees over the component's source model.
qmx_module(qmx_ui_tree_pages
  SOURCES QMXInterfaceDlg.cpp QMXInterfaceDlg_commands.cpp QMXTGDefDlg.cpp
  DEPS qmx_component qmx_project qmx_rhapsody qmx_base rhapsody_interfaces ui_dialogs)
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_tree_pages_test
    SOURCES tests/tree_pages_fixture.cpp tests/interface_page_test.cpp tests/coverage_page_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project qmx_component_test_support)
endif()
