// Tests of the full reset (with its wait for the solved-goals writer), the starting-state copy,
// the initial state of a search, the post-step of choice points and the utility operations.
#include "handler_ops.h"
#include "interp_reset.h"
#include "store_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine_errors.h"
#include "interp_test_support.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "random_solve.h"
#include "state_store.h"
#include "sym_test_support.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;

constexpr std::int32_t kHeap = TestMachine::kHeapStart;

/* ---- Full reset ---- */

// A clock on which the driver's writer runs while the reset sleeps (when `writer` is set).
class WriterClock : public qmxwin::ManualClock {
public:
    bool writer = false;
    void sleep_ms(std::int64_t ms) override {
        ManualClock::sleep_ms(ms);
        if (writer) write_solved_goals();
    }
};

class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/interp_reset_XXXXXX";
        dir_ = mkdtemp(pattern);
        sarnol_goals_result_file_set((dir_ + "/goals.txt").c_str());
        I::solvedGoals.Clear();
    }
    void TearDown() override {
        sarnol_goals_result_file_set(nullptr);
        I::solvedGoals.Clear();
        std::filesystem::remove_all(dir_);
    }
    // Solves n more goals (texts only, as the goal checks record them).
    static void Solve(int n) {
        for (int k = 0; k < n; ++k) I::solvedGoals.Add("goal " + std::to_string(I::solvedGoals.Count()));
    }

    TestMachine m_;
    std::string dir_;
};

TEST_F(ResetTest, TheWaitForTheSolvedGoalsWriterAlwaysEnds) {
    // Bring the written count to the solved count first: 2 goals written.
    Solve(2);
    write_solved_goals();
    const std::int32_t written = goals_written();
    struct Case {
        const char* what;
        int solveMore;      // goals solved since the last write
        bool writer;        // the driver's timer writes meanwhile
        bool file;          // a goals-result file is set
        std::int64_t waited;
    };
    const Case cases[] = {
        {"all written", 0, false, true, kResetMinWaitMs},
        {"the writer catches up", 3, true, true, kResetMinWaitMs},
        {"no goals-result file", 3, false, false, kResetMinWaitMs},
        {"no writer: time-out", 3, false, true, kResetMaxWaitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        I::solvedGoals.Clear();
        Solve(goals_written() - written + 2 + c.solveMore);
        if (!c.file) sarnol_goals_result_file_set(nullptr);
        WriterClock clock;
        clock.writer = c.writer;
        const qmxwin::ScopedClock scoped(&clock);
        StoreOps::ResetAll();
        EXPECT_EQ(clock.slept_ms(), c.waited);
        EXPECT_EQ(I::solvedGoals.Count(), 0);
        sarnol_goals_result_file_set((dir_ + "/goals.txt").c_str());
    }
    // The written count restarts with the solved goals: a run that solves fewer goals than the
    // one before has them written, appended to the file.
    EXPECT_EQ(goals_written(), 0);
    const auto lines = [&] {
        std::ifstream in(dir_ + "/goals.txt");
        return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
    };
    const auto before = lines();
    Solve(1);
    write_solved_goals();
    EXPECT_EQ(lines(), before + 1);
    qmxwin::ManualClock clock;
    const qmxwin::ScopedClock scoped(&clock);
    StoreOps::ResetAll();
    EXPECT_EQ(clock.slept_ms(), kResetMinWaitMs);
}

TEST_F(ResetTest, ResetLeavesFreshMemoryThreadSlotsAndNoStore) {
    qmxwin::ManualClock clock;
    const qmxwin::ScopedClock scoped(&clock);
    StoreOps::InitStateStore(101);
    I::memory[kHeap + 3] = 9;
    I::vmStarted = 1;
    I::searching = 1;
    // What the last run recorded for its traces and the debugger.
    I::callRecordStacks.resize(3);
    I::callRecordStacks[2].emplace_back();
    I::createdThreads = {1, 2};
    I::heapObjectRecords.emplace_back();
    I::traceSteps = {"MC|A[1]|B[1]|B::f()"};
    I::symbolicInputs = {reinterpret_cast<symlib_object*>(&clock)};
    I::generatedIntVariableCount = 4;
    // Profiling totals of the last run.
    I::runToNextChoiceTicks = 5;
    StoreOps::successorGenerationTicks = 6;
    I::symbolicProfile.solvedConstraints = 3;
    I::symbolicProfile.constraintSolvingTicks = 7;
    random_solve_totals.tries = 2;
    random_solve_totals.ticks = 9;
    StoreOps::ResetAll();
    EXPECT_EQ(I::runToNextChoiceTicks, 0);
    EXPECT_EQ(StoreOps::successorGenerationTicks, 0);
    EXPECT_EQ(I::symbolicProfile.solvedConstraints, 0);
    EXPECT_EQ(I::symbolicProfile.constraintSolvingTicks, 0);
    EXPECT_EQ(random_solve_totals.tries, 0);
    EXPECT_EQ(random_solve_totals.ticks, 0);
    EXPECT_TRUE(I::callRecordStacks[2].empty());
    EXPECT_TRUE(I::createdThreads.empty());
    EXPECT_TRUE(I::heapObjectRecords.empty());
    EXPECT_TRUE(I::traceSteps.empty());
    EXPECT_TRUE(I::symbolicInputs.empty());
    EXPECT_EQ(I::generatedIntVariableCount, 0);
    EXPECT_EQ(I::memory[kHeap + 3], 0);
    EXPECT_EQ(I::vmStarted, 0);
    EXPECT_EQ(I::searching, 0);
    EXPECT_EQ(I::forceThreadSwitch, 1);
    EXPECT_EQ(StoreOps::StateRecord(0), nullptr);
    EXPECT_EQ(I::heapTop, OOVMHEAPSTART + 1);
    for (std::int32_t t = 0; t < 3; ++t) {
        const std::int32_t start = I::ThreadWord(t, OOVMSTACKSTARTOFFSET);
        EXPECT_EQ(start, TestMachine::kStackStart + t * TestMachine::kStackSize);
        EXPECT_EQ(I::ThreadWord(t, OOVMSTACKPOINTEROFFSET), start);
        EXPECT_EQ(I::ThreadWord(t, OOVMFRAMEPOINTEROFFSET), start);
        EXPECT_EQ(I::ThreadWord(t, OOVMTHREADSTATUSOFFSET), ThreadStatus::UNUSED);
    }
}

/* ---- Starting state and initial state ---- */

TEST(StartingStateTest, RestoringTwiceGivesTheSameMachineAndAFreshPathCondition) {
    TestMachine m;
    I::CreateRunTables({false, true}, 0);
    I::memory[kHeap] = 4;
    I::classInstances[1][0] = 1;
    I::classInstances[1][1] = kHeap;
    // pathCondition = AND(1, NOT(0)): one condition of each kind.
    SmiExpr* negated = smi_expr_new_node(SMI_EXPR_NOT);
    smi_expr_left_set(negated, smi_expr_new_node(SMI_EXPR_INTEGER));
    I::pathCondition = smi_expr_new_binary(SMI_EXPR_AND, smi_expr_new_node(SMI_EXPR_INTEGER), negated);
    SmiExpr* saved = I::pathCondition;
    // The trace state of the first trace's start.
    int input = 0;
    I::createdThreads = {1};
    I::traceSteps = {"MC|A[1]|B[1]|B::f()"};
    I::symbolicInputs = {reinterpret_cast<symlib_object*>(&input)};
    I::objectTexts = {{kHeap, "ev(1)"}};
    I::heapTop = kHeap + 1;  // the words in use: a run writes no higher
    StoreOps::SaveStartingState();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        I::memory[kHeap] = 99;
        I::memory[kHeap + 1] = 98;
        I::classInstances[1][0] = 0;
        // What a later trace adds and drops.
        I::createdThreads.push_back(2);
        I::traceSteps.clear();
        I::symbolicInputs.push_back(nullptr);
        I::objectTexts = {{kHeap + 8, "ev(2)"}};
        StoreOps::RestoreStartingState();
        EXPECT_EQ(I::memory[kHeap], 4);
        EXPECT_EQ(I::memory[kHeap + 1], 0);
        EXPECT_EQ(I::classInstances[1][0], 1);
        EXPECT_EQ(I::createdThreads, std::vector<std::int32_t>{1});
        EXPECT_EQ(I::traceSteps, std::vector<std::string>{"MC|A[1]|B[1]|B::f()"});
        EXPECT_EQ(I::symbolicInputs, std::vector<symlib_object*>{reinterpret_cast<symlib_object*>(&input)});
        EXPECT_EQ(I::objectTexts, (std::unordered_map<std::int32_t, std::string>{{kHeap, "ev(1)"}}));
        ASSERT_NE(I::pathCondition, nullptr);
        EXPECT_NE(I::pathCondition, saved);
        EXPECT_EQ(smi_expr_is_equal(I::pathCondition, saved), 1);
        EXPECT_EQ(AddressMap::Size(), 0);
        EXPECT_EQ(I::positiveConditions.Count(), 1);
        EXPECT_EQ(I::negativeConditions.Count(), 1);
    }
    I::ResetSymbolicVariables();
    I::createdThreads.clear();
    I::traceSteps.clear();
    I::symbolicInputs.clear();
    I::objectTexts.clear();
    smi_expr_free(saved);
}

TEST(StartingStateTest, RestoreTakesBackWhatARunAllocatedOrPushedOnANewThread) {
    TestMachine m;
    I::CreateRunTables({false, true}, 0);
    const std::int32_t top = I::heapTop;
    const std::int32_t threads = I::memory[OOVMTHREADCOUNTPOS];
    StoreOps::SaveStartingState();
    // A run makes a thread, which pushes a word on its stack.
    I::memory[OOVMTHREADCOUNTPOS] = threads + 1;
    const std::int32_t pushed = OOVMSTACKSTART + threads * OOVMMAXTHREADSTACKSIZE + 3;
    I::memory[pushed] = 17;
    // A run allocates a block of 50 words far beyond the saved top and fills it.
    I::heapTop = top + 1000;
    for (std::int32_t a = I::heapTop - 50; a <= I::heapTop; ++a) {
        I::memory[a] = a;
        I::arrayDescriptors[a] = 1;
        I::blockWordNumber[static_cast<std::size_t>(a)] = a - (I::heapTop - 50) + 1;
    }
    const std::int32_t last = I::heapTop;
    StoreOps::RestoreStartingState();
    EXPECT_EQ(I::heapTop, top);
    EXPECT_EQ(I::memory[last], 0);
    EXPECT_EQ(I::arrayDescriptors[last], 0);
    EXPECT_EQ(I::blockWordNumber[static_cast<std::size_t>(last)], 0);
    EXPECT_EQ(I::memory[last - 50], 0);
    EXPECT_EQ(I::memory[OOVMTHREADCOUNTPOS], threads);
    EXPECT_EQ(I::memory[pushed], 0);
}

// A wild write that no allocation or thread accounts for (above the heap top, into the stack of a
// thread that was never made) does not outlive the restore: the next replay starts from exactly
// the saved words.
TEST(StartingStateTest, RestoreTakesBackWildWrites) {
    TestMachine m;
    I::CreateRunTables({false, true}, 0);
    const std::int32_t threads = I::memory[OOVMTHREADCOUNTPOS];
    StoreOps::SaveStartingState();
    const std::vector<std::int32_t> saved(I::memory, I::memory + I::memorySize);
    const std::int32_t aboveTop = I::heapTop + 100;
    const std::int32_t unusedStack = OOVMSTACKSTART + (threads + 1) * OOVMMAXTHREADSTACKSIZE + 7;
    ASSERT_LT(aboveTop, I::memorySize);
    ASSERT_LT(unusedStack, OOVMHEAPSTART);
    for (const std::int32_t a : {aboveTop, unusedStack}) {
        I::memory[a] = 41;
        I::arrayDescriptors[a] = 3;
        I::flags[a] = I::pathCondition;
    }
    StoreOps::RestoreStartingState();
    for (const std::int32_t a : {aboveTop, unusedStack}) {
        EXPECT_EQ(I::memory[a], 0) << a;
        EXPECT_EQ(I::arrayDescriptors[a], 0) << a;
        EXPECT_EQ(I::flags[a], nullptr) << a;
    }
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), I::memory));
}

// A raw block of a size first used after the save lies above the saved heap top: after the
// restore the same request must take fresh words again, not the forgotten block that the next
// allocation would overlap.
TEST(StartingStateTest, ABlockSizeFirstUsedAfterTheSaveIsForgottenByTheRestore) {
    TestMachine m;
    I::CreateRunTables({false, true}, 0);
    const std::int32_t top = I::heapTop;
    StoreOps::SaveStartingState();
    const std::int32_t first = HandlerOps::AllocBlock(5);
    ASSERT_EQ(first, top + 1);
    I::memory[first - 1] = 5;  // the header word of a block in use
    StoreOps::RestoreStartingState();
    const std::int32_t again = HandlerOps::AllocBlock(5);
    I::memory[again - 1] = 5;
    EXPECT_EQ(again, top + 1);
    EXPECT_EQ(I::heapTop, top + 6);
    EXPECT_GT(HandlerOps::AllocBlock(3), again + 5);
    I::ReleaseRunTables();
}

TEST(TraceRunTest, ATraceRunStartsWithoutTheLastRunsInputsObjectTextsAndKnownValues) {
    TestMachine m;
    m.Add(OOVMSTARTED);  // thread 0
    m.Add(OONOP);        // thread 1
    m.StartThread(1, 1);
    m.StartThread(0, 0);
    m.Load();
    I::symtab = symlib_symtab_read(QMX_INSTALL_DATA "/symtab");
    ASSERT_NE(I::symtab, nullptr);
    int input = 0;
    I::objectTexts = {{kHeap, "ev(1)"}};
    I::symbolicInputs = {reinterpret_cast<symlib_object*>(&input)};
    I::knownValues = {{"I1", 5}};
    StoreOps::StartTraceRun();
    EXPECT_EQ(I::traceRun, 1);
    EXPECT_TRUE(I::objectTexts.empty());
    EXPECT_TRUE(I::symbolicInputs.empty());
    EXPECT_TRUE(I::knownValues.empty());
    // The run's path condition stays in the path-condition set, as the interpreter keeps it.
    I::pathCondition = nullptr;
    symlib_symtab_free(I::symtab);
    I::symtab = nullptr;
}

TEST(InitialStateTest, ComputedOnceThePlatformStandsAtItsFirstChoice) {
    TestMachine m;
    m.Add(OOVMSTARTED);  // thread 0
    m.Add(OONOP);        // thread 1
    m.StartThread(1, 1);
    m.StartThread(0, 0);
    StoreOps::InitStateStore(101);
    StoreOps::SetStateCounters(5, 7);
    m.Load();
    const std::int32_t s = StoreOps::ComputeInitialState();
    ASSERT_GE(s, 0);
    EXPECT_EQ(I::searching, 1);
    EXPECT_EQ(StoreOps::NumNewStates(), 1);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 0);
    EXPECT_EQ(StoreOps::StateRecord(s)->parent, -1);
    EXPECT_EQ(AddressMap::Size(), 0);
    StoreOps::FreeStateStore();
}

TEST(InitialStateTest, AStartUpErrorIsListedAndGivesNoState) {
    TestMachine m;
    m.Add(OOTHROW);
    StoreOps::InitStateStore(101);
    StoreOps::errorStates.clear();
    m.Load();
    EXPECT_EQ(StoreOps::ComputeInitialState(), -1);
    ASSERT_EQ(StoreOps::errorStates.size(), 1u);
    EXPECT_EQ(StoreOps::errorStates[0].second, OOVMASSERTIONVIOLATIONERROR);
    EXPECT_NE(StoreOps::StateRecord(StoreOps::errorStates[0].first), nullptr);
    StoreOps::errorStates.clear();
    StoreOps::errorPcs.clear();
    StoreOps::FreeStateStore();
}

/* ---- Post-step ---- */

TEST(PostStepTest, ChoicesAndConcreteConditions) {
    struct Case {
        const char* what;
        std::int32_t opcode;
        std::vector<std::int32_t> stack;  // bottom first
        std::int32_t outcome;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        {"OONONDETI writes the alternative in place of the count", OONONDETI, {3}, 2, {2}},
        {"OONONDETBOOL pushes the choice", OONONDETBOOL, {}, 1, {1}},
        {"a test keeps its word: the outcome", OOIFI, {5}, 1, {1}},
        {"a comparison leaves the outcome one word lower", OOIFLI, {1, 2}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine m;
        for (std::int32_t v : c.stack) m.Push(v);
        const std::int32_t bottom = I::sp - static_cast<std::int32_t>(c.stack.size());
        I::trackStackWrites = 1;
        I::trackThreadRegisters = 1;
        OOVMInstruction in;
        in.opcode = c.opcode;
        StoreOps::PostStep(in, c.outcome);
        ASSERT_EQ(I::sp - bottom, static_cast<std::int32_t>(c.after.size()));
        for (std::size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(I::memory[bottom + 1 + static_cast<std::int32_t>(k)], c.after[k]);
        EXPECT_EQ(I::pc, 1);
        EXPECT_EQ(TestMachine::PcSlot(), 1);
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        EXPECT_TRUE(TestMachine::Announced(I::sp));
        EXPECT_EQ(I::memory[I::sp + 1], 0);
    }
}

TEST(PostStepTest, OtherOpcodesAreIgnored) {
    TestMachine m;
    m.Push(3);
    OOVMInstruction in;
    in.opcode = OOADDI;
    StoreOps::PostStep(in, 1);
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(TestMachine::Top(), 3);
}

/* ---- Post-step of symbolic conditions ---- */

class SymbolicPostStepTest : public SymbolicFixture {
protected:
    // Pushes a word whose value is the symbolic expression e.
    void PushSymbolic(SmiExpr* e) {
        m_.Push(1);
        I::flags[I::sp] = e;
    }
    static void Post(std::int32_t opcode, std::int32_t outcome) {
        OOVMInstruction in;
        in.opcode = opcode;
        StoreOps::PostStep(in, outcome);
    }
    TestMachine m_;
};

TEST_F(SymbolicPostStepTest, AFalseComparisonConjoinsItsNegationAndLeavesConcreteWords) {
    SmiExpr* x = I::NewSymbolicInt(-100, 100);
    ASSERT_NE(x, nullptr);
    PushSymbolic(x);
    m_.Push(5);
    const std::int32_t bottom = I::sp - 2;
    I::trackStackWrites = 1;
    Post(OOIFLI, 0);
    EXPECT_EQ(I::sp, bottom + 1);
    EXPECT_EQ(I::memory[bottom + 1], 0);
    EXPECT_EQ(I::memory[bottom + 2], 0);
    EXPECT_EQ(TestMachine::SpSlot(), I::sp);
    for (std::int32_t a : {bottom + 1, bottom + 2}) {
        EXPECT_EQ(I::flags[a], nullptr);
        EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(a)));
    }
    const SmiExpr* last = smi_expr_right_get(I::pathCondition);
    ASSERT_EQ(smi_expr_type_get(last), SMI_EXPR_NOT);
    const SmiExpr* c = smi_expr_left_get(last);
    EXPECT_EQ(Text(c), Name(x) + " < 5");
    EXPECT_EQ(smi_expr_left_get(c), x);
    EXPECT_TRUE(I::negativeConditions.Contains(c));
    EXPECT_TRUE(I::stepNegativeConditions.Contains(c));
    EXPECT_FALSE(I::positiveConditions.Contains(c));
    EXPECT_TRUE(I::conditionIdentifiers.Contains(x));
}

TEST_F(SymbolicPostStepTest, ATrueTestSharesItsConditionNodeAcrossPaths) {
    SmiExpr* x = I::NewSymbolicInt(-100, 100);
    ASSERT_NE(x, nullptr);
    std::vector<const SmiExpr*> conditions;
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path);
        NewPath();
        I::pc = 0;
        PushSymbolic(x);
        const std::int32_t top = I::sp;
        Post(OOIFI, 1);
        EXPECT_EQ(I::sp, top);
        EXPECT_EQ(I::memory[top], 1);
        EXPECT_EQ(I::flags[top], nullptr);
        EXPECT_EQ(TestMachine::PcSlot(), 1);
        // Stack writes are not tracked: the flag change is not announced.
        EXPECT_FALSE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(top)));
        conditions.push_back(smi_expr_right_get(I::pathCondition));
        EXPECT_TRUE(I::positiveConditions.Contains(conditions.back()));
        EXPECT_TRUE(I::stepPositiveConditions.Contains(conditions.back()));
        I::sp -= 1;
    }
    EXPECT_EQ(conditions[0], conditions[1]);
    // A comparison taken true is not shared: each path conjoins its own node.
    std::vector<const SmiExpr*> comparisons;
    for (int path = 0; path < 2; ++path) {
        NewPath();
        PushSymbolic(x);
        m_.Push(3);
        Post(OOIFEQI, 1);
        comparisons.push_back(smi_expr_right_get(I::pathCondition));
        EXPECT_EQ(Text(comparisons.back()), Name(x) + " = 3");
        I::sp -= 1;
    }
    EXPECT_NE(comparisons[0], comparisons[1]);
}

/* ---- Symbolic utilities ---- */

using SymbolicUtilityTest = SymbolicFixture;

TEST_F(SymbolicUtilityTest, GeneratedIntegerVariablesAreNumberedByTheirOwnCounter) {
    SmiExpr* first = Keep(I::NewSymbolicIntVariable());
    SmiExpr* second = Keep(I::NewSymbolicIntVariable());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Name(first), "I1");
    EXPECT_EQ(Name(second), "I2");
    EXPECT_EQ(smi_expr_type_get(first), SMI_EXPR_IDENTIFIER);
    EXPECT_EQ(I::generatedIntVariableCount, 2);
    // The numbering of the path's variables is not the counter's.
    EXPECT_EQ(I::intNumbering.highestSymbolNumber, 0);
    // Counted again from 0, the name finds the variable made before: a new node, the same variable.
    I::generatedIntVariableCount = 0;
    SmiExpr* again = Keep(I::NewSymbolicIntVariable());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(smi_expr_obj_get(again), smi_expr_obj_get(first));
}

TEST_F(SymbolicUtilityTest, TakenSymbolNumbersAreUndoneByTheStepRollback) {
    struct Case {
        const char* kind;
        std::int32_t (*take)();
        SymbolNumbering& numbering;
    };
    const Case cases[] = {
        {"B", &I::TakeSymbolNumberB, I::boolNumbering},
        {"F", &I::TakeSymbolNumberF, I::realNumbering},
        {"I", &I::TakeSymbolNumberI, I::intNumbering},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.numbering = SymbolNumbering{3, 0};
        EXPECT_EQ(c.take(), 3);
        EXPECT_EQ(c.take(), 4);
        EXPECT_EQ(c.numbering.highestSymbolNumber, 5);
        EXPECT_EQ(c.numbering.stepSymbolCount, 2);
        I::RollbackStepSymbolics();
        EXPECT_EQ(c.numbering.highestSymbolNumber, 3);
        EXPECT_EQ(c.numbering.stepSymbolCount, 0);
    }
}

TEST_F(SymbolicUtilityTest, ARenewedZeroNodeLeavesTheOldOneToTheConditionsThatHoldIt) {
    I::EnsureConstantNodes();
    SmiExpr* old = I::zeroNode;
    SmiExpr* one = I::oneNode;
    StoreOps::RenewZeroNode();
    ASSERT_NE(I::zeroNode, nullptr);
    EXPECT_NE(I::zeroNode, old);
    EXPECT_EQ(smi_expr_type_get(I::zeroNode), SMI_EXPR_INTEGER);
    EXPECT_EQ(smi_expr_val_get(I::zeroNode), 0);
    EXPECT_EQ(I::oneNode, one);
    EXPECT_EQ(I::PathConditionSet().count(old), 1u);
}

/* ---- Utilities ---- */

TEST(UtilityTest, AncestryOfStoredStates) {
    TestMachine m;
    StoreOps::InitStateStore(101);
    std::copy_n(I::memory, I::memorySize, I::memoryBackup);
    const std::int32_t root = StoreOps::StoreInitialState();
    auto step = [](std::int32_t parent, std::int32_t value) {
        AddressMap::Clear();
        I::memory[kHeap] = value;
        AddressMap::Insert(kHeap);
        I::memory[kHeap + 1] = value;
        AddressMap::Insert(kHeap + 1);
        std::vector<std::int32_t> out;
        StoreOps::StoreSuccessorState(0, 0, parent, out, nullptr);
        AddressMap::Clear();
        return out.at(0);
    };
    const std::int32_t a = step(root, 1);
    const std::int32_t b = step(root, 2);
    StoreOps::GotoState(root, a);
    const std::int32_t a1 = step(a, 3);
    EXPECT_TRUE(StoreOps::IsAncestorState(a, a));
    EXPECT_TRUE(StoreOps::IsAncestorState(root, a1));
    EXPECT_TRUE(StoreOps::IsAncestorState(a, a1));
    EXPECT_FALSE(StoreOps::IsAncestorState(a, b));
    EXPECT_FALSE(StoreOps::IsAncestorState(a1, a));
    EXPECT_EQ(StoreOps::StateDepth(a1), 2);
    EXPECT_EQ(StoreOps::AverageStateRecordSize(), 5 + 3 * 2);
    StoreOps::FreeStateStore();
    EXPECT_EQ(StoreOps::AverageStateRecordSize(), 0);
}

TEST(UtilityTest, AccessPathsFollowOnlyReferencesToClassWords) {
    TestMachine m;
    // One class word (view 1) with members 0 and 1 at offsets 1 and 2.
    OOVMSourceInfo::ViewMemberOffsets = {{}, {1, 2}};
    OOVMSourceInfo::ViewPositions = {0, 0};
    const std::int32_t o = kHeap + 10;
    const std::int32_t p = kHeap + 20;
    I::memory[o] = 1;
    I::memory[o + 2] = p;  // member 1 of o refers to p
    I::memory[p] = 1;
    I::memory[p + 1] = 42;
    SmiExpr* symbol = smi_expr_new_node(SMI_EXPR_INTEGER);
    struct Case {
        const char* what;
        std::int32_t base;
        std::vector<AccessStep> path;
        std::int32_t result;
        std::int32_t nullSeen;
        std::int32_t symbolic;
    };
    const Case cases[] = {
        {"through a reference", o, {{1, 1}, {1, 0}}, 42, 0, 0},
        {"an embedded step gives the address", o, {{0, 0}}, o + 1, 0, 0},
        {"empty path: the base", o, {}, o, 0, 0},
        {"null base", 0, {{1, 0}}, 0, 1, 0},
        {"a reference outside memory", I::memorySize + 5, {{1, 0}}, 0, 1, 0},
        {"no class word", p + 1, {{1, 0}}, 0, 1, 0},
        {"a member the class lacks", o, {{1, 7}}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t symbolic = 0;
        std::int32_t nullSeen = 0;
        EXPECT_EQ(StoreOps::EvalAccessPath(c.path, c.base, symbolic, nullSeen), c.result);
        EXPECT_EQ(nullSeen, c.nullSeen);
        EXPECT_EQ(symbolic, c.symbolic);
    }
    I::flags[p + 1] = symbol;
    std::int32_t symbolic = 0;
    std::int32_t nullSeen = 0;
    StoreOps::EvalAccessPath({{1, 1}, {1, 0}}, o, symbolic, nullSeen);
    EXPECT_EQ(symbolic, 1);
    I::flags[p + 1] = nullptr;
    smi_expr_free(symbol);
}

/* ---- Programs that once broke the engine (the program fuzz target's reproducers) ---- */

class ReproducerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/interp_repro_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        ASSERT_TRUE(StoreOps::Init());
    }
    void TearDown() override {
        StoreOps::FreeStateStore();
        StoreOps::errorStates.clear();
        StoreOps::errorPcs.clear();
        reset_program();
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }
    static bool Load(const std::string& name) {
        return load_program({std::string(QMX_PROGRAM_REPRODUCERS) + "/" + name});
    }
    std::string Errors() const {
        std::ifstream in(dir_ + "/anaerrors.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What a search does first: the full reset, the start-up run and the run to the first choice.
    // The error code of the start-up run, 0 when it stopped at a choice.
    static std::int32_t RunToInitialState() {
        qmxwin::ManualClock clock;
        const qmxwin::ScopedClock scoped(&clock);
        StoreOps::ResetAll();
        StoreOps::InitStateStore(101);
        StoreOps::errorStates.clear();
        StoreOps::errorPcs.clear();
        if (StoreOps::ComputeInitialState() >= 0) return 0;
        return StoreOps::errorStates.empty() ? 1 : StoreOps::errorStates.back().second;
    }
    std::string dir_;
};

TEST_F(ReproducerTest, ProgramsTheMachineCannotHoldFailTheLoadWithTheirMessages) {
    struct Case {
        const char* file;
        const char* message;  // a part of anaerrors.txt
    };
    const Case cases[] = {
        // A class holding an array of itself: its size is refused, and it gets no header image
        // (whose walk through the cycle once never ended).
        {"link_hang_class_array_of_itself.ovs", "Wrong type definition: <P>"},
        // Types and statics beyond the memory are refused before any image of them is built.
        {"link_8gb_image_huge_static_array.ovs", "Type <OOARRAY|2000000000|OOINT> of 2000000000 words does not fit"},
        {"link_8gb_image_huge_static_array.ovs", "Static variable <big> does not fit in the machine memory"},
        {"link_oom_fuzz_minimized.ovs", "words does not fit in the machine memory"},
        // Arrays in arrays deeper than the run-time tables describe: refused by name.
        {"link_array_nested_300_levels.ovs", "nests arrays deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(Load(c.file));
        EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
        for (const auto* tables : {&OOVMSourceInfo::TypeInitialImage, &OOVMSourceInfo::TypeArrayDescriptors}) {
            for (const auto& image : *tables) EXPECT_LE(image.size(), static_cast<std::size_t>(OOVMMEMORYSIZE));
        }
    }
}

TEST_F(ReproducerTest, PushesAndPopsStayInsideTheRunningThreadsStack) {
    const std::int32_t start = OOVMSTACKSTART;
    const std::int32_t end = OOVMSTACKSTART + OOVMMAXTHREADSTACKSIZE;
    struct Case {
        const char* file;
        std::int32_t sp;  // where the set-up loop stands when the error stops it
    };
    const Case cases[] = {
        {"interp_push_past_memory_end.ovs", end - 1},
        {"interp_pop_below_memory_start.ovs", start - 1},
        // An instruction that replaces the top word in place, on a stack popped empty.
        {"interp_inplace_below_stack.ovs", start - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Load(c.file)) << Errors();
        EXPECT_EQ(RunToInitialState(), OOVMARRAYBOUNDSERROR);
        EXPECT_EQ(I::ThreadWord(0, OOVMSTACKPOINTEROFFSET), c.sp);
        // Nothing outside the stack was written: the words around it, the thread blocks and the
        // control words are as the set-up left them.
        EXPECT_EQ(I::memory[end], 0);
        EXPECT_EQ(I::memory[start - 1], 0);
        for (std::int32_t t = 0; t < 3; ++t) {
            EXPECT_EQ(I::ThreadWord(t, OOVMTHREADNUMOFFSET), t);
            EXPECT_EQ(I::ThreadWord(t, OOVMSTACKSTARTOFFSET), start + t * OOVMMAXTHREADSTACKSIZE);
        }
        EXPECT_EQ(I::memory[OOVMTHREADCOUNTPOS], 0);
        reset_program();
    }
}

TEST_F(ReproducerTest, TheStartUpRunReportsItsOwnError) {
    ASSERT_TRUE(Load("interp_setup_npe_reported_as_deadlock.ovs")) << Errors();
    EXPECT_EQ(RunToInitialState(), OOVMNULLPOINTERERROR);
}

TEST_F(ReproducerTest, Thread0StartedByTheSetUpCodeRunsItsBody) {
    ASSERT_TRUE(Load("interp_threadstart_thread0_not_started.ovs")) << Errors();
    const std::int32_t code = RunToInitialState();
    EXPECT_NE(code, OOVMLIVELOCKERROR);
    EXPECT_EQ(I::memory[OOVMSourceInfo::GetStaticAddress("done")], 1) << "the body of M::run ran";
}

// Thread 0's body, started by the set-up code with words of its own on the stack, finds the
// thread object as its this, not the set-up's local at the stack start.
TEST_F(ReproducerTest, Thread0sBodyReadsTheThreadObjectAsThis) {
    ASSERT_TRUE(Load("interp_thread0_this_is_not_a_setup_local.ovs")) << Errors();
    RunToInitialState();
    const std::int32_t made = I::memory[OOVMSourceInfo::GetStaticAddress("made")];
    EXPECT_NE(made, 0);
    EXPECT_EQ(I::memory[OOVMSourceInfo::GetStaticAddress("seen")], made);
}

// A class that holds arrays of arrays of references to itself is sized like one that holds an
// array of them: a reference takes one word whatever it refers to.
TEST_F(ReproducerTest, AClassWithArraysOfArraysOfReferencesToItselfLoads) {
    ASSERT_TRUE(Load("link_class_array_of_arrays_of_refs_to_itself.ovs")) << Errors();
    const OOVMSourceClass* p = OOVMSourceInfo::FindClass("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size, static_cast<std::int32_t>(p->views.size()) + 2 * 3 + 1);
    EXPECT_EQ(RunToInitialState(), OOVMDEADLOCKERROR) << "the set-up ran to its end";
    EXPECT_EQ(I::memory[OOVMSourceInfo::GetStaticAddress("done")], 1);
}

TEST_F(ReproducerTest, ABoundedSymbolicInputLeavesNothingBehindAfterTheReset) {
    // The sanitizer build's leak check is the judge: the bound conditions of the input must be
    // freed by the next full reset.
    ASSERT_TRUE(Load("interp_leak_symbolic_int_bounds.ovs")) << Errors();
    // The program starts no thread: each run ends in a deadlock once the set-up is done.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(RunToInitialState(), OOVMDEADLOCKERROR);
    qmxwin::ManualClock clock;
    const qmxwin::ScopedClock scoped(&clock);
    StoreOps::ResetAll();
}

}  // namespace
