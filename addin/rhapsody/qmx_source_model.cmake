# The C++ source model of a testing component and its load from the entity list.
qmx_module(qmx_source_model
  SOURCES SourceInterface.cpp SourceInterface_entities.cpp SourceInterface_queries.cpp
  DEPS rhapsody_interfaces qmx_base_util)
target_include_directories(qmx_source_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/../project)

qmx_test(qmx_source_model_test
  SOURCES tests/source_model_test.cpp
  DEPS qmx_source_model)
