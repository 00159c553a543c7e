// The source-rewriting stand-in run as a program, as the add-in's script runs it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win_process.h"

namespace fs = std::filesystem;

namespace {

// Fixture whose shared state is a temporary folder with a readable source and target
// configuration. Tests change files there, call Run and judge the tool by its exit status and the
// files it leaves.
class DastrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array;
        // dir_ copies the result before that array goes out of scope.
        char pattern[] = "/tmp/dastrel_XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(Path("src"));
        fs::create_directories(Path("tmp"));
        Write("src/brasken.Fullmodel.cpp", "extern template class X<int>;\nint main() { return 0; }\n");
        Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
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

    // Runs Dastrel over the options the add-in writes, with extra lines before the source ("@"
    // stands for the test's folder).
    int Run(const std::vector<std::string>& extra, const std::string& source = "@/src/brasken.Fullmodel.cpp") const {
        // A later value of a key replaces an earlier one, so extra can override these. The unknown
        // flag must be skipped alone: taken as a key with a value, it would swallow the next line,
        // which is the source when extra is empty.
        std::vector<std::string> lines = {"--edg_base_dir", "@", "--config_xml", "@/tmp/targetconfig.xml",
                                          "--only_remove_pv", "--template_info_file", "@/info.ti",
                                          "--error_output", "@/Warnings.QMX", "--cpp_output",
                                          "@/src/dastrel.Fullmodel.cpp", "--unknown_flag"};
        lines.insert(lines.end(), extra.begin(), extra.end());
        lines.push_back(source);
        std::string text;
        for (std::string line : lines) {
            // Each search starts at the front again, which ends only because dir_ itself holds no
            // '@'.
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            text += line + "\r\n";
        }
        Write("invokeDastrelper.txt", text);
        const qmxwin::ProcessStart r =
            qmxwin::run_program_and_wait(DASTREL, {DASTREL, "--options_file", Path("invokeDastrelper.txt")});
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }

    std::string dir_;
};

TEST_F(DastrelTest, CopiesTheSourceAndThePreparedProgram) {
    Write("src/brasken.Fullmodel.cpp.ovs", "OORET\n");
    Write("src/brasken.Fullmodel.cpp.ovs.inputs", "source 0123\n");
    ASSERT_EQ(Run({"--report", "a.cpp:3: warning: checked"}), 0);
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), Read("src/brasken.Fullmodel.cpp"));
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp.ovs"), "OORET\n");
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp.ovs.inputs"), "source 0123\n") << "the program's record goes along";
    EXPECT_EQ(Read("Warnings.QMX"), "a.cpp:3: warning: checked\n");
}

TEST_F(DastrelTest, AnEmptySourceGivesAnEmptyOutputAndNoProgramWithoutOne) {
    Write("src/brasken.Fullmodel.cpp", "");
    // With no prepared program beside the source there is nothing to copy over these two, so they
    // go away only if the tool removes them.
    Write("src/dastrel.Fullmodel.cpp.ovs", "stale\n");
    Write("src/dastrel.Fullmodel.cpp.ovs.inputs", "stale\n");
    ASSERT_EQ(Run({}), 0);
    EXPECT_TRUE(Exists("src/dastrel.Fullmodel.cpp"));
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), "");
    EXPECT_FALSE(Exists("src/dastrel.Fullmodel.cpp.ovs"));
    EXPECT_FALSE(Exists("src/dastrel.Fullmodel.cpp.ovs.inputs"));
}

TEST_F(DastrelTest, UnreadableInputsFailWithAnErrorBlockAndNoOutput) {
    struct Case {
        const char* remove;
        const char* reason;
    };
    for (const Case& c : {Case{"src/brasken.Fullmodel.cpp", "cannot read the source file"},
                          Case{"tmp/targetconfig.xml", "cannot read the target configuration"}}) {
        SCOPED_TRACE(c.remove);
        // A fresh folder for each case, as the error output is only appended to and the earlier
        // case's block would still stand first.
        SetUp();
        Write("src/dastrel.Fullmodel.cpp", "older output\n");
        fs::remove(Path(c.remove));
        EXPECT_EQ(Run({"--report", "injected"}), 1);
        EXPECT_FALSE(Exists("src/dastrel.Fullmodel.cpp"));
        const std::string warnings = Read("Warnings.QMX");
        // rfind from position 0 matches only at the start, so this is a prefix check: the report
        // precedes the error, and the configuration's path may follow the reason.
        EXPECT_EQ(warnings.rfind("injected\n" + Path("src/brasken.Fullmodel.cpp") + ":1: error: " + c.reason, 0), 0u)
            << warnings;
        EXPECT_EQ(warnings.substr(warnings.size() - 2), "\n\n");
        TearDown();
    }
}

TEST_F(DastrelTest, AnOutputThatNamesAnInputLeavesTheInputAsItIs) {
    Write("src/dastrel.Fullmodel.cpp", "int x;\n");
    Write("src/dastrel.Fullmodel.cpp.ovs", "OORET\n");
    // Source and output are one file here, and so are their .ovs files; opening the output for
    // writing would empty the source before it was copied.
    EXPECT_EQ(Run({}, "@/src/dastrel.Fullmodel.cpp"), 0);
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), "int x;\n");
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp.ovs"), "OORET\n");
    // The output named as the target configuration: kept, not removed before the checks.
    EXPECT_EQ(Run({"--cpp_output", "@/tmp/../tmp/targetconfig.xml"}), 0);
    EXPECT_EQ(Read("tmp/targetconfig.xml"), "<TargetConfig/>\n");
}

TEST_F(DastrelTest, AnyOtherCommandLineIsRefused) {
    // Started directly, as Run would pass a valid --options_file; status 2 marks a wrong command
    // line, while 1 marks a failed run.
    const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(DASTREL, {DASTREL, "--help"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_FALSE(Exists("src/dastrel.Fullmodel.cpp"));
}

}  // namespace
