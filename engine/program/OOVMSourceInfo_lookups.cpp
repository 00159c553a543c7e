// Lookups on the program model: classes, functions, statics, types, pragmas, program counters,
// views, and the questions that answer 0 or 1. None reports to the error container.
#include "OOVMSourceInfo.h"

#include <algorithm>

#include "classmap_reports.h"
#include "marker_codes.h"
#include "record_tokens.h"

namespace {

// Looks up with find, so a missing key is not inserted as operator[] would do. The answer is a
// copy, and a missing key cannot be told from one stored with the fallback value. The fallback's
// type is taken from the map, so a plain 0 converts to the value type.
template <typename Map, typename Key>
auto find_or(const Map& map, const Key& key, decltype(map.begin()->second) fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

template <typename T>
T* at_or_null(const std::vector<T*>& table, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(index)];
}

// The "::"-separated components of a view or name.
std::vector<std::string> components(std::string text) {
    // The text is taken by value because cut_token eats it from the front. "A::VIRTUAL:B" gives
    // "A" and "VIRTUAL:B": the single ':' after VIRTUAL does not split, so the mark stays on its
    // component.
    std::vector<std::string> parts;
    while (!text.empty()) parts.push_back(cut_token(text, "::"));
    return parts;
}

}  // namespace

// The class stays owned by classMap; the pointer holds as long as its entry does.
OOVMSourceClass* OOVMSourceInfo::FindClass(const std::string& name) {
    const auto it = classMap.find(name);
    return it == classMap.end() ? nullptr : it->second.get();
}

// Walks the bases with an explicit stack. The set of names also serves as the visited mark, so a
// diamond or a cycle ends the walk; for the same reason a base whose name is already in the set on
// entry is skipped together with its own bases.
void OOVMSourceInfo::CollectBaseClasses(const OOVMSourceClass& cls, std::set<std::string>& names) {
    std::vector<const OOVMSourceClass*> work{&cls};
    names.insert(cls.name);
    while (!work.empty()) {
        const OOVMSourceClass* x = work.back();
        work.pop_back();
        for (const auto* bases : {&x->superClasses, &x->virtualSuperClasses}) {
            for (const std::string& b : *bases) {
                if (!names.insert(b).second) continue;
                // A base without a class record keeps its name in the set but adds no bases of its
                // own.
                if (const OOVMSourceClass* next = FindClass(b)) work.push_back(next);
            }
        }
    }
}

// The stored view must itself be a key of classMap, otherwise the answer is null. The flag runs
// classmapprecheck for its side effects alone; its result does not change the answer.
OOVMSourceClass* OOVMSourceInfo::GetClassByIndex(std::int32_t index, bool check) {
    const std::string view = find_or(classNameMap, index, std::string());
    if (check) classmapprecheck(view);
    return FindClass(view);
}

// The answer 0 means an unknown view, which is why ComputeVirtualFunctionTables accepts indices
// above 0 only.
std::int32_t OOVMSourceInfo::GetClassIndex(const std::string& view) { return find_or(classIndexMap, view, 0); }

std::string OOVMSourceInfo::GetClassNameByIndex(std::int32_t index) {
    for (const auto& [view, ci] : classIndexMap) {
        if (ci == index) return view;
    }
    return {};
}

// The key is the class name joined to the member, as in "A::x", so a member filed under another
// path is not found. The answer for a missing member is 0, the same as for position 0.
std::int32_t OOVMSourceInfo::GetMemberPosition(const OOVMSourceClass& cls, const std::string& member) {
    return find_or(cls.linearIndex, cls.name + "::" + member, 0);
}

OOVMSourceFunction* OOVMSourceInfo::FindFunction(const std::string& signature) {
    const auto it = functionMap.find(signature);
    return it == functionMap.end() ? nullptr : it->second.get();
}

std::int32_t OOVMSourceInfo::GetFunctionIndex(const std::string& signature) {
    return find_or(functionIndexMap, signature, 0);
}

OOVMSourceFunction* OOVMSourceInfo::GetFunctionByIndex(std::int32_t index) { return at_or_null(functionsByIndex, index); }

OOVMSourceFunction* OOVMSourceInfo::FunctionAtPc(std::int32_t pc) { return at_or_null(FunctionOfPc, pc); }

// Goes through the function index: an unknown signature becomes index 0, and the answer is 0
// unless the table has an entry for that index.
std::int32_t OOVMSourceInfo::GetFunctionStartPc(const std::string& signature) {
    return find_or(FunctionStartPc, GetFunctionIndex(signature), 0);
}

std::int32_t OOVMSourceInfo::GetFunctionEndPc(const std::string& signature) {
    return find_or(FunctionEndPc, GetFunctionIndex(signature), 0);
}

OOVMSourceType* OOVMSourceInfo::FindStatic(const std::string& name) {
    // Static numbers count from 1 and the vector from 0, so number 3 is element 2. An unknown name
    // gives 0 - 1 = -1, which at_or_null turns into null.
    return at_or_null(staticVariables, find_or(staticNumberMap, name, 0) - 1);
}

std::string OOVMSourceInfo::GetStaticName(std::int32_t number) { return find_or(staticNameMap, number, std::string()); }

std::int32_t OOVMSourceInfo::GetStaticAddress(const std::string& name) { return find_or(StaticAddressByName, name, 0); }

OOVMSourceType* OOVMSourceInfo::GetStaticAtAddress(std::int32_t address) {
    return find_or(StaticAtAddress, address, static_cast<OOVMSourceType*>(nullptr));
}

namespace {

// Finds the member that covers a word of an object and answers 1 for an integer, character, enum
// or reference, 2 for OOFLOAT and 0 for anything else, header words and unknown types included.
// The depth limit ends the recursion when a class type contains itself.
std::int32_t scalar_kind(std::int32_t type_index, std::int32_t offset, int depth) {
    if (offset < 0 || depth > 256) return 0;
    const OOVMSourceType* type = OOVMSourceInfo::FindType(
        type_index >= 0 && static_cast<std::size_t>(type_index) < OOVMSourceInfo::typeNameMap.size()
            ? OOVMSourceInfo::typeNameMap[static_cast<std::size_t>(type_index)]
            : std::string());
    if (type == nullptr || type->classRef == nullptr) return 0;
    const OOVMSourceClass& cls = *type->classRef;
    // The object header holds one word per view; the members follow in layout order.
    std::int64_t p = static_cast<std::int64_t>(cls.views.size());
    if (p > offset) return 0;
    auto member_type = [&cls](std::size_t pos) -> const OOVMSourceType* {
        if (pos >= cls.linearisedVars.size()) return nullptr;
        return find_or(cls.memberTypes, cls.linearisedVars[pos], static_cast<OOVMSourceType*>(nullptr));
    };
    // The first entries of linearisedVars pair with the header words, so both the word count p and
    // the list position start at the number of views.
    std::size_t pos = cls.views.size();
    const OOVMSourceType* member = member_type(pos);
    while (member != nullptr && p < offset) {
        p += member->size;
        if (p > offset) {
            // The word lies inside the member just passed.
            const auto inner = static_cast<std::int32_t>(offset - (p - member->size));
            return scalar_kind(OOVMSourceInfo::GetTypeIndex(member->name), inner, depth + 1);
        }
        member = member_type(++pos);
    }
    // Null here means that the offset lies behind the last member or that a member on the way has
    // no recorded type.
    if (member == nullptr) return 0;
    if (member->name == "OOINT" || member->name == "OOCHAR" || member->isEnum != 0 || member->isReference != 0) return 1;
    return member->name == "OOFLOAT" ? 2 : 0;
}

}  // namespace

std::int32_t OOVMSourceInfo::GetScalarKindAtOffset(std::int32_t typeIndex, std::int32_t offset) {
    return scalar_kind(typeIndex, offset, 0);
}

std::int32_t OOVMSourceInfo::GetTypeIndex(const std::string& name) { return find_or(typeIndexMap, name, 0); }

std::string OOVMSourceInfo::GetTypeNameByIndex(std::int32_t index) {
    // An index equal to TypeCount still passes, since slot 0 is taken by the empty name; the size
    // test guards the access itself.
    if (index < 0 || index > TypeCount || static_cast<std::size_t>(index) >= typeNameMap.size()) return {};
    return typeNameMap[static_cast<std::size_t>(index)];
}

OOVMSourceType* OOVMSourceInfo::GetTypeByIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= typeNameMap.size()) return nullptr;
    return FindType(typeNameMap[static_cast<std::size_t>(index)]);
}

OOVMSourceType* OOVMSourceInfo::FindType(const std::string& name) {
    const auto it = typeMap.find(name);
    return it == typeMap.end() ? nullptr : it->second.get();
}

std::string OOVMSourceInfo::GetPragmaText(std::int32_t number) { return find_or(PragmaTexts, number, std::string()); }

std::int32_t OOVMSourceInfo::GetPragmaKindCode(const std::string& marker) { return marker_code_lookup(marker); }

OOVMSourceInstruction* OOVMSourceInfo::SourceInstructionAtPc(std::int32_t pc) {
    return at_or_null(SourceInstructionsByPc, pc);
}

void OOVMSourceInfo::SourceInstructionsAtPcs(const std::vector<std::int32_t>& pcs,
                                             std::vector<OOVMSourceInstruction*>& out) {
    // Appends without clearing the list first, and keeps null for a counter without an
    // instruction, so the new entries line up with pcs one for one.
    for (const std::int32_t pc : pcs) out.push_back(SourceInstructionAtPc(pc));
}

std::int32_t OOVMSourceInfo::PcOfSourceInstruction(const OOVMSourceInstruction* instr) {
    // Answers -1 for an unknown instruction because 0 can be a valid program counter.
    return find_or(PcsOfSourceInstructions, instr, -1);
}

std::int32_t OOVMSourceInfo::GetGuardedCommandEntry(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= GuardedCommandTable.size()) return 0;
    return GuardedCommandTable[static_cast<std::size_t>(index)];
}

std::string OOVMSourceInfo::GetMemberNameByOffset(std::int32_t classIndex, std::int32_t number) {
    const OOVMSourceClass* cls = GetClassByIndex(classIndex, true);
    if (cls == nullptr) return {};
    for (const auto& [path, n] : cls->linearIndex) {
        // Several paths may carry the same number; the first in the map's order is taken.
        if (n == number) return path;
    }
    return {};
}

std::string OOVMSourceInfo::GetMemberNameByPosition(const OOVMSourceClass& cls, std::int32_t number) {
    // A member's reference number is its position in the member list.
    for (const auto& [path, n] : cls.linearIndex) {
        if (n != number) continue;
        // A number counts only when some path in linearIndex carries it and it lies inside
        // linearisedVars; otherwise the result is empty.
        if (n >= 0 && static_cast<std::size_t>(n) < cls.linearisedVars.size()) {
            return cls.linearisedVars[static_cast<std::size_t>(n)];
        }
    }
    return {};
}

/* ---- Questions answering 0 or 1 ---- */

std::int32_t OOVMSourceInfo::IsMemberFunction(const OOVMSourceFunction& fn) {
    const std::string class_part = ClassOfSignature(fn.signature);
    // The check must come before the dereference below, which relies on a nonzero answer meaning
    // that the class exists.
    if (class_part.empty() || classmapprecheck(class_part) == 0) return 0;
    OOVMSourceClass& cls = *FindClass(class_part);
    const auto maps = cls.FunctionMaps();
    // Depends on the order in which FunctionMaps lists its maps: the first eight must stay those
    // of functions that take an object. SetReturnFrameSizes adds the answer to the frame as the
    // object's own word.
    for (std::size_t k = 0; k < 8; ++k) {  // the maps of functions that take an object
        if (maps[k]->count(fn.signature) != 0) return 1;
    }
    return 0;
}

namespace {

// The text before the first of "#" and "||" (the whole text when neither occurs).
std::string member_part(const std::string& text) {
    // A separator that does not occur is found at npos, the largest value, so the minimum picks
    // the one that does; with neither, substr takes everything.
    return text.substr(0, std::min(text.find('#'), text.find("||")));
}

}  // namespace

// Answers 1 for a constructor, 2 for a destructor and 0 for other functions. From "||A::A||OOINT"
// the return part and the parameters are cut away, leaving "A::A"; member and class agree, so the
// answer is 1. "||A::~A||" gives 2. Cutting the parameters first keeps a "::" or '~' in them from
// counting.
std::int32_t OOVMSourceInfo::FunctionKind(const std::string& signature) {
    std::string rest = signature;
    cut_token(rest, "||");
    const std::string name = member_part(rest);
    const std::size_t colons = name.find("::");
    if (colons == std::string::npos) return 0;
    const std::string cls = name.substr(0, colons);
    const std::string member = name.substr(colons + 2);
    if (member == cls) return 1;
    if (member.find('~') != std::string::npos) return 2;
    return 0;
}

std::int32_t OOVMSourceInfo::IsConstructorSignature(const std::string& signature) {
    return FunctionKind(signature) == 1 ? 1 : 0;
}

// Looks at the non-virtual direct bases; virtual bases and bases of bases do not count.
std::int32_t OOVMSourceInfo::IsDirectBase(const OOVMSourceClass& cls, const std::string& name) {
    for (const std::string& base : cls.superClasses) {
        if (base == name) return 1;
    }
    return 0;
}

std::int32_t OOVMSourceInfo::ViewPassesThrough(const OOVMSourceClass& cls, const std::string& view) {
    const std::string virtual_name = "VIRTUAL:" + cls.name;
    for (const std::string& part : components(view)) {
        // Whole components are compared, so class "A" does not match a component "AB".
        if (part == cls.name || part == virtual_name) return 1;
    }
    return 0;
}

std::int32_t OOVMSourceInfo::ViewHasComponent(const std::string& view, const std::string& name) {
    // A quick way out: a component equal to the name implies that the view contains its text.
    if (view.find(name) == std::string::npos) return 0;
    for (std::string part : components(view)) {
        // Removes the eight characters of "VIRTUAL:", so "A::VIRTUAL:B" has the component "B".
        if (part.rfind("VIRTUAL:", 0) == 0) part.erase(0, 8);
        if (part == name) return 1;
    }
    return 0;
}

std::int32_t OOVMSourceInfo::ViewContainsAll(const std::string& a, const std::string& b) {
    // Neither order nor repetition matters, and an empty b is contained in any view.
    for (const std::string& part : components(b)) {
        if (ViewHasComponent(a, part) == 0) return 0;
    }
    return 1;
}

std::int32_t OOVMSourceInfo::IsReachedVirtually(const OOVMSourceClass& a, const OOVMSourceClass& b) {
    for (const std::string& view : a.views) {
        const std::size_t pos = view.find("::VIRTUAL:");
        if (pos == std::string::npos) continue;
        // Skips the ten characters of "::VIRTUAL:" and searches the rest. In "A::VIRTUAL:B::C"
        // that is "B::C", so the bases behind the virtual step count as well as the virtual base
        // itself.
        for (const std::string& part : components(view.substr(pos + 10))) {
            if (part == b.name) return 1;
        }
    }
    return 0;
}

/* ---- View-name operations ---- */

std::string OOVMSourceInfo::FindViewOfBase(const OOVMSourceClass& a, const OOVMSourceClass& b) {
    for (const std::string& view : a.views) {
        // The view may continue past b; the first match in the order of a's views wins.
        if (ViewPassesThrough(b, view) != 0) return view;
    }
    return {};
}

std::int32_t OOVMSourceInfo::ViewIndex(const OOVMSourceClass& cls, const std::string& view) {
    std::int32_t index = 0;
    for (const std::string& v : cls.views) {
        if (v == view) return index;
        ++index;
    }
    return -1;
}

void OOVMSourceInfo::NonVirtualViews(const OOVMSourceClass& cls, std::set<std::string>& out) {
    for (const std::string& view : cls.views) {
        if (view.find("::VIRTUAL:") == std::string::npos) out.insert(view);
    }
}

void OOVMSourceInfo::ToRuntimeInstruction(const OOVMSourceInstruction& src, OOVMInstruction& out) {
    out.opcode = src.opcode;
    if (src.opcode == OOPRAGMA && src.text.find('|') == std::string::npos) {
        ++PragmaCounter;
        PragmaTexts[PragmaCounter] = src.text;
        out.i = PragmaCounter;
        return;
    }
    out.i = src.i;
    out.i2 = src.i2;
}
