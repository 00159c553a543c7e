# The C++ source model of a testing component, its load from the entity list, its merge with the
# model, and the facade's linking of source entities to model elements.
qmx_module(qmx_source_model
  SOURCES SourceInterface.cpp SourceInterface_entities.cpp SourceInterface_queries.cpp
          SourceInterface_values.cpp QMX2RhapsodyInterface_linking.cpp
  DEPS rhapsody_interfaces qmx_rhapsody_facade qmx_base_log qmx_base_util)

qmx_test(qmx_source_model_test
  SOURCES tests/source_model_test.cpp tests/source_linking_test.cpp tests/source_values_test.cpp
  DEPS qmx_source_model host_model qmx_test_support)
