// Expansion of SMI variables and initial values of types.
#include "smi_expr_expand.h"
