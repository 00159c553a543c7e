// The value halves of the symbolic instructions (arithmetic, casts, array counts, the variables of
// OONEWSYMBOLIC). None is installed yet: the instructions raise the symbolic-constraint error.
#include "handler_hooks.h"

void install_symbolic_value_halves() {}
