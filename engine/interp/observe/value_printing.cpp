// Texts of machine values for trace steps and the debugger: call texts, returned values,
// function and instance names, the concrete trace line of a step, the path condition, the
// symbolic words and the path of a stored state.
//
// Every memory read here is checked: an argument word or a string address outside memory never
// reads memory, and a string ends at the end of memory when no word before it ends it.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "OOVMSourceInfo.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "oovm_arith.h"
#include "state_store.h"
#include "store_ops.h"
#include "trace_observation.h"
#include "trace_steps.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// The text printed for a string whose address is null or lies outside memory.
constexpr const char* kNoString = "<null>";
constexpr const char* kUnknownValue = "<unknown>";

bool printable_in_memory(std::int64_t a) { return a >= 1 && a < I::memorySize; }

// How a value of a type is printed.
enum class ValueKind { Integer, Float, CharString, ObjectString, Reference, Unknown };

ValueKind kind_of(const std::string& name, const OOVMSourceType* type) {
    if (name == "OOINT" || name == "OOCHAR") return ValueKind::Integer;
    if (name == "OOFLOAT") return ValueKind::Float;
    if (name == "OOREF|OOCHAR") return ValueKind::CharString;
    if (name == "OMString") return ValueKind::ObjectString;
    if (type == nullptr) type = S::FindType(name);
    if (type != nullptr && type->isEnum != 0) return ValueKind::Integer;
    if ((type != nullptr && type->isReference != 0) || name.rfind("OOREF|", 0) == 0) return ValueKind::Reference;
    return ValueKind::Unknown;
}

std::string expression_text(const SmiExpr* e) {
    char* text = smi_expr_to_string_parenthesized(e);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

std::string float_text(std::int32_t word) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.20g", static_cast<double>(oovm::FloatOf(word)));
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Integer and float words: the parenthesised expression of a symbolic word, else the value.
std::string scalar_text(std::int32_t a, ValueKind kind) {
    if (!printable_in_memory(a)) return kUnknownValue;
    if (const SmiExpr* e = I::flags[a]) return expression_text(e);
    return kind == ValueKind::Float ? float_text(I::memory[a]) : std::to_string(I::memory[a]);
}

std::string value_with_type(const std::string& typeName, std::string value) {
    return ObserveOps::traceTypeInfo != 0 ? typeName + "$" + value : value;
}

}  // namespace

namespace trace_observation {

std::string StringAt(std::int32_t address) {
    if (!printable_in_memory(address)) return kNoString;
    std::string chars;
    for (std::int32_t a = address; a < I::memorySize; ++a) {
        const char c = static_cast<char>(I::memory[a] & 0xff);
        if (c == '\0') break;
        chars += c;
    }
    return quote_trace_string(chars);
}

std::int32_t CompleteObject(std::int32_t object) {
    if (!printable_in_memory(object)) return 0;
    const std::int32_t k = I::memory[object];
    if (k <= 0 || k >= S::NextClassIndex || static_cast<std::size_t>(k) >= S::ViewPositions.size()) return 0;
    const std::int32_t complete = object - S::ViewPositions[static_cast<std::size_t>(k)];
    return printable_in_memory(complete) ? complete : 0;
}

}  // namespace trace_observation

std::string ObserveOps::FunctionNameText(const OOVMSourceFunction& function) {
    const std::string& s = function.signature;
    const std::size_t first = s.find("||");
    if (first == std::string::npos) return std::string();
    const std::size_t start = first + 2;
    const std::size_t second = s.find("||", start);
    return s.substr(start, second == std::string::npos ? std::string::npos : second - start);
}

std::string ObserveOps::InstanceText(std::int32_t classIndex, std::int32_t instance) {
    const auto it = S::classNameMap.find(classIndex);
    return (it != S::classNameMap.end() ? it->second : std::string()) + "[" + std::to_string(instance) + "]";
}

std::string ObserveOps::CallToText(const CallRecord& record) {
    const std::vector<std::int32_t>& words = record.localAddresses;
    if (record.function == nullptr) return std::string();
    if (record.function == genFunction) {
        // The event object that the call sends stands for itself by the text of its creation.
        if (words.size() < 2 || !printable_in_memory(words[1])) return std::string();
        const auto it = objectTexts.find(trace_observation::CompleteObject(memory[words[1]]));
        return it != objectTexts.end() ? it->second : std::string();
    }
    const OOVMSourceFunction& fn = *record.function;
    std::string text = FunctionNameText(fn) + "(";
    std::size_t next = fn.memberFlag != 0 ? 1 : 0;
    // The address of argument word j, 0 (printed as unknown) past the frame's words.
    const auto word = [&](std::size_t j) { return j < words.size() ? words[j] : 0; };
    for (std::size_t p = 0; p < fn.paramTypeNames.size(); ++p) {
        const std::string& name = fn.paramTypeNames[p];
        const OOVMSourceType* type = p < fn.paramTypes.size() ? fn.paramTypes[p] : nullptr;
        if (p > 0) text += ',';
        std::string value;
        switch (kind_of(name, type)) {
            case ValueKind::Integer:
            case ValueKind::Float:
                value = scalar_text(word(next), kind_of(name, type));
                ++next;
                break;
            case ValueKind::CharString:
                value = printable_in_memory(word(next)) ? trace_observation::StringAt(memory[word(next)]) : kNoString;
                ++next;
                break;
            case ValueKind::ObjectString:
                // An OMString is passed as four words; the fourth holds the characters' address.
                value = printable_in_memory(word(next + 3)) ? trace_observation::StringAt(memory[word(next + 3)]) : kNoString;
                next += 4;
                break;
            case ValueKind::Reference:
                value = printable_in_memory(word(next)) ? std::to_string(memory[word(next)]) : "-1";
                ++next;
                break;
            case ValueKind::Unknown: {
                value = kUnknownValue;
                if (type == nullptr) type = S::FindType(name);
                next += type != nullptr && type->size > 0 ? static_cast<std::size_t>(type->size) : 0;
                break;
            }
        }
        text += value_with_type(name, std::move(value));
    }
    return text + ")";
}

std::string ObserveOps::ReturnValueText(const OOVMSourceFunction& function) {
    const std::string& name = function.returnTypeName;
    std::string value;
    switch (kind_of(name, function.returnType)) {
        case ValueKind::Integer: value = scalar_text(sp, ValueKind::Integer); break;
        case ValueKind::Float: value = scalar_text(sp, ValueKind::Float); break;
        case ValueKind::CharString:
        case ValueKind::ObjectString:
            value = printable_in_memory(sp) ? trace_observation::StringAt(memory[sp]) : kNoString;
            break;
        case ValueKind::Reference: value = printable_in_memory(sp) ? std::to_string(memory[sp]) : "-1"; break;
        case ValueKind::Unknown: break;
    }
    return value_with_type(name, std::move(value));
}

std::string ObserveOps::FormatTraceStep(std::string line, const KnownValueMap& values) {
    TraceStepTiming timing;
    std::string out = format_trace_step(std::move(line), values, traceTypeInfo != 0, &timing);
    lineCuttingTicks1 += timing.call_ticks;
    lineCuttingTicks3 += timing.tail_ticks;
    lineCuttingCount4 += timing.call_count;
    return out;
}

std::string ObserveOps::PathConditionText() {
    if (pathCondition == nullptr) return std::string();
    char* text = smi_expr_to_string(pathCondition);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

std::map<std::int32_t, std::string> ObserveOps::SymbolicWordsMap() {
    std::map<std::int32_t, std::string> words;
    for (std::int32_t a = 0; flags != nullptr && a < memorySize; ++a) {
        if (flags[a] == nullptr) continue;
        char* text = smi_expr_to_string(flags[a]);
        words.emplace(a, text != nullptr ? text : "");
        std::free(text);
    }
    return words;
}

std::string ObserveOps::StatePathText(std::int32_t state) {
    std::string text;
    // A sound chain holds each stored record at most once; the bound ends a broken chain (a
    // parent link that leads back into the chain) instead of looping.
    std::int32_t left = StoreOps::StoredRecordCount();
    for (const OOVMStateRecord* r = StoreOps::StateRecord(state); r != nullptr && r->parent >= 0 && left > 0;
         r = StoreOps::StateRecord(r->parent), --left) {
        text += ", (T: ";
        text += std::to_string(r->thread);
        text += " ,PC: ";
        text += std::to_string(r->step);
        text += " ,NEWOBJS: ";
        const std::int32_t pairs = r->objectEvents != nullptr ? r->objectEvents[0] / 2 : 0;
        for (std::int32_t k = 1; k <= pairs; ++k) {
            if (k > 1) text += "||";
            text += std::to_string(r->objectEvents[2 * k - 1]);
            text += ',';
            text += std::to_string(r->objectEvents[2 * k]);
        }
        text += ") ";
    }
    return text;
}

void WriteStringList(const std::string& fileName, const std::vector<std::string>& list) {
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) return;
    for (const std::string& text : list) std::fprintf(file, "%s\n", text.c_str());
    std::fclose(file);
}

bool StringListContains(const std::vector<std::string>& list, const std::string& text) {
    for (const std::string& t : list) {
        if (t == text) return true;
    }
    return false;
}
