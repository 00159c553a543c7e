// Object creation: bounded addresses, the real class and the base-class parts.
#include "cg_new_object.h"

#include <algorithm>

#include "OOVMSourceInfo.h"
#include "mc_name_map.h"

// Shared by all object creations of a run, so that no two use the same label number; cg_reset sets
// it back to 0.
std::int32_t cg_object_label_counter = 0;

namespace {
using S = OOVMSourceInfo;

std::string class_name(std::int32_t index) {
    const OOVMSourceClass* cls = S::GetClassByIndex(index, false);
    return cls != nullptr ? cls->name : std::string();
}
}  // namespace

// Writes the creation of one object and, by recursion, its base-class parts. Returns the name of
// the variable holding the address, which the caller stores as a link.
std::string cg_write_new_object(CGOutput& out, std::int32_t fi, std::string_view indent, std::int32_t enclosing,
                                std::int32_t cls, std::int64_t& line, std::int32_t realClass, bool virtualBase,
                                const std::string& owner, const OOVMSourceInstruction* instr) {
    const std::string b = class_name(cls);
    const std::string a = enclosing != 0 ? class_name(enclosing) : b;
    const std::string r = "f_" + a + "_" + b;
    // A virtual base gets no object of its own here; its name alone is returned for the link.
    if (virtualBase) return r;
    auto emit = [&](const std::string& text) { cg_emit_line(out, line, fi, instr, indent, text); };
    const std::int32_t type = cls > 0 && static_cast<std::size_t>(cls) < S::ClassTypeIndex.size()
                                  ? S::ClassTypeIndex[static_cast<std::size_t>(cls)]
                                  : -1;
    const auto bound = mc_class_object_counts.find(type);
    if (b.empty() || bound == mc_class_object_counts.end()) {
        emit("CGASS|" + r + "=TOPADR");
        return r;
    }
    const std::int32_t c = std::max(bound->second, 0);
    // Reserves labels g to g + c, the last being the common exit. With c = 2 and the counter at 0,
    // labels 1 and 2 serve the attempts, 3 is the exit, and the next creation starts at 4.
    const std::int32_t g = ++cg_object_label_counter;
    cg_object_label_counter += c;
    const std::string e = std::to_string(g + c);
    // Attempt i applies when i - 1 objects exist: it raises the class counter to i, takes address
    // i and leaves. Otherwise control passes to the next attempt, and after the last one to
    // TOPADR.
    for (std::int32_t i = 1; i <= c; ++i) {
        const std::string label = std::to_string(g - 1 + i);
        emit("CGJMP|S_cg_counter_" + b + " /= " + std::to_string(i - 1) + "|OONEWLABEL_" + label);
        emit("CGASS|S_cg_counter_" + b + "=" + std::to_string(i));
        emit("CGASS|" + r + "=adrc$" + b + "$" + std::to_string(i));
        emit("CGJMP|1|OONEWLABEL_" + e);
        emit("CGLABEL|OONEWLABEL_" + label);
    }
    emit("CGASS|" + r + "=TOPADR");
    emit("CGLABEL|OONEWLABEL_" + e);
    const std::string component = "CGASS|f_tmpnewadr=compadr$" + b + "$" + b + "::";
    emit(component + "cg_realtype$" + r);
    // realClass is passed down unchanged, so the base parts record the class of the whole object.
    emit("CGASS|index$f_tmpnewadr=" + std::to_string(realClass));
    // A base part links back to the object containing it, under the name of the enclosing class.
    if (!owner.empty()) {
        emit(component + "cg_" + a + "$" + r);
        emit("CGASS|index$f_tmpnewadr=" + owner);
    }
    const OOVMSourceClass* record = S::GetClassByIndex(cls, false);
    const auto supers = S::classGraph.successors.find(cls);
    if (record != nullptr && supers != S::classGraph.successors.end()) {
        for (const std::int32_t m : supers->second) {
            const std::string name = class_name(m);
            if (name.empty()) continue;
            const auto& virtuals = record->virtualSuperClasses;
            const bool v = std::find(virtuals.begin(), virtuals.end(), name) != virtuals.end();
            const std::string part = cg_write_new_object(out, fi, indent, cls, m, line, realClass, v, r, instr);
            // The component address must be formed after the recursion, which uses f_tmpnewadr
            // itself.
            emit(component + "cg_" + name + "$" + r);
            emit("CGASS|index$f_tmpnewadr=" + part);
        }
    }
    return r;
}
