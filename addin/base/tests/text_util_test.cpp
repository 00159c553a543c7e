/*
 * Pins down the text helpers of the add-in with inputs and their expected results: number-list
 * checking, identifiers, trimming, splitting, replacing, conversions and the system error box.
 * Several tests run a table of cases and print the input text when one fails. The tests share no
 * state, and the last one answers message boxes through a scripted responder, so it can count and
 * read them.
 */
#include "QMXTextUtil.h"

#include "ui_message_box.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(IsValidNumberList, Cases) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Blanks may surround numbers, commas and hyphens, yet a text of blanks alone is invalid while
    // "" is valid. A falling range such as "5-1" passes, and "*" is accepted only by itself.
    const Case cases[] = {
        {"", true},           {"  ", false},         {" * ", true},         {"1,3-5,7", true},
        {"1 , 3 - 5 ,  7", true}, {" 12 ", true},    {"5-1", true},         {"007", true},
        {"1-3-5", false},     {"1,,2", false},       {"-1", false},         {"1,", false},
        {",1", false},        {"1-", false},         {"1 2", false},        {"1;2", false},
        {"1,-2", false},      {"1-,2", false},       {"1--2", false},       {"a", false},
        {"1-2,3-4", true},    {"*,1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidNumberList(c.text), c.valid) << "'" << c.text << "'";
        // The overload that takes a name first must reach the same verdict.
        EXPECT_EQ(IsValidNumberList("Setting", c.text), c.valid) << "'" << c.text << "'";
    }
}

TEST(MakeIdentifier, LowerCaseAndUnderscores) {
    EXPECT_EQ(MakeIdentifier("My Test-Case_9"), "my_test_case_9");
    // The literal is split because a hex escape takes every hex digit that follows: "\xE4b" would
    // swallow the b.
    EXPECT_EQ(MakeIdentifier("a\xE4" "b"), "a_b");  // same length, non-ASCII replaced
    EXPECT_EQ(MakeIdentifier(""), "");
}

TEST(Trim, BlankSetsAndViews) {
    struct Case {
        const char* text;
        const char* blanks;  // null: the default set
        const char* trimmed;
    };
    // A given set replaces the default one: "\ta \t" trimmed of " " stays whole, since both of its
    // ends are tabs.
    const Case cases[] = {
        {" \t a b \r\n", nullptr, "a b"}, {"\f\va\v", nullptr, "a"}, {" \t\r\n", nullptr, ""},
        {"", nullptr, ""},                 {"\ta \t", " ", "\ta \t"}, {" \ta\n ", " \t", "a\n"},
        {"xxaxx", "x", "a"},
    };
    for (const Case& c : cases) {
        // The named string keeps the characters alive for the view taken below.
        const std::string text = c.text;
        const std::string copy = c.blanks ? Trim(text, c.blanks) : Trim(text);
        EXPECT_EQ(copy, c.trimmed) << "'" << c.text << "'";
        const std::string_view view = c.blanks ? Trim(std::string_view(text), c.blanks) : Trim(std::string_view(text));
        EXPECT_EQ(view, c.trimmed) << "'" << c.text << "'";
        // A view stays inside the text it was given.
        if (!view.empty()) {
            EXPECT_TRUE(view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size());
        }
    }
}

TEST(SplitAtFirst, TakesRecordsApart) {
    struct Case {
        const char* text;
        const char* sep;
        const char* part;
        const char* rest;
    };
    // Without a match the whole text is the part and nothing remains. An empty separator gives an
    // empty part and leaves the text as it was, so a loop that runs until the text is empty would
    // not end with it.
    const Case cases[] = {
        {"a|b|c", "|", "a", "b|c"}, {"abc", "|", "abc", ""}, {"|x", "|", "", "x"},
        {"a|", "|", "a", ""},       {"a::b", "::", "a", "b"}, {"abc", "", "", "abc"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(SplitAtFirst(text, c.sep), c.part) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    // Field by field until the text is empty: adjacent separators give an empty field.
    std::string record = "k||v";
    // "k||v" shrinks to "|v", then "v", then "". By the same loop "a|" yields only "a", as its
    // rest is empty at once.
    std::vector<std::string> fields;
    while (!record.empty()) fields.push_back(SplitAtFirst(record, "|"));
    EXPECT_EQ(fields, (std::vector<std::string>{"k", "", "v"}));
}

TEST(SplitAtLastChar, FileNameAndFolder) {
    std::string path = "/work/p/file.txt";
    // The tail is returned and the front stays in the argument, the reverse of SplitAtFirst.
    // Without the character the argument ends up empty.
    EXPECT_EQ(SplitAtLastChar(path, '/'), "file.txt");
    EXPECT_EQ(path, "/work/p");
    std::string bare = "file.txt";
    EXPECT_EQ(SplitAtLastChar(bare, '/'), "file.txt");
    EXPECT_EQ(bare, "");
}

TEST(ReplaceAll, NeverSearchesInsertedText) {
    std::string text = "50% of 80%";
    EXPECT_EQ(ReplaceAll(text, "%", "%%"), 2);
    EXPECT_EQ(text, "50%% of 80%%");
    std::string same = "aaa";
    // Replacing a text by itself, or searching for "", changes nothing and counts 0.
    EXPECT_EQ(ReplaceAll(same, "a", "a"), 0);
    EXPECT_EQ(ReplaceAll(same, "", "b"), 0);
    // The first two letters of "aaa" become "a"; the search goes on behind it, finds a single "a"
    // left and stops with "aa".
    EXPECT_EQ(ReplaceAll(same, "aa", "a"), 1);
    EXPECT_EQ(same, "aa");
}

TEST(Conversions, NumbersAndTexts) {
    // Only the low eight bits count: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(ByteToString(300), "44");
    EXPECT_EQ(ByteToString(-1), "255");
    EXPECT_EQ(IntToString(-7), "-7");
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(DoubleToString(0.5), "0.5");
    EXPECT_EQ(DoubleToString(0.1), "0.1000000000000000055511151231257827021181583404541");  // 50 digits
    EXPECT_EQ(DoubleToString(-1e300), "-1.0000000000000000525047602552044202487044685811082e+300");
    EXPECT_EQ(StringToInt("  -42abc"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt("x1"), 0);
    // A number too large for int is held at INT_MAX instead of wrapping.
    EXPECT_EQ(StringToInt("99999999999"), INT_MAX);
    EXPECT_DOUBLE_EQ(StringToDouble(" 2.5e1x"), 25.0);
    EXPECT_EQ(AnsiToBSTR("A\xA7"), (std::u16string{u'A', u'\u00A7'}));
    EXPECT_EQ(AnsiToBSTR(nullptr), u"");
}

TEST(ShowSystemError, OnlyFailedCodesShowABox) {
    qmxui::ScriptedResponder script;
    // Declared after script, the guard is destroyed first, while the responder it was given still
    // exists.
    qmxui::ScopedResponder guard(&script);
    ShowSystemError("GetProject", 0);
    ShowSystemError("GetProject", 1);
    EXPECT_TRUE(script.requests().empty());
    // The cast makes the code negative, as its top bit is set; 0 and 1 above are not negative and
    // show nothing.
    ShowSystemError("GetProject", static_cast<std::int32_t>(0x80004005u));
    // ASSERT ends the test here, so that requests()[0] is not read from an empty list.
    ASSERT_EQ(script.requests().size(), 1u);
    EXPECT_EQ(script.requests()[0].caption, "Error");
    EXPECT_EQ(script.requests()[0].text, "GetProject failed with error 0x80004005: Unspecified error");
}

}  // namespace
