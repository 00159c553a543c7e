# The interface and coverage pages' fills over a large source model, beside its load.
qmx_bench(tree_pages_bench SOURCES tree_pages_bench.cpp
  DEPS qmx_ui qmx_run qmx_component qmx_project host_model)
