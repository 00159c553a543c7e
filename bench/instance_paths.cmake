# The instance-path maps and the lookup of instance paths over a generated test architecture.
qmx_bench(instance_paths_bench SOURCES instance_paths_bench.cpp
  DEPS qmx_component_core qmx_project_objects vnpadt_testsupport)
