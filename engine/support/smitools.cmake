# Expansion tools for SMI expressions and guarded-command code blocks.
qmx_module(smitools SOURCES smitools.cpp smitools_codeblock.cpp DEPS smi_expr smilib symlib listlib)

qmx_test(smitools_test SOURCES tests/smitools_test.cpp DEPS smitools smi_expr smilib symlib listlib)
qmx_test(smi_expr_simplify_test SOURCES tests/smi_expr_simplify_test.cpp tests/smi_expr_simplify_value_test.cpp DEPS smi_expr symlib listlib)
qmx_test(smi_expr_expand_test SOURCES tests/smi_expr_expand_test.cpp DEPS smitools smi_expr smilib symlib listlib)
