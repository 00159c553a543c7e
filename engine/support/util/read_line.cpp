// The engine's line reader over C streams and C++ streams.
#include "read_line.h"

#include <istream>

namespace {

// Reads one piece of a line from a character source with get() (next character or EOF) and
// take_lf() (consumes a line feed if one comes next). A carriage return before a line feed is
// part of the line end, which counts as one character, as in a text-mode read.
template <typename Source>
std::string read_piece(Source& src) {
    std::string line;
    std::size_t count = 0;
    while (count < kReadLineMaxChars) {
        int c = src.get();
        if (c == EOF) break;
        ++count;
        if (c == '\n' || (c == '\r' && src.take_lf())) return line;
        line.push_back(static_cast<char>(c));
    }
    if (count == 0) return "END";
    return line;
}

struct FileSource {
    std::FILE* f;
    int get() { return getc_unlocked(f); }
    bool take_lf() {
        int d = getc_unlocked(f);
        if (d == '\n') return true;
        if (d != EOF) ungetc(d, f);
        return false;
    }
};

struct StreamSource {
    std::istream& in;
    std::streambuf* buf;
    int get() {
        const auto c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios_base::eofbit);
            return EOF;
        }
        return static_cast<int>(c);  // 0..255
    }
    bool take_lf() {
        if (buf->sgetc() != '\n') return false;
        buf->sbumpc();
        return true;
    }
};

}  // namespace

std::string read_line(std::FILE* file) {
    if (file == nullptr) return "END";
    flockfile(file);
    FileSource src{file};
    std::string line = read_piece(src);
    funlockfile(file);
    return line;
}

std::string read_line(std::istream& in) {
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr || !in.good()) return "END";
    StreamSource src{in, buf};
    return read_piece(src);
}

namespace {

bool at_end(std::FILE* file) {
    const int c = std::getc(file);
    if (c == EOF) return true;
    std::ungetc(c, file);
    return false;
}

}  // namespace

bool read_whole_line(std::FILE* file, std::string& line) {
    if (file == nullptr || at_end(file)) return false;
    line = read_line(file);
    // A piece of the full length ended before its line end: the line goes on in the next piece
    // (which is empty when the line end follows at once).
    std::size_t piece = line.size();
    while (piece == kReadLineMaxChars && !at_end(file)) {
        const std::string more = read_line(file);
        line += more;
        piece = more.size();
    }
    return true;
}

void trim_leading_spaces(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}
