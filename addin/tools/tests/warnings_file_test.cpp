// The tools' messages file: ParseWarningsFile and ExtractWarningsFileErrors.
#include "extern_fixture.h"

#include "QMXWarningsFile.h"

namespace {

struct WarningsCase {
    const char* what;
    std::string input;
    // An error line is kept together with the line before it, so two errors in a row repeat the
    // shared line. In the "lead" case, "some error: text" is written once as an error and again as
    // the line before x.cpp:2.
    std::string filtered;      // Warnings.QMX after ParseWarningsFile
    std::string abstractions;  // abstractions.txt
    // Stricter than the filter: copying starts at a line with ": error:" and runs through the
    // block's end, so "tail" is kept but "z error: no" is not. A blank-only line comes out as a
    // plain empty line, whereas the filter keeps its spaces.
    std::string errors;        // Warnings.QMX_tmp of ExtractWarningsFileErrors
};

TEST_F(ExternTest, WarningsFileFilters) {
    const std::vector<WarningsCase> cases = {
        {"only warnings",
         "a.cpp:3: warning: unused\nb.cpp:4: warning: shadow\n", "", "", ""},
        {"error inside an ordinary block, with the line before it",
         "a.cpp:1: warning: x\na.cpp:2: error: bad\na.cpp:3: note: y\n",
         "a.cpp:1: warning: x\na.cpp:2: error: bad\n", "", "a.cpp:2: error: bad\na.cpp:3: note: y\n"},
        {"error on the first line follows an empty previous line",
         "a.cpp:1: error: first\n", "\na.cpp:1: error: first\n", "", "a.cpp:1: error: first\n"},
        {"failure block whole, its error lines twice, then two empty lines",
         "Tool failure: stop\nx.cpp:9: error: why\n\nnext\n",
         "Tool failure: stop\nx.cpp:9: error: why\nTool failure: stop\nx.cpp:9: error: why\n\n\n", "",
         "x.cpp:9: error: why\n\n"},
        {"failure line after an ordinary line starts no block",
         "plain\nTool failure: late\nmore\n", "", "", ""},
        {"abstraction block in any case, to the next empty line",
         "ABSTRACTION of loop\nx.cpp:1: warning: w\n\nafter\n", "",
         "ABSTRACTION of loop\nx.cpp:1: warning: w\n\n", ""},
        {"error lacking the leading ': ' and lines before the first error of a block",
         "lead\nsome error: text\nx.cpp:2: error: real\ntail\n\nz error: no\n",
         "lead\nsome error: text\nsome error: text\nx.cpp:2: error: real\n\nz error: no\n", "",
         "x.cpp:2: error: real\ntail\n\n"},
        {"blank-only lines end blocks; CRLF read as LF",
         "x.cpp:1: error: a\r\n  \t\r\ny.cpp:2: error: b\r\n",
         "\nx.cpp:1: error: a\n  \t\ny.cpp:2: error: b\n", "",
         "x.cpp:1: error: a\n\ny.cpp:2: error: b\n"},
    };
    const std::string warnings = working + "/Warnings.QMX";
    // The cases share the same files, so output left by an earlier case fails a later one that
    // expects an empty result.
    for (const WarningsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write(warnings, c.input);
        // Extraction has to come first, because ParseWarningsFile replaces the input with its
        // filtered text.
        ExtractWarningsFileErrors();
        EXPECT_EQ(Read(warnings), c.input);  // left as it was
        EXPECT_EQ(Read(warnings + "_tmp"), c.errors);
        ParseWarningsFile();
        EXPECT_EQ(Read(warnings), c.filtered);
        EXPECT_EQ(Read(working + "/abstractions.txt"), c.abstractions);
    }
}

TEST_F(ExternTest, MissingWarningsFileIsCreatedEmpty) {
    const std::string warnings = working + "/Warnings.QMX";
    ExtractWarningsFileErrors();
    EXPECT_TRUE(Exists(warnings));
    EXPECT_EQ(Read(warnings + "_tmp"), "");
    // The extraction has just created the file, so it is removed again to let ParseWarningsFile
    // meet a missing one too.
    std::remove(warnings.c_str());
    ParseWarningsFile();
    EXPECT_TRUE(Exists(warnings));
    EXPECT_EQ(Read(warnings), "");
    EXPECT_TRUE(Exists(working + "/abstractions.txt"));
    EXPECT_EQ(Read(working + "/abstractions.txt"), "");
}

}  // namespace
