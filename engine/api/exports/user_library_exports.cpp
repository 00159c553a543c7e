// The export loadDll.
#include "user_library_exports.h"

#include <cstdio>

#include "user_libraries.h"

std::int32_t loadDll(const char* file) {
    // Null is tested first, so the pointer is dereferenced only when it points to something.
    if (file == nullptr || *file == '\0') {
        std::fprintf(stderr, "loadDll: cannot load a library without a file name\n");
        return 1;
    }
    return user_library_load(file);
}
