// Lookups of the C++ environment writers in the loaded program.
#include "env_program_lookup.h"

#include "record_tokens.h"

// Stores each function under its class and name parts, so
// "OOINT||K::rootState_dispatchEvent||OOINT" is found under K and rootState_dispatchEvent. emplace
// leaves an existing key alone, which is what lets the first of several overloads win. The index
// does not own the functions it points to, so it must not be used after the loaded program is
// replaced.
EnvProgramIndex::EnvProgramIndex() {
    for (const auto& [signature, fn] : OOVMSourceInfo::Functions()) {
        std::string rest = signature;
        cut_token(rest, "||");
        std::string cls = cut_token(rest, "::");
        std::string name = cut_token(rest, "||");
        byClassAndName_.emplace(std::make_pair(std::move(cls), std::move(name)), fn.get());
    }
}

const OOVMSourceFunction* EnvProgramIndex::operation(const std::string& cls, const std::string& name) const {
    const auto it = byClassAndName_.find(std::make_pair(cls, name));
    return it != byClassAndName_.end() ? it->second : nullptr;
}

std::string_view env_plain_name(std::string_view name) { return name.substr(0, name.find('#')); }

namespace {

bool is_copy_constructor(const OOVMSourceFunction& fn, const std::string& event) {
    return fn.paramTypeNames.size() == 1 && fn.paramTypeNames[0] == "OOREF|" + event;
}

}  // namespace

const OOVMSourceFunction* env_event_constructor(const std::string& event) {
    const OOVMSourceClass* cls = OOVMSourceInfo::FindClass(event);
    if (cls == nullptr || cls->memberConstructors.empty()) return nullptr;
    // Only the first constructor is tested and at most one is stepped over, so a class whose sole
    // constructor is the copy constructor reaches end() and gives null.
    auto it = cls->memberConstructors.begin();
    if (is_copy_constructor(*it->second, event)) ++it;
    return it != cls->memberConstructors.end() ? it->second : nullptr;
}

const OOVMSourceFunction* env_event_constructor_for(const std::string& event, int argument_count) {
    const OOVMSourceClass* cls = OOVMSourceInfo::FindClass(event);
    if (cls == nullptr) return nullptr;
    for (const auto& [signature, fn] : cls->memberConstructors) {
        if (is_copy_constructor(*fn, event)) continue;
        const std::size_t params = fn->paramTypeNames.size();
        // One parameter matches whatever argument_count is: for a call with three arguments, a
        // one-parameter constructor earlier in the map is returned before a three-parameter one.
        if (params == 1 || params == static_cast<std::size_t>(argument_count)) return fn;
    }
    return nullptr;
}

const std::string& env_param_type(const OOVMSourceFunction& fn, std::size_t p) {
    // The type object's name is preferred, with the type text as fallback; callers must keep p
    // below paramTypeNames.size().
    if (p < fn.paramTypes.size() && fn.paramTypes[p] != nullptr) return fn.paramTypes[p]->name;
    return fn.paramTypeNames[p];
}

bool env_param_is_enum(const OOVMSourceFunction& fn, std::size_t p) {
    return p < fn.paramTypes.size() && fn.paramTypes[p] != nullptr && fn.paramTypes[p]->isEnum != 0;
}

EnvTypeClass env_type_class(const std::string& type, bool is_enum) {
    if (type == "OOREF|OOCHAR" || type == "OMString") return EnvTypeClass::String;
    if (type == "OOINT" || is_enum) return EnvTypeClass::Integer;
    if (type == "OOFLOAT") return EnvTypeClass::Float;
    return EnvTypeClass::Other;
}
