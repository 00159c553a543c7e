// User libraries and the external-function table.
#include "user_libraries.h"

#include <cstdio>
#include <map>
#include <vector>

#include "record_tokens.h"
#include "win_module.h"

namespace {

// A static inside a function is made on the first call, so the table is ready however early in the
// program a library is loaded.
std::map<std::string, void*>& libraries() {
    static std::map<std::string, void*> table;
    return table;
}

// The key in slots is the whole signature text, so the same name with other parameter types gets a
// slot of its own. address and code are parallel and indexed by slot; used is the last slot given
// out.
struct ExternalTable {
    std::int32_t used = 0;
    std::map<std::string, std::int32_t> slots;
    std::vector<ExternalFunction> address = std::vector<ExternalFunction>(kExternalFunctionSlots, nullptr);
    std::vector<std::int32_t> code = std::vector<std::int32_t>(kExternalFunctionSlots, 0);
};

ExternalTable& externals() {
    static ExternalTable table;
    return table;
}

// The cast drops the real parameter and return types; a caller has to recover them from the
// signature code of the slot.
ExternalFunction as_function(void* symbol) { return reinterpret_cast<ExternalFunction>(symbol); }

}  // namespace

std::int32_t user_library_load(const std::string& file) {
    std::string error;
    void* module = qmxwin::load_module(file, error);
    // A failed load leaves the table as it was, including an entry that an earlier load made under
    // the same name.
    if (module == nullptr) {
        std::fprintf(stderr, "loadDll: cannot load %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    libraries()[file] = module;
    return 1;
}

std::int32_t external_type_code(const std::string& type) {
    if (type == "OOVOID") return 1;
    if (type == "OOCHAR") return 2;
    if (type == "OOINT") return 3;
    if (type == "OOFLOAT") return 4;
    return 0;
}

// Each type appends a decimal digit: OOINT||add||OOINT||OOINT goes 3, 33, 333. The code is set
// before the libraries are asked, so a null result with a positive code means that the types were
// fine but no library had the function.
ExternalFunction parse_external_signature(const std::string& signature, std::int32_t& code) {
    code = 0;
    std::string rest = signature;
    std::int64_t value = external_type_code(cut_token(rest, "||"));
    if (value == 0) {
        code = -1;
        return nullptr;
    }
    const std::string name = cut_token(rest, "||");
    for (std::string field = cut_token(rest, "||"); !field.empty(); field = cut_token(rest, "||")) {
        const std::int32_t kind = external_type_code(field);
        if (kind == 0) {
            code = -1;
            return nullptr;
        }
        // More than eight parameters would not fit the code; they are refused as too many anyway.
        value = value < 100000000 ? value * 10 + kind : value;
    }
    // The loop stops appending at nine digits, so the largest value is 444444444, which fits 32
    // bits.
    code = static_cast<std::int32_t>(value);
    using NameMapper = const char* (*)(const char*);
    for (const auto& [file, module] : libraries()) {
        if (void* mapper = qmxwin::module_function(module, "get_dll_function_name")) {
            if (const char* mapped = reinterpret_cast<NameMapper>(mapper)(name.c_str())) {
                if (void* f = qmxwin::module_function(module, mapped)) return as_function(f);
                continue;  // a mapped name that the library lacks: the plain name is not tried
            }
        }
        if (void* f = qmxwin::module_function(module, name.c_str())) return as_function(f);
    }
    return nullptr;
}

ExternalBinding bind_external_function(const std::string& signature, std::int32_t& slot) {
    ExternalTable& table = externals();
    if (const auto it = table.slots.find(signature); it != table.slots.end()) {
        slot = it->second;
        return ExternalBinding::Bound;
    }
    std::int32_t code = 0;
    const ExternalFunction address = parse_external_signature(signature, code);
    if (address == nullptr) return ExternalBinding::Unresolved;
    // Up to two parameters pass: with a return digit they give at most 444, while three parameters
    // give at least 1111.
    if (code > 1000) return ExternalBinding::TooManyArguments;
    // Slot 9999 is the last one: with used at 9998 the test compares 9999 and passes, with 9999 it
    // compares 10000 and refuses. A refusal here or above changes nothing in the table, so the
    // same signature can be tried again later.
    if (table.used + 1 >= kExternalFunctionSlots) return ExternalBinding::TableFull;
    slot = ++table.used;
    table.address[static_cast<std::size_t>(slot)] = address;
    table.code[static_cast<std::size_t>(slot)] = code;
    table.slots.emplace(signature, slot);
    return ExternalBinding::Bound;
}

ExternalFunction external_function_address(std::int32_t slot) {
    if (slot <= 0 || slot >= kExternalFunctionSlots) return nullptr;
    return externals().address[static_cast<std::size_t>(slot)];
}

std::int32_t external_function_code(std::int32_t slot) {
    if (slot <= 0 || slot >= kExternalFunctionSlots) return 0;
    return externals().code[static_cast<std::size_t>(slot)];
}
