// The parser of navigation paths: ":"? step ("." step)*, where a step is an optional ".", a role
// name (trimmed, not empty, ending at ".", "[" or the end) and an optional index "[digits]"
// followed by white space. Any other text gives the empty path.
#include "VNPNavigationStep.h"

#include <cstdint>
#include <limits>

namespace VNPADT {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string trimmed(const std::string& text, std::size_t begin, std::size_t end) {
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The value of a text of decimal digits; false for any other text and for a value beyond the
// 32-bit range, which no multiplicity reaches.
bool parseIndex(const std::string& digits, std::int32_t& value) {
    if (digits.empty())
        return false;
    std::int64_t accumulated = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        accumulated = accumulated * 10 + (c - '0');
        if (accumulated > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    value = static_cast<std::int32_t>(accumulated);
    return true;
}

} // namespace

VNPNavigationPath parseNavigationPath(const std::string& text) {
    VNPNavigationPath path;
    const std::size_t length = text.size();
    std::size_t position = 0;
    if (position < length && text[position] == ':')
        ++position;
    for (;;) {
        if (position < length && text[position] == '.')
            ++position;
        const std::size_t nameBegin = position;
        while (position < length && text[position] != '.' && text[position] != '[')
            ++position;
        std::string name = trimmed(text, nameBegin, position);
        if (name.empty())
            return {};
        VNPIndex index;
        if (position < length && text[position] == '[') {
            const std::size_t close = text.find(']', position + 1);
            if (close == std::string::npos)
                return {};
            std::int32_t value = 0;
            if (!parseIndex(trimmed(text, position + 1, close), value))
                return {};
            index = VNPIndex(value);
            position = close + 1;
            while (position < length && isBlank(text[position]))
                ++position;
        }
        path.emplace_back(name, index);
        if (position == length)
            return path;
        if (text[position] != '.')
            return {};
    }
}

VNPNavigationStep getFirstNavigationStep(const VNPNavigationPath& path) { return path.front(); }

VNPNavigationStep getLastNavigationStep(const VNPNavigationPath& path) { return path.back(); }

VNPIndex getNavigationStepIndex(const VNPNavigationStep& step) { return step.index; }

void setLastNavigationStepIndex(VNPNavigationPath& path, const VNPIndex& index) { path.back().index = index; }

} // namespace VNPADT
