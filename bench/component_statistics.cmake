# The testing component's statistics over the statement lists of its configurations.
qmx_bench(component_statistics_bench SOURCES component_statistics_bench.cpp
  DEPS qmx_component_core qmx_project_objects)
