#include "read_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads n lines through the C stream reader and through the C++ stream reader.
std::vector<std::string> lines_from_file(const std::string& bytes, int n) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(read_line(f));
    std::fclose(f);
    return out;
}

std::vector<std::string> lines_from_stream(const std::string& bytes, int n) {
    std::istringstream in(bytes);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(read_line(in));
    return out;
}

using Lines = std::vector<std::string>;

TEST(ReadLine, LineEndsAndEndOfFile) {
    struct Case { std::string bytes; Lines want; };
    const Case cases[] = {
        {"a\nb\nEND\n", {"a", "b", "END", "END"}},
        {"a\r\nb\r\nEND\r\n", {"a", "b", "END", "END"}},
        {"a\r\nEND", {"a", "END", "END"}},                // last line without line end
        {"a\nb", {"a", "b", "END", "END"}},               // no END line: ends at end of file
        {"", {"END", "END", "END"}},
        {"\n\r\n\nx\n", {"", "", "", "x", "END"}},         // empty lines are lines
        {"a\rb\r\n", {"a\rb", "END"}},                     // a lone carriage return is text
        {"x\r", {"x\r", "END"}},
        {"  END  \n", {"  END  ", "END"}},
        {std::string("n\0ul\n", 5), {std::string("n\0ul", 4), "END"}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.want.size());
        EXPECT_EQ(lines_from_file(c.bytes, n), c.want) << "FILE: " << c.bytes;
        EXPECT_EQ(lines_from_stream(c.bytes, n), c.want) << "stream: " << c.bytes;
    }
}

TEST(ReadLine, LongLinesComeInPiecesOf9999) {
    const std::string x12000(12000, 'x');
    const std::string y9998(9998, 'y');
    const std::string z9999(9999, 'z');
    struct Case { std::string bytes; Lines want; };
    const Case cases[] = {
        {x12000 + "\nEND\n", {std::string(9999, 'x'), std::string(2001, 'x'), "END", "END"}},
        {x12000, {std::string(9999, 'x'), std::string(2001, 'x'), "END"}},
        // The line end counts as one character, CRLF included: 9998 + line end is one piece.
        {y9998 + "\r\nEND\n", {y9998, "END"}},
        {y9998 + "\nEND\n", {y9998, "END"}},
        // 9999 characters fill a piece; the line end alone makes the next, empty one.
        {z9999 + "\r\nEND\n", {z9999, "", "END"}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.want.size());
        EXPECT_EQ(lines_from_file(c.bytes, n), c.want);
        EXPECT_EQ(lines_from_stream(c.bytes, n), c.want);
    }
}

// Reads whole lines until the end of the file.
Lines whole_lines(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    Lines out;
    std::string line;
    while (read_whole_line(f, line)) out.push_back(line);
    std::fclose(f);
    return out;
}

TEST(ReadWholeLine, JoinsThePiecesOfALongLineAndStopsAtTheEndOfTheFile) {
    const std::string x12000(12000, 'x');
    const std::string z9999(9999, 'z');
    const std::string w19998(19998, 'w');
    struct Case { std::string bytes; Lines want; };
    const Case cases[] = {
        {"", {}},
        {"a\r\nEND\n", {"a", "END"}},  // a line END is a line; the end of the file is not
        {"a\n\nb", {"a", "", "b"}},
        {x12000 + "\nEND\n", {x12000, "END"}},
        {z9999 + "\r\nb\n", {z9999, "b"}},  // the line end after a full piece ends the line
        {z9999, {z9999}},
        {w19998 + "\n" + "END", {w19998, "END"}},  // two full pieces, then the line end
        {z9999 + "END\n", {z9999 + "END"}},  // a continuation reading END is text
    };
    for (const Case& c : cases) EXPECT_EQ(whole_lines(c.bytes), c.want) << c.bytes.size();
    EXPECT_FALSE([] { std::string l; return read_whole_line(nullptr, l); }());
}

TEST(ReadLine, NullFileAndFailedStreamEnd) {
    EXPECT_EQ(read_line(static_cast<std::FILE*>(nullptr)), "END");
    std::ifstream missing("/nonexistent/dir/file.txt");
    EXPECT_EQ(read_line(missing), "END");
    EXPECT_EQ(read_line(missing), "END");
}

TEST(TrimLeadingSpaces, RemovesOnlyLeadingBlanks) {
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"   END", "END"}, {"\tx", "\tx"}, {"    ", ""}, {"", ""}, {"a  b ", "a  b "}, {" \t x", "\t x"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        trim_leading_spaces(text);
        EXPECT_EQ(text, c.want) << '"' << c.in << '"';
    }
}

}  // namespace
