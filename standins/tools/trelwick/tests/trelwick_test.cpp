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

// Drives the Trelwick executable as a separate process and judges it by its exit status and the
// files it leaves behind. Each test gets a fresh temporary folder, in which it writes the source,
// the prepared program and old outputs. Run turns a list of tokens into an options file and hands
// its path to RunArgs, which starts the program and returns its status. A run that should succeed
// needs a record beside the prepared program, so tests write the prepared program first, then make
// the record with QMX_PREPARE_INPUTS set, then run again without it.
class TrelwickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal. The assignment to dir_ copies the name before the array goes out
        // of scope.
        char pattern[] = "/tmp/trelwick_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Replaces the whole file, in binary mode so that CRLF in a text reaches the disk unchanged.
    // The parent folder must exist already, which is why tests that use src create it first. The
    // stream is a temporary, so the file is flushed and closed before the next statement starts a
    // program.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so a comparison with "" does not tell an empty file
    // from an absent one; Exists does.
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
            // The search restarts at the beginning after every replacement, so it ends only
            // because the folder's name holds no "@" itself. The line is a copy, which leaves the
            // caller's list unexpanded and usable for further runs.
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            // The last token gets a line end too, and an empty token becomes an empty line, which
            // one of the failure cases relies on.
            text += line + end;
        }
        Write("compopt.txt", text);
        return RunArgs({"--options_file", Path("compopt.txt")});
    }
    // Writes the record of the inputs these options name beside the prepared program, as
    // examples/prepare-inputs does: a prepared program without one answers nothing.
    void Record(const std::vector<std::string>& lines, const std::string& prepared) const {
        setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
        const int status = Run(lines);
        // Must come before the assertion: a failed ASSERT returns from this function at once, and
        // the variable would stay set for all later runs of the process.
        unsetenv("QMX_PREPARE_INPUTS");
        ASSERT_EQ(status, 0);
        // For "Model.cpp.ovs" the record lands in "Model.cpp.ovs.inputs". Overwriting lets a test
        // record again after changing its inputs.
        fs::copy_file(Path("prepared/Trelwick.inputs"), Path(prepared + ".inputs"),
                      fs::copy_options::overwrite_existing);
    }
    static int RunArgs(std::vector<std::string> args) {
        // The program's own path goes in front as its argument zero, so callers pass only the real
        // arguments. The list is taken by value and the insertion does not reach them.
        args.insert(args.begin(), TRELWICK);
        const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(TRELWICK, args);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }

    std::string dir_;
};

// The CRLF ends show whether the copy is converted to LF. OOSOURCELINEX begins with the same
// letters as OOSOURCELINE but must survive, so the filter has to compare the whole command and not
// just a prefix.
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
    Record(common, "Model.cpp.ovs");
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
        // Position 10 lies between "X=1" and "--fw_classes". One place earlier the new flag would
        // part "-D" from its value on the next line.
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
        // True where Model.ovs is not a valid output of the run: none is named, another path is
        // named, or it is also the input. Where it is the named output and the run fails, the
        // older program must be gone, so that nobody takes it for the result.
        bool oldOutputKept;
    };
    const std::string errs = "@/err.txt";
    Write("Model.cpp.ovs", kPrepared);
    // Recorded once for all cases. The loop removes and rewrites only the prepared program, with
    // the same bytes, so the record beside it stays valid.
    Record({"--ovs_errors", errs, "@/Model.cpp", "--ovs_output", "@/Model.ovs"}, "Model.cpp.ovs");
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
        // Removed first so that a case without a prepared program does not find the one left by
        // the case before; removing an absent file is no error.
        fs::remove(Path("Model.cpp.ovs"));
        if (c.prepared) Write("Model.cpp.ovs", kPrepared);
        Write("Model.ovs", "an older program\n");
        Write("err.txt", "old error\n");
        EXPECT_EQ(Run(c.lines), 1);
        std::string expected = c.error;
        // The messages quote paths as the options file gave them, already expanded, so the
        // expected text needs the same replacement as in Run.
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, dir_);
        EXPECT_EQ(Read("err.txt"), expected);
        EXPECT_EQ(Exists("Model.ovs"), c.oldOutputKept);
        EXPECT_FALSE(Exists("missing/Model.ovs"));
        // Matters most for the case that names the prepared program as its output: the refusal
        // must come before that file is opened for writing.
        if (c.prepared) {
            EXPECT_EQ(Read("Model.cpp.ovs"), kPrepared);
        }
    }
}

// An error or warnings file that names a file of the run would be truncated before it is read (or
// after it is written): refused before any file is touched.
TEST_F(TrelwickTest, AnErrorFileThatIsAFileOfTheRunIsRefused) {
    // The second token of each case is the error file: the source, the prepared program, the
    // prepared program spelled with "/./", and the output. The third case fails if paths are
    // compared only as text.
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
        // Status 1 is also what other failures give, so the three unchanged files below are what
        // shows that the refusal came before any writing.
        EXPECT_EQ(Run(lines), 1);
        EXPECT_EQ(Read("Model.cpp"), "// the source\n");
        EXPECT_EQ(Read("Model.cpp.ovs"), kPrepared);
        EXPECT_EQ(Read("Model.ovs"), "an older program\n");
    }
}

TEST_F(TrelwickTest, AnyOtherCommandLineGivesUsageAndWritesNothing) {
    Write("compopt.txt", "@/Model.cpp\n--ovs_output\n" + Path("Model.ovs") + "\n");
    Write("Model.cpp.ovs", kPrepared);
    // No arguments, a flag without its path, a misspelled flag, and one argument too many. They go
    // through RunArgs because Run can only build the correct command line. Status 2 sets a usage
    // error apart from a failed run, which gives 1.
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

namespace {

// The prepared program answers only the inputs it was made from: the source with the files it
// includes from its folder, and the goal and interface files of the working folder.
TEST_F(TrelwickTest, ThePreparedProgramAnswersOnlyTheInputsItWasMadeFrom) {
    fs::create_directories(Path("src"));
    // Restores every input and the prepared program, but not the record, which the loop puts back
    // itself. The source includes one file that does not exist in its folder, one by relative name
    // and one by absolute path. Abs.h contains the folder's path as text, which the move at the
    // end of the test depends on.
    const auto reset = [this] {
        Write("src/Model.cpp", "#include \"oxf/frame.h\"\n#include \"Part.h\"\n#include \"" + dir_ +
                                   "/src/Abs.h\"\nint main() {}\n");
        Write("src/Part.h", "struct Part {};\n");
        Write("src/Abs.h", "// " + dir_ + "\n");
        Write("Goals.QMX", "A_QMXRhapProperty = 1\nA_QMXRhapProperty = 2\nEND\n");
        Write("ProvidedInterface.QMX", "CLASSBEGIN\nA\nCLASSEND\nEND\n");
        Write("RequiredInterface.QMX", "END\n");
        Write("src/Model.cpp.ovs", kPrepared);
    };
    const std::vector<std::string> options = {"--ovs_errors", "@/err.txt", "@/src/Model.cpp", "--ovs_output",
                                              "@/src/Model.ovs"};
    // Preparing: the record of these inputs, written where QMX_PREPARE_INPUTS says.
    reset();
    setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
    const int prepared = Run(options);
    unsetenv("QMX_PREPARE_INPUTS");
    ASSERT_EQ(prepared, 0) << Read("err.txt");
    // Kept as text because each case below writes it back after the previous one has changed or
    // removed it.
    const std::string record = Read("prepared/Trelwick.inputs");
    // The newline before and the space after make each search match a whole name at the start of a
    // line. The main file is recorded under the word "source", and Abs.h by its name relative to
    // the folder although it is included by absolute path.
    for (const char* name : {"\nsource ", "\nPart.h ", "\nAbs.h ", "\nGoals.QMX ", "\nProvidedInterface.QMX ",
                             "\nRequiredInterface.QMX "})
        EXPECT_NE(record.find(name), std::string::npos) << name << record;
    EXPECT_EQ(record.find("frame.h"), std::string::npos) << "not a file of the source's folder";

    struct Case {
        const char* what;
        const char* file;
        const char* text;  // "" leaves the file as reset() wrote it
        // Null means that the inputs agree and the run succeeds, "no record" selects the message
        // about a missing record, and any other text is the name the message must give as
        // differing.
        const char* differs;
        const char* also = nullptr;  // a file whose text is changed too
    };
    // Goals count as a set here: 1, 2 recorded and 2, 1 found agree, while 1, 3 is refused.
    const Case cases[] = {
        {"the same inputs", "", "", nullptr},
        {"the goals in another order", "Goals.QMX", "A_QMXRhapProperty = 2\nA_QMXRhapProperty = 1\nEND\n", nullptr},
        {"another goal", "Goals.QMX", "A_QMXRhapProperty = 1\nA_QMXRhapProperty = 3\nEND\n",
         "the goal list Goals.QMX"},
        // The goal list changes the annotated sources too: the goal list is named.
        {"another goal and its annotation", "Goals.QMX", "A_QMXRhapProperty = 3\nEND\n", "the goal list Goals.QMX",
         "src/Part.h"},
        {"an included file changed", "src/Part.h", "struct Part { int broken; };\n", "Part.h"},
        {"the source changed", "src/Model.cpp", "#include \"Part.h\"\nint main() { return 1; }\n", "@/src/Model.cpp"},
        {"an interface changed", "RequiredInterface.QMX", "CLASSBEGIN\nB\nCLASSEND\nEND\n", "RequiredInterface.QMX"},
        {"no record", "src/Model.cpp.ovs.inputs", nullptr, "no record"},
        {"a folder in the record's place", "src/Model.cpp.ovs.inputs/", nullptr, "no record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // remove_all also clears a folder standing in the record's place, which would keep the
        // record from being written.
        fs::remove_all(Path("src/Model.cpp.ovs.inputs"));
        Write("src/Model.cpp.ovs.inputs", record);
        if (c.text == nullptr) {
            fs::remove(Path("src/Model.cpp.ovs.inputs"));
            // A trailing slash in the case's file name asks for a folder at the record's path;
            // without it the record is simply missing. Both must give the same message.
            if (std::string(c.file).back() == '/') fs::create_directories(Path(c.file));
        } else if (*c.file) {
            Write(c.file, c.text);
        }
        if (c.also != nullptr) Write(c.also, "struct Part { int goal3; };\n");
        // Gives the failing cases something to remove; otherwise the absence of the output would
        // prove nothing.
        Write("src/Model.ovs", "an older program\n");
        const int status = Run(options);
        if (c.differs == nullptr) {
            EXPECT_EQ(status, 0) << Read("err.txt");
            EXPECT_TRUE(Exists("src/Model.ovs"));
            continue;
        }
        std::string differs = c.differs;
        // The source is reported by its full path, other inputs by the names in the record.
        // "@/src/Model.cpp" therefore becomes the test folder followed by "/src/Model.cpp".
        if (differs[0] == '@') differs = dir_ + differs.substr(1);
        EXPECT_EQ(status, 1);
        EXPECT_FALSE(Exists("src/Model.ovs"));
        if (differs == "no record") {
            EXPECT_EQ(Read("err.txt"), "Trelwick: no C++ compiler for the engine runs here: the prepared program " +
                                           Path("src/Model.cpp.ovs") +
                                           " has no readable record of the inputs it was made from (" +
                                           Path("src/Model.cpp.ovs.inputs") +
                                           "), so it answers no input; prepare it with its record, see "
                                           "examples/road/README.md\n");
            continue;
        }
        EXPECT_EQ(Read("err.txt"), "Trelwick: no C++ compiler for the engine runs here: the prepared program " +
                                       Path("src/Model.cpp.ovs") + " was made for other sources (" + differs +
                                       " differs); prepare one for these, see examples/road/README.md\n");
    }

    // Where the run lies is no input: the same files in another folder agree with the record.
    const std::string moved = dir_ + "/moved";
    fs::create_directories(moved + "/src");
    // The last case left a folder in the record's place and earlier ones changed inputs, so the
    // files are restored before they are copied.
    reset();
    for (const char* name : {"src/Model.cpp", "src/Part.h", "Goals.QMX", "ProvidedInterface.QMX",
                             "RequiredInterface.QMX", "src/Model.cpp.ovs"})
        fs::copy_file(Path(name), moved + "/" + name);
    // Replaces the copy just made, whose include still points into the first folder. This file and
    // Abs.h now differ in bytes from the recorded ones, but only in the folder's path, and the run
    // must still accept them.
    std::ofstream(moved + "/src/Model.cpp", std::ios::binary)
        << "#include \"oxf/frame.h\"\n#include \"Part.h\"\n#include \"" + moved + "/src/Abs.h\"\nint main() {}\n";
    std::ofstream(moved + "/src/Abs.h", std::ios::binary) << "// " + moved + "\n";
    std::ofstream(moved + "/src/Model.cpp.ovs.inputs", std::ios::binary) << record;
    EXPECT_EQ(Run({"--ovs_errors", "@/err.txt", moved + "/src/Model.cpp", "--ovs_output", moved + "/src/Model.ovs"}),
              0)
        << Read("err.txt");
}

// A record holds any input's name: one beginning with "#" (not a comment), one with a backslash.
TEST_F(TrelwickTest, ARecordHoldsAnyFileName) {
    fs::create_directories(Path("src"));
    // In the file on disk the second name is a backslash followed by the letter n, not a line
    // break.
    Write("src/Model.cpp", "#include \"#Part.h\"\n#include \"a\\n.h\"\nint main() {}\n");
    Write("src/#Part.h", "struct Part {};\n");
    Write("src/a\\n.h", "struct A {};\n");
    Write("src/Model.cpp.ovs", kPrepared);
    const std::vector<std::string> options = {"--ovs_errors", "@/err.txt", "@/src/Model.cpp", "--ovs_output",
                                              "@/src/Model.ovs"};
    Record(options, "src/Model.cpp.ovs");
    const std::string record = Read("src/Model.cpp.ovs.inputs");
    // Unescaped, the first name would read as a comment line, so the record puts a backslash
    // before a leading "#" and doubles a backslash inside a name.
    EXPECT_NE(record.find("\n\\#Part.h "), std::string::npos) << record;
    EXPECT_NE(record.find("\na\\\\n.h "), std::string::npos) << record;
    EXPECT_EQ(Run(options), 0) << Read("err.txt");
    // A successful run alone could mean that the entry was skipped as a comment. Changing the file
    // proves that it is compared, and the message gives the name without its escape.
    Write("src/#Part.h", "struct Part { int changed; };\n");
    EXPECT_EQ(Run(options), 1);
    EXPECT_NE(Read("err.txt").find("(#Part.h differs)"), std::string::npos) << Read("err.txt");
}

}  // namespace
