// The symbolic half of the condition instructions OOIFI .. OOIFORI and the installation of the
// symbolic halves.
#include "handler_hooks.h"

void install_symbolic_halves() {
    install_symbolic_value_halves();
}
