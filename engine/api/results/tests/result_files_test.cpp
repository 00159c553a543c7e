// The result file, the goal files and the error-goal list, written from real searches on small
// programs; the path writers that nothing in the engine calls, on the same searches.
#include "result_files.h"
#include "store_ops.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "action_exports.h"
#include "machine_layout.h"
#include "program_setup.h"
#include "read_line.h"
#include "search_dispatch.h"
#include "search_fixture.h"
#include "trace_writer.h"

namespace {

using I = OOVMInterpreter;

// A worker that sets cond to 0 or 2 once and ends: the goals cond = 1 and cond = 3 never hold.
// The set-up writes 5 to start, so that cond = 5 holds in the initial state.
const char kEvenProgram[] =
    "//\n"
    "CLASSBEGIN|Worker\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Worker::run||OOVOID\n"
    "OOCONSTI|2\nOONONDETI\nOOCONSTI|2\nOOMULI\nOOPUTSTATICI|cond\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOCONSTI|5\nOOPUTSTATICI|cond\n"
    "OONEW|Worker\nOOTHREADNEW|Worker|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

// A worker that reads a symbolic x in 0 .. 100 and sets cond to 1 when 3 < x < 5.
const char kSymbolicProgram[] =
    "//\n"
    "CLASSBEGIN|Worker\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\nVAR|NORM|STATIC|x|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Worker::run||OOVOID\n"
    "OOCONSTI|0\nOOCONSTI|100\nOOSYMBOLICIUPDOWNLIMIT\nOOPUTSTATICI|x\n"
    "OOGETSTATICI|x\nOOCONSTI|3\nOOIFGI\nOOJMPZERO|done\n"
    "OOGETSTATICI|x\nOOCONSTI|5\nOOIFLI\nOOJMPZERO|done\n"
    "OOCONSTI|1\nOOPUTSTATICI|cond\n"
    "OOLABEL|done\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|Worker\nOOTHREADNEW|Worker|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

// A worker that chooses 0 (a null dereference, at an instruction with two source lines) or 1 (it
// ends, and with it every thread: a deadlock).
const char kFaultProgram[] =
    "//\n"
    "CLASSBEGIN|Worker\nVAR|NORM|MEMBER|x|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Worker::run||OOVOID\n"
    "OOCONSTI|2\nOONONDETI\nOOJMPZERO|fail\nOORET\n"
    "OOLABEL|fail\nOOSOURCELINE|x = p->x;\nOOSOURCELINE|// p may be null\nOOCONSTI|0\nOOGETI|Worker|x\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|Worker\nOOTHREADNEW|Worker|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

// The set-up itself dereferences null: the start-up run ends in the error.
const char kFaultyStartProgram[] =
    "//\n"
    "CLASSBEGIN|Worker\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOSOURCELINE|start();\nOOCONSTI|0\nOOGETI|Worker|x\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ResultFilesTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        std::filesystem::create_directories(Path("res"));
        sarnol_result_file_set(Path("res/TestVectors.QMX").c_str());
        sarnol_options.goalsFile = Path("goals.txt");
        search_result_writers = SearchResultWriters{};
    }
    // Searches the program breadth first for the goals (one a line).
    void Search(const char* program, const std::string& goals) {
        UseProgram(program);
        Write(Path("goals.txt"), goals);
        ASSERT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        ASSERT_EQ(startTestGeneration(), 1);
    }
    std::string Res(const std::string& name) const { return Path("res/" + name); }
};

TEST_F(ResultFilesTest, ResultFileAndGoalFiles) {
    struct Case {
        const char* what;
        const char* program;
        const char* goals;
        bool multiCoverage;
        const char* result;  // "D/" stands for the result folder
        std::map<std::string, std::string> goalFiles;
    };
    const Case cases[] = {
        {"only the second of three goals solved", kEvenProgram, "cond = 1\ncond = 2\ncond = 3\n", false,
         "cond = 1\nNOT SOLVED\nNOT SOLVED\ncond = 2\nD/G_1.txt\nD/T_1.txt\ncond = 3\nNOT SOLVED\nNOT SOLVED\nEND\n",
         {{"G_1.txt", "0|1\nEND\n"}}},
        {"no goals", kEvenProgram, "", false, "END\n", {}},
        {"solved in the initial state", kEvenProgram, "cond = 5\n", false, "cond = 5\nD/G_0.txt\nD/T_0.txt\nEND\n",
         {{"G_0.txt", "END\n"}}},
        // cond = 2 is first reached through the state where cond = 1 first held: that goal is
        // listed again with trace 1, once.
        {"multi-coverage", kCounterProgram, "cond = 1\ncond = 2\n", true,
         "cond = 1\nD/G_0.txt\nD/T_0.txt\ncond = 2\nD/G_1.txt\nD/T_1.txt\ncond = 1\nD/G_1.txt\nD/T_1.txt\nEND\n",
         {{"G_0.txt", "0|1\nEND\n"}, {"G_1.txt", "0|1\n0|1\nEND\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sarnol_options.multiCoverage = c.multiCoverage ? 1 : 0;
        for (const auto& [name, text] : c.goalFiles) std::filesystem::remove(Res(name));
        Search(c.program, c.goals);
        WriteResults();
        std::string expected = c.result;
        for (std::size_t at = 0; (at = expected.find("D/", at)) != std::string::npos;) {
            expected.replace(at, 2, Res(""));
            at += Res("").size();
        }
        EXPECT_EQ(Read(Res("TestVectors.QMX")), expected);
        for (const auto& [name, text] : c.goalFiles) EXPECT_EQ(Read(Res(name)), text) << name;
    }
}

// A goal that does not compile stays in the result file, not solved, and one line on standard
// error names it with its line in the goals file; it holds no search open.
TEST_F(ResultFilesTest, AGoalThatDoesNotCompileStandsAsNotSolved) {
    testing::internal::CaptureStderr();
    Search(kEvenProgram, "cond = 2\ncond = = 3\n");
    const std::string errors = testing::internal::GetCapturedStderr();
    WriteResults();
    EXPECT_EQ(Read(Res("TestVectors.QMX")), "cond = 2\n" + Res("G_0.txt") + "\n" + Res("T_0.txt") +
                                                "\ncond = = 3\nNOT SOLVED\nNOT SOLVED\nEND\n");
    EXPECT_NE(errors.find(Path("goals.txt") + "(2): goal <cond = = 3> cannot be checked"), std::string::npos) << errors;
    EXPECT_EQ(open_goal_count(), 0);
}

// The path to a symbolic goal, replayed from its goal file as the result dump does, gives the
// input the value that the path needs, and the trace is written.
TEST_F(ResultFilesTest, TraceOfAReplayedGoal) {
    Search(kSymbolicProgram, "cond = 1\n");
    WriteResults();
    const std::vector<std::string> result = Lines(Read(Res("TestVectors.QMX")));
    ASSERT_EQ(result.size(), 4u);
    ASSERT_EQ(result[1], Res("G_0.txt"));
    StoreOps::ResetAll();
    StoreOps::StartTraceRun();
    for (const std::string& line : Lines(Read(result[1]))) {
        if (line == "END") break;
        StoreOps::StepThread(std::stoi(line), std::stoi(line.substr(line.find('|') + 1)));
    }
    ASSERT_EQ(I::symbolicInputs.size(), 1u);
    const std::string name = symlib_object_name_get_NC(I::symbolicInputs[0]);
    EXPECT_EQ(ConcretiseSymbolicInputs().at(name), "4");
    I::traceSteps.push_back("MC|Worker[1]|Worker[1]|run(" + name + ")");
    WriteTrace(result[2]);
    EXPECT_EQ(Read(result[2]), "MC|Worker[1]|Worker[1]|run(4)\nEND\n");
}

TEST_F(ResultFilesTest, GoalFileWalkAndTraceNumbers) {
    Search(kCounterProgram, "cond = 3\n");
    const std::int32_t goal = goal_of_text("cond = 3")->reachedStates.front();
    std::vector<std::int32_t> path;
    for (std::int32_t s = goal; StoreOps::StateRecord(s)->parent >= 0; s = StoreOps::StateRecord(s)->parent) path.push_back(s);
    ASSERT_EQ(path.size(), 3u);

    // Trace numbers are recorded only with multi-coverage and a number other than -1.
    const std::string file = Path("g.txt");
    for (const auto& [multi, number, recorded] : {std::tuple{0, 4, false}, {1, -1, false}, {1, 4, true}}) {
        sarnol_options.multiCoverage = static_cast<std::uint8_t>(multi);
        WriteGoalPath(file, goal, number);
        EXPECT_EQ(Read(file), "0|1\n0|1\n0|1\nEND\n");
        for (std::int32_t s : path) {
            EXPECT_EQ(state_trace_numbers(s).count(4), recorded ? 1u : 0u) << multi << " " << number;
        }
    }
    // A file that cannot be opened changes no set.
    WriteGoalPath(Path("absent/g.txt"), goal, 9);
    EXPECT_EQ(state_trace_numbers(goal).count(9), 0u);
    // The initial state has no set.
    EXPECT_TRUE(state_trace_numbers(StoreOps::StateRecord(path.back())->parent).empty());

    // The walk ends at a parent below 0 whatever its value (a released record).
    const OOVMStateRecord saved = *StoreOps::StateRecord(path[1]);
    state_store_set_parent_and_step(path[1], -2, saved.step);
    WriteGoalPath(file, goal, -1);
    state_store_set_parent_and_step(path[1], saved.parent, saved.step);
    EXPECT_EQ(Read(file), "0|1\nEND\n");
}

TEST_F(ResultFilesTest, PathWritersThatNothingCalls) {
    Search(kEvenProgram, "cond = 9\n");
    // The initial state and its two successors (choice 0: cond 0, choice 1: cond 2), both ends.
    std::int32_t initial = -1;
    std::vector<std::int32_t> leaves;
    for (std::int32_t s = 0; s < state_table_size(); ++s) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (r == nullptr) continue;
        if (r->parent == -1) initial = s;
    }
    for (std::int32_t s = 0; s < state_table_size(); ++s) {
        if (StoreOps::StateRecord(s) != nullptr && StoreOps::StateRecord(s)->parent == initial) leaves.push_back(s);
    }
    ASSERT_EQ(leaves.size(), 2u);

    {
        SCOPED_TRACE("all paths: one line per leaf, the prefix alone below a leaf");
        std::FILE* f = std::fopen(Path("all.txt").c_str(), "w");
        WriteAllPaths(f, "S", initial);
        WriteAllPaths(f, "leaf", leaves[0]);
        std::fclose(f);
        std::string expected;
        for (std::int32_t s : leaves) {
            expected += "S -> (T: 0," + std::to_string(StoreOps::StateRecord(s)->step) + ") " + std::to_string(s) + "\n";
        }
        EXPECT_EQ(Read(Path("all.txt")), expected + "leaf\n");
    }
    {
        SCOPED_TRACE("pending step: thread 0 and value 0 appended; a step -2 and a pending -2 give no line");
        const std::int32_t leaf = leaves[1];
        WritePathWithPendingStep(Path("p.txt"), leaf);
        EXPECT_EQ(Read(Path("p.txt")), "0|" + std::to_string(StoreOps::StateRecord(leaf)->step) + "\n0|0\nEND\n");
        const OOVMStateRecord saved = *StoreOps::StateRecord(leaf);
        state_store_set_parent_and_step(leaf, saved.parent, -2);
        pending_final_step.value = -2;
        WritePathWithPendingStep(Path("p.txt"), leaf);
        state_store_set_parent_and_step(leaf, saved.parent, saved.step);
        pending_final_step = PendingFinalStep{};
        EXPECT_EQ(Read(Path("p.txt")), "END\n");
    }
    {
        SCOPED_TRACE("path expressions: a concrete program has none");
        WritePathExpressions(Path("e.txt"), leaves[0]);
        EXPECT_EQ(Read(Path("e.txt")), "");
    }
}

TEST_F(ResultFilesTest, ReleaseAndClearStateRecord) {
    Search(kCounterProgram, "cond = 1\n");
    SmiExpr* a = smi_expr_parse("x + 1 > y * 2", 2, nullptr);
    SmiExpr* registered = smi_expr_parse("z < 3", 2, nullptr);
    I::PathConditionSet().insert(registered);
    std::int32_t words[3] = {1, 2, 3};
    FlagChange change{7, a, registered};
    std::int32_t events[3] = {2, 1, 100};
    for (bool release : {true, false}) {
        OOVMStateRecord r;
        r.parent = 3;
        r.changeCount = 1;
        r.changes = words;
        r.flagChangeCount = 1;
        r.flagChanges = &change;
        r.objectEvents = events;
        r.step = 1;
        r.thread = 2;
        r.pathCondition = registered;
        std::set<SmiExpr*> gathered;
        if (release) {
            ReleaseStateRecord(r, gathered);
            // The comparison, the sum and the product: no registered condition, identifier or constant.
            EXPECT_EQ(gathered, (std::set<SmiExpr*>{a, a->left, a->right}));
        } else {
            ClearStateRecord(r);
        }
        EXPECT_EQ(r.parent, -2);
        EXPECT_EQ(r.changeCount, 0);
        EXPECT_EQ(r.changes, nullptr);
        EXPECT_EQ(r.flagChanges, nullptr);
        EXPECT_EQ(r.objectEvents, nullptr);
        EXPECT_EQ(r.step, 0);
        EXPECT_EQ(r.thread, 0);
    }
    I::PathConditionSet().erase(registered);
    smi_expr_free(registered);
    smi_expr_free(a);
}

TEST_F(ResultFilesTest, ErrorGoals) {
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::vector<std::string>> records;  // kind, goal file, trace file, goal file text
    };
    const Case cases[] = {
        {"a null dereference before a deadlock", kFaultProgram,
         {{"NPE", "G_NP_0.txt", "T_NP_0.txt", "0|0\nEND\n"}, {"DLE", "G_DL_1.txt", "T_DL_1.txt", "0|1\nEND\n"}}},
        {"no error", kCounterProgram, {}},
        {"an error in the initial state", kFaultyStartProgram, {{"NPE", "G_NP_0.txt", "T_NP_0.txt", "END\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Search(c.program, "cond = 2\n");
        WriteErrorGoals();
        const std::string list = Read(Res("TestVectors.QMX!.err"));
        const std::vector<std::string> lines = Lines(list);
        ASSERT_EQ(lines.size(), c.records.size() * 5 + 1) << list;
        EXPECT_EQ(lines.back(), "END");
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const std::vector<std::string>& r = c.records[i];
            EXPECT_EQ(lines[i * 5], r[0]);
            EXPECT_EQ(lines[i * 5 + 1], std::to_string(StoreOps::errorPcs[i]));
            EXPECT_EQ(lines[i * 5 + 3], Res(r[1]));
            EXPECT_EQ(lines[i * 5 + 4], Res(r[2]));
            // The goal file is read back by the name the record gives.
            EXPECT_EQ(Read(lines[i * 5 + 3]), r[3]);
            EXPECT_FALSE(std::filesystem::exists(Res(r[2]))) << "trace files are the dump's";
        }
        WriteErrorGoals();
        EXPECT_EQ(Read(Res("TestVectors.QMX!.err")), list) << "written twice, the same";
    }
    // The null dereference's instruction has two source lines: they stand on one line.
    Search(kFaultProgram, "cond = 2\n");
    WriteErrorGoals();
    const std::string source = Lines(Read(Res("TestVectors.QMX!.err")))[2];
    EXPECT_NE(source.find("x = p->x;"), std::string::npos) << source;
    EXPECT_NE(source.find("// p may be null"), std::string::npos) << source;
    EXPECT_NE(std::string(source_line_of_pc(StoreOps::errorPcs[0])).find('\n'), std::string::npos);

    // A source text longer than the line reader's piece would come back as two lines and shift
    // the record: it is cut to one piece, and the list reads back as one record.
    std::string program = kFaultProgram;
    program.replace(program.find("x = p->x;"), 9, "x = p->x; // " + std::string(12000, 'c'));
    Search(program.c_str(), "cond = 2\n");
    WriteErrorGoals();
    std::FILE* f = std::fopen(Res("TestVectors.QMX!.err").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> read;
    for (std::string line = read_line(f); line != "END"; line = read_line(f)) read.push_back(line);
    std::fclose(f);
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[0], "NPE");
    EXPECT_NE(read[2].find("x = p->x; // ccc"), std::string::npos);
    EXPECT_EQ(read[2].size(), kReadLineMaxChars - 1);
    EXPECT_EQ(read[3], Res("G_NP_0.txt"));
    EXPECT_EQ(read[5], "DLE");
}

TEST_F(ResultFilesTest, ErrorKinds) {
    const std::pair<std::int32_t*, const char*> kinds[] = {
        {&OOVMDEADLOCKERROR, "DLE/DL"},   {&OOVMNULLPOINTERERROR, "NPE/NP"},   {&OOVMLIVELOCKERROR, "LLE/LL"},
        {&OOVMDIVIDEBYZEROERROR, "DZE/DZ"}, {&OOVMARRAYBOUNDSERROR, "ABE/AB"}, {&OOVMASSERTIONVIOLATIONERROR, "AVE/AV"},
        {&OOVMSYMCONSTRAINTERROR, "CSE/CS"}, {&OOVMTYPECASTERROR, "UNE/UN"},
    };
    const auto kind = [](std::int32_t code) {
        const ErrorKind k = classify_error(code);
        return std::string(k.line) + "/" + k.prefix;
    };
    for (const auto& [code, expected] : kinds) EXPECT_EQ(kind(*code), expected) << *code;
    EXPECT_EQ(kind(-12345), "UNE/UN");
    // The first kind in order whose configured code equals the code wins.
    const std::int32_t livelock = OOVMLIVELOCKERROR;
    OOVMLIVELOCKERROR = OOVMNULLPOINTERERROR;
    EXPECT_EQ(kind(OOVMNULLPOINTERERROR), "NPE/NP");
    OOVMLIVELOCKERROR = livelock;
    EXPECT_EQ(error_goal_file_name(classify_error(OOVMNULLPOINTERERROR), 2), Res("G_NP_2.txt"));
    EXPECT_EQ(error_trace_file_name(classify_error(OOVMNULLPOINTERERROR), 2), Res("T_NP_2.txt"));
    EXPECT_EQ(error_goal_list_name(), Res("TestVectors.QMX!.err"));
}

TEST_F(ResultFilesTest, NothingIsWrittenWithoutAResultFileName) {
    Search(kFaultProgram, "cond = 2\n");
    sarnol_result_file_set(nullptr);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
    WriteResults();
    WriteErrorGoals();
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(Path("res")));
    EXPECT_FALSE(std::filesystem::exists(Path("!.err")));
    EXPECT_FALSE(std::filesystem::exists(Path("G_NP_0.txt")));
    // Nor is a list of error goals read from the current folder.
    EXPECT_EQ(error_goal_list_name(), "");
}

}  // namespace
