# The testing component: the project objects reach it through QMXAbstractComponent and create it
# through the factory it installs.
qmx_module(qmx_component_core
  SOURCES QMXComponent.cpp QMXComponent_load.cpp QMXComponent_files.cpp QMXComponent_names.cpp
          QMXComponent_multiplicity.cpp QMXComponent_report.cpp QMXComponent_info.cpp QMXComponent_synch.cpp
          QMXComponent_export.cpp
          CVNPRhapConverter.cpp
  DEPS qmx_project_objects qmx_source_model qmx_rhapsody_facade qmx_tools_extern qmx_base_app
       qmx_project_xml win_file win_process)
