/*
 * Folds case with ASCII arithmetic, byte by byte, so lengths never change and UTF-8 sequences pass
 * through intact. The comparisons fold both sides through the same lower-case helper and so agree
 * on what is equal.
 */
#include "win_text.h"

#include <algorithm>

namespace qmxwin {
namespace {

char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string to_lower(std::string text) {
    for (char& c : text) c = lower_char(c);
    return text;
}

std::string to_upper(std::string text) {
    for (char& c : text) c = upper_char(c);
    return text;
}

bool equals_no_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_char(x) == lower_char(y); });
}

int compare_no_case(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Where char is signed, bytes from 0x80 up would otherwise sort before the letters.
        const auto x = static_cast<unsigned char>(lower_char(a[i]));
        const auto y = static_cast<unsigned char>(lower_char(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool ends_with_no_case(std::string_view text, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a longer suffix.
    return text.size() >= suffix.size() && equals_no_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace qmxwin
