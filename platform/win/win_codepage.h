// The 8-bit code page of texts that the modelling tool and the system exchange (model names,
// descriptions, properties), and its converters to UTF-16 and UTF-8 and back from UTF-8. The default is
// Windows-1252, the code page of the texts the modelling tool writes; Latin-1 (28591) may be chosen
// instead.
#pragma once

#include <string>

namespace qmxwin {

constexpr int kCodePageWindows1252 = 1252;
constexpr int kCodePageLatin1 = 28591;

// Chooses the code page (one of the two above); false and no change for any other number.
bool set_ansi_code_page(int code_page);
int ansi_code_page();

// The Unicode code point of one byte in the current code page.
char32_t ansi_to_code_point(unsigned char byte);
// The text up to its NUL as UTF-16 and as UTF-8; a null text gives an empty result.
std::u16string ansi_to_utf16(const char* text);
std::string ansi_to_utf8(const char* text);
// The other direction: false (and *out unchanged) when the text is not valid UTF-8 or holds a
// character that the current code page cannot hold.
bool utf8_to_ansi(const std::string& text, std::string* out);
// UTF-16 to the code page: false (and *out unchanged) for invalid UTF-16 (a lone surrogate) or a
// character that the current code page cannot hold.
bool utf16_to_ansi(const std::u16string& text, std::string* out);

} // namespace qmxwin
