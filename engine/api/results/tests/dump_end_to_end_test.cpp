// The engine's whole road, as the driver drives it: options, compilation through the compiler
// stand-in, preparation, a search on a worker thread watched by a timer thread, and every result
// file that the search leaves. Each run happens in a child process of its own (the engine's state
// is process-wide) on a shared fake clock, so that the resets' two-second waits take no time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "action_exports.h"
#include "compiler_run.h"
#include "engine_init.h"
#include "engine_options.h"
#include "interp_reset.h"
#include "sarnol_options.h"
#include "search_exports.h"
#include "win_clock.h"

namespace fs = std::filesystem;

namespace {

// A clock that both threads may sleep on: time moves by the sleeps.
class SharedFakeClock : public qmxwin::Clock {
public:
    std::int64_t now_ms() override { return now_.load(); }
    void sleep_ms(std::int64_t ms) override {
        if (ms > 0) now_ += ms;
        std::this_thread::yield();
    }

private:
    std::atomic<std::int64_t> now_{0};
};

enum class Extra { None, NullDereference, SymbolicConstraint };

// A thread takes symbolic inputs x in 0..5 for ever; each x > 3 calls the observed add(x), which
// counts. The extras fail once count is 2: a null dereference inside add, or a branch on
// (x & 4) + x > y that the solver cannot decide.
std::string model(Extra extra) {
    std::string text =
        "//\n"
        "CLASSBEGIN|Counter\nVAR|NORM|MEMBER|total|OOINT\nCONS|NORM|MEMBER|OOVOID||Counter||OOVOID\n"
        "FCT|NORM|VIRT|OOVOID||run||OOVOID\n"
        "FCT|NORM|VIRT|OOINT||add||OOINT\nCLASSEND\n"
        "VAR|NORM|STATIC|count|OOINT\nVAR|NORM|STATIC|x|OOINT\nVAR|NORM|STATIC|y|OOINT\n"
        "VAR|NORM|STATIC|boxed|OOREF|Counter\n"
        "FCTBEGIN|NORM|MEMBER|OOVOID||Counter::Counter||OOVOID\nOORET\nFCTEND\n"
        "FCTBEGIN|NORM|VIRT|OOINT||Counter::add||OOINT\n"
        "OOSOURCELINE|count = count + 1;\nOOGETSTATICI|count\nOOCONSTI|1\nOOADDI\nOOPUTSTATICI|count\n" +
        std::string(extra == Extra::NullDereference
                        ? "OOSOURCELINE|if (count == 2) boxed->total;\nOOGETSTATICI|count\nOOCONSTI|2\nOOIFEQI\n"
                          "OOJMPZERO|done\nOOGETSTATICI|boxed\nOOGETI|Counter|total\nOOPOPI\nOOLABEL|done\n"
                        : "") +
        "OOSOURCELINE|return n;\nOOLOADI|n_1\nOORETI\nFCTEND\n"
        "FCTBEGIN|NORM|VIRT|OOVOID||Counter::run||OOVOID\n"
        "OOSOURCELINE|for (;;) {\nOONOP\nOOLABEL|step\n"
        "OOSOURCELINE|x = input(0, 5);\nOOCONSTI|0\nOOCONSTI|5\nOOSYMBOLICIUPDOWNLIMIT\nOOPUTSTATICI|x\n"
        "OOSOURCELINE|if (x > 3)\nOOGETSTATICI|x\nOOCONSTI|3\nOOIFGI\nOOJMPZERO|step\n"
        "OOSOURCELINE|add(x);\nOOLOADI|this_0\nOOGETSTATICI|x\nOOCALLVIRTUAL|Counter|OOINT||add||OOINT\nOOPOPI\n";
    if (extra == Extra::SymbolicConstraint) {
        text +=
            "OOSOURCELINE|if (count == 2)\nOOGETSTATICI|count\nOOCONSTI|2\nOOIFEQI\nOOJMPZERO|step\n"
            "OOSOURCELINE|y = input(0, 5);\nOOCONSTI|0\nOOCONSTI|5\nOOSYMBOLICIUPDOWNLIMIT\nOOPUTSTATICI|y\n"
            "OOSOURCELINE|if ((x & 4) + x > y)\nOOGETSTATICI|x\nOOCONSTI|4\nOOBITANDI\nOOGETSTATICI|x\nOOADDI\n"
            "OOGETSTATICI|y\nOOIFGI\nOOJMPZERO|step\n";
    }
    text +=
        "OOJMP|step\nOORET\nFCTEND\n"
        "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
        "OOLOCAL|OOREF|Counter\nOOSOURCELINE|Counter* c = new Counter;\nOONEW|Counter\nOOSTOREI|c_0\nOOLOADI|c_0\n"
        "OOCALLNONVIRTUAL|Counter|OOVOID||Counter||OOVOID\nOOLOADI|c_0\n"
        "OOTHREADNEW|Counter|OOVOID||run||OOVOID\nOOTHREADSTART\n"
        "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
    return text;
}

const char kProvided[] = "CLASSBEGIN\nCounter\nOPBEGIN\nadd\nOPEND\nOBJECTSBEGIN\n1\nOBJECTSEND\nCLASSEND\nEND\n";
const char kRequired[] = "END\n";
const char kGoals[] = "count = 2\ncount = 1\ncount = 7\nEND\n";

struct DriverRun {
    Extra extra = Extra::None;
    bool coverage = false;
    bool multiCoverage = false;
    bool stopAfterGoalDump = false;
    bool timerThread = true;
    bool stopAtOnce = false;
};

class DumpEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dump_e2e_XXXXXX";
        root_ = mkdtemp(pattern);
        dir_ = root_ + "/work";
        install_ = root_ + "/install";
        fs::create_directories(dir_);
        fs::create_directories(install_);
        for (const char* f : {"conf.ovm", "symtab"}) fs::copy_file(std::string(QMX_INSTALL_DATA) + "/" + f, install_ + "/" + f);
        Write(install_ + "/omvex.ovs", "//\nFCTBEGIN|NORM|STATIC|OOVOID||omvexIdle||OOVOID\nOORET\nFCTEND\nEND\n");
        // The tool stand-ins record the inputs they are given instead of checking them against the
        // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
        setenv("QMX_PREPARE_INPUTS", (root_ + "/records").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QMX_PREPARE_INPUTS");
        if (std::getenv("DUMP_E2E_KEEP") == nullptr) fs::remove_all(root_);
    }

    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(Read(name));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string Path(const std::string& name) const { return name.rfind('/', 0) == 0 ? name : dir_ + "/" + name; }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

    // The driver's calls, in its order, in a child process; true when the child ended normally.
    bool Drive(const DriverRun& run) {
        Write(Path("Model.cpp.ovs"), model(run.extra));
        Write(Path("Model.cpp"), "// the model's source\n");
        Write(Path("Provided.QMX"), kProvided);
        Write(Path("Required.QMX"), kRequired);
        Write(Path("Goals.QMX"), kGoals);
        const pid_t child = fork();
        if (child == 0) {
            alarm(300);  // a hang ends the child, and the test fails
            _exit(DriveInChild(run));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    int DriveInChild(const DriverRun& run) {
        SharedFakeClock clock;
        qmxwin::set_clock(&clock);
        setInstallDir(install_.c_str());
        if (initDll() != 1) return 2;
        setCompilerDir(TRELWICK_DIR);
        setWorkingDir(dir_.c_str());
        setInputFile(Path("Provided.QMX").c_str());
        setResultFile(Path("TestVectors.QMX").c_str());
        setOutputFile(Path("Required.QMX").c_str());
        setGoalsFile(Path("Goals.QMX").c_str());
        if (run.multiCoverage) setMultiCoverage();
        if (run.stopAfterGoalDump) setStopAfterGDump();
        if (run.coverage) setCoverage();
        setWithSourceLineInfo();
        setTraceType(0);
        setGoalsResultFile(Path("SGinfo").c_str());
        if (generateCode(Path("Model.cpp").c_str(), Path("Model.ovs").c_str()) != 1) return 3;
        setSearchType(0);
        setUserDepthLimit(6);
        // The solver's give-up must stand for the constraint error (no random retry).
        if (run.extra == Extra::SymbolicConstraint) sarnol_options.randomSolveFallback = 0;
        if (prepareTestGeneration() != 1) return 4;
        std::atomic<bool> searching{true};
        std::thread worker([&] {
            startTestGeneration();
            searching = false;
        });
        if (run.timerThread) {
            while (searching) {
                getNumReachedStates();
                getNumSolvedTestGoals();
                getMaxReachedSearchDepth();
                if (run.stopAtOnce) stopTestGeneration();
                writeGoalsResultFile();
                qmxwin::clock_sleep_ms(2000);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        worker.join();
        // Without the timer nothing wrote the solved goals: the first reset waited for its bound.
        if (!run.timerThread && clock.now_ms() < kResetMaxWaitMs) return 5;
        return 0;
    }

    std::string root_;
    std::string dir_;
    std::string install_;
};

// The records of the result file: goal text, goal file, trace file.
struct Record {
    std::string goal;
    std::string goalFile;
    std::string traceFile;
};

std::vector<Record> records(const std::vector<std::string>& lines) {
    std::vector<Record> out;
    for (std::size_t k = 0; k + 2 < lines.size() && lines[k] != "END"; k += 3) out.push_back({lines[k], lines[k + 1], lines[k + 2]});
    return out;
}

std::string nth_line(const std::vector<std::string>& lines, std::size_t k) { return k < lines.size() ? lines[k] : ""; }

TEST_F(DumpEndToEnd, EveryResultFileOfASearch) {
    ASSERT_TRUE(Drive({}));
    // The result file: goals in byte order, "count = 7" out of reach.
    const std::vector<Record> r = records(Lines("TestVectors.QMX"));
    ASSERT_EQ(r.size(), 3u) << Read("TestVectors.QMX");
    EXPECT_EQ(Lines("TestVectors.QMX").back(), "END");
    EXPECT_EQ(r[0].goal, "count = 1");
    EXPECT_EQ(r[1].goal, "count = 2");
    EXPECT_EQ(r[2].goal, "count = 7");
    EXPECT_EQ(r[2].goalFile, "NOT SOLVED");
    // Each solved goal's trace follows its path, with a concrete x > 3 for every symbolic input.
    const std::regex call(R"(MC\|Counter\[1\]\|Counter\[1\]\|Counter::add\(([45])\))");
    for (std::size_t g = 0; g < 2; ++g) {
        const std::vector<std::string> trace = Lines(r[g].traceFile);
        ASSERT_EQ(trace.size(), 2 * (g + 1) + 1) << Read(r[g].traceFile);
        for (std::size_t k = 0; k + 1 < trace.size(); k += 2) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(trace[k], m, call)) << trace[k];
            EXPECT_EQ(trace[k + 1], "MR" + trace[k].substr(2) + "|" + m[1].str());
        }
        EXPECT_EQ(trace.back(), "END");
        EXPECT_EQ(Lines(r[g].goalFile).back(), "END");
    }
    EXPECT_EQ(Read("TestVectors.QMX!.err"), "END\n");
    EXPECT_EQ(Read("rand.txt"), "93186752\n93186752\n93186752\nEND\n");
    // The timing report: 19 lines, two replays.
    const std::vector<std::string> ist = Lines("TestVectors.QMX.ist");
    ASSERT_EQ(ist.size(), 19u);
    EXPECT_EQ(ist[0], "Num of instrumentation runs   : 2");
    EXPECT_EQ(ist[2], "Resetting time                : 0.000000");
    EXPECT_TRUE(std::regex_match(ist[18], std::regex(R"(line cutting time 4           : -?\d+)"))) << ist[18];
    // The profiling report beside the program file, and path1.txt with the last solved goal.
    const std::string rss = Read("Model.ovs.rss");
    EXPECT_NE(rss.find("PREDICATE: count = 2   ===> solved in state: "), std::string::npos) << rss;
    EXPECT_NE(rss.find("PREDICATE: count = 7   ===> not solved !"), std::string::npos);
    EXPECT_EQ(Read("path1.txt"), Read(r[1].goalFile));
    // No coverage lists without coverage.
    EXPECT_FALSE(Exists("TestVectors.QMX.cov"));
}

TEST_F(DumpEndToEnd, StopAfterTheGoalDumpWritesNoTraceCoverageOrTimingReport) {
    ASSERT_TRUE(Drive({.coverage = true, .stopAfterGoalDump = true}));
    const std::vector<Record> r = records(Lines("TestVectors.QMX"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(Exists(r[1].goalFile));
    EXPECT_FALSE(Exists(r[1].traceFile));
    EXPECT_TRUE(Exists("TestVectors.QMX!.err"));
    EXPECT_TRUE(Exists("rand.txt"));
    EXPECT_FALSE(Exists("TestVectors.QMX.cov"));
    EXPECT_FALSE(Exists("TestVectors.QMX.ist"));
}

TEST_F(DumpEndToEnd, WithoutATimerTheFirstResetEndsByItsBound) {
    ASSERT_TRUE(Drive({.timerThread = false}));
    EXPECT_EQ(nth_line(Lines("TestVectors.QMX.ist"), 0), "Num of instrumentation runs   : 2");
}

TEST_F(DumpEndToEnd, AStoppedSearchStillWritesItsFiles) {
    ASSERT_TRUE(Drive({.stopAtOnce = true}));
    EXPECT_EQ(Lines("TestVectors.QMX").back(), "END");
    EXPECT_TRUE(Exists("TestVectors.QMX.ist"));
    EXPECT_TRUE(Exists("Model.ovs.rss"));
}

TEST_F(DumpEndToEnd, CoverageListsNameTheFirstTraceOfEachLine) {
    ASSERT_TRUE(Drive({.coverage = true}));
    const std::vector<Record> r = records(Lines("TestVectors.QMX"));
    ASSERT_EQ(r.size(), 3u);
    // The first replay (count = 1) runs every line of the thread; the set-up ran before it.
    const std::string t0 = r[0].traceFile;
    EXPECT_EQ(Lines("TestVectors.QMX.cov"),
              (std::vector<std::string>{"count = count + 1;", t0, "return n;", t0, "for (;;) {", t0, "x = input(0, 5);",
                                        t0, "if (x > 3)", t0, "add(x);", t0, "END"}));
    EXPECT_EQ(Lines("TestVectors.QMX.pure.cov"),
              (std::vector<std::string>{"count = count + 1;", "return n;", "for (;;) {", "x = input(0, 5);",
                                        "if (x > 3)", "add(x);", "END"}));
    EXPECT_EQ(Lines("TestVectors.QMX.sorted.cov"),
              (std::vector<std::string>{"|add(x);", "|count = count + 1;", "|for (;;) {", "|if (x > 3)", "|return n;",
                                        "|x = input(0, 5);", "END"}));
}

TEST_F(DumpEndToEnd, MultiCoverageReplaysATraceOncePerRecord) {
    ASSERT_TRUE(Drive({.multiCoverage = true}));
    const std::vector<Record> r = records(Lines("TestVectors.QMX"));
    std::size_t solved = 0;
    for (const Record& rec : r) solved += rec.goalFile != "NOT SOLVED" ? 1 : 0;
    // count = 1 holds on the way to count = 2: a further record names that trace.
    EXPECT_GT(solved, 2u) << Read("TestVectors.QMX");
    EXPECT_EQ(nth_line(Lines("TestVectors.QMX.ist"), 0), "Num of instrumentation runs   : " + std::to_string(solved));
}

TEST_F(DumpEndToEnd, ANullDereferenceIsReplayedWithItsCallStack) {
    ASSERT_TRUE(Drive({.extra = Extra::NullDereference}));
    const std::vector<std::string> err = Lines("TestVectors.QMX!.err");
    ASSERT_GE(err.size(), 6u) << Read("TestVectors.QMX!.err");
    EXPECT_EQ(err[0], "NPE");
    EXPECT_EQ(err[2], "if (count == 2) boxed->total;");
    const std::string trace = err[4];
    EXPECT_EQ(Lines(trace).back(), "END");
    EXPECT_EQ(Read(trace + ".cst"), "OOINT||Counter::add||OOINT\n");
    EXPECT_FALSE(fs::exists(trace + ".cse"));
    // Two solved-goal replays and the error replay.
    EXPECT_EQ(nth_line(Lines("TestVectors.QMX.ist"), 0), "Num of instrumentation runs   : 3");
    EXPECT_NE(Read("Model.ovs.rss").find("==> NULL POINTER DEREFERENCE"), std::string::npos);
}

TEST_F(DumpEndToEnd, AnUndecidableConstraintNamesWhereItsInputsCameFrom) {
    ASSERT_TRUE(Drive({.extra = Extra::SymbolicConstraint}));
    const std::vector<std::string> err = Lines("TestVectors.QMX!.err");
    ASSERT_GE(err.size(), 6u) << Read("TestVectors.QMX!.err");
    EXPECT_EQ(err[0], "CSE");
    const std::string trace = err[4];
    // (x & 4) + x > y: x's line twice, then y's.
    std::ifstream cse(trace + ".cse");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(cse), {}), "x = input(0, 5);\nx = input(0, 5);\ny = input(0, 5);\n");
    EXPECT_TRUE(fs::exists(trace + ".cst"));
}

}  // namespace
