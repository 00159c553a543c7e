// Modules over dlopen and dlsym.
#include "win_module.h"

#include <dlfcn.h>

namespace qmxwin {

void* load_module(const std::string& file, std::string& error) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown error";
    }
    return handle;
}

void* find_loaded_module(const std::string& file) {
    if (file.empty())
        return nullptr;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) {
        dlerror();  // clear the reason: not being loaded is an answer, not an error
        return nullptr;
    }
    // The lookup took a reference of its own: give it back, so that a lookup never keeps a module
    // loaded. The handle stays valid while the module's loader holds it, as the platform's module
    // handles do.
    dlclose(handle);
    return handle;
}

void* module_function(void* module, const char* name) {
    return module != nullptr ? dlsym(module, name) : nullptr;
}

}  // namespace qmxwin
