// Variable references: members, statics and globals, and locals become numbers.
#include <climits>
#include <cstdint>
#include <map>
#include <utility>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"

namespace {

// The search resumes two characters past each hit, so hits do not overlap: "A::B::m" counts 2 and
// ":::" counts 1.
std::int32_t count_separators(const std::string& text) {
    std::int32_t n = 0;
    for (std::size_t pos = text.find("::"); pos != std::string::npos; pos = text.find("::", pos + 2)) ++n;
    return n;
}

// A single ':' splits as well as "::", so both "D::B" and "VIRTUAL:B" give "B"; text without a
// colon comes back whole.
std::string after_last_colon(const std::string& text) {
    const std::size_t pos = text.rfind(':');
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

// The member rule: the member path of the reference as seen from class x, or "" when none matches.
std::string member_path(const OOVMSourceClass& x, const std::string& reference) {
    // An unqualified reference is looked up under the class's own name; a qualified one replaces
    // this prefix with its qualified path below.
    std::string prefix = x.name;
    std::string member = reference;
    if (const std::size_t last = reference.rfind("::"); last != std::string::npos) {
        prefix = OOVMSourceInfo::QualifyMemberReference(x.name, reference.substr(0, last));
        member = after_last_colon(reference);
    }
    // Fewest separators wins, the first in key order on a tie.
    auto best = [&](bool virtual_pass) {
        std::string winner;
        std::int32_t best_score = 10000;
        for (const auto& [key, number] : x.linearIndex) {
            // The linear index numbers the view words along with the members; a reference must not
            // resolve to a view word.
            if (x.views.count(key) != 0) continue;
            std::string tested = key;
            if (virtual_pass) {
                if (key.rfind("VIRTUAL:", 0) != 0) continue;
                // Dropping the 8 characters of "VIRTUAL:" and putting the class name in front lets
                // a virtual member pass the same prefix test: in class D, "VIRTUAL:B::m" is tested
                // as "D::B::m".
                tested = x.name + "::" + key.substr(8);
            }
            if (after_last_colon(tested) != member || tested.rfind(prefix, 0) != 0) continue;
            // With "D::m" (1 separator) and "D::B::m" (2), a plain "m" seen from D picks "D::m",
            // so the member nearest to the class hides the inherited one.
            const std::int32_t score = count_separators(tested);
            if (score < best_score) {
                best_score = score;
                // The key itself is kept, not the rewritten text, because callers look the result
                // up in linearIndex.
                winner = key;
            }
        }
        return winner;
    };
    // Virtual members are considered only when the first pass finds nothing, so a virtual match
    // cannot displace an ordinary one, whatever its score.
    std::string winner = best(false);
    return winner.empty() ? best(true) : winner;
}

}  // namespace

// Kind 1 yields a member's number in the class's linearisation, not its word offset, and sets the
// path to its key. Any other kind yields the word offset of a static and leaves the path
// untouched. Failure gives -1.
std::int32_t OOVMSourceInfo::ResolveVariableReference(const std::string& className, const std::string& reference,
                                                      std::int32_t kind, std::string& path) {
    if (kind == 1) {
        path.clear();
        const OOVMSourceClass* x = FindClass(className);
        if (x != nullptr) {
            classmapprecheck(className);
            path = member_path(*x, reference);
        }
        // An unknown class and a member without a match both end here with an empty path and share
        // one message.
        if (path.empty()) {
            errorcontainer_add("FUNCTION <> -- Unknown class <" + after_last_colon(reference) + "> in variale reference");
            return -1;
        }
        // The path was taken from the keys of this same map, so at() finds it, and a non-empty
        // path implies that x is not null.
        return x->linearIndex.at(path);
    }
    std::int64_t offset = 0;
    std::int32_t size = 0;
    if (!StaticPlace(reference, offset, size) || offset > INT32_MAX) {
        // An offset beyond 32 bits also returns -1, but without this message, since the name
        // itself was found.
        if (offset <= INT32_MAX) errorcontainer_add("FUNCTION <> -- Unknown static or global variable <" + reference + ">");
        return -1;
    }
    return static_cast<std::int32_t>(offset);
}

// Statics lie one after another in number order, counted from 1, so the offset is the sum of the
// sizes before. With sizes 2, 3 and 4, number 3 gets offset 5 and size 4. The sum is 64 bits wide,
// and callers must check it before narrowing. On false, both outputs keep their old values.
bool OOVMSourceInfo::StaticPlace(const std::string& name, std::int64_t& offset, std::int32_t& size) {
    const auto it = staticNumberMap.find(name);
    if (it == staticNumberMap.end() || it->second < 1 || static_cast<std::size_t>(it->second) > staticVariables.size()) {
        return false;
    }
    offset = 0;
    for (std::int32_t k = 1; k < it->second; ++k) {
        const OOVMSourceType* t = staticVariables[static_cast<std::size_t>(k) - 1];
        offset += t != nullptr ? t->size : 0;
    }
    const OOVMSourceType* t = staticVariables[static_cast<std::size_t>(it->second) - 1];
    size = t != nullptr ? t->size : 0;
    return true;
}

// Only kind 1 can give a type: for statics the path stays empty and the result is null. A failed
// lookup also adds an error through ResolveVariableReference.
OOVMSourceType* OOVMSourceInfo::GetMemberType(const std::string& className, const std::string& reference,
                                              std::int32_t kind) {
    std::string path;
    if (ResolveVariableReference(className, reference, kind, path) < 0 || path.empty()) return nullptr;
    if (classmapprecheck(className) == 0) return nullptr;
    const OOVMSourceClass& cls = *FindClass(className);
    const auto it = cls.memberTypes.find(path);
    return it == cls.memberTypes.end() ? nullptr : it->second;
}

// Rewrites the operands in place: i receives the member number, static offset or frame offset, and
// i2 the class index, static size or a value that depends on the opcode. The classes' linear
// indices and the class indices must be built before this runs.
void OOVMSourceInfo::ReplaceVarNamesWithIndices() {
    // Member and static operands mean the same in every function, so their text alone is the key.
    // Failures are cached too, which reports an unknown name once, under the first function using
    // it. Locals depend on the function's frame and are not cached.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> member_cache;
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> static_cache;
    auto overflow = [] {
        errorcontainer_add("Integer overflow in OOVMSourceInfo::ReplaceVarNamesWithIndices.");
        errorcontainer_dump(anaerrors_path());
    };
    for (const auto& [sig, fn] : functionMap) {
        const bool member_fn = IsMemberFunction(*fn) != 0;
        // The declared variables in frame order: parameters, then locals.
        std::vector<const OOVMSourceType*> vars(fn->paramTypes.begin(), fn->paramTypes.end());
        vars.insert(vars.end(), fn->localTypes.begin(), fn->localTypes.end());
        // Word offset of each declared variable from the first one (object word not counted).
        std::vector<std::int64_t> starts(vars.size() + 1, 0);
        // Sizes 4, 1 and 2 give starts 0, 4, 5 and 7; the last entry is the total.
        for (std::size_t k = 0; k < vars.size(); ++k) starts[k + 1] = starts[k] + vars[k]->size;
        for (const auto& instr : fn->body) {
            const std::int32_t op = instr->opcode;
            // These range tests rely on the order of the opcode enumeration: an opcode inserted
            // between the bounds is treated as the same kind of access.
            const bool member_access = (op >= OOGETI && op <= OOPUT) || op == OOGETADR;
            const bool static_access = (op >= OOGETSTATICI && op <= OOPUTSTATICCEXP) || op == OOGETSTATICADR;
            const bool local_access = (op >= OOLOADI && op <= OORESETLOC) || op == OOLOADADR;
            if (member_access) {
                if (const auto it = member_cache.find(instr->text); it != member_cache.end()) {
                    std::tie(instr->i, instr->i2) = it->second;
                    continue;
                }
                const std::string x = first_field(instr->text);
                const std::string reference = text_after_first_field(instr->text);
                const OOVMSourceClass* cls = FindClass(x);
                std::string path;
                if (cls != nullptr) {
                    classmapprecheck(x);
                    path = member_path(*cls, reference);
                }
                if (path.empty()) {
                    errorcontainer_add("FUNCTION <" + sig + "> -- Unknown class <" + after_last_colon(reference) +
                                       "> in variale reference");
                } else {
                    instr->i = cls->linearIndex.at(path);
                    instr->i2 = GetClassIndex(x);
                }
                member_cache[instr->text] = {instr->i, instr->i2};
            } else if (static_access) {
                if (const auto it = static_cache.find(instr->text); it != static_cache.end()) {
                    std::tie(instr->i, instr->i2) = it->second;
                    continue;
                }
                std::int64_t offset = 0;
                std::int32_t size = 0;
                if (!StaticPlace(instr->text, offset, size)) {
                    errorcontainer_add("FUNCTION <" + sig + "> -- Unknown static or global variable <" + instr->text + ">");
                } else if (offset > INT32_MAX) {
                    overflow();
                } else {
                    instr->i = static_cast<std::int32_t>(offset);
                    instr->i2 = size;
                }
                static_cache[instr->text] = {instr->i, instr->i2};
            } else if (local_access) {
                // The variable number follows the last "_", so a name part may hold "_" itself.
                const std::size_t bar = instr->text.rfind('_');
                // "my_var_3" gives 3; text without "_" gives variable 0.
                const std::int32_t n = bar == std::string::npos ? 0 : oovm_atoi(std::string_view(instr->text).substr(bar + 1));
                if (n < 0) {
                    errorcontainer_add("FUNCTION <" + sig + "> -- Negative Value used for accessing local var " + instr->text);
                    overflow();
                    continue;
                }
                // Variable 0 of a member function is the object reference; the others are declared.
                const std::int64_t declared = member_fn ? n - 1 : n;
                // The object reference has declared == -1 and passes this check, so the code below
                // must test for it before indexing vars.
                if (declared >= static_cast<std::int64_t>(vars.size())) {
                    errorcontainer_add("FUNCTION <" + sig + "> -- Unknown local variable <" + instr->text + ">");
                    continue;
                }
                // The extra word is the object reference at the start of a member function's
                // frame. With declared sizes 4 and 1, variable 2 of a member function lies at 1 +
                // 4 = 5, while variable 1 of a plain function, the same declaration, lies at 4.
                const std::int64_t offset =
                    (member_fn && n > 0 ? 1 : 0) + (declared > 0 ? starts[static_cast<std::size_t>(declared)] : 0);
                const OOVMSourceType* type = declared >= 0 ? vars[static_cast<std::size_t>(declared)] : nullptr;
                instr->i = static_cast<std::int32_t>(offset);
                if (op == OOLOAD || op == OOSTORE) {
                    // The object reference has no declared type and takes one word.
                    instr->i2 = type != nullptr ? type->size : 1;
                } else if (op == OORESETLOC) {
                    instr->i2 = type != nullptr ? GetTypeIndex(type->name) : 0;
                } else {
                    instr->i2 = n;
                }
            }
        }
    }
}
