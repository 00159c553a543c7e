#include "VNPMultiplicity.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

namespace VNPADT {

namespace {

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The upper-bound text of a multiplicity text T (not empty): the text after the last "," that is
// not T's first character, else after the last "..", else T itself. A separator that ends T gives
// T itself, which then holds a character that is not a digit.
std::string_view upperBoundText(std::string_view t) {
    std::size_t comma = t.rfind(',');
    if (comma != std::string_view::npos && comma > 0)
        return comma + 1 < t.size() ? t.substr(comma + 1) : t;
    std::size_t dots = t.rfind("..");
    if (dots != std::string_view::npos)
        return dots + 2 < t.size() ? t.substr(dots + 2) : t;
    return t;
}

// Adds the decimal digits of the text to the accumulator. False at the first character that is
// not a digit, and when the value leaves the 32-bit range: such a number is not a multiplicity the
// model can mean, and accumulating it further would overflow.
bool accumulateDigits(std::string_view digits, std::int32_t& accumulator) {
    std::int64_t value = accumulator;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
            return false;
        accumulator = static_cast<std::int32_t>(value);
    }
    return true;
}

} // namespace

VNPMultiplicity parseMultiplicity(const std::string& text) {
    // The text is read as a C text: it ends at its first NUL.
    std::string_view rest(text.c_str());
    std::size_t start = 0;
    while (start < rest.size() && std::isspace(static_cast<unsigned char>(rest[start])))
        ++start;
    rest.remove_prefix(start);
    if (rest.empty())
        return VNPMultiplicity(1);
    if (rest.front() == '*') {
        std::size_t after = 1;
        while (after < rest.size() && std::isspace(static_cast<unsigned char>(rest[after])))
            ++after;
        return after == rest.size() ? VNPMultiplicity::makeUnbounded() : VNPMultiplicity();
    }
    // Only spaces and tabs are trimmed at the end: a line feed there leaves the text not evaluable.
    while (isSpaceOrTab(rest.back()))
        rest.remove_suffix(1);
    std::int32_t value = 0;
    if (!accumulateDigits(upperBoundText(rest), value))
        return VNPMultiplicity();
    return VNPMultiplicity(value);
}

bool parseMultiplicityUpperBound(const std::string& text, std::int32_t& upperBound) {
    std::string_view rest(text.c_str());
    if (rest.empty())
        return false;
    while (!rest.empty() && isSpaceOrTab(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isSpaceOrTab(rest.back()))
        rest.remove_suffix(1);
    if (rest.empty())
        return true;
    return accumulateDigits(upperBoundText(rest), upperBound);
}

} // namespace VNPADT
