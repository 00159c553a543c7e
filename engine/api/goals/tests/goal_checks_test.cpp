// The goal checks on a loaded program: the tables a preparation builds from its goal lines, the
// checks behind the interpreter's stores, hits attached to stored states, the fast goal check and
// the heuristic goal; and a search start whose set-up code solves goals.
#include "goal_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "goal_terms.h"
#include "handler_hooks.h"
#include "interp_reset.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "engine_options.h"
#include "search_exports.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_clock.h"

namespace {

using S = OOVMSourceInfo;
using I = OOVMInterpreter;

// Set-up code: cond = 17, a Train whose count becomes 5 after its constructor ran.
const char kProgram[] =
    "//\n"
    "CLASSBEGIN|Train\nVAR|NORM|MEMBER|count|OOINT\nVAR|NORM|MEMBER|speed|OOFLOAT\n"
    "CONS|NORM|MEMBER|OOVOID||Train||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|FastTrain\nSCLASS|Train\nVAR|NORM|MEMBER|boost|OOINT\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\nVAR|NORM|STATIC|level|OOFLOAT\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||Train::Train||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOLOCAL|OOREF|Train\n"
    "OOCONSTI|17\nOOPUTSTATICI|cond\n"
    "OONEW|Train\nOOSTOREI|t_0\n"
    "OOLOADI|t_0\nOOCALLNONVIRTUAL|Train|OOVOID||Train||OOVOID\n"
    "OOCONSTI|5\nOOLOADI|t_0\nOOPUTI|Train|count\n"
    "OOVMSTARTED\nOORET\nFCTEND\n"
    "END\n";

// The program with a class of more members than the member marker matrix has columns at least.
std::string program_text() {
    std::string wide = "CLASSBEGIN|Wide\n";
    for (int k = 0; k < kMemberMarkerColumns + 5; ++k) wide += "VAR|NORM|MEMBER|m" + std::to_string(k) + "|OOINT\n";
    wide += "CLASSEND\n";
    std::string text = kProgram;
    text.insert(text.find('\n') + 1, wide);
    return text;
}

class GoalChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/goal_checks_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        ASSERT_TRUE(machine_init());
        const std::string path = dir_ + "/p.ovs";
        std::ofstream(path, std::ios::binary) << program_text();
        if (!load_program({path})) {
            std::ifstream in(dir_ + "/anaerrors.txt");
            FAIL() << std::string(std::istreambuf_iterator<char>(in), {});
        }
        install_goal_checks();
        goal_checks_set_multicoverage(false);
        goal_checks_set_fast_goal_check(0);
        goal_checks_set_heuristic_text("");
        goal_hit_counter_reset();
        StoreOps::ResetAll();
    }
    void TearDown() override {
        StoreOps::ResetAll();
        store_goal_checks = StoreGoalChecks{};
        sarnol_options.fastGoalCheck = 0;
        store_goal_hooks = StoreGoalHooks{};
        goal_table_hooks = GoalTableHooks{};
        reset_program();
        engine_working_dir_set("");
        engine_install_dir_set("");
        std::filesystem::remove_all(dir_);
    }

    static void Prepare(const std::vector<std::string>& goals) { StoreOps::PrepareSearch(1009, 1, 1, 1, goals); }
    static std::int32_t& Cond() { return I::memory[S::GetStaticAddress("cond")]; }
    static std::int32_t TrainIndex() { return S::GetClassIndex("Train"); }
    static std::int32_t Member(const std::string& cls, const std::string& member) {
        std::string path;
        return S::ResolveVariableReference(cls, member, 1, path);
    }

    qmxwin::ManualClock clock_;  // the reset's wait takes no time
    qmxwin::ScopedClock scoped_{&clock_};
    std::string dir_;
};

TEST_F(GoalChecksTest, PreparationSkipsBadLinesAndMarksWhatGoalsRead) {
    Prepare({"cond = 17", "", "cnod = 17", "cond = 17", "FastTrain[1]->count > 4", "x >"});
    EXPECT_EQ(open_goal_count(), 3);
    ASSERT_EQ(prepared_goals().size(), 3u);
    EXPECT_EQ(goal_of_text("cond = 17"), prepared_goals()[1]) << "a repeated line keeps the later record";
    EXPECT_TRUE(static_marked(S::GetStaticAddress("cond")));
    EXPECT_FALSE(static_marked(S::GetStaticAddress("level")));
    // The member the base class declares is marked in the base class's row too.
    EXPECT_TRUE(member_marked(S::GetClassIndex("FastTrain"), Member("FastTrain", "count")));
    EXPECT_TRUE(member_marked(TrainIndex(), Member("Train", "count")));
    EXPECT_FALSE(member_marked(TrainIndex(), Member("Train", "speed")));
    EXPECT_TRUE(store_goal_checks.classHasGoals(S::GetClassIndex("FastTrain")));
}

TEST_F(GoalChecksTest, AMemberPastTheUsualMatrixWidthIsMarked) {
    // The member with the highest number.
    std::string last;
    std::int32_t m = -1;
    for (int k = 0; k < kMemberMarkerColumns + 5; ++k) {
        const std::string name = "m" + std::to_string(k);
        if (Member("Wide", name) > m) {
            m = Member("Wide", name);
            last = name;
        }
    }
    ASSERT_GE(m, kMemberMarkerColumns);
    Prepare({"Wide[1]->" + last + " = 1"});
    EXPECT_TRUE(member_marked(S::GetClassIndex("Wide"), m));
    EXPECT_FALSE(member_marked(S::GetClassIndex("Wide"), m - 1));
}

TEST_F(GoalChecksTest, AStaticGoalIsSolvedOnceByEveryLineThatNamesIt) {
    Prepare({"cond = 17", "cond = 17", "cond = 3"});
    const std::int32_t a = S::GetStaticAddress("cond");
    Cond() = 16;
    CheckAllGoals(a);
    EXPECT_EQ(I::solvedGoals.Count(), 0);
    Cond() = 17;
    CheckAllGoals(a);
    EXPECT_EQ(I::solvedGoals.Count(), 2);
    EXPECT_EQ(open_goal_count(), 1);
    CheckAllGoals(a);
    EXPECT_EQ(I::solvedGoals.Count(), 2);
    EXPECT_EQ(open_goal_count(), 1);
    RecordGoalHits(40);
    EXPECT_EQ(prepared_goals()[0]->reachedStates, std::vector<std::int32_t>{40});
    EXPECT_EQ(prepared_goals()[1]->reachedStates, std::vector<std::int32_t>{40});
    EXPECT_EQ(goal_hit_counter(), 2);
    EXPECT_EQ(CoveringStates(), std::set<std::int32_t>{40});
}

TEST_F(GoalChecksTest, MulticoverageRecordsEveryHoldingCheck) {
    goal_checks_set_multicoverage(true);
    Prepare({"cond = 17"});
    Cond() = 17;
    for (std::int32_t state : {7, 8}) {
        CheckAllGoals(S::GetStaticAddress("cond"));
        RecordGoalHits(state);
    }
    EXPECT_EQ(prepared_goals()[0]->reachedStates, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(goal_hit_counter(), 2);
    EXPECT_EQ(I::solvedGoals.Count(), 1);
}

TEST_F(GoalChecksTest, FastGoalCheckFindsTheGoalOfTheStoredValue) {
    goal_checks_set_fast_goal_check(1);
    Prepare({"cond = 7", "cond = 9"});
    EXPECT_EQ(highest_goal_number(), 9);
    Cond() = 7;
    for (std::int32_t v : {-1, 99, 9}) CheckGoalOfValue(v);
    EXPECT_EQ(I::solvedGoals.Count(), 0);
    CheckGoalOfValue(7);
    EXPECT_EQ(I::solvedGoals.Count(), 1);
    EXPECT_EQ(prepared_goals()[0]->solved, 1);
}

// Goals that share their number (the highest integer they name) are each checked on a store of it.
TEST_F(GoalChecksTest, FastGoalCheckFindsEveryGoalOfTheStoredValue) {
    goal_checks_set_fast_goal_check(1);
    Prepare({"cond = 7", "cond + 0 = 7", "cond - 7 = 0"});
    Cond() = 7;
    CheckGoalOfValue(7);
    EXPECT_EQ(I::solvedGoals.Count(), 3);
    for (const StateGoal* g : prepared_goals()) EXPECT_EQ(g->solved, 1) << g->text;
}

TEST_F(GoalChecksTest, TheHeuristicGoalIsLookedUpByEveryPreparation) {
    goal_checks_set_heuristic_text("cond = 17");
    Prepare({"cond = 17", "cond = 3", "cond = 17"});
    EXPECT_EQ(goal_checks_heuristic_goal(), prepared_goals()[2]);
    EXPECT_TRUE(store_goal_hooks.heuristicOn());
    Prepare({"cond = 3"});
    EXPECT_EQ(goal_checks_heuristic_goal(), nullptr);
    EXPECT_FALSE(store_goal_hooks.heuristicOn());
}

TEST_F(GoalChecksTest, ExportsSetTheSwitchesAndReadTheCounters) {
    // Every hit counts once multicoverage is on.
    EXPECT_EQ(setMultiCoverage(), 1);
    Prepare({"cond = 17"});
    Cond() = 17;
    for (std::int32_t state : {7, 8}) {
        CheckAllGoals(S::GetStaticAddress("cond"));
        RecordGoalHits(state);
    }
    EXPECT_EQ(getNumSolvedTestGoals(), 2);

    EXPECT_EQ(setFastGoalCheck(3), 1);
    EXPECT_EQ(sarnol_options.fastGoalCheck, 3);  // kept as given

    // Every number is stored; the store reads those outside 0..3 as "nodups".
    for (std::int32_t mode : {0, 1, 2, 3, 4, -1, 5, 42}) {
        EXPECT_EQ(setCheckPCondType(mode), 1);
        EXPECT_EQ(StoreOps::duplicateCheckMode, mode);
    }
    setCheckPCondType(0);

    StoreOps::dumpErrors = 0;
    EXPECT_EQ(setDumpErrors(), 1);
    EXPECT_EQ(StoreOps::dumpErrors, 1);

    StoreOps::SetStateCounters(5, 7);
    EXPECT_EQ(getNumReachedStates(), 12);
    StoreOps::SetStateCounters(std::numeric_limits<std::int32_t>::max(), 5);
    EXPECT_EQ(getNumReachedStates(), std::numeric_limits<std::int32_t>::max());
    StoreOps::SetStateCounters(0, 0);

    // The other counters and the requests of the driver's timer.
    EXPECT_EQ(getNumTestGoals(), 0);
    sarnol_run_state.maxReachedDepth = 9;
    EXPECT_EQ(getMaxReachedSearchDepth(), 9);
    sarnol_run_state.maxReachedDepth = 0;
    I::microSteps = std::int64_t{1} << 40;
    EXPECT_EQ(getNumReachedMicroStates(), std::numeric_limits<std::int32_t>::max());
    I::microSteps = 0;
    EXPECT_EQ(stopTestGeneration(), 1);
    EXPECT_EQ(sarnol_run_state.stopFlag, 1);
    sarnol_run_state.stopFlag = 0;
}

// The search's start runs the set-up code: its stores trigger the checks, and the hits go to the
// initial state. The program has no thread of its own, so the start ends in a deadlock, which
// lists the initial state as an error state.
TEST_F(GoalChecksTest, SetUpCodeSolvesGoalsOfTheInitialState) {
    Prepare({"cond = 17", "Train[1]->count = 5", "cond < 17.5", "Train[1]->count = 6"});
    const std::int32_t s = StoreOps::ComputeInitialState();
    ASSERT_EQ(Cond(), 17);
    EXPECT_EQ(s, -1);
    ASSERT_EQ(StoreOps::errorStates.size(), 1u);
    const std::int32_t initial = StoreOps::errorStates[0].first;
    EXPECT_EQ(I::solvedGoals.From(0), (std::vector<std::string>{"cond = 17", "cond < 17.5", "Train[1]->count = 5"}));
    EXPECT_EQ(prepared_goals()[0]->reachedStates, std::vector<std::int32_t>{initial});
    EXPECT_EQ(prepared_goals()[1]->reachedStates, std::vector<std::int32_t>{initial});
    EXPECT_TRUE(prepared_goals()[3]->reachedStates.empty());
    EXPECT_EQ(open_goal_count(), 1);
    EXPECT_TRUE(store_goal_checks.classHasGoals(TrainIndex())) << "an open goal keeps the class checked";
}

}  // namespace
