// The instrumentation run on the results of a search made first in the same process: the
// program is written afresh before each run, as the driver's compilation does.
#include "instrumentation_run.h"

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "action_exports.h"
#include "engine_options.h"
#include "interp_reset.h"
#include "search_fixture.h"

namespace {

namespace fs = std::filesystem;

// counter.ovs: a worker calls the observed add(v) for ever, v a choice of 0, 1 or 2; with the
// fault (counter_fault.ovs) the second call dereferences null.
std::string counter_program(bool fault) {
    std::ifstream in(std::string(QMX_TEST_DATA) + (fault ? "/counter_fault.ovs" : "/counter.ovs"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same program with a class it does not declare: the link fails.
std::string broken_program() {
    std::string text = counter_program(false);
    text.insert(text.find("OONEW|Counter"), "OONEW|Missing\nOOPOPI\n");
    return text;
}

// The timing report of a run without replays.
const char kZeroReport[] =
    "Num of instrumentation runs   : 0\n"
    "Overall instrumentation time  : 0.000000\n"
    "Resetting time                : 0.000000\n"
    "Starting State time           : 0.000000\n"
    "Pure code running time        : 0.000000\n"
    "Instrumentation dump time     : 0.000000\n"
    "static and nonvirt fct calls  : 0.000000\n"
    "virtual fct calls             : 0.000000\n"
    "return time (without val)     : 0.000000\n"
    "return time (with val)        : 0.000000\n";

class InstrumentationRun : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        std::filesystem::copy_file(QMX_TEST_DATA "/counter_provided.QMX", Path("Provided.QMX"));
        Write(Path("Required.QMX"), "END\n");
        setInputFile(Path("Provided.QMX").c_str());
        setOutputFile(Path("Required.QMX").c_str());
        setResultFile(Path("TestVectors.QMX").c_str());
        setGoalsFile(Path("Goals.QMX").c_str());
    }
    // A breadth-first search for the goals, with its result dump.
    void Search(const std::string& program, const std::string& goals) {
        UseProgram(program);
        Write(Path("Goals.QMX"), goals + "END\n");
        ASSERT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        ASSERT_EQ(startTestGeneration(), 1);
    }
    // The instrumentation run on a freshly written program.
    void CreateTraces(const std::string& program) {
        UseProgram(program);
        EXPECT_EQ(createTraces(), 1);
    }
    std::vector<std::string> Lines(const std::string& path) const {
        std::vector<std::string> lines;
        std::istringstream in(Read(path));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Trace file name -> its text, for every trace named by the result file and the error list.
    std::map<std::string, std::string> Traces() const {
        std::map<std::string, std::string> traces;
        const std::vector<std::string> result = Lines(Path("TestVectors.QMX"));
        for (std::size_t k = 0; k + 2 < result.size(); k += 3) {
            if (result[k + 2] != "NOT SOLVED") traces[result[k + 2]] = Read(result[k + 2]);
        }
        const std::vector<std::string> errors = Lines(Path("TestVectors.QMX!.err"));
        for (std::size_t k = 0; k + 4 < errors.size(); k += 5) traces[errors[k + 4]] = Read(errors[k + 4]);
        return traces;
    }
};

TEST_F(InstrumentationRun, RewritesTheTracesOfTheSearch) {
    Search(counter_program(true), "count = 1\ncount = 3\n");
    const std::map<std::string, std::string> searched = Traces();
    ASSERT_EQ(searched.size(), 2u);  // count = 1 and the null dereference; count = 3 is out of reach
    // The dump's side reports of the error goal: this run writes only traces (.cst is appended to).
    std::map<std::string, std::string> sideReports;
    for (const auto& [name, text] : searched) {
        EXPECT_NE(text.find("MC|"), std::string::npos) << name << ": " << text;
        fs::remove(name);
        for (const char* ext : {".cse", ".cst"}) sideReports[name + ext] = Read(name + ext);
    }
    ASSERT_NE(sideReports[Lines(Path("TestVectors.QMX!.err"))[4] + ".cst"], "");
    CreateTraces(counter_program(true));
    EXPECT_EQ(Traces(), searched);
    for (const auto& [name, text] : sideReports) EXPECT_EQ(Read(name), text) << name;
    const std::vector<std::string> report = Lines(Path("TestVectors.QMX.ist"));
    ASSERT_EQ(report.size(), 10u);
    EXPECT_EQ(report[0], "Num of instrumentation runs   : 2");
    EXPECT_EQ(report[4].rfind("Pure code running time        : ", 0), 0u);
    EXPECT_TRUE(std::regex_match(report[9], std::regex(R"(return time \(with val\)        : \d+\.\d{6})"))) << report[9];
}

// Goal files written by hand, replayed in the order of the result file: the first replay starts
// the program, every later one starts from its saved starting state.
TEST_F(InstrumentationRun, EachGoalFileIsReplayedFromTheStartingState) {
    const auto call = [](int v) {
        const std::string c = "Counter[1]|Counter[1]|Counter::add(" + std::to_string(v) + ")";
        return "MC|" + c + "\nMR|" + c + "|" + std::to_string(v) + "\n";
    };
    const struct {
        const char* goal;
        const char* goalFile;  // null: no goal file
        std::string trace;     // empty: no trace file
    } cases[] = {
        {"two steps", "0|2\n0|1\nEND\n", call(2) + call(1) + "END\n"},
        {"one step, from the starting state again", "0|1\nEND\n", call(1) + "END\n"},
        {"without END: to the file's end", "0|2\n0|2", call(2) + call(2) + "END\n"},
        {"the lines after END are not replayed", "0|1\nEND\n0|2\n", call(1) + "END\n"},
        {"only END: the starting state, nothing observed yet", "END\n", "END\n"},
        {"no goal file: no replay", nullptr, ""},
    };
    std::string result;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        if (cases[k].goalFile != nullptr) Write(Path("G_" + n + ".txt"), cases[k].goalFile);
        result += cases[k].goal + std::string("\n") + Path("G_" + n + ".txt") + "\n" + Path("T_" + n + ".txt") + "\n";
    }
    Write(Path("TestVectors.QMX"), result + "not solved\nNOT SOLVED\nNOT SOLVED\nEND\n");
    CreateTraces(counter_program(false));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].goal);
        const std::string trace = Path("T_" + std::to_string(k) + ".txt");
        EXPECT_EQ(fs::exists(trace), !cases[k].trace.empty());
        EXPECT_EQ(Read(trace), cases[k].trace);
    }
    EXPECT_EQ(last_instrumentation_totals().runs, 5);
    EXPECT_EQ(Lines(Path("TestVectors.QMX.ist"))[0], "Num of instrumentation runs   : 5");
}

TEST_F(InstrumentationRun, NothingToReplayGivesAReportOfZeros) {
    UseProgram(counter_program(false));
    const struct {
        const char* what;
        const char* result;  // null: no result file
    } cases[] = {
        {"every goal not solved, no error list", "count = 1\nNOT SOLVED\nNOT SOLVED\nEND\n"},
        {"no result file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("TestVectors.QMX"));
        fs::remove(Path("TestVectors.QMX.ist"));
        if (c.result != nullptr) Write(Path("TestVectors.QMX"), c.result);
        CreateTraces(counter_program(false));
        EXPECT_EQ(Read(Path("TestVectors.QMX.ist")), kZeroReport);
    }
}

TEST_F(InstrumentationRun, ABrokenProgramLeavesEveryTraceAsItWas) {
    Search(counter_program(true), "count = 1\ncount = 3\n");
    const std::map<std::string, std::string> searched = Traces();
    ASSERT_EQ(searched.size(), 2u);
    CreateTraces(broken_program());
    EXPECT_EQ(Traces(), searched);
    EXPECT_EQ(Read(Path("TestVectors.QMX.ist")), kZeroReport);
    EXPECT_NE(Read(Path("anaerrors.txt")).find("Missing"), std::string::npos) << Read(Path("anaerrors.txt"));
}

TEST_F(InstrumentationRun, ErrorGoalsOnlyWithErrorGoalsOn) {
    Search(counter_program(true), "count = 1\ncount = 3\n");
    const std::vector<std::string> errors = Lines(Path("TestVectors.QMX!.err"));
    ASSERT_GE(errors.size(), 5u);
    Write(errors[4], "kept\n");
    sarnol_options.dumpErrors = 0;
    CreateTraces(counter_program(true));
    EXPECT_EQ(Read(errors[4]), "kept\n");
    EXPECT_EQ(last_instrumentation_totals().runs, 1);
}

// A dump stopped after the goal files leaves the search's solved goals unwritten; with nobody to
// write them, the preparation's reset waits for its bound and the run goes on.
TEST_F(InstrumentationRun, NoResetWaitsForeverForTheSolvedGoalsWriter) {
    setGoalsResultFile(Path("SGinfo").c_str());
    setStopAfterGDump();
    Search(counter_program(false), "count = 1\n");
    ASSERT_FALSE(fs::exists(Path("T_0.txt")));
    const std::int64_t slept = clock_.slept_ms();
    CreateTraces(counter_program(false));
    EXPECT_GE(clock_.slept_ms() - slept, kResetMaxWaitMs);
    EXPECT_LT(clock_.slept_ms() - slept, 2 * kResetMaxWaitMs);
    EXPECT_TRUE(fs::exists(Path("T_0.txt")));
}

}  // namespace
