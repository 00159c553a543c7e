# The tests of the interface and coverage definition pages (the pages are part of qmx_ui_entry).
if(QMX_BUILD_TESTS)
  qmx_test(qmx_ui_tree_pages_test
    SOURCES tests/tree_pages_fixture.cpp tests/interface_page_test.cpp tests/coverage_page_test.cpp
    DEPS qmx_ui qmx_run qmx_component qmx_project qmx_component_test_support)
endif()
