# Expression trees on the interpreter's hot path: copy, free, compare, print, parse and fold.
qmx_bench(smi_expr_bench SOURCES smi_expr_bench.cpp DEPS smi_expr)
