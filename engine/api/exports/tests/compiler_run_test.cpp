// generateCode with the compiler stand-in, and its failure results.
#include "compiler_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine_options.h"
#include "sarnol_options.h"
#include "win_process.h"

namespace fs = std::filesystem;

namespace {

class CompilerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/compiler_run_XXXXXX";
        dir_ = mkdtemp(pattern);
        sarnol_options_reset();
        setInstallDir("/inst");
        setCompilerDir(TRELWICK_DIR);
        setWorkingDir(dir_.c_str());
        setFrameworkDir("/fw");
        setErrorFile(Path("err.txt").c_str());
        setWarningsFile(Path("warn.txt").c_str());
        // The tool stand-ins record the inputs they are given instead of checking them against the
        // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
        setenv("QMX_PREPARE_INPUTS", (dir_ + ".records").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QMX_PREPARE_INPUTS");
        sarnol_options_reset();
        fs::remove_all(dir_);
        fs::remove_all(dir_ + ".records");
    }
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
    std::int32_t Generate(const std::string& program = "Model.ovs") {
        return generateCode(Path("Model.cpp").c_str(), Path(program).c_str());
    }

    std::string dir_;
};

const char kPrepared[] = "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOSOURCELINE|Model.cpp:3\nOORET\nFCTEND\n";

TEST_F(CompilerRunTest, TheCompiledTextBecomesTheProgramFile) {
    Write("Model.cpp.ovs", kPrepared);
    qmxwin::ProcessRecorder recorder;
    const qmxwin::ScopedProcessRecorder scoped(&recorder);
    EXPECT_EQ(Generate(), 1);
    EXPECT_EQ(sarnol_options.ovsFile.str(), Path("Model.ovs"));
    EXPECT_EQ(Read("Model.ovs"), "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOORET\nFCTEND\n");
    EXPECT_EQ(Read("compopt.txt"), compiler_options_text(Path("Model.cpp"), Path("Model.ovs")));
    const std::string compiler = std::string(TRELWICK_DIR) + "/Trelwick";
    EXPECT_EQ(Read("compcall.txt"), "\"" + compiler + "\" --options_file \"" + Path("compopt.txt") + "\"\n");
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_EQ(recorder.starts[0].program, compiler);
    EXPECT_EQ(recorder.starts[0].argv, (std::vector<std::string>{compiler, "--options_file", Path("compopt.txt")}));

    // With source lines asked for, a second run rewrites both files and replaces the program file.
    setWithSourceLineInfo();
    EXPECT_EQ(Generate("Second.ovs"), 1);
    EXPECT_EQ(Read("Second.ovs"), kPrepared);
    EXPECT_EQ(sarnol_options.ovsFile.str(), Path("Second.ovs"));
    EXPECT_NE(Read("compopt.txt").find("--sourceline_commands\n"), std::string::npos);
}

TEST_F(CompilerRunTest, ACompilerThatFailsStillCounts) {
    // No prepared program: the compiler runs and fails, writing its cause and no program.
    EXPECT_EQ(Generate(), 1);
    EXPECT_FALSE(fs::exists(Path("Model.ovs")));
    EXPECT_EQ(Read("err.txt"), "Trelwick: no prepared program " + Path("Model.cpp.ovs") + "\n");
    EXPECT_EQ(sarnol_options.ovsFile.str(), Path("Model.ovs"));
}

TEST_F(CompilerRunTest, FailureResults) {
    setOVSFile("old.ovs");
    qmxwin::ProcessRecorder recorder;
    const qmxwin::ScopedProcessRecorder scoped(&recorder);

    // A null argument: nothing written.
    EXPECT_EQ(generateCode(nullptr, Path("Model.ovs").c_str()), 0);
    EXPECT_EQ(generateCode(Path("Model.cpp").c_str(), nullptr), 0);
    EXPECT_FALSE(fs::exists(Path("compopt.txt")));

    // compopt.txt cannot be created: nothing else happens.
    setWorkingDir(Path("missing").c_str());
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(sarnol_options.ovsFile.str(), "old.ovs");
    EXPECT_TRUE(recorder.starts.empty());

    // compopt.txt is created but cannot be written whole (a full disk): the same as not created,
    // rather than a compiler run over a cut options file.
    if (fs::exists("/dev/full")) {
        fs::create_directory(Path("full"));
        fs::create_symlink("/dev/full", Path("full/compopt.txt"));
        setWorkingDir(Path("full").c_str());
        EXPECT_EQ(Generate(), 0);
        EXPECT_EQ(sarnol_options.ovsFile.str(), "old.ovs");
        EXPECT_TRUE(recorder.starts.empty());
        EXPECT_FALSE(fs::exists(Path("full/compcall.txt")));
    }

    // The compiler cannot be started: both files written, the program file kept.
    setWorkingDir(dir_.c_str());
    recorder.failStart = true;
    EXPECT_EQ(Generate(), 0);
    EXPECT_TRUE(fs::exists(Path("compopt.txt")));
    EXPECT_TRUE(fs::exists(Path("compcall.txt")));
    EXPECT_EQ(sarnol_options.ovsFile.str(), Path("Model.ovs"));

    // A missing compiler program is one that cannot be started.
    recorder.failStart = false;
    setCompilerDir(Path("nocompiler").c_str());
    EXPECT_EQ(Generate(), 0);
}

}  // namespace
