// The engine's record tokenizer and comment skipper.
#include "record_tokens.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "read_line.h"

// Adjacent separators give an empty token: "a||b" cut at "|" yields "a", then "", then "b". An
// empty token alone therefore does not show that the source is used up.
std::string cut_token(std::string& source, std::string_view separator) {
    if (separator.empty()) return {};
    const std::size_t pos = source.find(separator);
    if (pos == std::string::npos) {
        // A moved-from string has unspecified content, so the clear is what guarantees the empty
        // source.
        std::string token = std::move(source);
        source.clear();
        return token;
    }
    std::string token(source, 0, pos);
    source.erase(0, pos + separator.size());
    return token;
}

// Depth starts at 1 for the parenthesis at open, which is not itself checked. In "f(g(1),2)" with
// open 1, depth goes to 2 at index 3, back to 1 at 5 and to 0 at 8, the result.
std::size_t call_text_close(std::string_view text, std::size_t open) {
    int depth = 1;
    bool in_string = false;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Steps over the escaped character, so \" does not end the string; a backslash at the
            // very end just ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// With after_dollar, "a,$1,b" from start 0 passes the comma at 1, sees "$" at 2 and returns 4.
// Parentheses are not tracked here.
std::size_t call_argument_end(std::string_view list, std::size_t start, bool after_dollar, bool& seen_dollar) {
    bool in_string = false;
    for (std::size_t i = start; i < list.size(); ++i) {
        const char c = list[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '$') {
            // Reached only outside quotes, so a "$" within a string does not count.
            seen_dollar = true;
        } else if (c == ',' && (seen_dollar || !after_dollar)) {
            return i;
        }
    }
    return list.size();
}

bool is_comment_key(std::string_view key) {
    return key.empty() || (key.size() >= 2 && key[0] == '/' && key[1] == '/');
}

namespace {

template <typename Stream>
void skip(Stream& in, std::string& line, std::string& key) {
    // read_line yields "END" at the end of the stream, which is not a comment: no endless loop.
    while (is_comment_key(key)) {
        line = read_line(in);
        key = cut_token(line, "|");
    }
}

}  // namespace

void skip_comment_lines(std::FILE* file, std::string& line, std::string& key) { skip(file, line, key); }

void skip_comment_lines(std::istream& in, std::string& line, std::string& key) { skip(in, line, key); }

std::int32_t oovm_atoi(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Past 2^40 further digits are read but not added, which keeps value within 64 bits while
        // still far enough out to be clamped below.
        if (value <= INT64_C(1) << 40) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // Negating in 64 bits lets "-2147483648" come out exactly.
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
