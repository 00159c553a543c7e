// The profiling report after a breadth-first search of the counter program: its line formats,
// the branching factors, the goal and error lines and path1.txt.
#include "profiling_report.h"
#include "store_ops.h"

#include <algorithm>
#include <ctime>
#include <regex>
#include <sstream>
#include <vector>

#include "machine_layout.h"
#include "result_files.h"
#include "search_dispatch.h"
#include "engine_errors.h"
#include "sarnol_values.h"
#include "search_fixture.h"
#include "search_strategies.h"
#include "test_preparation.h"

namespace {

using I = OOVMInterpreter;

// The report's lines in order: %d and %f stand for an integer and a six-decimal number.
const char* const kFormat[] = {
    "PROFILING INFO", "--------------", "CLOCK TICKS PER SEC: 1000",
    "Successor state generation clock ticks: %d", "Successor state generation time: %f", "",
    "R1 clock ticks: %d", "R1 time: %f", "R2 clock ticks: %d", "R2 time: %f", "R3 clock ticks: %d", "R3 time: %f",
    "R4 clock ticks: %d", "R4 time: %f", "R5 clock ticks: %d", "R5 time: %f", "",
    "SMICache entries: %d", "SMICache hits: %d", "SMICache miss: %d", "",
    "SMICache2 hits: %d", "SMICache2 miss: %d", "",
    "Num of linsolve calls in dup check: %d", "Dup check solving time: %f", "",
    "Reached search depth: %d", "Average branching factor (with duplicates): %f",
    "Average branching factor (without duplicates): %f", "",
    "Run until nondet clock ticks: %d", "Run until nondet time: %f",
    "Nondet in compare clock ticks: %d", "Nondet in compare time: %f",
    "Number of nonlinear constraints: %d", "Inner loop clock ticks: %d", "Inner loop time: %f",
    "Number of solved constraints: %d", "Number of tries of random solver: %d",
    "Number of successful tries of random solver: %d", "Random Solver time: %f",
    "Constraint solving clock ticks: %d", "Constraint solving time: %f",
    "OOVM execution clock ticks: %d", "OOVM execution time: %f",
    "Goal checking clock ticks: %d", "Goal checking time: %f",
    "Storing and restoring states clock ticks: %d", "Storing and restoring states time: %f",
    "Pure Storing clock ticks: %d", "Pure Storing time: %f",
    "Profile 1 clock ticks: %d", "Profile 1 time: %f", "Profile 2 clock ticks: %d", "Profile 2 time: %f",
    "Profile 3 clock ticks: %d", "Profile 3 time: %f", "Profile 4 clock ticks: %d", "Profile 4 time: %f",
    "Profile 5 clock ticks: %d", "Profile 5 time: %f", "Profile 6 clock ticks: %d", "Profile 6 time: %f", "",
    "Max. number of symbolic BOOLS: %d", "Max. number of symbolic INTS: %d", "Max. number of symbolic FLOATS: %d", "",
    "Same PCond for duplicates: %d", "Diff PCond for duplicates: %d",
    "Total number of generated states: %d", "Number of different states: %d", "Number of duplicate states: %d", "",
    "Fulfilled predicates:", "-----------------------",
};

std::string pattern_of(const std::string& format) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string p = std::regex_replace(format, special, R"(\$&)");
    p = std::regex_replace(p, std::regex("%d"), R"(-?\d+)");
    return std::regex_replace(p, std::regex("%f"), R"(-?\d+\.\d{6})");
}

std::vector<std::string> report_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class ProfilingReportTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        UseProgram(kCounterProgram);
        ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
    }
    // A breadth-first search for the goals, then the report.
    std::vector<std::string> SearchAndReport(const std::set<std::string>& goals, std::int32_t depthLimit = 10) {
        search_bfs(depthLimit, 1000, goals);
        WriteProfilingInfo(Path("p.rss"));
        return report_lines_of(Read(Path("p.rss")));
    }
    static std::string LineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& l : lines) {
            if (l.rfind(start, 0) == 0) return l;
        }
        return "";
    }
};

TEST_F(ProfilingReportTest, LinesGoalsAndErrorsInTheirFormats) {
    const std::vector<std::string> lines = SearchAndReport({"cond = 2", "cond = 99"}, 3);
    const std::size_t counters = std::size(kFormat);
    ASSERT_EQ(lines.size(), counters + 2 + 4 + 1) << Read(Path("p.rss"));
    for (std::size_t k = 0; k < counters; ++k) {
        EXPECT_TRUE(std::regex_match(lines[k], std::regex(pattern_of(kFormat[k])))) << k << ": " << lines[k];
    }
    const std::int32_t solvedIn = prepared_goals()[0]->reachedStates.front();
    EXPECT_EQ(lines[counters], "PREDICATE: cond = 2   ===> solved in state: " + std::to_string(solvedIn));
    EXPECT_EQ(lines[counters + 1], "PREDICATE: cond = 99   ===> not solved !");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + counters + 2, lines.end()),
              (std::vector<std::string>{"", "", "Errors found:", "--------------", ""}));
    EXPECT_EQ(LineStartingWith(lines, "Reached search depth"), "Reached search depth: 2");
    // Expanded to depth 2, so cond 0 .. 3 were stored; each choice 0 gave a duplicate.
    EXPECT_EQ(LineStartingWith(lines, "Number of different states"), "Number of different states: 4");
    EXPECT_EQ(LineStartingWith(lines, "Total number of generated states"),
              "Total number of generated states: " + std::to_string(4 + StoreOps::NumDuplicateStates()));
    // path1.txt holds the goal file of the solved goal's state.
    WriteGoalPath(Path("expected.txt"), solvedIn, -1);
    EXPECT_EQ(Read(Path("path1.txt")), Read(Path("expected.txt")));
    EXPECT_EQ(Read(Path("path1.txt")), "0|1\n0|1\nEND\n");
    // The run and generation totals are kept in profile ticks and reported in milliseconds.
    I::runToNextChoiceTicks = 3 * CLOCKS_PER_SEC / 2;
    StoreOps::successorGenerationTicks = 2 * CLOCKS_PER_SEC;
    WriteProfilingInfo(Path("p.rss"));
    const std::vector<std::string> again = report_lines_of(Read(Path("p.rss")));
    EXPECT_EQ(LineStartingWith(again, "Run until nondet clock"), "Run until nondet clock ticks: 1500");
    EXPECT_EQ(LineStartingWith(again, "Run until nondet time"), "Run until nondet time: 1.500000");
    EXPECT_EQ(LineStartingWith(again, "Successor state generation clock"), "Successor state generation clock ticks: 2000");
}

// A search that the store cut says so after its counts, from the reason fixed when the search
// ended; an uncut one has no such line (above), nor has a start that runs no search after a cut
// one (its store is still the cut one).
TEST_F(ProfilingReportTest, ACutSearchSaysSoAfterItsCounts) {
    Write(Path("goals.txt"), "cond = 99\n");
    sarnol_options.goalsFile = Path("goals.txt");
    static std::string report;
    report = Path("p.rss");
    search_result_writers = SearchResultWriters{};
    search_result_writers.rssFile = [] { WriteProfilingInfo(report); };
    {
        ScopedStateStoreLimit limit(2);
        EXPECT_EQ(start_test_generation(), 1);
    }
    errorcontainer_clear();
    const std::vector<std::string> lines = report_lines_of(Read(report));
    const auto at = std::find(lines.begin(), lines.end(), "Number of different states: 1");
    ASSERT_NE(at, lines.end()) << Read(report);
    ASSERT_LT(at + 3, lines.end());
    EXPECT_EQ(at[2], std::string("Search cut: ") + kStateStoreFullMessage);
    EXPECT_EQ(at[3], "");

    // A heuristic start without a heuristic goal file runs no search.
    sarnol_options.hGoalFile.clear();
    EXPECT_EQ(start_specific_test_generation(), 1);
    search_result_writers = SearchResultWriters{};
    EXPECT_EQ(search_cut_reason(), 0);
    EXPECT_EQ(Read(report).find("Search cut:"), std::string::npos) << Read(report);
}

// A search that its depth limit ended, and one that a stop request ended, say so after the counts;
// the stop with its caller's reason, or without one.
TEST_F(ProfilingReportTest, ADepthLimitOrAStopRequestSaysHowTheSearchEnded) {
    Write(Path("goals.txt"), "cond = 99\n");
    sarnol_options.goalsFile = Path("goals.txt");
    static std::string report;
    report = Path("p.rss");
    search_result_writers = SearchResultWriters{};
    search_result_writers.rssFile = [] { WriteProfilingInfo(report); };
    const auto ending = [&] {
        const std::vector<std::string> lines = report_lines_of(Read(report));
        auto at = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("Number of duplicate states:", 0) == 0; });
        std::vector<std::string> after;
        for (++at; at < lines.end() && !at->empty(); ++at) after.push_back(*at);
        return after;
    };
    sarnol_options.userDepthLimit = 3;
    EXPECT_EQ(start_test_generation(), 1);
    EXPECT_EQ(ending(), (std::vector<std::string>{std::string("Search cut: ") + kSearchDepthLimitMessage}));

    // A stop asked for as the search begins (the log line just before it), with a reason and without.
    static std::int32_t reason = 0;
    log_message_hook_set([](std::string_view line) {
        if (line != "Begin searching") return;
        search_give_stop_reason(reason);
        sarnol_run_state.stopFlag = 1;
    });
    const std::pair<std::int32_t, const char*> cases[] = {
        {sarnol::kStopFile, "stop file"},       {sarnol::kStopTimeout, "time-out"},
        {sarnol::kStopLowMemory, "low memory"}, {sarnol::kStopInterrupt, "interrupted"},
        {sarnol::kStopNone, "stop requested"},
    };
    for (const auto& [code, text] : cases) {
        reason = code;
        EXPECT_EQ(start_test_generation(), 1);
        EXPECT_EQ(ending(), (std::vector<std::string>{std::string("Search stopped: ") + text}));
    }
    log_message_hook_set(nullptr);
    search_result_writers = SearchResultWriters{};
}

TEST_F(ProfilingReportTest, ErrorKindsWithTheNullPointerTestSecond) {
    SearchAndReport({}, 0);
    StoreOps::errorStates = {{3, OOVMDEADLOCKERROR}, {5, OOVMARRAYBOUNDSERROR}, {6, OOVMNULLPOINTERERROR}};
    WriteProfilingInfo(Path("p.rss"));
    std::string text = Read(Path("p.rss"));
    EXPECT_NE(text.find("Errors found:\n--------------\nSTATE 3  ==> DEADLOCK\nSTATE 5  ==> \n"
                        "STATE 6  ==> NULL POINTER DEREFERENCE\n\n"),
              std::string::npos)
        << text;
    const std::int32_t nullPointer = OOVMNULLPOINTERERROR;
    OOVMNULLPOINTERERROR = OOVMDEADLOCKERROR;
    WriteProfilingInfo(Path("p.rss"));
    OOVMNULLPOINTERERROR = nullPointer;
    text = Read(Path("p.rss"));
    EXPECT_NE(text.find("STATE 3  ==> NULL POINTER DEREFERENCE\n"), std::string::npos) << text;
    StoreOps::errorStates.clear();
}

TEST_F(ProfilingReportTest, BranchingFactors) {
    SearchAndReport({}, 0);
    struct Case {
        std::int32_t depth, different, duplicates;
        const char* with;
        const char* without;
    };
    const Case cases[] = {
        {0, 1, 0, "1.000000", "1.000000"},  // only the initial state: the infinite exponent of 1
        {2, 6, 3, "3.000000", "2.449490"},
        {0, 3, 1, "inf", "inf"},            // more states at depth 0: what the C library prints
    };
    for (const Case& c : cases) {
        StoreOps::SetStateCounters(c.different, c.duplicates);
        sarnol_run_state.maxReachedDepth = c.depth;
        WriteProfilingInfo(Path("p.rss"));
        const std::vector<std::string> lines = report_lines_of(Read(Path("p.rss")));
        EXPECT_EQ(LineStartingWith(lines, "Average branching factor (with duplicates)"),
                  std::string("Average branching factor (with duplicates): ") + c.with);
        EXPECT_EQ(LineStartingWith(lines, "Average branching factor (without duplicates)"),
                  std::string("Average branching factor (without duplicates): ") + c.without);
    }
}

TEST_F(ProfilingReportTest, NoPath1WithoutASolvedGoalOrAReport) {
    SearchAndReport({"cond = 99"}, 2);
    EXPECT_FALSE(std::filesystem::exists(Path("path1.txt")));
    // A report that cannot be opened writes no path1.txt either.
    StoreOps::SetStateCounters(1, 0);
    SearchAndReport({"cond = 1"}, 2);
    std::filesystem::remove(Path("path1.txt"));
    WriteProfilingInfo(Path("missing/p.rss"));
    EXPECT_FALSE(std::filesystem::exists(Path("path1.txt")));
    // write_rss_file names the report after the program file.
    write_rss_file();
    EXPECT_TRUE(std::filesystem::exists(Path("p.ovs.rss")));
    EXPECT_TRUE(std::filesystem::exists(Path("path1.txt")));
}

}  // namespace
