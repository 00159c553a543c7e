// Orderings of names: the case-insensitive order and the natural orders of the sort modes.
// Every ordering is a strict "less than" on 8-bit texts.
//   mode 0 (and any unknown mode): case-insensitive
//   mode 1: natural order with a trailing number after "." or ":"
//   mode 2: natural order with a trailing number after "_"
//   mode 3: natural order of segments separated by ".", ":" or "_"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VNPADT {

// x sorts before y: letters ignore case, but at the first difference an upper-case letter sorts
// before the same letter in lower case; other bytes compare as signed 8-bit values.
bool isLessIgnoringCase(const char* x, const char* y);
bool compareNaturalWithMode(const std::string& x, const std::string& y, std::int32_t mode);
bool compareNatural(const std::string& x, const std::string& y);
bool compareNatural(const char* x, const char* y);
// The number of characters before the first ".", ":" or "_" (the whole length when there is none).
std::size_t getNamePrefixLength(const char* text);

} // namespace VNPADT
