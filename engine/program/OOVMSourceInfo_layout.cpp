// Member and static layout, class paths of member references, and the type registry of the link.
#include <algorithm>
#include <functional>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "record_tokens.h"

namespace {

// Walks over class paths stop after this many rounds: a path of an acyclic hierarchy is never
// longer than the number of classes, and a cyclic one must not make a walk endless.
std::size_t round_bound() { return OOVMSourceInfo::classMap.size() + 2; }

}  // namespace

/* ---- Member and static layout ---- */

OOVMSourceInfo::ClassesByName OOVMSourceInfo::CollectDirectSuperclasses(const OOVMSourceClass& cls) {
    // Merges ordinary and virtual superclasses by name, so a class named in both lists appears
    // once. An unknown name is reported and left out, which means it does not keep the class from
    // being laid out.
    ClassesByName supers;
    auto collect = [&supers](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            OOVMSourceClass* super = FindClass(name);
            if (super == nullptr) {
                errorcontainer_add("Wrong superclass definition: <" + name + ">");
                continue;
            }
            supers.emplace(name, super);
        }
    };
    collect(cls.superClasses);
    collect(cls.virtualSuperClasses);
    return supers;
}

// Adds the members of one direct superclass under the names they have in the derived class. If D
// derives from B, the member B::x becomes D::B::x; if B is a virtual base, it becomes
// VIRTUAL:B::x. A class below D then takes over VIRTUAL:B::x unchanged, so when two paths lead to
// B, the set merges both into one member.
void OOVMSourceInfo::InheritMembers(const OOVMSourceClass& derived, std::set<std::string>& members,
                                    const OOVMSourceClass& super) {
    const auto& vs = derived.virtualSuperClasses;
    // A superclass named in both lists counts as virtual.
    const bool is_virtual = std::find(vs.begin(), vs.end(), super.name) != vs.end();
    for (const std::string& m : super.memberVars) {
        // A member of a virtual base keeps one name in every class below it.
        if (m.find("VIRTUAL:") != std::string::npos) {
            members.insert(m);
        } else {
            members.insert(is_virtual ? "VIRTUAL:" + m : derived.name + "::" + m);
        }
    }
}

// Lays out one layer of the hierarchy per call and returns 1, or returns 0 when no class is ready.
// At 0, classes still missing from the set are on a superclass cycle or below one.
std::int32_t OOVMSourceInfo::LayoutReadyClasses(std::set<const OOVMSourceClass*>& laidOut) {
    // A class is ready when all its known superclasses are laid out.
    std::vector<OOVMSourceClass*> ready;
    for (const auto& [name, cls] : classMap) {
        if (laidOut.count(cls.get()) != 0) continue;
        const ClassesByName supers = CollectDirectSuperclasses(*cls);
        // A class without known superclasses passes at once, since all_of is true for an empty
        // range; the roots therefore form the first layer.
        if (std::all_of(supers.begin(), supers.end(), [&](const auto& s) { return laidOut.count(s.second) != 0; })) {
            ready.push_back(cls.get());
        }
    }
    if (ready.empty()) return 0;
    // Layout starts only after the scan has ended, so a class whose superclass is laid out in this
    // call waits for the next one.
    for (OOVMSourceClass* cls : ready) {
        cls->staticVars.clear();
        cls->staticVars.insert(cls->synStaticVarDecls.begin(), cls->synStaticVarDecls.end());
        cls->staticVars.insert(cls->staticVarDecls.begin(), cls->staticVarDecls.end());
        std::set<std::string> members;
        // Relies on the memberVars of each superclass being final, which the readiness test above
        // guarantees.
        for (const auto& [name, super] : CollectDirectSuperclasses(*cls)) InheritMembers(*cls, members, *super);
        members.insert(cls->synMemberVarDecls.begin(), cls->synMemberVarDecls.end());
        members.insert(cls->memberVarDecls.begin(), cls->memberVarDecls.end());
        cls->memberVars = std::move(members);
        // ClassViews only adds to the set, so views of an earlier layout have to be dropped first.
        cls->views.clear();
        ClassViews(*cls, cls->views);
        laidOut.insert(cls);
    }
    return 1;
}

// Expects the set as it stands when LayoutReadyClasses has returned 0. Classes on a cycle are
// reported, but not those merely below one: with A under B, B under A and C under A, the errors
// name A and B and not C.
void OOVMSourceInfo::ReportSuperclassCycles(const std::set<const OOVMSourceClass*>& laidOut) {
    // Only classes left unlaid can be on a cycle: one reaches itself over known superclasses.
    for (const auto& [name, cls] : classMap) {
        if (laidOut.count(cls.get()) != 0) continue;
        std::set<const OOVMSourceClass*> seen;
        std::vector<const OOVMSourceClass*> work{cls.get()};
        bool cyclic = false;
        while (!work.empty() && !cyclic) {
            const OOVMSourceClass* x = work.back();
            work.pop_back();
            for (const auto* names : {&x->superClasses, &x->virtualSuperClasses}) {
                for (const std::string& s : *names) {
                    const OOVMSourceClass* super = FindClass(s);
                    // The start class is compared before the seen test and is not put into seen
                    // beforehand, so coming back to it is noticed, even when a class names itself.
                    // The seen set ends the walk when it runs into a cycle that does not contain
                    // the start.
                    if (super == cls.get()) cyclic = true;
                    if (super != nullptr && seen.insert(super).second) work.push_back(super);
                }
            }
        }
        if (cyclic) errorcontainer_add("Wrong superclass definition: <" + name + ">");
    }
}

// Numbers the statics of the classes first, then the global variables, each in map order. It reads
// the type maps, so RegisterMemberTypes and RegisterStaticTypes must have run; a variable whose
// type was refused is not in them and gets no number.
void OOVMSourceInfo::NumberStatics() {
    staticNumberMap.clear();
    staticNameMap.clear();
    staticVariables.clear();
    // Numbers start at 1 while staticVariables starts at 0, so the type of number n is at index n
    // - 1.
    std::int32_t n = 1;
    auto number = [&n](const std::string& name, OOVMSourceType* type) {
        staticNumberMap[name] = n;
        staticNameMap[n] = name;
        staticVariables.push_back(type);
        ++n;
    };
    for (const auto& [cname, cls] : classMap) {
        for (const auto& [name, type] : cls->staticTypes) number(name, type);
    }
    for (const auto& [name, type] : globalVariableTypes) number(name, type);
}

/* ---- Class paths ---- */

OOVMSourceClass* OOVMSourceInfo::ClassOfViewPath(const std::string& path) {
    // Finds the class at the end of a path. Cutting behind the last single colon also drops the
    // mark of a virtual base: D::B and D::VIRTUAL:B both lead to B.
    const std::size_t p = path.find("::");
    std::string name;
    const auto after_last_colon = [&path] { return path.substr(path.rfind(':') + 1); };
    if (p == std::string::npos) {
        name = path;
    } else {
        const std::size_t lt = path.find('<');
        const std::size_t gt = path.find('>');
        if (lt != std::string::npos && lt < p && (gt == std::string::npos || gt > p)) {
            // The first "::" lies inside template brackets.
            const std::size_t last = path.rfind("::");
            // A name such as Box<N::X> has its last separator inside the brackets and is looked up
            // whole. In Box<N::X>::B the last separator comes after the bracket, so B is looked
            // up.
            name = gt != std::string::npos && last > gt ? after_last_colon() : path;
        } else {
            name = after_last_colon();
        }
    }
    return FindClass(name);
}

// Searches from class a for the class named in r and returns the path to it, with the member
// appended. If D derives from B and B from A, then D and A::x give D::B::A::x. The result is empty
// when either class is unknown or no path joins them.
std::string OOVMSourceInfo::QualifyMemberReference(const std::string& a, const std::string& r) {
    if (FindClass(a) == nullptr) return {};
    std::string x = r;
    std::string member;
    if (const std::size_t sep = r.find("::"); sep != std::string::npos) {
        x = r.substr(0, r.find(':'));
        member = r.substr(sep + 2);
    }
    if (FindClass(x) == nullptr) return {};
    std::string result;
    std::vector<std::string> frontier{a};
    // Each round handles the paths of one length, so a nearer superclass is found before a more
    // distant one of the same name.
    for (std::size_t round = 0; round < round_bound() && !frontier.empty(); ++round) {
        std::vector<std::string> next;
        bool found = false;
        for (const std::string& p : frontier) {
            const std::string last = p.find("::") != std::string::npos ? p.substr(p.rfind(':') + 1) : p;
            if (last == x) {
                result = p;  // a later match of the same round wins
                found = true;
                continue;
            }
            // The next line dereferences the lookup without a test and so depends on this check to
            // hold back names that have no class.
            if (classmapprecheck(last) == 0) continue;
            const OOVMSourceClass& k = *FindClass(last);
            for (const std::string& s : k.superClasses) next.push_back(p + "::" + s);
            // A virtual base restarts the path at the first class: from D::B, a virtual base V is
            // reached as D::V, without B. ClassViews writes the same base with a VIRTUAL: mark.
            const std::string start = p.substr(0, p.find(':'));
            for (const std::string& v : k.virtualSuperClasses) next.push_back(start + "::" + v);
        }
        if (found) break;
        frontier = std::move(next);
    }
    if (!result.empty() && !member.empty()) result += "::" + member;
    return result;
}

// Collects the paths under which the class can be seen, beginning with its own name. If D derives
// from B and B has the virtual base V, they are D, D::B and D::VIRTUAL:V.
void OOVMSourceInfo::ClassViews(const OOVMSourceClass& cls, std::set<std::string>& views) {
    views.insert(cls.name);
    std::vector<std::string> level{cls.name};
    for (std::size_t depth = 0; depth < round_bound() && !level.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& x : level) {
            const OOVMSourceClass* k = ClassOfViewPath(x);
            // A superclass that is not known still has its view in the set; it is just not
            // followed further.
            if (k == nullptr) continue;
            for (const std::string& s : k->superClasses) {
                if (views.insert(x + "::" + s).second) next.push_back(x + "::" + s);
            }
            // A virtual base is named from the class itself, whatever path leads to it.
            for (const std::string& v : k->virtualSuperClasses) {
                const std::string view = cls.name + "::VIRTUAL:" + v;
                // Only a newly inserted view is followed, so a virtual base reached over several
                // paths is expanded once.
                if (views.insert(view).second) next.push_back(view);
            }
        }
        level = std::move(next);
    }
}

/* ---- Type registry ---- */

void OOVMSourceInfo::RegisterBasicTypes() {
    const std::pair<const char*, std::int32_t> basics[] = {
        {"OOINT", 1}, {"OOCHAR", 1}, {"OOFLOAT", 1}, {"OODOUBLE", 2}, {"OOVOID", 0}};
    for (const auto& [name, size] : basics) {
        auto type = std::make_unique<OOVMSourceType>(name);
        type->size = size;
        RegisterType(std::move(type));
    }
}

void OOVMSourceInfo::RegisterEnumTypes() {
    for (const auto& [name, en] : enumMap) {
        // The first type registered under a name stays: an enum that shares its name with a
        // registered type gets none of its own.
        if (typeMap.count(name) != 0) continue;
        auto type = std::make_unique<OOVMSourceType>(name);
        type->size = 1;
        type->isEnum = 1;
        // A borrowed pointer: the record stays owned by enumMap and must outlive the type.
        type->enumRecord = en.get();
        RegisterType(std::move(type));
    }
}

void OOVMSourceInfo::RegisterClassTypes() {
    for (const auto& [name, cls] : classMap) {
        if (typeMap.count(name) == 0) GetOrCreateClassType(*cls);
    }
}

// Looks the exact text up first and builds only reference and array types on demand. Basic, enum
// and class types must therefore be registered before; otherwise the result is null with an error.
// The declaration serves only the message.
OOVMSourceType* OOVMSourceInfo::TypeOfText(const std::string& typeText, const std::string& declaration) {
    if (const auto it = typeMap.find(typeText); it != typeMap.end()) return it->second.get();
    const std::string word = first_field(typeText);
    if (word == "OOREF") return GetOrCreateReferenceType(typeText);
    if (word == "OOARRAY") return MakeArrayType(typeText);
    errorcontainer_add("Wrong type definition: <" + declaration + ">");
    return nullptr;
}

// Rebuilds both type maps from the laid-out variable sets, so the layout must come first. A
// variable whose type cannot be resolved is reported and gets no entry.
void OOVMSourceInfo::RegisterMemberTypes(OOVMSourceClass& cls) {
    cls.memberTypes.clear();
    cls.staticTypes.clear();
    for (const auto* decls : {&cls.memberVars, &cls.staticVars}) {
        // Comparing addresses tells which of the two sets is being read and so which map to fill.
        auto& types = decls == &cls.memberVars ? cls.memberTypes : cls.staticTypes;
        for (const std::string& decl : *decls) {
            if (OOVMSourceType* type = TypeOfText(text_after_first_field(decl), decl)) types[first_field(decl)] = type;
        }
    }
}

void OOVMSourceInfo::RegisterStaticTypes() {
    globalVariableTypes.clear();
    for (const std::string& decl : globalDeclarations) {
        if (OOVMSourceType* type = TypeOfText(text_after_first_field(decl), decl)) {
            globalVariableTypes[first_field(decl)] = type;
        }
    }
}

// An unresolved return type is stored as null, whereas an unresolved parameter or local is left
// out, so those lists can be shorter than their name lists.
void OOVMSourceInfo::RegisterFunctionTypes() {
    for (const auto& [sig, fn] : functionMap) {
        fn->returnType = TypeOfText(fn->returnTypeName, fn->returnTypeName);
        fn->paramTypes.clear();
        fn->localTypes.clear();
        for (const std::string& t : fn->paramTypeNames) {
            if (OOVMSourceType* type = TypeOfText(t, t)) fn->paramTypes.push_back(type);
        }
        for (const std::string& t : fn->localTypeNames) {
            if (OOVMSourceType* type = TypeOfText(t, t)) fn->localTypes.push_back(type);
        }
    }
}

// Follows array element types down to the first type that is not an array: an array of arrays of a
// class gives 1, an array of integers 0, and null gives 0.
std::int32_t OOVMSourceInfo::IsClassType(const OOVMSourceType* type) {
    // Arrays of arrays nest no deeper than their names; the bound guards against a broken chain.
    for (int depth = 0; type != nullptr && depth < 64; ++depth, type = type->baseType) {
        if (type->classRef != nullptr) return 1;
        if (type->isArray == 0) return 0;
    }
    return 0;
}

// Starts at the base type, so a class that is itself no array does not count through its own class
// record.
std::int32_t OOVMSourceInfo::ArrayOfObjects(const OOVMSourceType* type) {
    return type != nullptr ? IsClassType(type->baseType) : 0;
}

namespace {

std::int32_t holds_array(const OOVMSourceType* type, int depth) {
    if (type == nullptr || depth > 256) return 0;
    if (type->isArray != 0) return 1;
    // A class refused by its sizing holds itself: its members are not walked.
    if (type->classRef == nullptr || type->classRef->sizeState == 2) return 0;
    const OOVMSourceClass& cls = *type->classRef;
    // The first views.size() entries of linearisedVars are skipped, so both must come from the
    // same layout. Names without an entry in memberTypes are passed over.
    for (std::size_t k = cls.views.size(); k < cls.linearisedVars.size(); ++k) {
        const auto it = cls.memberTypes.find(cls.linearisedVars[k]);
        if (it != cls.memberTypes.end() && holds_array(it->second, depth + 1) != 0) return 1;
    }
    return 0;
}

}  // namespace

std::int32_t OOVMSourceInfo::TypeHoldsArray(const OOVMSourceType* type) { return holds_array(type, 0); }

void OOVMSourceInfo::RemoveLocalDeclarations() {
    for (const auto& [sig, fn] : functionMap) {
        // Removal keeps the order of the remaining instructions but shifts their positions, so an
        // index into the body taken earlier no longer fits.
        std::erase_if(fn->body, [](const auto& instr) { return instr->opcode == OOLOCAL; });
    }
}
