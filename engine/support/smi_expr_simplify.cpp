// Simplification of SMI expressions.
#include "smi_expr_simplify.h"
