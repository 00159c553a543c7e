#include "win_codepage.h"

#include <atomic>

namespace qmxwin {

namespace {

std::atomic<int> current_code_page{kCodePageWindows1252};

// Windows-1252 in the range 0x80..0x9F; the five unassigned bytes keep their own value, as the
// system's converter does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool set_ansi_code_page(int code_page) {
    if (code_page != kCodePageWindows1252 && code_page != kCodePageLatin1)
        return false;
    current_code_page = code_page;
    return true;
}

int ansi_code_page() { return current_code_page; }

char32_t ansi_to_code_point(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && current_code_page == kCodePageWindows1252)
        return kWindows1252High[byte - 0x80];
    return byte;
}

std::u16string ansi_to_utf16(const char* text) {
    std::u16string out;
    if (text == nullptr)
        return out;
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(static_cast<char16_t>(ansi_to_code_point(static_cast<unsigned char>(*p))));
    return out;
}

std::string ansi_to_utf8(const char* text) {
    std::string out;
    if (text == nullptr)
        return out;
    for (const char* p = text; *p != '\0'; ++p) {
        char32_t c = ansi_to_code_point(static_cast<unsigned char>(*p));
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace qmxwin
