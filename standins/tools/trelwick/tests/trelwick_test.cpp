// The compiler stand-in run as a program, as generateCode runs it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win_process.h"

namespace fs = std::filesystem;

namespace {

class TrelwickTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trelwick_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

    // Runs Trelwick over an options file of these lines ("@" stands for the test's folder).
    int Run(const std::vector<std::string>& lines, const std::string& end = "\n") const {
        std::string text;
        for (std::string line : lines) {
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            text += line + end;
        }
        Write("compopt.txt", text);
        return RunArgs({"--options_file", Path("compopt.txt")});
    }
    static int RunArgs(std::vector<std::string> args) {
        args.insert(args.begin(), TRELWICK);
        const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(TRELWICK, args);
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }

    std::string dir_;
};

const char kPrepared[] =
    "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\r\n"
    "OOSOURCELINE|Model.cpp:12\r\n"
    "OOSOURCELINEX|kept\r\n"
    "OORET\r\n"
    "FCTEND\r\n";

TEST_F(TrelwickTest, CopiesThePreparedProgramWithLfEndsAndWithoutSourceLinesUnlessAsked) {
    Write("Model.cpp.ovs", kPrepared);
    Write("err.txt", "old error\n");
    Write("Model.ovs", "an older program\n");
    const std::vector<std::string> common = {
        "--no_short_circuit", "--microsoft_version", "1200", "--exceptions", "--allow_exceptions", "/Zi",
        "-I", "@/fw", "-D", "X=1", "--fw_classes", "@/fwclasses", "--ovs_errors", "@/err.txt",
        "--error_output", "@/warn.txt", "@/Model.cpp", "--ovs_output", "@/Model.ovs"};
    struct Case {
        const char* what;
        bool sourceLines;
        const char* lineEnd;
        const char* expected;
    };
    const Case cases[] = {
        {"without source lines, CRLF options", false, "\r\n",
         "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOSOURCELINEX|kept\nOORET\nFCTEND\n"},
        {"with source lines", true, "\n",
         "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOSOURCELINE|Model.cpp:12\nOOSOURCELINEX|kept\nOORET\nFCTEND\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = common;
        if (c.sourceLines) lines.insert(lines.begin() + 10, "--sourceline_commands");
        EXPECT_EQ(Run(lines, c.lineEnd), 0);
        EXPECT_EQ(Read("Model.ovs"), c.expected);
        EXPECT_EQ(Read("err.txt"), "");  // made anew
        EXPECT_TRUE(Exists("warn.txt"));
    }
}

TEST_F(TrelwickTest, AFailureLeavesNoProgramAndNamesItsCauseInTheErrorFile) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool prepared;
        const char* error;  // "@" for the test's folder
        bool oldOutputKept;
    };
    const std::string errs = "@/err.txt";
    const Case cases[] = {
        {"no output named", {"--ovs_errors", errs, "@/Model.cpp"}, true, "Trelwick: no --ovs_output\n", true},
        {"no input named", {"--ovs_errors", errs, "--ovs_output", "@/Model.ovs"}, true, "Trelwick: no input file\n",
         false},
        {"empty input line", {"--ovs_errors", errs, "", "--ovs_output", "@/Model.ovs"}, true,
         "Trelwick: no input file\n", false},
        {"output is the input", {"--ovs_errors", errs, "@/Model.ovs", "--ovs_output", "@/Model.ovs"}, true,
         "Trelwick: output @/Model.ovs is the input or its prepared program\n", true},
        {"output is the prepared program", {"--ovs_errors", errs, "@/Model.cpp", "--ovs_output", "@/Model.cpp.ovs"},
         true, "Trelwick: output @/Model.cpp.ovs is the input or its prepared program\n", true},
        {"no prepared program", {"--ovs_errors", errs, "@/Model.cpp", "--ovs_output", "@/Model.ovs"}, false,
         "Trelwick: no prepared program @/Model.cpp.ovs\n", false},
        {"output cannot be written", {"--ovs_errors", errs, "@/Model.cpp", "--ovs_output", "@/missing/Model.ovs"},
         true, "Trelwick: cannot write @/missing/Model.ovs\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("Model.cpp.ovs"));
        if (c.prepared) Write("Model.cpp.ovs", kPrepared);
        Write("Model.ovs", "an older program\n");
        Write("err.txt", "old error\n");
        EXPECT_EQ(Run(c.lines), 1);
        std::string expected = c.error;
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, dir_);
        EXPECT_EQ(Read("err.txt"), expected);
        EXPECT_EQ(Exists("Model.ovs"), c.oldOutputKept);
        EXPECT_FALSE(Exists("missing/Model.ovs"));
        if (c.prepared) {
            EXPECT_EQ(Read("Model.cpp.ovs"), kPrepared);
        }
    }
}

// An error or warnings file that names a file of the run would be truncated before it is read (or
// after it is written): refused before any file is touched.
TEST_F(TrelwickTest, AnErrorFileThatIsAFileOfTheRunIsRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--ovs_errors", "@/Model.cpp", "@/Model.cpp", "--ovs_output", "@/Model.ovs"},
        {"--error_output", "@/Model.cpp.ovs", "@/Model.cpp", "--ovs_output", "@/Model.ovs"},
        {"--ovs_errors", "@/./Model.cpp.ovs", "@/Model.cpp", "--ovs_output", "@/Model.ovs"},
        {"--ovs_errors", "@/Model.ovs", "@/Model.cpp", "--ovs_output", "@/Model.ovs"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines[1]);
        Write("Model.cpp", "// the source\n");
        Write("Model.cpp.ovs", kPrepared);
        Write("Model.ovs", "an older program\n");
        EXPECT_EQ(Run(lines), 1);
        EXPECT_EQ(Read("Model.cpp"), "// the source\n");
        EXPECT_EQ(Read("Model.cpp.ovs"), kPrepared);
        EXPECT_EQ(Read("Model.ovs"), "an older program\n");
    }
}

TEST_F(TrelwickTest, AnyOtherCommandLineGivesUsageAndWritesNothing) {
    Write("compopt.txt", "@/Model.cpp\n--ovs_output\n" + Path("Model.ovs") + "\n");
    Write("Model.cpp.ovs", kPrepared);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--options_file"},
        {"--option_file", Path("compopt.txt")},
        {"--options_file", Path("compopt.txt"), "extra"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(RunArgs(args), 2);
        EXPECT_FALSE(Exists("Model.ovs"));
    }
}

}  // namespace
