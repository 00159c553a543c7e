// The source-annotation stand-in run as a program, as the add-in's script runs it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win_process.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, fills it with inputs, runs the program as a child
// process and judges it by its exit status and the files it leaves.
class BraskenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/brasken_XXXXXX";
        dir_ = mkdtemp(pattern);
        Write("Fullmodel.cpp", "int main() { return 0; }\n");
        // The "@" stays as it is here: Run expands it in the options alone, and later checks
        // expect this exact text.
        Write("filelist.txt", "@/A.cpp\n");
        Write("targetconfig.xml", "<TargetConfig/>\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so a test that expects an empty output must also
    // check Exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

    // Runs Brasken over the options the add-in writes, with extra lines before the source ("@"
    // stands for the test's folder).
    int Run(const std::vector<std::string>& extra, const std::string& source = "@/Fullmodel.cpp") const {
        std::vector<std::string> lines = {
            "-D", "_MT", "--pos_output", "@/pos.txt", "--no_stdarg_builtin", "--force_bool_cast", "--land_lor",
            "--no_call_conds", "--cpp_output", "@/src/brasken.Fullmodel.cpp", "--gmv_output", "@/src/gmv.cpp",
            "--cep_output", "@/cep.txt", "--ce_files", "@/filelist.txt", "--error_output", "@/Warnings.QMX",
            "--config_xml", "@/targetconfig.xml", "-I", "@/include", "--gmv_cond_start", "10", "--unknown_flag"};
        // The extra lines follow the defaults, so an option repeated there, such as a second
        // --cep_output, replaces the earlier value. The source goes last because the last
        // positional line is taken as the source.
        lines.insert(lines.end(), extra.begin(), extra.end());
        lines.push_back(source);
        std::string text;
        for (std::string line : lines) {
            // Replaces until no "@" is left, which ends because the folder name that is put in
            // contains none.
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            // CRLF ends make every run also cover the removal of the carriage return.
            text += line + "\r\n";
        }
        Write("invokebrasken.txt", text);
        const qmxwin::ProcessStart r =
            qmxwin::run_program_and_wait(BRASKEN, {BRASKEN, "--options_file", Path("invokebrasken.txt")});
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }

    // Writes the record of the source beside both prepared lists of Fullmodel.cpp, as
    // examples/prepare-inputs does: a prepared list without one answers nothing.
    void Record() const {
        // The child process inherits this variable. With it set, the run writes Brasken.inputs
        // into the named folder and succeeds although the lists have no record yet. At least one
        // prepared list must already exist, since the record is made while the lists are checked.
        setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
        const int status = Run({});
        // Cleared before the assertion, which may return early; a variable left set would make
        // later runs prepare a record again instead of checking the one they have.
        unsetenv("QMX_PREPARE_INPUTS");
        ASSERT_EQ(status, 0) << Read("Warnings.QMX");
        // One record serves both lists because it describes the source and its includes, not the
        // list. A record beside a list that does not exist does no harm, as that list is skipped.
        for (const char* list : {"Fullmodel.cpp.cep.txt.inputs", "Fullmodel.cpp.stmPositions.txt.inputs"})
            fs::copy_file(Path("prepared/Brasken.inputs"), Path(list), fs::copy_options::overwrite_existing);
        // The error output is appended to, so messages of the preparing run would mix with those
        // of the run under test. With goals that begin at 7, for instance, the warning would
        // appear twice.
        Write("Warnings.QMX", "");
    }

    std::string dir_;
};

TEST_F(BraskenTest, CopiesTheSourceAndThePreparedLists) {
    // The goal number 10 equals the --gmv_cond_start that Run passes, so no warning joins the
    // "checked" line expected below.
    Write("Fullmodel.cpp.cep.txt", "begin routine\nA.cpp\n3\nx\nid\nf:run c:A\ncond=10\n");
    Write("Fullmodel.cpp.ovs", "OORET\n");
    Record();
    ASSERT_EQ(Run({"--report", "checked"}), 0);
    EXPECT_EQ(Read("src/brasken.Fullmodel.cpp"), "int main() { return 0; }\n");
    EXPECT_EQ(Read("src/brasken.Fullmodel.cpp.ovs"), "OORET\n");
    EXPECT_EQ(Read("cep.txt"), Read("Fullmodel.cpp.cep.txt"));
    // There is no prepared position list, so the output must exist and be empty; Read alone could
    // not tell that from a missing file.
    EXPECT_TRUE(Exists("pos.txt"));
    EXPECT_EQ(Read("pos.txt"), "");
    EXPECT_EQ(Read("src/gmv.cpp"), "");
    EXPECT_EQ(Read("Warnings.QMX"), "checked\n");
}

TEST_F(BraskenTest, PreparedListsAnswerOnlyTheSourceTheyWereMadeFor) {
    Write("Fullmodel.cpp", "#include \"A.h\"\nint main() { return 0; }\n");
    Write("A.h", "struct A {};\n");
    Write("Fullmodel.cpp.cep.txt", "begin routine\nA.cpp\n3\nx\nid\nf:run c:A\ncond=10\n");
    Write("Fullmodel.cpp.ovs", "OORET\n");
    // This record does not match the source, yet the run succeeds: the program's record is copied
    // along and not compared.
    Write("Fullmodel.cpp.ovs.inputs", "source 0123\n");
    setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
    const int prepared = Run({});
    unsetenv("QMX_PREPARE_INPUTS");
    ASSERT_EQ(prepared, 0) << Read("Warnings.QMX");
    EXPECT_EQ(Read("src/brasken.Fullmodel.cpp.ovs.inputs"), "source 0123\n") << "the program's record goes along";
    const std::string record = Read("prepared/Brasken.inputs");
    // The leading newline and trailing space show that the included header has a line of its own
    // in the record, beyond the one for the source.
    ASSERT_NE(record.find("\nA.h "), std::string::npos) << record;
    Write("Fullmodel.cpp.cep.txt.inputs", record);
    Write("Warnings.QMX", "");
    EXPECT_EQ(Run({}), 0) << Read("Warnings.QMX");
    EXPECT_EQ(Read("cep.txt"), Read("Fullmodel.cpp.cep.txt"));

    // Just the header changes; the source that includes it stays the same, and the list must still
    // be refused.
    Write("A.h", "struct A { int broken; };\n");
    Write("Warnings.QMX", "");
    EXPECT_EQ(Run({}), 1);
    // The successful run above left an annotated source, so this shows that it is removed before
    // the check fails.
    EXPECT_FALSE(Exists("src/brasken.Fullmodel.cpp"));
    EXPECT_EQ(Read("Warnings.QMX"), Path("Fullmodel.cpp") +
                                        ":1: error: Brasken: no source-annotation tool runs here: the prepared list " +
                                        Path("Fullmodel.cpp.cep.txt") +
                                        " was made for other sources (A.h differs); prepare one for these, see "
                                        "examples/road/README.md\n\n");

    // No readable record (missing, or a folder in its place) answers nothing either.
    for (const bool folder : {false, true}) {
        // The header still differs here, but the message names the unusable record, not the
        // difference. In the second round there is nothing to remove, which is no error.
        fs::remove(Path("Fullmodel.cpp.cep.txt.inputs"));
        if (folder) fs::create_directories(Path("Fullmodel.cpp.cep.txt.inputs"));
        Write("Warnings.QMX", "");
        EXPECT_EQ(Run({}), 1);
        EXPECT_FALSE(Exists("src/brasken.Fullmodel.cpp"));
        EXPECT_NE(Read("Warnings.QMX").find("the prepared list " + Path("Fullmodel.cpp.cep.txt") +
                                            " has no readable record of the inputs it was made from (" +
                                            Path("Fullmodel.cpp.cep.txt.inputs") + ")"),
                  std::string::npos)
            << Read("Warnings.QMX");
    }
}

TEST_F(BraskenTest, AnOutputThatNamesItsInputLeavesTheInputAsItIs) {
    Write("src/brasken.Fullmodel.cpp", "int x;\n");
    Write("src/brasken.Fullmodel.cpp.ovs", "OORET\n");
    // Source and annotated source are one file, and so are the programs named after them with
    // .ovs; both must come through unchanged.
    ASSERT_EQ(Run({}, "@/src/brasken.Fullmodel.cpp"), 0);
    EXPECT_EQ(Read("src/brasken.Fullmodel.cpp"), "int x;\n");
    EXPECT_EQ(Read("src/brasken.Fullmodel.cpp.ovs"), "OORET\n");
    // Any output named as one of the inputs (also through another spelling of its path) leaves
    // every input as it was: nothing is removed, emptied or copied over it.
    const std::vector<std::vector<std::string>> cases = {
        {"--cep_output", "@/src/../Fullmodel.cpp.cep.txt"}, {"--gmv_output", "@/Fullmodel.cpp"},
        {"--gmv_output", "@/src/../filelist.txt"},          {"--pos_output", "@/targetconfig.xml"},
        {"--cep_output", "@/Fullmodel.cpp"},                {"--cpp_output", "@/Fullmodel.cpp.cep.txt"},
        {"--cpp_output", "@/filelist.txt"}};
    Write("Fullmodel.cpp.cep.txt", "cond=10\n");
    // Recorded once for all cases, since the source keeps its text and the list's own content is
    // not part of the record.
    Record();
    // Without the check on input names, the file list given as --cpp_output would be removed at
    // the start and the run would fail, and the source given as --gmv_output would be emptied.
    // Status 0 shows that such an output counts as written.
    for (const std::vector<std::string>& extra : cases) {
        Write("Fullmodel.cpp.cep.txt", "cond=10\n");
        EXPECT_EQ(Run(extra), 0) << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("Fullmodel.cpp"), "int main() { return 0; }\n") << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("Fullmodel.cpp.cep.txt"), "cond=10\n") << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("filelist.txt"), "@/A.cpp\n") << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("targetconfig.xml"), "<TargetConfig/>\n") << extra[0] << " " << extra[1];
    }
}

TEST_F(BraskenTest, WarnsWhenThePreparedGoalsBeginElsewhere) {
    // The number is read up to the first character that is not a digit, so "cond=7+1*a" gives 7.
    // That differs from the announced 10 and causes a warning, not a failure.
    Write("Fullmodel.cpp.cep.txt", "begin bool\nstart:\n\n\n\n\n\n\n\n\n\n\n\n\ncond=7+1*a\n");
    Write("Fullmodel.cpp.stmPositions.txt", "f: A.cpp\n");
    Record();
    ASSERT_EQ(Run({}), 0);
    EXPECT_EQ(Read("cep.txt"), Read("Fullmodel.cpp.cep.txt"));  // never renumbered
    EXPECT_EQ(Read("pos.txt"), "f: A.cpp\n");
    EXPECT_EQ(Read("Warnings.QMX"),
              Path("Fullmodel.cpp") + ":1: warning: the prepared condition list begins at goal 7, not at 10\n");
}

TEST_F(BraskenTest, FailuresLeaveTheBlockAndNoAnnotatedSource) {
    struct Case {
        const char* missing;
        // Just the start of the message, because two of the three go on with the path of the file.
        const char* reason;
    };
    const Case cases[] = {{"Fullmodel.cpp", "cannot read the source file"},
                          {"filelist.txt", "cannot read the file list"},
                          {"targetconfig.xml", "cannot read the target configuration"}};
    for (const Case& c : cases) {
        // The framework has already made one folder, so it is removed before SetUp makes the next;
        // the last one is left to the framework's own TearDown. Without this, an input deleted for
        // one case would still be missing in the next.
        TearDown();  // a fresh folder for each case
        SetUp();
        fs::create_directories(Path("src"));
        // An output of an earlier run, which must be gone after the failure.
        Write("src/brasken.Fullmodel.cpp", "older");
        fs::remove(Path(c.missing));
        EXPECT_EQ(Run({}), 1) << c.missing;
        EXPECT_FALSE(Exists("src/brasken.Fullmodel.cpp")) << c.missing;
        const std::string warnings = Read("Warnings.QMX");
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix.
        EXPECT_EQ(warnings.rfind(Path("Fullmodel.cpp") + ":1: error: " + c.reason, 0), 0u) << warnings;
        EXPECT_TRUE(warnings.ends_with("\n\n")) << warnings;
    }
}

TEST_F(BraskenTest, AnythingButTheOptionsFileIsAUsageError) {
    // The path is given without --options_file. The file does not exist either, but the command
    // line is refused first, with status 2 instead of the 1 of a failed run.
    const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(BRASKEN, {BRASKEN, Path("invokebrasken.txt")});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, 2);
}

}  // namespace
