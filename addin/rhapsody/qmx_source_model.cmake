# The C++ source model of a testing component, its load from the entity list, its merge with the
# model, and the facade's linking of source entities to model elements.
qmx_module(qmx_source_model
  SOURCES SourceInterface.cpp SourceInterface_entities.cpp SourceInterface_queries.cpp
          SourceInterface_values.cpp QMX2RhapsodyInterface_linking.cpp
  DEPS rhapsody_interfaces qmx_rhapsody_facade qmx_base_log qmx_base_util)
# The owner of a source model is a project object (QMXAbstractCC), called through its virtual
# operations; the project objects call the source model in turn.
target_link_libraries(qmx_source_model PUBLIC qmx_project_objects)
target_include_directories(qmx_source_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/../project)

qmx_test(qmx_source_model_test
  SOURCES tests/source_model_test.cpp tests/source_linking_test.cpp tests/source_values_test.cpp
  DEPS qmx_source_model host_model)
