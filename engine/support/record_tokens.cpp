// The engine's record tokenizer and comment skipper.
#include "record_tokens.h"

#include <utility>

#include "read_line.h"

std::string cut_token(std::string& source, std::string_view separator) {
    if (separator.empty()) return {};
    const std::size_t pos = source.find(separator);
    if (pos == std::string::npos) {
        std::string token = std::move(source);
        source.clear();
        return token;
    }
    std::string token(source, 0, pos);
    source.erase(0, pos + separator.size());
    return token;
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
