qmx_bench(ui_tree_bench SOURCES ui_tree_bench.cpp DEPS ui_dialogs)
