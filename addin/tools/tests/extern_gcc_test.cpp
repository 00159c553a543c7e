// The Cygwin compiler probes, with Debian's g++ standing for the Cygwin compiler and the framework
// root of make-omroot.
#include "extern_fixture.h"
#include "ui_system.h"

#include "win_file.h"
#include "win_process.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the Cygwin compiler probes of CPPExtern against a real g++ and against a small shell script
// that plays the compiler. The path line of cygwinrun.sh is fetched first and put at the head of
// the probe scripts, then the version is asked for, and last the predefined macro table is built.
// The cygvars probe is called on its own with a path text set by hand. The tests compare the
// written scripts byte by byte, so quoting is part of what is checked. Path text and version stay
// in CPPExtern between calls, which the failure test relies on.
const char* const kCompileCommand = "CPP_CG.Cygwin.CompileCommand";

// Runs a shell command and collects its standard output as the expected value. Lines longer than
// the buffer arrive in pieces and are joined again; a command that cannot be started gives an
// empty text, and the exit status is dropped.
std::string CommandOutput(const char* command) {
    std::string out;
    if (std::FILE* p = ::popen(command, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        ::pclose(p);
    }
    return out;
}

// The count includes the descriptor that the directory iterator itself holds while listing. That
// extra one is there in both counts that are compared, so only a difference between them means
// something.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Adds a scripted compiler to the fixture, so that a test can choose the answers that a real g++
// would not give.
class GccProbeTest : public ExternTest {
protected:
    // A compiler that answers -dumpversion and -dumpfullversion with the texts and lists the
    // folders (printf text, /A and /B by default) for -Wp,-v. Its path is the compile command.
    void UseFakeCompiler(const std::string& shortAnswer, const std::string& fullAnswer,
                         const std::string& folders = " /A\\n /B\\n") {
        const std::string path = base + "/fakegcc";
        // The texts stand between single quotes and are expanded by the shell's printf, so a line
        // end is passed as backslash and n. Folders go to the error stream, where g++ also lists
        // them for -Wp,-v. Other arguments print nothing and exit with 0.
        Write(path, "#!/bin/sh\ncase \"$*\" in\n"
                    "*-dumpfullversion*) printf '" + fullAnswer + "' ;;\n"
                    "*-dumpversion*) printf '" + shortAnswer + "' ;;\n"
                    "*-Wp,-v*) printf '" + folders + "' >&2 ;;\nesac\n");
        // The probes run the compiler by its path, which needs the execute permission.
        fs::permissions(path, fs::perms::owner_all);
        Set(kCompileCommand, path);
    }
    // The whole file is used as the path line, which holds as long as make-omroot writes nothing
    // else into it.
    std::string PathLine() { return Read(omroot + "/etc/cygwinrun.sh"); }
};

TEST(GccVersion, ParsesTwoDigitsADottedPart) {
    struct Case {
        const char* text;
        bool full;
        const char* version;
    };
    // Parts are padded to two digits and joined: 4.9.3 gives 04, 09, 03. Empty parts are skipped,
    // so "1..2" gives 0102, and a part of three digits such as 123 spoils the whole text. With
    // full set the result must have six digits, so "7.3", which would give 0703, is refused.
    const Case cases[] = {
        {"4.9.3\n", false, "040903"}, {"7\n", false, "07"},     {"7", true, ""},
        {"7.3", true, ""},            {"7.3.0\r\n", true, "070300"}, {"10.2.0", true, "100200"},
        {"4.10.123", false, ""},      {"g++: not found", false, ""}, {"", false, ""},
        {"1..2\n\n", false, "0102"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPPExtern::parseGCCVersion(c.text, c.full), c.version) << c.text << " full " << c.full;
}

TEST_F(GccProbeTest, CygwinPathLineRules) {
    struct Case {
        const char* what;
        const char* file;
        const char* path;
    };
    // The result runs from the match to the end of its line, without a carriage return. The first
    // fitting line wins. A match counts at position 0 or from position 2 on with no letter before
    // it. When a line holds PATH= in a bad place, its Path= is not tried, yet a later line still
    // is.
    const Case cases[] = {
        {"after set", "@echo off\nset PATH=C:\\cygwin\\bin;%PATH%\nset PATH=other\n", "PATH=C:\\cygwin\\bin;%PATH%\n"},
        {"at the start, no line end", "PATH=C:\\x", "PATH=C:\\x"},
        {"CRLF", "set\tPath=C:\\y\r\n", "Path=C:\\y\n"},
        {"lower case", "x path=/z\n", "path=/z\n"},
        {"letter before", "setPATH=C:\\x\n", ""},
        {"at position 1", " PATH=C:\\x\n", ""},
        {"first form only", "MYPATH=C:\\x set Path=C:\\y\n", ""},
        {"later line", "MYPATH=1\n export PATH=/c/bin:$PATH\n", "PATH=/c/bin:$PATH\n"},
        {"none", "echo hello\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before has logged, since Logged returns the records collected so
        // far.
        ClearMessageLog();
        Write(omroot + "/etc/cygwinrun.sh", c.file);
        EXPECT_EQ(CPPExtern::getCygwinPath(), c.path);
        EXPECT_EQ(Logged(), *c.path ? Strings{} : Strings{"Failed to retrieve Cygwin installation path."});
    }
    ClearMessageLog();
    fs::remove(omroot + "/etc/cygwinrun.sh");
    EXPECT_EQ(CPPExtern::getCygwinPath(), "");
    EXPECT_EQ(Logged(), Strings{"Failed to retrieve Cygwin installation path."});
    EXPECT_EQ(responder.requests().size(), 1u);  // the file helper's Retry or Cancel
}

TEST_F(GccProbeTest, DebianGccGivesItsFullVersionAndMacroTable) {
    Set(kCompileCommand, "g++");
    // An assertion, because the files read below exist only after a run that went through.
    ASSERT_TRUE(CPPExtern::evaluateGCCInformation(Config())) << ::testing::PrintToString(Logged());
    EXPECT_EQ(CPPExtern::GetCygwinPathText(), PathLine());
    // "12" is not six digits: the full form ran.
    EXPECT_EQ(CPPExtern::GetGccVersion(), CPPExtern::parseGCCVersion(CommandOutput("g++ -dumpfullversion"), true));
    // For example 12.2.0 becomes 120200.
    EXPECT_EQ(CPPExtern::GetGccVersion().size(), 6u);
    // Errors go into the same file as the answer, so a shell message ends up as text that does not
    // parse as a version.
    EXPECT_EQ(Read(working + "/get_gnu_version.sh"),
              PathLine() + "'g++' '-dumpversion' >'" + working + "/get_gnu_version.txt' 2>&1\n");
    EXPECT_EQ(Read(working + "/get_gnu_fversion.sh"),
              PathLine() + "'g++' '-dumpfullversion' >'" + working + "/get_fgnu_version.txt' 2>&1\n");
    // The macro table script calls this wrapper in place of the compiler; "$@" hands its arguments
    // on unsplit.
    EXPECT_EQ(Read(working + "/lib/cpp_cygwin.sh"), "#!/bin/sh\n'g++' \"$@\"");
    // Mode 0755: the wrapper is run as ./cpp_cygwin.sh and so must be executable.
    EXPECT_EQ(fs::status(working + "/lib/cpp_cygwin.sh").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
    // The parentheses make a subshell, so neither the cd nor the arguments given by set -- reach
    // beyond it. The sourced script sees those arguments as its own.
    EXPECT_EQ(Read(working + "/lib/get_gnu_predef.sh"),
              PathLine() + "(cd '" + working + "/lib' && set -- '--g++' './cpp_cygwin.sh' && . '" + install +
                  "/install/make_predef_macro_table')\n");
    EXPECT_NE(Read(working + "/lib/predef_macros.h").find("#define __GNUC__ "), std::string::npos);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(GccProbeTest, CygvarsHoldsTheFoldersTheCompilerLists) {
    Set(kCompileCommand, "g++");
    // createCygvarsBatchFile does not need evaluateGCCInformation to run first; it takes the path
    // line from this stored text.
    CPPExtern::SetCygwinPathText(PathLine());
    ASSERT_TRUE(CPPExtern::createCygvarsBatchFile(Config()));
    std::string expected;
    // The order of the redirections matters: the error stream goes to the pipe first, then
    // standard output is discarded. Only the folder lines, indented by one blank, pass the grep.
    const std::string listing = CommandOutput("cd /tmp && g++ -x c++ -Wp,-v -E /dev/null 2>&1 >/dev/null | grep '^ /'");
    for (std::size_t start = 0; start < listing.size();) {
        const std::size_t end = listing.find('\n', start);
        // Drops the leading blank and the line end: " /usr/include" becomes "/usr/include;".
        expected += listing.substr(start + 1, end - start - 1) + ";";
        start = end + 1;
    }
    // Without this an empty listing would be compared with an empty list and prove nothing.
    ASSERT_NE(expected, "");
    // The list is single-quoted, and the earlier value of INCLUDE follows in double quotes, so it
    // is expanded when the file is sourced.
    EXPECT_EQ(Read(working + "/cygvars.sh"), "INCLUDE='" + expected + "'\"$INCLUDE\"");
    // foo.h is created so that the compiler has an input. In the second step an empty IFS and read
    // -r keep blanks and backslashes, and the expansion removes just the leading blank.
    EXPECT_EQ(Read(working + "/get_gnu_preincl.sh"),
              PathLine() + "(cd '" + working + "' && touch foo.h && 'g++' -Wp,-v foo.h >'" + working +
                  "/get_gnu_preincl.txt' 2>&1)\n(grep ' /' '" + working + "/get_gnu_preincl.txt' | while IFS= read -r f; do cygpath -m \"${f# }\"; done >'" +
                  working + "/get_gnu_preincl2.txt' 2>&1)\n");

    UseFakeCompiler("", "");
    ASSERT_TRUE(CPPExtern::createCygvarsBatchFile(Config()));
    EXPECT_EQ(Read(working + "/cygvars.sh"), "INCLUDE='/A;/B;'\"$INCLUDE\"");

    // A folder is one line of the listing, whatever blanks, quotes or backslashes it holds.
    UseFakeCompiler("", "", " /opt/my  tools/\"q\"/x\\\\y\\n /B\\n");
    // The doubled backslash of the printf text comes out as one, which must then reach cygvars.sh
    // unchanged.
    ASSERT_TRUE(CPPExtern::createCygvarsBatchFile(Config()));
    EXPECT_EQ(Read(working + "/cygvars.sh"), "INCLUDE='/opt/my  tools/\"q\"/x\\y;/B;'\"$INCLUDE\"");
}

TEST_F(GccProbeTest, EachFailureHasItsMessage) {
    const std::string version = working + "/get_gnu_version.txt";
    const std::string fullVersion = working + "/get_fgnu_version.txt";
    const std::string failed = "Failed to retrieve version number of Cygwin C++ compiler.";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Strings logged;
    };
    // The order of the cases matters. The last one removes cygwinrun.sh for good, and the one
    // before it leaves the version that is checked after the loop. "g++; touch pwned" is quoted as
    // one word, so the shell finds no such program and its message fails to parse.
    const std::vector<Case> cases = {
        {"empty command", [&] { Set(kCompileCommand, "  "); },
         {"The property 'CPP_CG.Cygwin.CompileCommand' contains no valid string for the Cygwin C++ compiler.", failed}},
        {"no program", [&] { Set(kCompileCommand, "g++; touch pwned"); },
         {"Failed to parse gnu compiler version in text file '" + version + "'.", failed}},
        {"short form only", [&] { UseFakeCompiler("4.9.3\\n", "x"); }, {}},  // one probe: "x" never read
        {"full form not six digits", [&] { UseFakeCompiler("7\\n", "7.3\\n"); },
         {"Failed to parse gnu compiler version in text file '" + fullVersion + "'.", failed}},
        {"no answer", [&] { UseFakeCompiler("", ""); },
         {"Failed to read data from text file '" + version + "'.", failed}},
        {"no lib folder", [&] { UseFakeCompiler("4.9.3", ""); Write(working + "/lib", "a file"); },
         {"Failed to create folder '" + working + "/lib/' for temporary files.",
          "Failed to retrieve GNU predefined macro table of Cygwin C++ compiler."}},
        {"no cygwinrun", [&] { fs::remove(omroot + "/etc/cygwinrun.sh"); },
         {"Failed to retrieve Cygwin installation path."}},
    };
    // Taken before the first probe as the level to return to.
    const std::size_t descriptors = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessageLog();
        // Comes before arrange, because a case may put its own file into the working folder.
        fs::remove_all(working);
        c.arrange();
        EXPECT_EQ(CPPExtern::evaluateGCCInformation(Config()), c.logged.empty());
        EXPECT_EQ(Logged(), c.logged);
        EXPECT_EQ(OpenDescriptors(), descriptors);  // every probe file closed
    }
    // Set by the "no lib folder" case, whose version probe succeeded; the case after it ended
    // before asking for a version.
    EXPECT_EQ(CPPExtern::GetGccVersion(), "040903");
    EXPECT_EQ(CPPExtern::GetCygwinPathText(), "");  // replaced by the last, empty answer
    // The second command of the compile property must not have run anywhere below the test's
    // folder.
    for (const auto& e : fs::recursive_directory_iterator(base)) EXPECT_NE(e.path().filename(), "pwned");

    // A script that cannot be started.
    ClearMessageLog();
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    processes.failStart = true;
    // The last case of the table removed this file; without it the probe would stop before
    // starting a script.
    Write(omroot + "/etc/cygwinrun.sh", "PATH=/x\n");
    Set(kCompileCommand, "g++");
    EXPECT_FALSE(CPPExtern::evaluateGCCInformation(Config()));
    EXPECT_EQ(Logged(), (Strings{"Failed to invoke batch file '" + working + "/get_gnu_version.sh'.", failed}));
    EXPECT_FALSE(CPPExtern::createCygvarsBatchFile(Config()));
    EXPECT_EQ(Logged().back(), "Failed to invoke batch file '" + working + "/get_gnu_preincl.sh'.");

    // After the application's stop the probes run nothing and report nothing: nothing failed.
    ClearMessageLog();
    // Withdraws the stop when the test ends, however it ends, so that it does not carry over into
    // later tests of the process.
    struct StopWithdrawn {
        ~StopWithdrawn() { qmxui::request_application_stop(false); }
    } withdraw;
    qmxui::request_application_stop();
    // Starts would succeed again, so the false results below come from the stop alone.
    processes.failStart = false;
    EXPECT_FALSE(CPPExtern::evaluateGCCVersionNumber(Config(), true));
    EXPECT_FALSE(CPPExtern::createGnuPredefinedMacroTable(Config()));
    EXPECT_FALSE(CPPExtern::createCygvarsBatchFile(Config()));
    EXPECT_FALSE(CPPExtern::evaluateGCCInformation(Config()));  // nor does the probe that runs them
    EXPECT_EQ(Logged(), Strings{});
}

}  // namespace
