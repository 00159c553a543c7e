// Loading a module and binding its functions by name: the platform's LoadLibraryA and
// GetProcAddress, over dlopen and dlsym. Modules stay loaded until the process ends.
#pragma once

#include <string>

namespace qmxwin {

// The handle of the loaded module, or null with the reason in error.
void* load_module(const std::string& file, std::string& error);

// The handle of a module the process has already loaded under that file (a path or a name), or
// null; never loads one.
void* find_loaded_module(const std::string& file);

// The address of the module's export of that name, or null.
void* module_function(void* module, const char* name);

}  // namespace qmxwin
