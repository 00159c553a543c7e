// Value texts of the C++ types: the tokenizer, the checks by type, the array form and its
// expansion, quoted type names and enum literals; the types of routines, variables and arguments;
// the picture facts of an entity.
#include "QMXAccessors.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

namespace {

enum TokenKind { kInteger = 0, kReal = 1, kString = 2, kName = 3, kComma = 4, kRange = 5, kSign = 6, kNone = 7 };

// The most values an array form may expand into; a longer expansion (a step far too small for its
// range) keeps the inner text, as a step of 0 does, instead of exhausting memory.
constexpr double kMaxExpandedValues = 1000000;
// The longest expanded text: wide real values ("%f" of 1e300 has over 300 digits) could otherwise
// make a million values hundreds of megabytes. A longer expansion keeps the inner text too.
constexpr std::size_t kMaxExpandedText = 16 * 1024 * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The count of an array form: empty, or digits with an optional leading "#" ("." too for reals).
bool IsArrayCount(const std::string& count, bool real) {
    for (std::size_t i = 0; i < count.size(); ++i) {
        const char c = count[i];
        if (IsDigit(c) || (real && c == '.') || (i == 0 && c == '#')) continue;
        return false;
    }
    return true;
}

// Splits an array form "[inner];count"; false when the text is not in that form.
bool SplitArray(const std::string& text, bool real, std::string& inner, std::string& count) {
    if (text.empty() || text[0] != '[') return false;
    const std::size_t close = text.find("];");
    if (close == std::string::npos) return false;
    count = text.substr(close + 2);
    if (!IsArrayCount(count, real)) return false;
    inner = text.substr(1, close - 1);
    return true;
}

std::string RealText(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// Expands low..high by step into the list; the step is positive and low below high. Nothing when
// a step is lost in rounding (a real step too small for values of that size), which would never
// reach the high value.
template <class T>
std::optional<std::string> Expand(T low, T high, T step, const std::string& highText, bool real) {
    std::string list;
    auto append = [&](const std::string& item) {
        if (!list.empty()) list += ",";
        list += item;
    };
    T v = low;
    T w;
    do {
        append(real ? RealText(static_cast<double>(v)) : std::to_string(v));
        if (list.size() > kMaxExpandedText) return std::nullopt;
        w = v + step;
        if (!(w > v)) return std::nullopt;
        if (v < 0 && w > 0) append(real ? "0.0" : "0");
        if (v < high && high < w) append(highText);
        v = w;
    } while (!(w > high));
    return list;
}

}  // namespace

ValueToken ReadValueToken(std::string& text, int previous) {
    int kind = kNone;
    bool inString = false;
    bool escape = false;
    char before = ' ';
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool escaped = escape;
        if (c == '"' && !escaped) {
            if (inString) {
                end = i + 1;
                break;
            }
            if (kind != kNone) {
                end = i;
                break;
            }
            kind = kString;
            inString = true;
            before = c;
            continue;
        }
        escape = c == '\\' && !escaped;
        if (inString) {
            before = c;
            continue;
        }
        if (c == '-') {
            const bool afterValue = previous == kInteger || previous == kReal || previous == kString ||
                                    previous == kName || previous == kSign;
            if (kind != kNone) {
                end = i;
                break;
            }
            if (afterValue) {
                kind = kRange;
                end = i + 1;
                break;
            }
            kind = kSign;
        } else if (IsDigit(c)) {
            if (kind == kSign || kind == kNone) {
                kind = kInteger;
            } else if (kind != kInteger && kind != kReal) {
                kind = kName;
            }
        } else if (c == '.') {
            if (kind == kInteger) {
                kind = kReal;
            } else if (kind == kReal) {
                // Two dots after an integer: the integer alone, the dots stay for the range.
                if (before == '.') {
                    kind = kInteger;
                    end = i - 1;
                } else {
                    end = i;
                }
                break;
            } else if (kind == kNone) {
                kind = kRange;
            } else if (kind == kRange) {
                end = i + 1;
                break;
            } else {
                kind = kName;
            }
        } else if (c == ',') {
            if (kind == kNone) {
                kind = kComma;
                end = i + 1;
            } else {
                end = i;
            }
            break;
        } else if (c != ' ') {
            kind = kName;
        }
        before = c;
    }
    ValueToken token;
    token.kind = kind;
    token.text = Trim(text.substr(0, end), " ");
    text.erase(0, end);
    if (kind == kName) {
        token.text.erase(0, token.text.find_first_not_of('"') == std::string::npos ? token.text.size()
                                                                                  : token.text.find_first_not_of('"'));
        text.erase(0, std::min(text.size(), text.find_first_not_of('"')));
    }
    return token;
}

bool CppType::CheckArrayValue(std::string& value) const {
    if (!isInteger && !isReal) return false;
    std::string inner, count;
    if (!SplitArray(value, isReal, inner, count)) return false;
    value = inner;
    return true;
}

bool CppType::CheckValue(const std::string& valueText) const {
    std::string value = valueText;
    const bool array = CheckArrayValue(value);
    if (providedEligibility == 2 && (value.empty() || value == "*" || value == "AUTOGEN")) return true;
    if (value.empty()) return false;
    if (value == "AUTOGEN") return true;
    if (!isBoolean && !isInteger && !isReal && !isString) {
        if (!isTypedef || sourceInterface == nullptr) return false;
        // Follow the chain of typedefs; a typedef met twice ends it.
        std::set<const CppEntity*> seen{this};
        const CppEntity* type = this;
        while (const auto* alias = dynamic_cast<const CppTypedef*>(type)) {
            type = sourceInterface->GetTypeEntity(alias->aliasedCType);
            if (!seen.insert(type).second) return false;
        }
        const auto* resolved = dynamic_cast<const CppType*>(type);
        return resolved != nullptr && resolved->CheckValue(value);
    }
    if (isBoolean) {
        value = Lower(value);
        ReplaceAll(value, "true", "1");
        ReplaceAll(value, "false", "0");
    }
    int state = 3;
    bool range = false;
    int last = kNone;
    int previous = kNone;
    while (!value.empty()) {
        const ValueToken token = ReadValueToken(value, previous);
        previous = token.kind;
        if (token.kind == kComma) {
            if (array || state != 0) return false;
            state = 2;
            range = false;
        } else if (token.kind == kRange) {
            if (state != 0 || last == kString || last == kName || range) return false;
            state = 1;
            range = true;
        } else {
            if (isBoolean && !(token.kind == kInteger && (token.text == "0" || token.text == "1"))) return false;
            if (isInteger && token.kind != kInteger) return false;
            if (isReal && token.kind == kName) return false;
            if (token.kind == kNone) return false;
            if (isString && token.kind != kString) return false;
            state = 0;
        }
        last = token.kind;
    }
    return state == 0;
}

std::string CppType::GetDefaultValueText(const std::string& value) const {
    if (!isInteger && !isReal) return value;
    std::string inner, count;
    if (!SplitArray(value, isReal, inner, count)) return value;

    std::string rest = inner;
    std::string before, last;
    int lastKind = kNone;
    bool found = false;
    std::string high;
    while (!rest.empty()) {
        const ValueToken token = ReadValueToken(rest, lastKind);
        if (lastKind == kRange) {
            high = token.text;
            found = true;
            break;
        }
        before = last;
        last = token.text;
        lastKind = token.kind;
    }
    if (!found) return inner;
    const std::string low = lastKind == kRange ? before : std::string();
    const bool byNumber = !count.empty() && count[0] == '#';
    const std::string number = count.substr(count.find_first_not_of('#') == std::string::npos
                                                ? count.size()
                                                : count.find_first_not_of('#'));
    if (isInteger) {
        const long long lo = StringToInt(low);
        const long long hi = StringToInt(high);
        long long step;
        if (byNumber) {
            const long long n = std::min<long long>(std::strtoll(number.c_str(), nullptr, 10), INT_MAX);
            step = n >= 2 ? (hi - lo) / (n - 1) : hi - lo;
        } else {
            step = StringToInt(count);
        }
        // A step of 0 or less would never reach the high value.
        if (lo >= hi || step <= 0 || static_cast<double>(hi - lo) / static_cast<double>(step) > kMaxExpandedValues)
            return inner;
        return Expand<long long>(lo, hi, step, high, false).value_or(inner);
    }
    const double lo = std::atof(low.c_str());
    const double hi = std::atof(high.c_str());
    double step;
    if (byNumber) {
        const double n = std::atof(number.c_str());
        step = n > 1.0 ? (hi - lo) / (n - 1) : hi - lo;
    } else {
        step = std::atof(count.c_str());
    }
    if (!(lo < hi) || !(step > 0) || !((hi - lo) / step <= kMaxExpandedValues)) return inner;
    return Expand<double>(lo, hi, step, high, true).value_or(inner);
}

bool CppEnum::CheckValue(const std::string& valueText) const {
    if (valueText.empty()) return false;
    if (valueText == "AUTOGEN") return true;
    std::string value = valueText;
    // Longest names first, so that a name inside a longer one (ON in ON_HOLD) is not replaced
    // first; equal lengths by name.
    std::vector<const std::pair<const std::string, std::string>*> order;
    for (const auto& literal : literals) order.push_back(&literal);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->first.size() > b->first.size(); });
    for (const auto* literal : order)
        if (!literal->first.empty()) ReplaceAll(value, literal->first, literal->second);
    int state = 0;
    int previous = kNone;
    while (!value.empty()) {
        const ValueToken token = ReadValueToken(value, previous);
        previous = token.kind;
        if (token.kind == kComma) {
            if (state != 0) return false;
            state = 2;
        } else if (token.kind == kRange) {
            if (state != 0) return false;
            state = 1;
        } else if (token.kind == kInteger) {
            const int number = StringToInt(token.text);
            if (number < fromValue || number > toValue) return false;
            state = 0;
        } else {
            return false;
        }
    }
    return state == 0;
}

std::string CppEnum::GetLiteralName(const std::string& value) const {
    for (const auto& [name, text] : literals)
        if (text == value) return name;
    return std::string();
}

std::string GetQuotedTypeName(const CppEntity* type) {
    if (type == nullptr) return std::string();
    const std::string& name = type->shortName;
    std::string quoted;
    if (name.empty() || (name[0] != '*' && name[0] != '&')) quoted += '"';
    for (const char c : name) {
        if (c == '*' || c == '&') {
            quoted += c;
            quoted += '"';
        } else if (c == ' ') {
            quoted += "\".\"";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

CppType* CppRoutine::GetReturnType() const {
    if (sourceInterface == nullptr) return nullptr;
    const std::size_t end = cTypeNames.find("\" \"");
    return dynamic_cast<CppType*>(sourceInterface->GetTypeEntity(cTypeNames.substr(0, end)));
}

CppType* CppVariable::GetType() const {
    if (sourceInterface == nullptr) return nullptr;
    return dynamic_cast<CppType*>(sourceInterface->GetTypeEntity(typeName));
}

bool CppVariable::CheckValue(const std::string& value) const {
    const CppType* type = GetType();
    return type != nullptr && type->CheckValue(value);
}

bool CppArgument::CheckValue(const std::string& value) const {
    const auto* type = dynamic_cast<const CppType*>(modelType);
    return type != nullptr && type->CheckValue(value);
}

void CppEntity::GetImageFacts(CppEntityImageFacts& facts) const {
    facts.kind = kind;
    facts.linked = linkedToModel;
    facts.element = modelElement;
    facts.visibility.clear();
    facts.isConstructor = false;
    facts.isDestructor = false;
}

void CppRoutine::GetImageFacts(CppEntityImageFacts& facts) const {
    CppEntity::GetImageFacts(facts);
    // The word after the class name in the entity list is the routine's access as the parser wrote it.
    facts.visibility = inWord;
    facts.isConstructor = isConstructor;
    facts.isDestructor = isDestructor;
}

void CppVariable::GetImageFacts(CppEntityImageFacts& facts) const {
    CppEntity::GetImageFacts(facts);
    facts.visibility = inWord;
}
