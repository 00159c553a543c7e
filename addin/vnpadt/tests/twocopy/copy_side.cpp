// One copy of the library inside a shared object (built twice, as vnpadt_copy_a and vnpadt_copy_b).
#include "VNPADT.h"
