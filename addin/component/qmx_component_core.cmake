# The testing component as the project tree and the project file need it, and the external tools'
# include-folder answer. The component and the project objects call each other.
qmx_module(qmx_component_core
  SOURCES QMXComponent.cpp QMXComponent_load.cpp QMXComponent_files.cpp QMXComponent_names.cpp
          QMXComponent_multiplicity.cpp QMXComponent_report.cpp CVNPRhapConverter.cpp CPPExtern.cpp
  DEPS qmx_project_objects qmx_source_model qmx_rhapsody_facade qmx_base_app qmx_project_xml
       win_file win_process)
