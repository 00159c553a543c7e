/*
 * Orders names for sorting, from plain text order up to orders that read numbers inside a name as
 * values. lessIgnoringCase holds the basic text order, and the natural orders fall back on it.
 * compareNatural walks both names segment by segment from the front, while compareNaturalWithMode
 * looks only at a number at the very end. No name is copied: the helpers work on pointers and
 * views into the caller's texts.
 */
#include "VNPNames.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace VNPADT {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSegmentSeparator(char c) { return c == '.' || c == ':' || c == '_'; }

// The decimal number at the text, saturated at the 32-bit limit so that long digit runs still
// order; the end of the digit run.
long readNumber(const char* text, const char** end) {
    // 64 bits leave room for one more digit before the cap applies: 2147483647 * 10 + 9 still
    // fits, so 99999999999 ends as 2147483647 without overflow.
    std::int64_t value = 0;
    const char* p = text;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            value = std::numeric_limits<std::int32_t>::max();
    }
    *end = p;
    return static_cast<long>(value);
}

} // namespace

namespace {

// The case-insensitive order on texts given by their length; the end of a text reads as NUL.
bool lessIgnoringCase(std::string_view x, std::string_view y) {
    std::size_t i = 0;
    auto at = [](std::string_view t, std::size_t k) { return k < t.size() ? t[k] : '\0'; };
    while (i < x.size() && at(x, i) == at(y, i))
        ++i;
    char rawX = at(x, i);
    char rawY = at(y, i);
    signed char cx = static_cast<signed char>(rawX);
    signed char cy = static_cast<signed char>(rawY);
    bool upperX = isUpper(rawX);
    bool upperY = isUpper(rawY);
    if (upperX == upperY)
        return cx < cy;
    // Only the upper-case side is folded, as 'A' + 32 is 'a': for "Beta" and "alpha", 'B' becomes
    // 98 against 97, so "alpha" comes first.
    if (upperX)
        cx = static_cast<signed char>(cx + 32);
    else
        cy = static_cast<signed char>(cy + 32);
    if (cx == cy)
        return upperX;
    return cx < cy;
}

} // namespace

bool isLessIgnoringCase(const char* x, const char* y) { return lessIgnoringCase(x, y); }

std::size_t getNamePrefixLength(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0' && !isSegmentSeparator(text[n]))
        ++n;
    return n;
}

bool compareNatural(const char* x, const char* y) {
    for (;;) {
        // Past this test both prefixes have at least one character, so each further round moves
        // both pointers forward and the loop ends.
        if (*x == '\0' || *y == '\0' || isSegmentSeparator(*x) || isSegmentSeparator(*y) || isDigit(*x) ||
            isDigit(*y))
            return isLessIgnoringCase(x, y);
        std::size_t lx = getNamePrefixLength(x);
        std::size_t ly = getNamePrefixLength(y);
        // Prefixes compare by exact bytes, case included, so "Zoo" comes before "apple" here,
        // unlike in lessIgnoringCase.
        int c = std::memcmp(x, y, lx < ly ? lx : ly);
        if (c != 0)
            return c < 0;
        if (lx != ly)
            return lx < ly;
        x += lx;
        y += ly;
        // "Sys.2" and "Sys.10" share the prefix "Sys" and then compare as 2 < 10, where text order
        // would put "Sys.10" first. x[1] can be read because *x is a separator, not the closing
        // NUL.
        bool numberedX = isSegmentSeparator(*x) && isDigit(x[1]);
        bool numberedY = isSegmentSeparator(*y) && isDigit(y[1]);
        if (numberedX && numberedY) {
            const char* endX;
            const char* endY;
            long nx = readNumber(x + 1, &endX);
            long ny = readNumber(y + 1, &endY);
            if (nx != ny)
                return nx < ny;
            x = endX;
            y = endY;
        } else if (numberedX) {
            const char* endX;
            readNumber(x + 1, &endX);
            x = endX;
        } else if (numberedY) {
            const char* endY;
            readNumber(y + 1, &endY);
            y = endY;
        }
        if ((*x == '.' || *x == ':') && (*y == '.' || *y == ':')) {
            ++x;
            ++y;
            continue;
        }
        return isLessIgnoringCase(x, y);
    }
}

bool compareNatural(const std::string& x, const std::string& y) { return compareNatural(x.c_str(), y.c_str()); }

namespace {

// The text before the separator in front of the trailing digit run, and the run's value; false
// when the text has no such base.
bool splitTrailingNumber(std::string_view text, std::int32_t mode, std::string_view& base, std::uint32_t& number) {
    // For "Door_12" in mode 2 the run is read from the right as 2 * 1 + 1 * 10 = 12, and the base
    // is "Door". An empty run counts too: "Door_" gives "Door" and 0.
    std::size_t end = text.size();
    std::size_t start = end;
    number = 0;
    std::uint32_t weight = 1;
    while (start > 0 && isDigit(text[start - 1])) {
        --start;
        number += static_cast<std::uint32_t>(text[start] - '0') * weight;
        weight *= 10;
    }
    if (start == 0)
        return false; // no character before the run (the run is the whole text, or the text is empty)
    char separator = text[start - 1];
    bool isSeparator = mode == 1 ? (separator == '.' || separator == ':') : separator == '_';
    if (!isSeparator || start - 1 == 0)
        return false;
    base = text.substr(0, start - 1);
    return true;
}

} // namespace

// VNPRhapComment::lessForSort calls this for modes 1 and 2 only; with any other mode the split
// would use the underscore.
bool compareNaturalWithMode(const std::string& x, const std::string& y, std::int32_t mode) {
    std::string_view baseX, baseY;
    std::uint32_t numberX = 0, numberY = 0;
    bool hasX = splitTrailingNumber(x, mode, baseX, numberX);
    bool hasY = splitTrailingNumber(y, mode, baseY, numberY);
    if (!hasX && !hasY)
        return lessIgnoringCase(x.c_str(), y.c_str());
    if (hasX && hasY) {
        if (baseX == baseY)
            return numberX < numberY;
        return lessIgnoringCase(baseX, baseY);
    }
    if (hasX)
        return lessIgnoringCase(baseX, y.c_str());
    return lessIgnoringCase(x.c_str(), baseY);
}

} // namespace VNPADT
