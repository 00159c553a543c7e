// Type operands and the run-time type tables: header images, array descriptors, local images.
#include <algorithm>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "machine_layout.h"

namespace {

// Nesting of objects and arrays is bounded by the program's types; the bound only guards against a
// broken chain. The walks stop at a class whose sizing was refused (it holds itself by value,
// sizeState 2) and at elements without words, so that every walk covers each word of the value
// once: a cycle of types is never followed.
constexpr int kMaxNesting = 256;

bool refused(const OOVMSourceClass& cls) { return cls.sizeState == 2; }

// Words that one value, or all statics together, may take: the memory from the first static on,
// less the last word (as the statics are placed). -1 without a loaded layout: no limit.
std::int64_t machine_room() {
    if (OOVMMEMORYSIZE <= 0) return -1;
    return std::max<std::int64_t>(std::int64_t{OOVMMEMORYSIZE} - std::max(OOVMHEAPSTART, 0) - 1, 0);
}

bool fits_machine(std::int64_t words) {
    const std::int64_t room = machine_room();
    return room < 0 || words <= room;
}

void put(std::vector<std::int32_t>& image, std::int64_t at, std::int32_t value) {
    if (at >= 0 && at < static_cast<std::int64_t>(image.size())) image[static_cast<std::size_t>(at)] = value;
}

std::int32_t get(const std::vector<std::int32_t>& image, std::int64_t at) {
    return at >= 0 && at < static_cast<std::int64_t>(image.size()) ? image[static_cast<std::size_t>(at)] : -1;
}

void class_header(const OOVMSourceClass& cls, std::int64_t o, std::vector<std::int32_t>& image, int depth);

void array_header(const OOVMSourceType& array, std::int64_t o, std::vector<std::int32_t>& image, int depth) {
    const OOVMSourceType* e = array.baseType;
    if (e == nullptr || e->size <= 0 || depth > kMaxNesting) return;
    for (std::int32_t k = 0; k < array.elementCount; ++k, o += e->size) {
        if (e->classRef != nullptr) {
            class_header(*e->classRef, o, image, depth + 1);
        } else if (e->isArray != 0) {
            array_header(*e, o, image, depth + 1);
        } else {
            return;
        }
    }
}

void class_header(const OOVMSourceClass& cls, std::int64_t o, std::vector<std::int32_t>& image, int depth) {
    if (depth > kMaxNesting || refused(cls)) return;
    for (const std::string& view : cls.views) put(image, o++, OOVMSourceInfo::GetClassIndex(view));
    for (std::size_t k = cls.views.size(); k < cls.linearisedVars.size(); ++k) {
        const auto it = cls.memberTypes.find(cls.linearisedVars[k]);
        if (it == cls.memberTypes.end()) continue;
        const OOVMSourceType& t = *it->second;
        if (t.classRef != nullptr) {
            class_header(*t.classRef, o, image, depth + 1);
        } else if (t.isArray != 0) {
            array_header(t, o, image, depth + 1);
        }
        o += t.size;
    }
}

// The descriptor of an array type: its number of levels, then per level the element type's index
// and the level's length.
std::vector<std::int32_t> descriptor_of(const OOVMSourceType& array) {
    std::vector<std::int32_t> d{0};
    for (const OOVMSourceType* level = &array; level != nullptr && level->isArray != 0 && d[0] < kMaxNesting;
         level = level->baseType) {
        ++d[0];
        d.push_back(level->baseType != nullptr ? OOVMSourceInfo::GetTypeIndex(level->baseType->name) : 0);
        d.push_back(level->elementCount);
    }
    return d;
}

// An array's own descriptor and element marks are left out when it is the first element of an
// outer array (whose descriptor covers it); what its elements hold is still described, so that
// arrays inside the objects of a first element get their descriptors too.
void descriptors(const OOVMSourceType& t, std::int64_t o, std::vector<std::int32_t>& image, int depth,
                 bool own = true) {
    if (depth > kMaxNesting) return;
    if (t.isArray != 0) {
        if (own) put(image, o, OOVMSourceInfo::DescriptorNumber(descriptor_of(t)));
        const OOVMSourceType* e = t.baseType;
        if (e == nullptr || e->size <= 0) return;
        if (OOVMSourceInfo::TypeHoldsArray(e) != 0) {
            // An object's first word is a view word, so the arrays of the first element's object
            // never meet the descriptor of the whole array.
            descriptors(*e, o, image, depth + 1, e->isArray == 0);
            for (std::int32_t i = 1; i < t.elementCount; ++i) descriptors(*e, o + std::int64_t{i} * e->size, image, depth + 1);
        }
        if (!own) return;
        // The first word of every later element is marked, counted from the array's own offset.
        for (std::int32_t i = 1; i < t.elementCount; ++i) {
            if (get(image, o + std::int64_t{i} * e->size) == 0) put(image, o + std::int64_t{i} * e->size, 1);
        }
    } else if (t.classRef != nullptr && !refused(*t.classRef)) {
        const OOVMSourceClass& cls = *t.classRef;
        std::int64_t p = static_cast<std::int64_t>(cls.views.size());
        for (std::size_t k = cls.views.size(); k < cls.linearisedVars.size(); ++k) {
            const auto it = cls.memberTypes.find(cls.linearisedVars[k]);
            if (it == cls.memberTypes.end()) continue;
            if (OOVMSourceInfo::TypeHoldsArray(it->second) != 0) descriptors(*it->second, o + p, image, depth + 1);
            p += it->second->size;
        }
    }
}

}  // namespace

void OOVMSourceInfo::BuildClassHeaderImage(const OOVMSourceClass& cls, std::int32_t o, std::vector<std::int32_t>& image) {
    class_header(cls, o, image, 0);
}

void OOVMSourceInfo::BuildArrayHeaderImage(const OOVMSourceType& array, std::int32_t o, std::vector<std::int32_t>& image) {
    array_header(array, o, image, 0);
}

void OOVMSourceInfo::BuildArrayDescriptors(const OOVMSourceType& type, std::int32_t o, std::vector<std::int32_t>& image) {
    descriptors(type, o, image, 0);
}

std::int32_t OOVMSourceInfo::DescriptorNumber(const std::vector<std::int32_t>& descriptor) {
    // Numbers 0 (no descriptor) and 1 (the element mark) share the descriptor words: never given.
    if (ArrayDescriptors.size() < 2) ArrayDescriptors.resize(2);
    const auto it = descriptorNumbers.find(descriptor);
    if (it != descriptorNumbers.end()) return it->second;
    const auto number = static_cast<std::int32_t>(ArrayDescriptors.size());
    ArrayDescriptors.push_back(descriptor);
    descriptorNumbers.emplace(descriptor, number);
    return number;
}

std::int32_t OOVMSourceInfo::TypeIndexOfOperand(const std::string& text) {
    if (const auto it = typeIndexMap.find(text); it != typeIndexMap.end()) return it->second;
    if (text.empty()) return 0;
    // A reference or array text that no declaration uses is made on demand.
    const std::string word = first_field(text);
    const OOVMSourceType* made = nullptr;
    if (word == "OOREF") made = GetOrCreateReferenceType(text);
    if (word == "OOARRAY") made = MakeArrayType(text);
    if (made != nullptr) return GetTypeIndex(made->name);
    if (word != "OOREF" && word != "OOARRAY") errorcontainer_add("Wrong type definition: <" + text + ">");
    return 0;
}

void OOVMSourceInfo::ResolveTypeReferences() {
    for (const auto& [sig, fn] : functionMap) {
        for (const auto& instr : fn->body) {
            switch (instr->opcode) {
            case OONEW: case OOSIZEOF: case OOGETARRAY: case OOPUTARRAY: case OOGETARRAYADR: case OOPTRDIFF:
            case OOTYPEOF: case OONEWSYMBOLIC: case OOCONSTT: case OOGETFROMADR: case OOPUTFROMADR:
            case OOPUTFROMADREXP: case OOPOP: case OOPOPN:
                instr->i = TypeIndexOfOperand(instr->text);
                break;
            case OONEWARRAY: {
                const std::size_t bars = instr->text.find("||");
                instr->i = TypeIndexOfOperand(instr->text.substr(0, bars));
                instr->i2 = bars == std::string::npos ? 0 : oovm_atoi(std::string_view(instr->text).substr(bars + 2));
                break;
            }
            case OOCASTREF: {
                const std::size_t bar = instr->text.find('|');
                instr->i = TypeIndexOfOperand(instr->text.substr(0, bar));
                if (bar != std::string::npos) instr->i2 = TypeIndexOfOperand(instr->text.substr(bar + 1));
                break;
            }
            case OOCONSTI:
                if (!instr->text.empty()) instr->i = EnumeratorValue(instr->text);
                break;
            case OOCONSTFCTINDEX:
                if (!instr->text.empty()) instr->i = FunctionIndexOfName(instr->text);
                break;
            default:
                break;
            }
        }
    }
    RefuseTypesBeyondMemory();
    // Types made for operands count: the tables are sized by the final registry.
    TypeCount = typeCounter;
    const auto types = static_cast<std::size_t>(TypeCount) + 1;
    TypeClassIndex.assign(types, 0);
    TypeSize.assign(types, 0);
    TypeInitialImage.assign(types, {});
    TypeArrayDescriptors.assign(types, {});
    // Indexed by class index, so sized by the class indices of all views.
    ClassTypeIndex.assign(static_cast<std::size_t>(std::max(NextClassIndex, 1)), 0);
    ArrayDescriptors.assign(2, {});
    descriptorNumbers.clear();
    for (const auto& [name, t] : typeIndexMap) {
        const OOVMSourceType* type = FindType(name);
        if (type == nullptr || t <= 0 || t > TypeCount) continue;
        const auto ti = static_cast<std::size_t>(t);
        const auto words = static_cast<std::size_t>(std::max(type->size, 0)) + 1;
        const bool images = TypeGetsImages(*type);
        if (const auto ci = classIndexMap.find(name); ci != classIndexMap.end()) {
            TypeClassIndex[ti] = ci->second;
            if (ci->second > 0 && ci->second < NextClassIndex) ClassTypeIndex[static_cast<std::size_t>(ci->second)] = t;
            if (images && classmapprecheck(name) != 0) {
                TypeInitialImage[ti].assign(words, 0);
                BuildClassHeaderImage(*FindClass(name), 0, TypeInitialImage[ti]);
            }
        } else if (type->isArray == 0) {
            TypeClassIndex[ti] = -1;
        } else if (const OOVMSourceType* e = type->baseType;
                   e != nullptr && (e->classRef != nullptr || (e->isArray != 0 && ArrayOfObjects(e) != 0))) {
            if (images) {
                TypeInitialImage[ti].assign(words, 0);
                BuildArrayHeaderImage(*type, 0, TypeInitialImage[ti]);
            }
        } else {
            TypeClassIndex[ti] = -1;
        }
        if (images && TypeHoldsArray(type) != 0) {
            TypeArrayDescriptors[ti].assign(words, 0);
            BuildArrayDescriptors(*type, 0, TypeArrayDescriptors[ti]);
        }
        TypeSize[ti] = type->size;
    }
}

bool OOVMSourceInfo::TypeGetsImages(const OOVMSourceType& type) {
    if (!fits_machine(type.size)) return false;
    // Arrays nest no deeper than their names; the bound guards against a broken chain.
    const OOVMSourceType* t = &type;
    for (int depth = 0; t != nullptr && depth < 64; ++depth, t = t->baseType) {
        if (t->classRef != nullptr) return !refused(*t->classRef);
        if (t->isArray == 0) return true;
    }
    return true;
}

void OOVMSourceInfo::RefuseTypesBeyondMemory() {
    const std::int64_t room = machine_room();
    if (room < 0) return;
    for (const auto& [name, type] : typeMap) {
        if (type->size <= room) continue;
        errorcontainer_add("Type <" + name + "> of " + int_to_text(type->size) +
                           " words does not fit in the machine memory: " + int_to_text(room) +
                           " words are free for statics and heap. Please increase value of OOVMMEMORYSIZE in conf.ovm");
    }
    std::int64_t offset = 0;
    std::int32_t k = 1;
    for (const OOVMSourceType* type : staticVariables) {
        const std::int64_t size = type != nullptr ? std::max(type->size, 0) : 0;
        if (offset + size > room) {
            errorcontainer_add("Static variable <" + GetStaticName(k) + "> does not fit in the machine memory: the " +
                               "statics take " + int_to_text(offset) + " words before it and " + int_to_text(room) +
                               " words are free for statics and heap. Please increase value of OOVMMEMORYSIZE in conf.ovm");
            return;
        }
        offset += size;
        ++k;
    }
}

void OOVMSourceInfo::BuildLocalHeaderImages() {
    LocalHeaderImages.assign(functionsByIndex.size(), {});
    for (const auto& [sig, fn] : functionMap) {
        const std::int32_t f = GetFunctionIndex(sig);
        if (f <= 0 || static_cast<std::size_t>(f) >= LocalHeaderImages.size()) continue;
        std::int64_t words = 0;
        bool holds_objects = false;
        for (const OOVMSourceType* t : fn->localTypes) {
            words += t->size;
            holds_objects = holds_objects || IsClassType(t) != 0;
        }
        // A frame larger than the machine can never be entered (its call overflows the stack).
        if (!holds_objects || !fits_machine(words)) continue;
        std::vector<std::int32_t> image(static_cast<std::size_t>(words) + 1, 0);
        std::size_t q = 0;
        for (const OOVMSourceType* t : fn->localTypes) {
            const std::int32_t ti = GetTypeIndex(t->name);
            if (ti > 0 && static_cast<std::size_t>(ti) < TypeInitialImage.size()) {
                const auto& src = TypeInitialImage[static_cast<std::size_t>(ti)];
                for (std::size_t k = 0; k < static_cast<std::size_t>(t->size) && k < src.size(); ++k) image[q + k] = src[k];
            }
            q += static_cast<std::size_t>(t->size);
        }
        LocalHeaderImages[static_cast<std::size_t>(f)] = std::move(image);
    }
}
