// Letter case of texts, for every floor: names, keys, file endings and list entries compare and
// change case in one way everywhere. Only A-Z and a-z count as letters; every other byte stays and
// compares as itself, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace qmxwin {

// The text with A-Z made a-z (to_lower) or a-z made A-Z (to_upper).
std::string to_lower(std::string text);
std::string to_upper(std::string text);

// Whether the two texts are equal when the case of A-Z is disregarded.
bool equals_no_case(std::string_view a, std::string_view b);

// <0, 0 or >0 as a sorts before, equal to or after b, letters compared as lower case, bytes as
// unsigned; a text sorts before a longer one that begins with it.
int compare_no_case(std::string_view a, std::string_view b);

// Whether the text ends with the suffix, the case of A-Z disregarded.
bool ends_with_no_case(std::string_view text, std::string_view suffix);

}  // namespace qmxwin
