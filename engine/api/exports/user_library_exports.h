// The engine's export for user libraries: loadDll hands a library to the engine before a program is
// loaded; the link binds the program's external calls to its functions (user_libraries.h).
#pragma once

#include <cstdint>

#include "sarnol_export.h"

// Loads the library by file name and keeps it for the life of the process. Returns 1 in every
// case; a library that cannot be loaded (also a missing name) is reported on the standard error
// output with the file and the reason.
SARNOL_EXPORT std::int32_t loadDll(const char* file);
