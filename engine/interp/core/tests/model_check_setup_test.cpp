// The set-up's developer runs for model checking: the call-graph report under the code check and
// the guarded-command program under the generation option, each in a child process, compared byte
// for byte with the files under engine/mc/tests/data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_errors.h"
#include "machine_setup.h"
#include "sarnol_options.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string data(const std::string& name) { return std::string(MC_TEST_DATA) + "/" + name; }

// The first logged line goes to logged.txt at once: a model-checking run ends the child inside the load.
std::string logged_path;
bool logged_any = false;
void capture(std::string_view text) {
    if (logged_any) return;
    logged_any = true;
    std::ofstream(logged_path, std::ios::binary) << text;
}

class ModelCheckSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qmx_mcsetup_XXXXXX";
        dir_ = mkdtemp(pattern);
        sarnol_options_reset();
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        logged_path = dir_ + "/logged.txt";
        logged_any = false;
    }
    void TearDown() override {
        log_message_hook_set(nullptr);
        sarnol_options_reset();
        if (std::getenv("MC_KEEP") == nullptr) fs::remove_all(dir_);
    }
    std::string Read(const std::string& name) const { return read_file(dir_ + "/" + name); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // Loads the program in a child process with the given options; the child ends with 0 when the
    // load returns, or with the exit code of a model-checking run (expected).
    void LoadInChild(const std::string& program, bool checkCode, bool genAbs, int expected = 0,
                     const std::string& stderrPattern = "", bool mcAbs = false) const {
        EXPECT_EXIT(
            {
                log_message_hook_set(capture);
                std::ofstream(logged_path, std::ios::binary) << "";
                sarnol_options.checkCode = checkCode ? 1 : 0;
                sarnol_options.genAbs = genAbs ? 1 : 0;
                sarnol_options.mcAbs = mcAbs ? 1 : 0;
                if (!machine_init()) std::_Exit(2);
                load_program({program});
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(expected), stderrPattern);
    }
    std::string dir_;
};

TEST_F(ModelCheckSetupTest, CallGraphReport) {
    LoadInChild(data("report.ovs"), true, false);
    EXPECT_EQ(Read("callgraph.txt"), read_file(data("report.callgraph.txt")));
    EXPECT_EQ(Read("reachf.txt"), read_file(data("report.reachf.txt")));
    EXPECT_EQ(Read("unreachf.txt"), read_file(data("report.unreachf.txt")));
    EXPECT_EQ(Read("unreachstm.txt"), read_file(data("report.unreachstm.txt")));
    EXPECT_EQ(Read("logged.txt"), "");
}

TEST_F(ModelCheckSetupTest, CallGraphReportWithoutThreadBodiesOrFiles) {
    // No ::Execute#"Execute" member: nothing is reached.
    Write("p.ovs", "//\nFCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nOORET\nFCTEND\n"
                   "FCTBEGIN|NORM|STATIC|OOVOID||Execute#\"Execute\"||OOVOID\nOORET\nFCTEND\nEND\n");
    LoadInChild(dir_ + "/p.ovs", true, false);
    EXPECT_EQ(Read("reachf.txt"), "END\n");
    EXPECT_EQ(Read("unreachf.txt"),
              "OOVOID||Execute#\"Execute\"||OOVOID\nOOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nEND\n");

    // callgraph.txt cannot be written (a folder has its name): one line says so, no part of it is
    // left, and the lists are made from the graph all the same.
    fs::remove(dir_ + "/callgraph.txt");
    fs::create_directory(dir_ + "/callgraph.txt");
    LoadInChild(data("report.ovs"), true, false);
    EXPECT_TRUE(fs::is_directory(dir_ + "/callgraph.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/callgraph.txt.tmp"));
    EXPECT_EQ(Read("reachf.txt"), read_file(data("report.reachf.txt")));
    EXPECT_NE(Read("logged.txt").find(dir_ + "/callgraph.txt"), std::string::npos) << Read("logged.txt");

    // One list cannot be written: it is named in the log, the others are whole.
    fs::remove(dir_ + "/callgraph.txt");
    fs::remove(dir_ + "/unreachf.txt");
    fs::create_directory(dir_ + "/unreachf.txt");
    LoadInChild(data("report.ovs"), true, false);
    EXPECT_EQ(Read("callgraph.txt"), read_file(data("report.callgraph.txt")));
    EXPECT_EQ(Read("reachf.txt"), read_file(data("report.reachf.txt")));
    EXPECT_EQ(Read("unreachstm.txt"), read_file(data("report.unreachstm.txt")));
    EXPECT_FALSE(fs::exists(dir_ + "/unreachf.txt.tmp"));
    EXPECT_NE(Read("logged.txt").find(dir_ + "/unreachf.txt"), std::string::npos) << Read("logged.txt");
}

TEST_F(ModelCheckSetupTest, GuardedCommandProgram) {
    Write("stmcg.txt.tnm", read_file(data("writer.tnm")));
    LoadInChild(data("writer.ovs"), false, true);
    for (const char* suffix : {"", ".lsf", ".sfi", ".fbe", ".sil"}) {
        EXPECT_EQ(Read(std::string("stmcg.txt") + suffix), read_file(data(std::string("writer.stmcg.txt") + suffix)))
            << suffix;
    }
}

TEST_F(ModelCheckSetupTest, AbstractionRun) {
    // The guarded-command program read back, transformed, restricted to the cone of B::Execute.
    Write("stmcg.txt.tnm", read_file(data("writer.tnm")));
    Write("stmcg.txt.sfi.ml", "OOVOID||B::Execute#\"Execute\"||OOVOID\n5\nEND\n");
    Write("glines.txt", "40\n82\nEND\n");
    LoadInChild(data("writer.ovs"), false, true);
    for (const char* name : {"prog.txt", "prog.txt.tmp", "prog.txt.var", "prog.txt.retvar", "progmc.txt", "varcone.txt",
                             "progmc2.txt", "nones.txt"}) {
        EXPECT_EQ(Read(name), read_file(data(std::string("abstraction.") + name))) << name;
    }
}

TEST_F(ModelCheckSetupTest, ModelCheckRun) {
    for (const char* name : {"progmc2.txt", "stmcg.txt.sil", "glines.txt", "goals.txt"}) {
        Write(name, read_file(data(std::string("explore.") + name)));
    }
    LoadInChild(data("writer.ovs"), false, false, 0, "", true);
    EXPECT_EQ(Read("states.txt"), read_file(data("explore.states.txt")));

    fs::remove(dir_ + "/progmc2.txt");
    LoadInChild(data("writer.ovs"), false, false, 1, "cannot read " + dir_ + "/progmc2.txt", true);
}

TEST_F(ModelCheckSetupTest, GuardedCommandFilesThatCannotBeCreated) {
    // .lsf cannot be created: none of the four files gets a line, and the load names the file.
    fs::create_directory(dir_ + "/stmcg.txt.lsf");
    LoadInChild(data("writer.ovs"), false, true);
    EXPECT_EQ(Read("stmcg.txt"), "");
    EXPECT_FALSE(fs::exists(dir_ + "/stmcg.txt.sfi"));
    EXPECT_NE(Read("anaerrors.txt").find("cannot create " + dir_ + "/stmcg.txt.lsf"), std::string::npos);

    // .sil cannot be created: the other files are complete, and one line names it.
    fs::remove(dir_ + "/stmcg.txt.lsf");
    fs::create_directory(dir_ + "/stmcg.txt.sil");
    Write("stmcg.txt.tnm", read_file(data("writer.tnm")));
    LoadInChild(data("writer.ovs"), false, true);
    EXPECT_EQ(Read("stmcg.txt"), read_file(data("writer.stmcg.txt")));
    EXPECT_EQ(Read("stmcg.txt.fbe"), read_file(data("writer.stmcg.txt.fbe")));
    EXPECT_NE(Read("logged.txt").find(dir_ + "/stmcg.txt.sil"), std::string::npos) << Read("logged.txt");
    EXPECT_EQ(Read("anaerrors.txt").find("cannot create"), std::string::npos);
}

TEST_F(ModelCheckSetupTest, GuardedCommandFilesThatCannotBeWrittenWhole) {
    // A full disk under .fbe: the files open but the writes fail, and the load names the file
    // instead of passing the cut files off as the program.
    fs::create_symlink("/dev/full", dir_ + "/stmcg.txt.fbe");
    Write("stmcg.txt.tnm", read_file(data("writer.tnm")));
    LoadInChild(data("writer.ovs"), false, true);
    EXPECT_NE(Read("anaerrors.txt").find("cannot write " + dir_ + "/stmcg.txt.fbe"), std::string::npos)
        << Read("anaerrors.txt");

    // A full disk under .sil: the other files are complete, and one line names it.
    fs::remove(dir_ + "/stmcg.txt.fbe");
    fs::remove(dir_ + "/stmcg.txt.sil");
    fs::remove(dir_ + "/anaerrors.txt");
    fs::create_symlink("/dev/full", dir_ + "/stmcg.txt.sil");
    LoadInChild(data("writer.ovs"), false, true);
    EXPECT_EQ(Read("stmcg.txt.fbe"), read_file(data("writer.stmcg.txt.fbe")));
    EXPECT_EQ(Read("anaerrors.txt").find("cannot write"), std::string::npos);
    EXPECT_NE(Read("logged.txt").find("cannot write " + dir_ + "/stmcg.txt.sil"), std::string::npos)
        << Read("logged.txt");
}

TEST_F(ModelCheckSetupTest, LongUnreachedFunctionInLinearTime) {
    // One source line, then 200,000 instructions: each carries that line, found without walking
    // back over the run for every instruction.
    std::string program = "//\nFCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nOORET\nFCTEND\n"
                          "FCTBEGIN|NORM|STATIC|OOVOID||big||OOVOID\nOOSOURCELINE|big.cpp 1\n";
    for (int i = 0; i < 200000; ++i) program += "OONOP\n";
    program += "OOSOURCELINE|big.cpp 2\nOORET\nFCTEND\nEND\n";
    Write("p.ovs", program);
    LoadInChild(dir_ + "/p.ovs", true, false);
    EXPECT_EQ(Read("unreachstm.txt"), "UNKNOWN\nbig.cpp 1\nbig.cpp 2\nEND\n");
}

TEST_F(ModelCheckSetupTest, MoreThanAMillionLines) {
    // Inline expansion: 100 calls of f2, each with 100 calls of f3, each 103 lines.
    std::string program = "//\nFCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\nOORET\nFCTEND\n"
                          "CLASSBEGIN|A\nFCT|NORM|VIRT|OOVOID||Execute#\"Execute\"||OOVOID\nCLASSEND\n"
                          "FCTBEGIN|NORM|VIRT|OOVOID||A::Execute#\"Execute\"||OOVOID\n";
    std::string f2;
    std::string f3;
    for (int i = 0; i < 100; ++i) {
        program += "OOCALLSTATIC|OOVOID||f2||OOVOID\n";
        f2 += "OOCALLSTATIC|OOVOID||f3||OOVOID\n";
        f3 += "OONOP\n";
    }
    program += "OORET\nFCTEND\nFCTBEGIN|NORM|STATIC|OOVOID||f2||OOVOID\n" + f2 +
               "OORET\nFCTEND\nFCTBEGIN|NORM|STATIC|OOVOID||f3||OOVOID\nOOSOURCELINE|f3.cpp 1\n" + f3 +
               "OORET\nFCTEND\nEND\n";
    Write("p.ovs", program);
    const auto start = std::chrono::steady_clock::now();
    LoadInChild(dir_ + "/p.ovs", false, true);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("seconds", std::to_string(seconds));
    const std::int32_t lines = 100 * (1 + 100 * (1 + 103) + 3) + 3 + 1;  // the thread's end wait last
    const std::string program_text = Read("stmcg.txt");
    const std::string last = std::to_string(lines) + ": CGWAIT|1=0\nEND\n";
    ASSERT_GE(program_text.size(), last.size());
    EXPECT_EQ(program_text.substr(program_text.size() - last.size()), last);
    const std::string sil = Read("stmcg.txt.sil");
    EXPECT_EQ(std::count(sil.begin(), sil.end(), '\n'), 2 * lines + 1);
    EXPECT_EQ(sil.find("1\nUNKNOWN\n2\nUNKNOWN\n3\nf3.cpp 1\n4\nUNKNOWN\n"), 0u);
    const std::string tail = std::to_string(lines) + "\nUNKNOWN\nEND\n";
    EXPECT_EQ(sil.substr(sil.size() - tail.size()), tail);
}

}  // namespace
