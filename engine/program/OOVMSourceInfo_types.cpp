// Type records: registration, array, class and reference types, class sizes, and the constants
// that name enumerators and functions.
#include <algorithm>
#include <climits>
#include <vector>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "record_tokens.h"

namespace {

void wrong_type(const std::string& text) { errorcontainer_add("Wrong type definition: <" + text + ">"); }

// Levels of arrays in one another that a type may have: the run-time tables describe no more.
constexpr std::int32_t kMaxArrayLevels = 256;

// The words of an array (of arrays) whose elements are references, "OOARRAY|n..|OOARRAY|m..|OOREF|X":
// one a reference, whatever X is (a class may hold references to itself, whose size it need not
// know). -1 for any other type text, or a count beyond 32 bits.
std::int64_t reference_array_words(std::string rest) {
    std::int64_t words = 1;
    bool array = false;
    for (std::string token = cut_token(rest, "|");; token = cut_token(rest, "|")) {
        if (token == "OOARRAY") {
            array = true;
        } else if (token == "OOREF") {
            return array ? words : -1;
        } else {
            const std::int32_t n = oovm_atoi(token);
            if (!array || n <= 0) return -1;
            words *= n;
            if (words > INT32_MAX) return -1;
        }
        if (rest.empty()) return -1;
    }
}

std::int32_t array_levels(const std::string& name) {
    std::int32_t levels = 0;
    for (std::size_t at = name.find("OOARRAY"); at != std::string::npos; at = name.find("OOARRAY", at + 7)) ++levels;
    return levels;
}

}  // namespace

OOVMSourceType* OOVMSourceInfo::RegisterType(std::unique_ptr<OOVMSourceType> type) {
    // Making a type can size a class that makes the same type on the way (an array of references
    // to a class whose members hold that array): the record made first stays, since other types
    // point to it already, and the later one is dropped.
    if (const auto it = typeMap.find(type->name); it != typeMap.end()) return it->second.get();
    OOVMSourceType* record = type.get();
    const std::string name = record->name;
    typeMap[name] = std::move(type);
    ++typeCounter;
    typeIndexMap[name] = typeCounter;
    typeNameMap.resize(static_cast<std::size_t>(typeCounter) + 1);
    typeNameMap[static_cast<std::size_t>(typeCounter)] = name;
    return record;
}

OOVMSourceType* OOVMSourceInfo::MakeArrayType(const std::string& name) {
    if (const auto it = typeMap.find(name); it != typeMap.end()) return it->second.get();
    if (array_levels(name) > kMaxArrayLevels) {
        errorcontainer_add("Type <" + name.substr(0, 64) + "...> nests arrays deeper than " +
                           std::to_string(kMaxArrayLevels) + " levels");
        return nullptr;
    }
    std::string rest = name;
    cut_token(rest, "|");  // the word OOARRAY, not examined
    std::string field = cut_token(rest, "|");
    std::int32_t dims[5] = {};
    std::int32_t count = 0;
    std::int64_t elements = 1;
    for (std::int32_t value = oovm_atoi(field); value > 0; value = oovm_atoi(field)) {
        if (count == 5) {
            wrong_type(name);
            return nullptr;
        }
        dims[count++] = value;
        elements *= value;
        if (elements > INT32_MAX) {  // the element count must fit 32 bits
            wrong_type(name);
            return nullptr;
        }
        field = cut_token(rest, "|");
    }
    const std::string element = rest.empty() ? field : field + "|" + rest;
    OOVMSourceType* base = nullptr;
    if (const auto it = typeMap.find(element); it != typeMap.end()) {
        base = it->second.get();
    } else if (OOVMSourceClass* cls = FindClass(element)) {
        base = GetOrCreateClassType(*cls);
    } else if (first_field(element) == "OOARRAY") {
        base = MakeArrayType(element);
        if (base == nullptr) return nullptr;  // reported by the inner call
    } else if (first_field(element) == "OOREF") {
        base = GetOrCreateReferenceType(element);
        if (base == nullptr) {
            wrong_type(name);
            return nullptr;
        }
    } else {
        wrong_type(name);
        return nullptr;
    }
    const std::int64_t size = elements * base->size;
    if (size > INT32_MAX) {
        wrong_type(name);
        return nullptr;
    }
    auto type = std::make_unique<OOVMSourceType>(name);
    type->isArray = 1;
    type->baseType = base;
    type->dimensionCount = count;
    for (std::int32_t k = 0; k < count; ++k) type->dimensions[static_cast<std::size_t>(k)] = dims[k];
    type->elementCount = static_cast<std::int32_t>(elements);
    type->size = static_cast<std::int32_t>(size);
    return RegisterType(std::move(type));
}

std::int32_t OOVMSourceInfo::ClassSize(OOVMSourceClass& cls) {
    if (cls.size > 0) return cls.size;
    if (cls.sizeState == 2) return 0;
    // The classes being sized, outermost first: each holds the next by value.
    static std::vector<OOVMSourceClass*> sizing;
    if (cls.sizeState == 1) {
        // The class holds itself by value, directly or through other members. So does every class
        // sized on the way from it back to here: none of them has a size.
        for (auto it = std::find(sizing.begin(), sizing.end(), &cls); it != sizing.end(); ++it) {
            if ((*it)->sizeState == 2) continue;
            wrong_type((*it)->name);
            (*it)->sizeState = 2;
        }
        return 0;
    }
    cls.sizeState = 1;
    sizing.push_back(&cls);
    struct Unwind {
        ~Unwind() { sizing.pop_back(); }
    } unwind;
    std::int64_t sum = static_cast<std::int64_t>(cls.views.size());
    for (const std::string& member : cls.memberVars) {
        const std::string type_text = text_after_first_field(member);
        if (const auto it = typeMap.find(type_text); it != typeMap.end()) {
            sum += it->second->size;
            continue;
        }
        std::string rest = type_text;
        const std::string word = cut_token(rest, "|");
        if (word == "OOREF") {
            sum += 1;
        } else if (word == "OOARRAY") {
            if (const std::int64_t words = reference_array_words(type_text); words >= 0) {
                sum += words;
            } else if (OOVMSourceType* array = MakeArrayType(type_text)) {
                sum += array->size;
            }
        } else if (OOVMSourceClass* inner = FindClass(word)) {
            sum += ClassSize(*inner);
        } else {
            wrong_type(word);
        }
    }
    if (cls.sizeState == 2) return 0;
    if (sum > INT32_MAX) {
        wrong_type(cls.name);
        cls.sizeState = 2;
        return 0;
    }
    cls.sizeState = 0;
    cls.size = static_cast<std::int32_t>(sum);
    return cls.size;
}

OOVMSourceType* OOVMSourceInfo::GetOrCreateClassType(OOVMSourceClass& cls) {
    if (const auto it = typeMap.find(cls.name); it != typeMap.end()) return it->second.get();
    const std::int32_t size = ClassSize(cls);
    // Sizing may have made the type already (a class that holds an array of itself).
    if (const auto it = typeMap.find(cls.name); it != typeMap.end()) return it->second.get();
    auto type = std::make_unique<OOVMSourceType>(cls.name);
    type->classRef = &cls;
    type->size = size;
    return RegisterType(std::move(type));
}

OOVMSourceType* OOVMSourceInfo::GetOrCreateReferenceType(const std::string& text) {
    if (const auto it = typeMap.find(text); it != typeMap.end()) return it->second.get();
    std::string rest = text;
    std::int32_t depth = 0;
    std::string target = cut_token(rest, "|");
    while (target == "OOREF") {
        ++depth;
        target = cut_token(rest, "|");
    }
    OOVMSourceType* base = nullptr;
    if (target == "OOARRAY") {
        const std::string array = target + "|" + rest;
        const auto it = typeMap.find(array);
        base = it != typeMap.end() ? it->second.get() : MakeArrayType(array);
    } else if (const auto it = typeMap.find(target); it != typeMap.end()) {
        base = it->second.get();
    } else if (classmapprecheck(target) != 0) {
        base = GetOrCreateClassType(*FindClass(target));
    }
    if (base == nullptr) {
        wrong_type(text);
        return nullptr;
    }
    auto type = std::make_unique<OOVMSourceType>(text);
    type->isReference = 1;
    type->referencedType = depth;
    type->baseType = base;
    type->size = 1;
    return RegisterType(std::move(type));
}

std::int32_t OOVMSourceInfo::EnumeratorValue(const std::string& name) {
    // Of several enumeration types that define the name, the one whose name sorts last wins. An
    // enumeration type is named like its enumeration, so the walk goes over the enumerations from
    // the last name down rather than over every type of the program at each constant.
    for (auto e = enumMap.rbegin(); e != enumMap.rend(); ++e) {
        const auto t = typeMap.find(e->first);
        if (t == typeMap.end() || t->second->isEnum == 0 || t->second->enumRecord == nullptr) continue;
        const auto& values = t->second->enumRecord->values;
        if (const auto it = values.find(name); it != values.end()) return it->second;
    }
    errorcontainer_add("Unknown symbolic value <" + name + ">");
    return 0;
}

std::int32_t OOVMSourceInfo::FunctionIndexOfName(const std::string& name) {
    const bool scoped = name.find("::") != std::string::npos;
    for (const auto& [sig, fn] : functionMap) {
        if (!scoped && sig.find("::") != std::string::npos) continue;
        std::string rest = sig;
        cut_token(rest, "||");
        if (cut_token(rest, "||") == name) return GetFunctionIndex(sig);
    }
    return 0;
}
