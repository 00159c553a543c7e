/*
 * Prints the operation's name and flushes before aborting, since abort need not flush.
 */
#include "VNPPlaceholder.h"

#include <cstdio>
#include <cstdlib>

namespace VNPADT {

void notYetBuilt(const char* operation) {
    std::fprintf(stderr, "VNPADT: %s is not built yet\n", operation);
    std::fflush(stderr);
    std::abort();
}

} // namespace VNPADT
