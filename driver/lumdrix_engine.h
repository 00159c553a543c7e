// The engine as the driver reaches it: libSarnol.so loaded from the install folder with the
// platform's module loader, and its exports bound by name. The driver never links the engine.
//
// Every function a run will call is bound before the first engine call (engine_needed_functions),
// so a missing one is found before the engine has done anything. Calls go through the bound
// addresses; a name that was not bound is never called.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lumdrix_options.h"

class SarnolEngine {
public:
    // The engine's path for an install folder: the folder joined with the module's name here.
    static std::string path_in(const std::string& install_dir);

    // Loads the module; false with the loader's reason.
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return module_ != nullptr; }
    const std::string& path() const { return path_; }

    // Binds each name; returns the first name the module lacks, or an empty text when all are
    // there.
    std::string bind(const std::vector<std::string>& names);
    // Looks the name up and keeps it when present (get_currentsourceline: looked up, not needed).
    void bind_optional(const char* name);
    bool has(const char* name) const { return functions_.count(name) != 0; }

    // Calls a bound export: no argument, a text, a number, or two texts. 0 when not bound.
    std::int32_t call(const char* name) const;
    std::int32_t call_text(const char* name, const std::string& text) const;
    std::int32_t call_number(const char* name, std::int32_t value) const;
    std::int32_t call_texts(const char* name, const std::string& a, const std::string& b) const;

private:
    void* function(const char* name) const;

    void* module_ = nullptr;
    std::string path_;
    std::map<std::string, void*, std::less<>> functions_;
};

// The exports that a run with these options may call, in no particular order.
std::vector<std::string> engine_needed_functions(const DriverOptions& options);

// Hands the options to the engine in its fixed order (the engine's install folder and version
// first, then initDll, then every other option).
void engine_transfer_options(const SarnolEngine& engine, const DriverOptions& options);

// The numbers of the keyword options passed on: -1 for an unknown keyword.
std::int32_t dupchecktype_number(const std::string& keyword);
std::int32_t htype_number(const std::string& keyword);
