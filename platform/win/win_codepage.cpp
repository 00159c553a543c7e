/*
 * Converts text between one process-wide 8-bit code page and UTF-16 or UTF-8. Both directions go
 * through a single-character step, ansi_to_code_point or code_point_to_ansi, which share the table
 * for bytes 0x80 to 0x9F. Decoding cannot fail, while encoding builds a separate result and hands
 * it over only when the whole text fits. The page is looked up again for each character, so choose
 * it before a conversion starts.
 */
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
    // Only this range differs between the pages: byte 0x80 gives U+20AC in Windows-1252 and U+0080
    // in Latin-1.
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
        // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise become
        // a negative number. Here it gives U+00E9, written as C3 A9.
        char32_t c = ansi_to_code_point(static_cast<unsigned char>(*p));
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes are enough, as the table holds nothing above U+FFFF. U+20AC becomes E2
            // 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// The byte of the current code page that stands for the code point; -1 when none does.
int code_point_to_ansi(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    if (current_code_page == kCodePageWindows1252) {
        // The table comes first because its characters mostly lie above 0xFF. U+2122 sits at index
        // 25 and gives byte 0x99; U+0081 finds itself at index 1.
        for (int i = 0; i < 32; ++i)
            if (kWindows1252High[i] == c)
                return 0x80 + i;
        if (c >= 0xA0 && c <= 0xFF)
            return static_cast<int>(c);
        // This also refuses U+0080, whose byte value already stands for U+20AC in this page.
        return -1;
    }
    return c <= 0xFF ? static_cast<int>(c) : -1;
}

}  // namespace

bool utf8_to_ansi(const std::string& text, std::string* out) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t c;
        size_t length;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            // The mask drops the length marker and keeps the payload bits of the lead byte.
            c = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text, so the loop below stays within
        // bounds.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms would let one character pass as another.
        static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0 in two bytes, below the minimum of 0x80, and is refused.
        if (c < kMinimum[length])
            return false;
        // Encoded surrogates and values beyond Unicode need no check of their own: neither page
        // has a byte for them.
        int byte = code_point_to_ansi(c);
        if (byte < 0)
            return false;
        result.push_back(static_cast<char>(byte));
        i += length;
    }
    *out = std::move(result);
    return true;
}

bool utf16_to_ansi(const std::u16string& text, std::string* out) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Such a character is valid UTF-16
            // but is refused below, since no page holds it.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        int byte = code_point_to_ansi(c);
        if (byte < 0)
            return false;
        result.push_back(static_cast<char>(byte));
    }
    *out = std::move(result);
    return true;
}

} // namespace qmxwin
