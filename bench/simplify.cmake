# Simplification of path conditions: the rewrite that every symbolic branch runs.
qmx_bench(simplify_bench SOURCES simplify_bench.cpp DEPS smi_expr symlib listlib)
