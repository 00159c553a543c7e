# The project objects: their common base with the interface selections and interface entities,
# the project root with its object tree, configurations, test cases and browser items; and the
# sequence-diagram writer the project's exports write test cases with (it reads the objects, the
# exports call it: one module, no cycle).
qmx_module(qmx_project_objects
  SOURCES QMXAbstractCC.cpp QMXAbstractComponent.cpp QMXInterfaceEntities.cpp QMXMain.cpp QMXConfiguration.cpp
          QMXConfiguration_files.cpp QMXConfiguration_check.cpp QMXMain_file.cpp QMXMain_export.cpp
          QMXTrace.cpp QMXTestCase.cpp QMXTraceText.cpp QMXBrowserItem.cpp QMXReport.cpp
          QMXConfiguration_report.cpp QMXReportExport.cpp
          QMXSequenceSteps.cpp QMXSequenceWriter.cpp QMXSequenceWriter_testcontext.cpp
  DEPS qmx_project_xml qmx_source_model qmx_rhapsody_facade
       qmx_tools_extern qmx_base_app
       qmx_base_log qmx_base_util vnpadt ui_dialogs win_file win_base win_module win_registry)

