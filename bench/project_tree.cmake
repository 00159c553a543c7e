# The project tree: its full build and the search of every object's item over a generated project.
qmx_bench(project_tree_bench SOURCES project_tree_bench.cpp DEPS qmx_ui qmx_run qmx_component qmx_project)
