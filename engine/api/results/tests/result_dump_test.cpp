// The result dump in the test's own process: goal-file steps, the coverage lists of marks that
// replays left, the replays of solved goals from the saved starting state, the timing report and
// the early end after the goal dump.
#include "exec_ops.h"
#include "result_dump.h"

#include <regex>
#include <sstream>
#include <vector>

#include "oovm_opcodes.h"
#include "result_files.h"
#include "search_fixture.h"
#include "search_strategies.h"
#include "side_reports.h"
#include "test_preparation.h"
#include "trace_writer.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(GoalFileStep, ThreadBeforeTheBarValueAfterIt) {
    struct Case {
        const char* line;
        std::int32_t thread, value;
    };
    const Case cases[] = {{"3|-1", 3, -1}, {"0|1", 0, 1}, {"7", 7, 0}, {" 2|x", 2, 0}, {"|5", 0, 5}, {"1|2|3", 1, 2}, {"", 0, 0}};
    for (const Case& c : cases) {
        const GoalFileStep step = goal_file_step(c.line);
        EXPECT_EQ(step.thread, c.thread) << c.line;
        EXPECT_EQ(step.value, c.value) << c.line;
    }
}

TEST(RotateSourceText, AtTheFirstBar) {
    const std::pair<const char*, const char*> cases[] = {{"a|b|c", "b|c|a"}, {"x", "|x"}, {"|x", "x|"}, {"", "|"}};
    for (const auto& [text, rotated] : cases) EXPECT_EQ(rotate_source_text(text), rotated) << text;
}

// Set-up code of no-operations under source lines: x twice, a|b|c, a text of two lines, x again.
const char kCoveredProgram[] =
    "//\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOSOURCELINE|x\nOONOP\nOONOP\nOOSOURCELINE|a|b|c\nOONOP\nOOSOURCELINE|first\nOOSOURCELINE|second\nOONOP\n"
    "OOSOURCELINE|x\nOONOP\nOOVMSTARTED\nOORET\nFCTEND\nEND\n";

class ResultDumpTest : public SearchEngineTest {
protected:
    void TearDown() override {
        side_report_switches = SideReportSwitches{};
        SearchEngineTest::TearDown();
    }
    std::vector<std::string> Lines(const std::string& name) const { return lines_of(Read(Path(name))); }
};

TEST_F(ResultDumpTest, CoverageListsOfTheMarkedInstructions) {
    UseProgram(kCoveredProgram);
    ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
    const std::string ta = Path("T_0.txt");
    const std::string tb = Path("T_3.txt");
    std::vector<std::int32_t> nops;
    for (std::int32_t pc = 0; pc < S::ProgramLength; ++pc) {
        if (I::program[pc].opcode == OONOP) nops.push_back(pc);
    }
    ASSERT_EQ(nops.size(), 5u);
    const std::string result = Path("R.QMX");
    // Marks 0 and 1 only: the lists hold only END.
    ExecOps::coverageMarks.assign(static_cast<std::size_t>(S::ProgramLength) + 1, 0);
    ExecOps::coverageMarks[nops[0]] = 1;
    write_coverage_lists(result);
    for (const char* list : {"R.QMX.cov", "R.QMX.pure.cov", "R.QMX.sorted.cov"}) EXPECT_EQ(Read(Path(list)), "END\n");

    const std::int32_t marks[] = {coverage_trace_mark(ta), coverage_trace_mark(ta), coverage_trace_mark(ta),
                                  coverage_trace_mark(tb), coverage_trace_mark(tb)};
    EXPECT_GE(marks[0], 2);
    EXPECT_NE(marks[0], marks[3]);
    for (std::size_t k = 0; k < nops.size(); ++k) ExecOps::coverageMarks[nops[k]] = marks[k];
    write_coverage_lists(result);
    // One entry for the two instructions under x; the later x is another entry.
    EXPECT_EQ(Lines("R.QMX.cov"),
              (std::vector<std::string>{"x", ta, "a|b|c", ta, "second", tb, "first", tb, "x", tb, "END"}));
    EXPECT_EQ(Lines("R.QMX.pure.cov"), (std::vector<std::string>{"x", "a|b|c", "second", "first", "x", "END"}));
    // Rotated whole texts, each once, in byte order ("b" before "|").
    EXPECT_EQ(Read(Path("R.QMX.sorted.cov")), "b|c|a\n|second\nfirst\n|x\nEND\n");
    // When one list cannot be opened, the others stay empty.
    std::filesystem::create_directory(Path("R2.QMX.pure.cov"));
    write_coverage_lists(Path("R2.QMX"));
    EXPECT_EQ(Read(Path("R2.QMX.cov")), "");
    EXPECT_EQ(Read(Path("R2.QMX.sorted.cov")), "");
    ExecOps::coverageMarks.clear();
}

class DumpOfCounterTest : public ResultDumpTest {
protected:
    void SetUp() override {
        ResultDumpTest::SetUp();
        UseProgram(kCounterProgram);
        sarnol_result_file_set(Path("TestVectors.QMX").c_str());
        ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
    }
    // The value of cond in the machine.
    static std::int32_t Cond() { return I::memory[S::GetStaticAddress("cond")]; }
};

TEST_F(DumpOfCounterTest, SolvedGoalsAreReplayedFromTheSavedStartingState) {
    search_bfs(10, 1000, {"cond = 1", "cond = 2", "cond = 99"});
    I::traceSteps.clear();
    trace_dump_timers.smiSolving = 123 * CLOCKS_PER_SEC;
    dump_results();
    EXPECT_EQ(Read(Path("G_0.txt")), "0|1\nEND\n");
    EXPECT_EQ(Read(Path("G_1.txt")), "0|1\n0|1\nEND\n");
    EXPECT_EQ(Read(Path("T_1.txt")), "END\n");
    EXPECT_EQ(Read(Path("rand.txt")), "93186752\n93186752\n93186752\nEND\n");
    EXPECT_EQ(last_dump_totals().runs, 2);
    // The second replay began from the starting state, not from the first replay's end (cond 1).
    EXPECT_EQ(Cond(), 2);
    // The timing report: two runs, no error replay, the trace writer's timers started at 0.
    const std::vector<std::string> ist = Lines("TestVectors.QMX.ist");
    ASSERT_EQ(ist.size(), 19u);
    EXPECT_EQ(ist[0], "Num of instrumentation runs   : 2");
    EXPECT_EQ(ist[2], "Resetting time                : 0.000000");
    // The planted 123 s are gone: the timers started at 0 (what the writer added is far less).
    EXPECT_LT(std::stod(ist[5].substr(ist[5].find(':') + 1)), 100.0) << ist[5];
    EXPECT_EQ(ist[11], "dump solving time             : 0.000000");
    EXPECT_EQ(ist[16], "line cutting time 2           : 0.000000");
    const char* const names[] = {"Overall instrumentation time  ", "Resetting time                ",
                                 "Starting State time           ", "Dumping time                  ",
                                 "Overall dump smi solving time ", "dump filling path cond sets   ",
                                 "overall smi var it time       ", "inner smi var it time         ",
                                 "inner smi var it time 1       ", "inner smi var it time 2       ",
                                 "dump solving time             ", "dump smi id check time        ",
                                 "overall file dumping time     ", "line translation time         ",
                                 "line cutting time 1           ", "line cutting time 2           ",
                                 "line cutting time 3           "};
    for (std::size_t k = 0; k < std::size(names); ++k) {
        EXPECT_TRUE(std::regex_match(ist[k + 1], std::regex(std::string(names[k]) + R"(: \d+\.\d{6})"))) << ist[k + 1];
    }
    EXPECT_TRUE(std::regex_match(ist[18], std::regex(R"(line cutting time 4           : -?\d+)"))) << ist[18];
}

TEST_F(DumpOfCounterTest, WithoutASolvedGoalNothingIsReplayed) {
    sarnol_options.coverage = 1;
    search_bfs(2, 1000, {"cond = 99"});
    dump_results();
    EXPECT_EQ(Read(Path("TestVectors.QMX")), "cond = 99\nNOT SOLVED\nNOT SOLVED\nEND\n");
    EXPECT_EQ(Lines("TestVectors.QMX.ist")[0], "Num of instrumentation runs   : 0");
    EXPECT_EQ(Lines("TestVectors.QMX.ist")[1], "Overall instrumentation time  : 0.000000");
    for (const char* list : {".cov", ".pure.cov", ".sorted.cov"}) {
        EXPECT_EQ(Read(Path(std::string("TestVectors.QMX") + list)), "END\n") << list;
    }
    sarnol_options.coverage = 0;
    ExecOps::coverageMarks.clear();
}

// A search run for its counts alone names no result file: nothing named after one is written,
// in the current folder or elsewhere.
TEST_F(DumpOfCounterTest, WithoutAResultFileNothingIsNamedAfterIt) {
    sarnol_result_file_set("");
    sarnol_options.coverage = 1;
    sarnol_options.dumpErrors = 1;
    const std::string current = Path("current");
    std::filesystem::create_directories(current);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current);
    search_bfs(10, 1000, {"cond = 1"});
    dump_results();
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(current));
    for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    sarnol_options.coverage = 0;
    ExecOps::coverageMarks.clear();
}

TEST_F(DumpOfCounterTest, StopAfterTheGoalDumpEndsWithTheSeedsFile) {
    sarnol_options.stopAfterGDump = 1;
    sarnol_options.coverage = 1;
    side_report_switches.expressionCache = true;
    side_report_switches.symbolicDisplay = true;
    search_bfs(10, 1000, {"cond = 2"});
    dump_results();
    EXPECT_EQ(Read(Path("TestVectors.QMX")), "cond = 2\n" + Path("G_0.txt") + "\n" + Path("T_0.txt") + "\nEND\n");
    EXPECT_EQ(Read(Path("G_0.txt")), "0|1\n0|1\nEND\n");
    EXPECT_EQ(Read(Path("TestVectors.QMX!.err")), "END\n");
    EXPECT_TRUE(std::filesystem::exists(Path("rand.txt")));
    // The developer reports come before the seeds file.
    EXPECT_TRUE(std::filesystem::exists(Path("smiexpcache.txt")));
    EXPECT_TRUE(std::filesystem::exists(Path("symdis.txt")));
    for (const char* absent : {"T_0.txt", "TestVectors.QMX.cov", "TestVectors.QMX.ist"}) {
        EXPECT_FALSE(std::filesystem::exists(Path(absent))) << absent;
    }
    sarnol_options.coverage = 0;
    ExecOps::coverageMarks.clear();
}

TEST_F(DumpOfCounterTest, ASearchAfterTheDumpMarksItsCoverageAsASearch) {
    sarnol_options.coverage = 1;
    search_bfs(10, 1000, {"cond = 1"});
    dump_results();
    ASSERT_NE(I::traceRun, 0);  // the trace-run flag stays set once a trace has run
    // Another program (another length): new marks, and the search's pcs are reported as covered.
    std::string other = kCounterProgram;
    other.replace(other.find("OOVMSTARTED"), 0, "OONOP\n");
    UseProgram(other);
    ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
    search_bfs(2, 1000, {"cond = 1"});
    EXPECT_GT(I::newlyCoveredPcs.Count(), 0);
    for (std::int32_t k = 0; k < I::newlyCoveredPcs.Count(); ++k) {
        EXPECT_EQ(ExecOps::coverageMarks[static_cast<std::size_t>(I::newlyCoveredPcs.At(k))], 1);
    }
    sarnol_options.coverage = 0;
    ExecOps::coverageMarks.clear();
}

}  // namespace
