/*
 * Exercises the helpers that take record text apart: cutting fields, skipping comment records,
 * reading integers, and finding the ends of calls and of their arguments. Most tests push a table
 * of cases through one loop and print the input when a check fails. The cutting and skipping
 * helpers change the strings passed to them, so the tests check what is left behind as well as the
 * result. Comment skipping runs once on a C file and once on a stream with the same expectations,
 * which holds the two overloads to the same behaviour.
 */
#include "record_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

TEST(CutToken, FieldByField) {
    // The length of want sets how many cuts are made, so the trailing empty strings stand for
    // calls on a source that is already used up.
    struct Case { const char* source; const char* sep; Tokens want; };
    // "a|b|c" is cut five times and gives a, b, c and then two empty tokens. "Class::name" cut at
    // ":" has an empty token between the two colons, while cutting at "::" has none.
    const Case cases[] = {
        {"a|b|c", "|", {"a", "b", "c", "", ""}},
        {"a||b", "|", {"a", "", "b", ""}},
        {"Class::name", "::", {"Class", "name", ""}},
        {"Class::name", ":", {"Class", "", "name", ""}},
        {"a:b::c", "::", {"a:b", "c"}},            // the whole separator, not any of its characters
        {"ab", "abc", {"ab", ""}},                 // separator longer than the source
        {"abc", "#", {"abc", ""}},
        {"|x", "|", {"", "x"}},                    // separator at position 0
        {"x>1 and y<2 and", " and", {"x>1", " y<2", ""}},
        {"", "|", {"", ""}},
        {"int||f||OOVOID", "||", {"int", "f", "OOVOID", ""}},
    };
    for (const Case& c : cases) {
        std::string source = c.source;
        Tokens got;
        for (std::size_t i = 0; i < c.want.size(); ++i) got.push_back(cut_token(source, c.sep));
        EXPECT_EQ(got, c.want) << c.source << " / " << c.sep;
        EXPECT_EQ(source, "") << c.source << " / " << c.sep;
    }
}

// An empty separator consumes nothing, so a loop that cuts until the source is empty would not end
// with one.
TEST(CutToken, EmptySeparatorLeavesSourceAlone) {
    std::string source = "a|b";
    EXPECT_EQ(cut_token(source, ""), "");
    EXPECT_EQ(source, "a|b");
}

TEST(CutToken, SourceKeepsTheRestAfterEachCut) {
    std::string source = "VAR|NORM|x|int";
    EXPECT_EQ(cut_token(source, "|"), "VAR");
    EXPECT_EQ(source, "NORM|x|int");
    EXPECT_EQ(cut_token(source, std::string("|")), "NORM");
    EXPECT_EQ(source, "x|int");
}

// The caller owns the returned file and must close it, which also deletes it. Writing by size
// keeps the bytes as given, including "\r\n".
std::FILE* file_with(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Besides going back to the start, a stream open for update needs a repositioning call between
    // writing and reading.
    std::rewind(f);
    return f;
}

TEST(SkipCommentLines, PassesOverEmptyAndCommentKeys) {
    // key0 is the key on entry; key and line are what must be there afterwards. In the first case
    // the comment, the record with an empty key, the blank line and the bare "//" are passed over,
    // leaving KEY with "rest|more".
    struct Case { std::string bytes; const char* key0; const char* key; const char* line; };
    const Case cases[] = {
        {"// note|x\n|empty key\n\r\n//\nKEY|rest|more\n", "", "KEY", "rest|more"},
        {"KEY|rest\n", "//first", "KEY", "rest"},
        {"/|one slash\n", "", "/", "one slash"},        // a one-character key is not a comment
        {"/x|y\n", "", "/x", "y"},                      // only "//" starts a comment
        {"// a\n\n", "", "END", ""},                    // end of file without END
        {"", "", "END", ""},
    };
    for (const Case& c : cases) {
        std::FILE* f = file_with(c.bytes);
        // The "initial" marker shows that line is really cleared when the input ends without a
        // record.
        std::string line = "initial", key = c.key0;
        skip_comment_lines(f, line, key);
        EXPECT_EQ(key, c.key) << c.bytes;
        EXPECT_EQ(line, c.line) << c.bytes;
        std::fclose(f);

        std::istringstream in(c.bytes);
        // The file run has changed both strings, so they are set again before the stream run.
        line = "initial";
        key = c.key0;
        skip_comment_lines(in, line, key);
        EXPECT_EQ(key, c.key) << c.bytes;
        EXPECT_EQ(line, c.line) << c.bytes;
    }
}

// A key that is neither empty nor a comment must be tested before any reading; otherwise the
// record waiting in the file would be lost.
TEST(SkipCommentLines, ReturnsAtOnceForARecordKey) {
    std::FILE* f = file_with("NEXT|line\n");
    std::string line = "rest", key = "CLASSBEGIN";
    skip_comment_lines(f, line, key);
    EXPECT_EQ(key, "CLASSBEGIN");
    EXPECT_EQ(line, "rest");
    EXPECT_EQ(std::ftell(f), 0);  // nothing read
    std::fclose(f);
}

// Values outside 32 bits stick at the nearest limit: 2147483648 gives INT32_MAX. A blank after the
// sign ends the number, so "- 5" gives 0.
TEST(OovmAtoi, ReadsAsAtoiAndHoldsAt32Bits) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"42", 42},           {" \t\n-7x", -7},    {"+3|rest", 3},          {"", 0},
        {"abc", 0},           {"- 5", 0},           {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN}, {"000012", 12},
        {std::string("7\0" "9", 3), 7},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(oovm_atoi(text), value) << text;
}

TEST(CallTexts, CloseAndSplitOutsideQuotedStrings) {
    // The index belongs to the parenthesis matching the first one: in "f(g(a),b)x" the one at 5
    // closes g and the one at 8 closes f. An unclosed call or string gives npos.
    const std::pair<std::string, std::size_t> closes[] = {
        {"f(a)", 3}, {"f(g(a),b)x", 8}, {"f(\")\")", 5}, {"f(\"\\\")\")", 7}, {"f(a", std::string::npos}, {"f(\"a)", std::string::npos},
    };
    for (const auto& [text, at] : closes) EXPECT_EQ(call_text_close(text, text.find('(')), at) << text;

    // The pieces of an argument list, split everywhere or only once a "$" was seen.
    const auto split = [](std::string_view list, bool after_dollar) {
        std::vector<std::string> pieces;
        bool seen_dollar = false;
        // The bound includes list.size() so that an empty last piece is still collected. The loop
        // ends when the last piece's end is list.size(), which puts start one past it.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = call_argument_end(list, start, after_dollar, seen_dollar);
            pieces.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
        return pieces;
    };
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(split("a,\"b,c\",d", false), (Pieces{"a", "\"b,c\"", "d"}));
    // The escaped quote does not end the string, so the comma after it stays inside the piece.
    EXPECT_EQ(split("a,\"b\\\",c\"", false), (Pieces{"a", "\"b\\\",c\""}));
    // The comma at index 1 comes before the "$" and does not split; the one at index 5 comes after
    // it and does.
    EXPECT_EQ(split("a,b$1,c", true), (Pieces{"a,b$1", "c"}));
    EXPECT_EQ(split("x$\"$,\",y", true), (Pieces{"x$\"$,\"", "y"}));
}

}  // namespace
