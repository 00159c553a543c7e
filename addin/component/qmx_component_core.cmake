# The testing component as the project tree and the project file need it. The component and the
# project objects call each other.
qmx_module(qmx_component_core
  SOURCES QMXComponent.cpp
  DEPS qmx_project_objects qmx_source_model qmx_rhapsody_facade qmx_base_app qmx_project_xml qmx_tools_extern
       win_file win_process)
