// Successor generation on small machines: which successors a stored state has, in which order,
// with which choices, and that the machine holds the expanded state again after each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_test_support.h"
#include "linsolve.h"
#include "state_store.h"
#include "store_ops.h"
#include "sym_test_support.h"
#include "symbolic_ops.h"

#include "failing_allocation.h"

namespace {

using I = OOVMInterpreter;

constexpr std::int32_t kStack0 = TestMachine::kStackStart;
constexpr std::int32_t kArray = TestMachine::kHeapStart + 10;

class Successors : public SymbolicFixture {
protected:
    void SetUp() override {
        SymbolicFixture::SetUp();
        install_symbolic_halves();
        SearchSwitches();
        StoreOps::errorStates.clear();
        StoreOps::errorPcs.clear();
        // One-word elements of type 1.
        OOVMSourceInfo::TypeSize = {0, 1};
    }
    void TearDown() override {
        DropStore();
        StoreOps::errorStates.clear();
        StoreOps::errorPcs.clear();
        symbolic_halves = SymbolicHalves{};
        linsolve_random_solver_set(nullptr);
        SymbolicFixture::TearDown();
    }

    // As a search sets them (a new TestMachine clears them).
    static void SearchSwitches() {
        I::searching = 1;
        I::trackThreadRegisters = 1;
        I::trackStackWrites = 1;
        I::trackHeapWrites = 1;
    }
    // Pushes a symbolic word (placeholder 0) holding e onto the current thread's stack.
    void PushSymbolic(SmiExpr* e) {
        m.Push(0);
        I::flags[I::sp] = e;
    }
    SmiExpr* Int(std::int32_t v) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
        smi_expr_val_set(n, v);
        return Keep(n);
    }

    // Stores the machine as the initial state of a new store; returns its number.
    std::int32_t Root() {
        m.Load();
        return StoreLoadedRoot();
    }
    // The same for a machine loaded by the test itself (a fresh TestMachine), with the switches of
    // a search set again.
    static std::int32_t StoreLoadedRoot() {
        SearchSwitches();
        // The path that the test built belongs to the root: its nodes outlive the new store.
        std::vector<SmiExpr*> path;
        path.swap(I::pathNodes);
        StoreOps::InitStateStore(kSlots);
        I::pathNodes.swap(path);
        StoreOps::SetStateCounters(0, 0);
        StoreOps::ResetChangeTracking();
        std::copy_n(I::memory, I::memorySize, I::memoryBackup);
        std::copy_n(I::flags, I::memorySize, I::flagsBackup);
        return StoreOps::StoreInitialState();
    }
    // Ends a store made inside a test, its stored path conditions released with the test's nodes.
    void DropStore() {
        for (std::int32_t s = 0; s < kSlots; ++s) {
            if (const OOVMStateRecord* r = StoreOps::StateRecord(s)) Keep(r->pathCondition);
        }
        Keep(I::pathCondition);
        StoreOps::FreeStateStore();
    }

    struct Successor {
        std::int32_t thread;
        std::int32_t choice;
        bool operator==(const Successor&) const = default;
    };
    // Expands s and gives its appended successors as (thread, choice).
    std::vector<Successor> Expand(std::int32_t s) {
        list_.clear();
        EXPECT_EQ(StoreOps::GenerateSuccessors(s, list_), 1);
        std::vector<Successor> out;
        for (std::int32_t x : list_) out.push_back({StoreOps::StateRecord(x)->thread, StoreOps::StateRecord(x)->step});
        return out;
    }
    // Word a in stored state x (the machine goes there and back to `from`).
    static std::int32_t WordIn(std::int32_t from, std::int32_t x, std::int32_t a) {
        StoreOps::GotoState(from, x);
        const std::int32_t v = I::memory[a];
        StoreOps::GotoState(x, from);
        return v;
    }
    // The address of thread t's top stack word.
    static std::int32_t TopOf(std::int32_t t) { return I::ThreadWord(t, OOVMSTACKPOINTEROFFSET); }

    static constexpr std::int32_t kSlots = 1009;
    TestMachine m;
    std::vector<std::int32_t> list_;
};

/* ---- Which successors, in which order ---- */

TEST_F(Successors, TwoPlainThreadsStepOneAfterTheOther) {
    m.Add(OONOP);       // thread 0
    m.Add(OONONDETI);
    m.Add(OONOP);       // thread 1
    m.Add(OONONDETI);
    m.StartThread(1, 2, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0, ThreadStatus::RUNNABLE);
    const std::int32_t root = Root();
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{0, -1}, {1, -1}}));
    EXPECT_EQ(WordIn(root, list_[0], I::ThreadInfoAddress(0, OOVMPROGRAMCOUNTEROFFSET)), 1);
    EXPECT_EQ(WordIn(root, list_[1], I::ThreadInfoAddress(1, OOVMPROGRAMCOUNTEROFFSET)), 3);
    // The thread that stepped is stored RUNNABLE, as it was before.
    EXPECT_EQ(WordIn(root, list_[0], I::ThreadInfoAddress(0, OOVMTHREADSTATUSOFFSET)), ThreadStatus::RUNNABLE);
}

// A plain successor's duplicate check waits for the next successor's step (it is held), but
// every successor is checked against all that were made before it: two outcomes that end in one
// state (the chosen value is dropped and its word written over) give one new state and one
// duplicate, and a successor held last is stored when the expansion ends.
TEST_F(Successors, SiblingsThatMeetAreOneStateThoughTheirChecksWait) {
    struct Case {
        const char* name;
        bool dropValue;
        std::int32_t stored;
        std::int32_t duplicates;
    };
    for (const Case& c : {Case{"the value dropped", true, 1, 1}, Case{"the value kept", false, 2, 0}}) {
        SCOPED_TRACE(c.name);
        TestMachine fresh;
        fresh.Add(OONONDETBOOL);
        if (c.dropValue) {
            fresh.Add(OOPOPI);
            fresh.Add(OOCONSTI, 7);
        }
        fresh.Add(OONONDETI);
        fresh.Load();
        const std::int32_t root = StoreLoadedRoot();
        const std::vector<Successor> got = Expand(root);
        ASSERT_EQ(static_cast<std::int32_t>(got.size()), c.stored);
        EXPECT_EQ(got[0], (Successor{0, 0}));
        EXPECT_EQ(StoreOps::NumNewStates(), c.stored);
        EXPECT_EQ(StoreOps::NumDuplicateStates(), c.duplicates);
        // Each listed state is stored whole: its words are those its step made.
        for (std::size_t k = 0; k < got.size(); ++k) {
            StoreOps::GotoState(root, list_[k]);
            EXPECT_EQ(I::memory[TopOf(0)], c.dropValue ? 7 : static_cast<std::int32_t>(k));
            StoreOps::GotoState(list_[k], root);
        }
        StoreOps::FreeStateStore();
    }
}

// A failed allocation while the next successor is made ready for its check refuses that one
// only: the successor made before it, whose check was still waiting, is stored. The second
// successor pushes many words onto pages no state held, so that readying it allocates at once.
TEST_F(Successors, AFailedAllocationOfTheNextSuccessorKeepsTheOneBefore) {
    TestMachine fresh;
    fresh.Add(OONONDETBOOL);
    const std::int32_t skip = fresh.Add(OOJMPZERO);  // the choice 0 stops at once
    for (int k = 0; k < 1500; ++k) fresh.Add(OOCONSTI, 1);
    const std::int32_t stop = fresh.Add(OONONDETI);
    fresh.At(skip).i = stop - skip;
    fresh.Load();
    const std::int32_t root = StoreLoadedRoot();
    // The store asks the goal hook first for every successor: from the second one's on, the
    // next allocation fails.
    static int asked = 0;
    asked = 0;
    store_goal_hooks.hitsPending = [] {
        if (++asked == 2) FailAllocation(0);
        return false;
    };
    list_.clear();
    StoreOps::GenerateSuccessors(root, list_);
    const bool failed = AllocationFailed();
    FailAllocation(-1);
    store_goal_hooks = StoreGoalHooks{};
    ASSERT_TRUE(failed);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(StoreOps::StateRecord(list_[0])->step, 0);
    EXPECT_EQ(StoreOps::NumNewStates(), 1);
    EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
    StoreOps::FreeStateStore();
}

// A successor of many changed words (more than the tree places by insertion) is held as a short
// one is: the successors are listed in the order made, each holds its own words, and the
// expanded state's words are back afterwards, whichever of the two comes first.
TEST_F(Successors, AStepOfManyWordsBesideAHeldOneKeepsTheOrderAndTheWords) {
    for (const std::int32_t jump : {OOJMPZERO, OOJMPNZERO}) {
        SCOPED_TRACE(jump == OOJMPZERO ? "the long step second" : "the long step first");
        TestMachine fresh;
        fresh.Add(OONONDETBOOL);
        const std::int32_t skip = fresh.Add(jump);  // one choice stops at once
        for (int k = 0; k < 100; ++k) fresh.Add(OOCONSTI, k + 1);
        const std::int32_t stop = fresh.Add(OONONDETI);
        fresh.At(skip).i = stop - skip;
        fresh.Load();
        const std::int32_t root = StoreLoadedRoot();
        const std::vector<std::int32_t> words(I::memory, I::memory + I::memorySize);
        ASSERT_EQ(Expand(root), (std::vector<Successor>{{0, 0}, {0, 1}}));
        EXPECT_TRUE(std::equal(words.begin(), words.end(), I::memory)) << "the expanded state is back";
        const std::int32_t longStep = jump == OOJMPZERO ? 1 : 0;
        const std::int32_t base = TopOf(0);
        for (std::int32_t k = 0; k < 2; ++k) {
            // The long step pushed 1 .. 100 where its choice was; the short one nothing above it.
            EXPECT_EQ(WordIn(root, list_[static_cast<std::size_t>(k)], base + 2), k == longStep ? 2 : 0) << k;
            EXPECT_EQ(WordIn(root, list_[static_cast<std::size_t>(k)], base + 100), k == longStep ? 100 : 0) << k;
        }
        StoreOps::FreeStateStore();
    }
}

TEST_F(Successors, ValueChoicesGiveOneSuccessorPerValue) {
    struct Case {
        const char* name;
        std::int32_t opcode;
        std::int32_t count;  // pushed for OONONDETI
        std::vector<std::int32_t> tops;
    };
    const Case cases[] = {
        {"three values", OONONDETI, 3, {0, 1, 2}},
        {"no value", OONONDETI, 0, {}},
        {"a negative count", OONONDETI, -2, {}},
        {"a boolean", OONONDETBOOL, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine fresh;
        fresh.Add(c.opcode);
        fresh.Add(OONONDETI);
        if (c.opcode == OONONDETI) fresh.Push(c.count);
        fresh.Load();
        const std::int32_t root = StoreLoadedRoot();
        const std::vector<Successor> got = Expand(root);
        ASSERT_EQ(got.size(), c.tops.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k], (Successor{0, static_cast<std::int32_t>(k)}));
            StoreOps::GotoState(root, list_[k]);
            EXPECT_EQ(I::memory[TopOf(0)], c.tops[k]);
            EXPECT_EQ(I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET), 1);
            StoreOps::GotoState(list_[k], root);
        }
        EXPECT_EQ(I::memory[TopOf(0)], c.opcode == OONONDETI ? c.count : 0) << "the expanded state is back";
        StoreOps::FreeStateStore();
    }
}

// A count of 2^31 - 1 values in a store limited to kSlots - 1 states: the values the store can
// still take are expanded, then the store is full and the search ends with its status, instead of
// some 2^31 runs. Without a limit, a stop request ends the choice.
TEST_F(Successors, AChoiceBeyondTheStoreFillsIt) {
    TestMachine fresh;
    fresh.Add(OONONDETI);
    fresh.Add(OONONDETI);
    fresh.Push(std::numeric_limits<std::int32_t>::max());
    fresh.Load();
    const std::int32_t root = StoreLoadedRoot();
    {
        ScopedStateStoreLimit limit(kSlots - 1);
        const std::int32_t room = StoreOps::StateStoreRoom();
        EXPECT_EQ(room, kSlots - 2) << "the root is stored";
        EXPECT_EQ(static_cast<std::int32_t>(Expand(root).size()), room);
        EXPECT_TRUE(StoreOps::StateStoreFull());
        EXPECT_EQ(state_store_stop(), StateStoreStop::Full);
        EXPECT_EQ(StoreOps::StateStoreRoom(), 0);
    }

    // The store's goal hook is asked once per successor: it asks for a stop at the 100th.
    const std::int32_t again = StoreLoadedRoot();
    static int asked = 0;
    asked = 0;
    store_goal_hooks.hitsPending = [] {
        if (++asked == 100) sarnol_run_state.stopFlag.store(1);
        return false;
    };
    EXPECT_EQ(Expand(again).size(), 100u);
    EXPECT_FALSE(StoreOps::StateStoreFull());
    store_goal_hooks = StoreGoalHooks{};
    sarnol_run_state.stopFlag.store(0);

    // From the 1000th successor on, the next allocation fails: the choice ends at the successor
    // whose storing failed, with the memory reason, and the successors stored before it hold
    // their values.
    const std::int32_t third = StoreLoadedRoot();
    asked = 0;
    store_goal_hooks.hitsPending = [] {
        if (++asked == 1000) FailAllocation(0);
        return false;
    };
    list_.clear();
    StoreOps::GenerateSuccessors(third, list_);
    FailAllocation(-1);
    store_goal_hooks = StoreGoalHooks{};
    ASSERT_GE(list_.size(), 999u);
    EXPECT_EQ(static_cast<int>(list_.size()), asked - 1) << "the last successor asked for was refused";
    EXPECT_EQ(StoreOps::NumNewStates(), static_cast<std::int32_t>(list_.size()));
    EXPECT_TRUE(StoreOps::StateStoreFull());
    EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
    for (std::int32_t v : {0, 1, 500, 998}) {
        EXPECT_EQ(WordIn(third, list_[static_cast<std::size_t>(v)], TopOf(0)), v);
    }
    EXPECT_EQ(WordIn(third, list_.back(), TopOf(0)), asked - 2);
    StoreOps::FreeStateStore();
}

TEST_F(Successors, ASymbolicBranchGivesFalseBeforeTrue) {
    PushSymbolic(I::NewSymbolicInt(0, 10));
    m.Add(OOIFI);       // pc 0: the truth of the word replaces it
    m.Add(OONONDETI);   // pc 1
    const std::int32_t root = Root();
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{0, 0}, {0, 1}}));
    EXPECT_EQ(WordIn(root, list_[0], kStack0 + 1), 0);
    EXPECT_EQ(WordIn(root, list_[1], kStack0 + 1), 1);
    // Each stored path carries its outcome.
    EXPECT_NE(Text(StoreOps::StateRecord(list_[0])->pathCondition).find("not"), std::string::npos);
    EXPECT_EQ(Text(StoreOps::StateRecord(list_[1])->pathCondition).find("not"), std::string::npos);
}

TEST_F(Successors, SymbolicIndexTakesEveryAcceptedAndFeasibleValue) {
    struct Case {
        const char* name;
        std::int32_t lo, hi;  // bounds of the index variable
        std::vector<std::int32_t> choices;
    };
    const Case cases[] = {
        {"heap array of 4", -5, 10, {0, 1, 2, 3}},
        {"heap array, index from 2", 2, 10, {2, 3}},
        {"heap array, no index fits", 7, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreOps::errorStates.clear();
        NewPath();
        TestMachine fresh;
        OOVMSourceInfo::TypeSize = {0, 1};
        const std::int32_t id = I::AddArrayDescriptor({1, 1, 4});
        I::arrayDescriptors[kArray] = id;
        for (std::int32_t k = 0; k < 4; ++k) I::memory[kArray + k] = 100 + k;
        fresh.Add(OOGETARRAYI);
        fresh.Add(OONONDETI);
        fresh.Push(kArray);
        fresh.Push(0);
        I::flags[I::sp] = I::NewSymbolicInt(c.lo, c.hi);
        fresh.Load();
        const std::int32_t root = StoreLoadedRoot();
        const std::vector<Successor> got = Expand(root);
        ASSERT_EQ(got.size(), c.choices.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k], (Successor{0, c.choices[k]}));
            // The read ran with the fixed index: the element is on top, concrete.
            StoreOps::GotoState(root, list_[k]);
            EXPECT_EQ(I::memory[TopOf(0)], 100 + c.choices[k]);
            EXPECT_EQ(I::flags[TopOf(0)], nullptr);
            EXPECT_NE(Text(StoreOps::StateRecord(list_[k])->pathCondition).find(" = " + std::to_string(c.choices[k])),
                      std::string::npos);
            StoreOps::GotoState(list_[k], root);
        }
        // An index that can only be out of bounds is the bounds error, as a concrete one is.
        if (c.choices.empty()) {
            ASSERT_EQ(StoreOps::errorStates.size(), 1u);
            EXPECT_EQ(StoreOps::errorStates[0].second, OOVMARRAYBOUNDSERROR);
        } else {
            EXPECT_TRUE(StoreOps::errorStates.empty());
        }
        DropStore();
    }
}

// The candidate indices are exactly those for which the read itself passes its bounds check.
TEST_F(Successors, CandidateIndicesAreThoseTheReadAccepts) {
    I::arrayDescriptors[kArray] = I::AddArrayDescriptor({1, 1, 4});
    for (std::int32_t k = 1; k < 4; ++k) I::arrayDescriptors[kArray + k] = 1;  // element marks
    struct Case {
        const char* name;
        std::int32_t opcode;
        std::int32_t base;
    };
    const Case cases[] = {
        {"word read, heap array", OOGETARRAYI, kArray},
        {"word read, inside the heap array", OOGETARRAYC, kArray + 2},
        {"word read, frame array", OOGETARRAYF, kStack0 + 1},
        {"address, heap array", OOGETARRAYADR, kArray},
        {"address, frame array", OOGETARRAYADR, kStack0 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OOVMInstruction read;
        read.opcode = c.opcode;
        read.i = 1;
        for (std::int32_t x = -3; x <= 8; ++x) {
            // Five frame words, then the base and the index.
            I::sp = kStack0;
            for (std::int32_t k = 0; k < 5; ++k) m.Push(200 + k);
            m.Push(c.base);
            m.Push(x);
            const IndexRange range = accepted_index_range(read);
            I::memory[TestMachine::kErrorPos] = 0;
            ExecOps::ExecuteStep(read, StepVariant::Successors);
            const bool failed = I::memory[TestMachine::kErrorPos] != 0;
            EXPECT_EQ(!failed, x >= range.first && x <= range.last) << "index " << x;
            EXPECT_TRUE(range.known);
            EXPECT_EQ(range.frame, c.base < TestMachine::kHeapStart);
        }
        I::memory[TestMachine::kErrorPos] = 0;
    }
    // A heap base without a descriptor has no extent to go by.
    OOVMInstruction read;
    read.opcode = OOGETARRAYI;
    m.Push(kArray + 50);
    m.Push(0);
    EXPECT_FALSE(accepted_index_range(read).known);
}

TEST_F(Successors, AFrameArrayTakesTheFirstFeasibleIndexOnly) {
    // Five words of a local array at the bottom of thread 0's stack, then its base and the index.
    for (std::int32_t k = 0; k < 5; ++k) m.Push(200 + k);
    m.Push(kStack0 + 1);
    PushSymbolic(I::NewSymbolicInt(2, 10));
    m.Add(OOGETARRAYI);
    m.Add(OONONDETI);
    const std::int32_t root = Root();
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{0, 2}}));
    EXPECT_EQ(WordIn(root, list_[0], kStack0 + 6), 202);
}

TEST_F(Successors, AConcreteIndexAfterASchedulingPointIsAPlainStep) {
    I::arrayDescriptors[kArray] = I::AddArrayDescriptor({1, 1, 4});
    I::memory[kArray + 2] = 42;
    m.Add(OOGETARRAYI);  // thread 0
    m.Add(OONONDETI);
    m.Add(OONOP);        // thread 1
    m.Add(OONONDETI);
    m.StartThread(1, 2, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0, ThreadStatus::RUNNABLE);
    m.Push(kArray);
    m.Push(2);
    const std::int32_t root = Root();
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{0, -1}, {1, -1}}));
    EXPECT_EQ(WordIn(root, list_[0], kStack0 + 1), 42);
}

TEST_F(Successors, AnAssertionThatMayHoldOrFailGivesTheViolationAndTheRest) {
    PushSymbolic(I::NewSymbolicInt(0, 10));
    m.Add(OOASSERT);
    m.Add(OONONDETI);
    const std::int32_t root = Root();
    // The violation (choice 0) is stored and listed as an error; only choice 1 goes on.
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{0, 1}}));
    EXPECT_EQ(StoreOps::NumNewStates(), 2);
    ASSERT_EQ(StoreOps::errorStates.size(), 1u);
    EXPECT_EQ(StoreOps::errorStates[0].second, OOVMASSERTIONVIOLATIONERROR);
    EXPECT_EQ(StoreOps::StateRecord(StoreOps::errorStates[0].first)->step, 0);
    EXPECT_EQ(StoreOps::errorPcs[0], 0);
    EXPECT_EQ(WordIn(root, list_[0], I::ThreadInfoAddress(0, OOVMPROGRAMCOUNTEROFFSET)), 1);
    EXPECT_EQ(WordIn(root, list_[0], TestMachine::kErrorPos), 0);
}

TEST_F(Successors, NoEnabledThreadNoSuccessor) {
    m.Add(OONOP);
    m.StartThread(0, 0, ThreadStatus::DEAD);
    const std::int32_t root = Root();
    EXPECT_TRUE(Expand(root).empty());
    EXPECT_EQ(StoreOps::NumNewStates(), 0);
}

TEST_F(Successors, AFixedIndexJoinsThePathAndTheConditionSets) {
    SmiExpr* x = I::NewSymbolicInt(0, 9);
    PushSymbolic(x);
    SmiExpr* before = I::pathCondition;
    SmiExpr* equation = StoreOps::IndexEquation(2);
    StoreOps::FixSymbolicIndex(equation, 2);
    EXPECT_EQ(TestMachine::Top(), 2);
    EXPECT_EQ(I::flags[I::sp], nullptr);
    EXPECT_TRUE(TestMachine::Announced(I::sp));
    EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(I::sp)));
    // One order of the conjunction: the old path first, the equation last.
    EXPECT_EQ(I::pathCondition->left, before);
    EXPECT_EQ(I::pathCondition->right, equation);
    EXPECT_TRUE(I::positiveConditions.Contains(equation));
    EXPECT_TRUE(I::stepPositiveConditions.Contains(equation));
    // A later decision in the same step sees it.
    SmiExpr* other = Keep(smi_expr_new_binary(SMI_EXPR_EQU, x, Int(3)));
    EXPECT_EQ(SymbolicOps::ConditionFeasible(other), 0);
}

/* ---- The expanded state stays as it was ---- */

// Everything of the machine that a successor may touch and must give back.
struct Snapshot {
    std::vector<std::int32_t> memory;
    std::vector<SmiExpr*> flags;
    std::int32_t pc, sp, fp, thread;
    SmiExpr* path;
    std::vector<IntHashSet::Value> positive, negative;
    std::vector<std::int32_t> instances;

    static std::vector<IntHashSet::Value> Members(const IntHashSet& set) {
        std::vector<IntHashSet::Value> v;
        for (std::int32_t k = 0; k < set.Count(); ++k) v.push_back(set.MemberAt(k));
        std::sort(v.begin(), v.end());
        return v;
    }
    static Snapshot Take() {
        Snapshot s;
        s.memory.assign(I::memory, I::memory + I::memorySize);
        s.flags.assign(I::flags, I::flags + I::memorySize);
        s.pc = I::pc;
        s.sp = I::sp;
        s.fp = I::fp;
        s.thread = I::currentThread;
        s.path = I::pathCondition;
        s.positive = Members(I::positiveConditions);
        s.negative = Members(I::negativeConditions);
        for (const auto& list : I::classInstances) {
            if (list != nullptr) s.instances.insert(s.instances.end(), list.get(), list.get() + list[0] + 1);
        }
        return s;
    }
    void ExpectSame(const Snapshot& o) const {
        for (std::int32_t a = 0; a < static_cast<std::int32_t>(memory.size()); ++a) {
            if (memory[a] != o.memory[a]) ADD_FAILURE() << "word " << a << ": " << memory[a] << " became " << o.memory[a];
            if (flags[a] != o.flags[a]) ADD_FAILURE() << "flag of word " << a;
        }
        EXPECT_EQ(pc, o.pc);
        EXPECT_EQ(sp, o.sp);
        EXPECT_EQ(fp, o.fp);
        EXPECT_EQ(thread, o.thread);
        EXPECT_EQ(path, o.path);
        EXPECT_EQ(positive, o.positive);
        EXPECT_EQ(negative, o.negative);
        EXPECT_EQ(instances, o.instances);
    }
};

TEST_F(Successors, TheExpandedStateIsUnchangedAfterEverySuccessor) {
    I::arrayDescriptors[kArray] = I::AddArrayDescriptor({1, 1, 4});
    m.Add(OOIFI, 2);      // pc 0, thread 0: a symbolic branch
    m.Add(OOCONSTI, 5);   // pc 1
    m.Add(OONONDETI);     // pc 2
    m.Add(OONONDETI);     // pc 3, thread 1: a value choice
    m.Add(OONONDETI);     // pc 4
    m.Add(OOGETARRAYI);   // pc 5, thread 2: an index choice
    m.Add(OONONDETI);     // pc 6
    m.StartThread(2, 5, ThreadStatus::RUNNABLE);
    m.Push(kArray);
    PushSymbolic(I::NewSymbolicInt(1, 3));
    m.StartThread(1, 3, ThreadStatus::RUNNABLE);
    m.Push(2);
    m.StartThread(0, 0, ThreadStatus::RUNNING);
    PushSymbolic(I::NewSymbolicInt(0, 1));
    const std::int32_t root = Root();
    // The path of the expanded state is the two inputs' bounds: the sets as rebuilt from it.
    I::ResetSymbolicVariables();
    I::RebuildConditionSets(I::pathCondition);
    const Snapshot before = Snapshot::Take();
    const std::vector<Successor> got = Expand(root);
    EXPECT_EQ(got, (std::vector<Successor>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {2, 3}}));
    Snapshot::Take().ExpectSame(before);
    EXPECT_EQ(AddressMap::Size(), 0);
}

TEST_F(Successors, SiblingsNameTheirFreshVariablesAlike) {
    m.Add(OONONDETI);    // pc 0
    m.Add(OOSYMBOLICI);  // pc 1: a fresh integer input
    m.Add(OONONDETI);
    m.Push(2);
    const std::int32_t root = Root();
    EXPECT_EQ(Expand(root).size(), 2u);
    std::vector<std::string> names;
    for (std::int32_t x : list_) {
        StoreOps::GotoState(root, x);
        names.push_back(Text(I::flags[TopOf(0)]));
        StoreOps::GotoState(x, root);
    }
    EXPECT_EQ(names[0], "I1");
    EXPECT_EQ(names[1], "I1");
}

TEST_F(Successors, AGivenUpCheckMakesAnErrorStateAndLeavesTheSiblingsAlone) {
    linsolve_random_retry_set(0);  // no second try by the random solver after a give-up
    m.Add(OOIFEQI, 1);   // thread 0: (I1 aAnd 4) == 4 cannot be decided
    m.Add(OONONDETI);
    m.Add(OONOP);        // thread 1
    m.Add(OONONDETI);
    m.StartThread(1, 2, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0, ThreadStatus::RUNNABLE);
    PushSymbolic(Keep(smi_expr_new_binary(SMI_EXPR_A_AND, I::NewSymbolicInt(-50000, 50000), Int(4))));
    m.Push(4);
    const std::int32_t root = Root();
    I::ResetSymbolicVariables();
    I::RebuildConditionSets(I::pathCondition);
    const Snapshot before = Snapshot::Take();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Expand(root), (std::vector<Successor>{{1, -1}}));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(StoreOps::errorStates.size(), 1u);
    EXPECT_EQ(StoreOps::errorStates[0].second, OOVMSYMCONSTRAINTERROR);
    EXPECT_EQ(StoreOps::errorPcs[0], 0) << "reported at the branch";
    EXPECT_EQ(WordIn(root, list_[0], TestMachine::kErrorPos), 0);
    Snapshot::Take().ExpectSame(before);
    linsolve_random_retry_set(1);
}

}  // namespace

namespace {

// A thread whose choice gives no successor (a count of 0, an index no value of which is feasible)
// hands the machine back untouched: the next thread's successor and the expanded state see none
// of its frame's writes.
TEST_F(Successors, AThreadWithoutSuccessorsLeavesNoTrace) {
    struct Case {
        const char* name;
        bool index;
    };
    for (const Case c : {Case{"count 0", false}, Case{"no feasible index", true}}) {
        SCOPED_TRACE(c.name);
        NewPath();
        TestMachine fresh;
        OOVMSourceInfo::TypeSize = {0, 1};
        I::arrayDescriptors[kArray] = I::AddArrayDescriptor({1, 1, 4});
        fresh.Add(c.index ? OOGETARRAYI : OONONDETI);  // thread 0
        fresh.Add(OONONDETI);
        fresh.Add(OONOP);  // thread 1
        fresh.Add(OONONDETI);
        fresh.StartThread(1, 2, ThreadStatus::RUNNABLE);
        fresh.StartThread(0, 0, ThreadStatus::RUNNABLE);
        if (c.index) {
            fresh.Push(kArray);
            fresh.Push(0);
            I::flags[I::sp] = I::NewSymbolicInt(7, 10);
        } else {
            fresh.Push(0);
        }
        fresh.Load();
        const std::int32_t root = StoreLoadedRoot();
        I::ResetSymbolicVariables();
        I::RebuildConditionSets(I::pathCondition);
        const Snapshot before = Snapshot::Take();
        EXPECT_EQ(Expand(root), (std::vector<Successor>{{1, -1}}));
        Snapshot::Take().ExpectSame(before);
        EXPECT_EQ(WordIn(root, list_[0], I::ThreadInfoAddress(0, OOVMTHREADSTATUSOFFSET)), ThreadStatus::RUNNABLE);
        DropStore();
    }
}

}  // namespace

namespace {

// The profiling totals: the whole call's clock ticks, and every solver call of the expansion
// counted with its ticks in the symbolic profile.
TEST_F(Successors, AnExpansionCountsItsTicksAndItsSolverCalls) {
    I::arrayDescriptors[kArray] = I::AddArrayDescriptor({1, 1, 4});
    for (std::int32_t k = 0; k < 4; ++k) I::memory[kArray + k] = 100 + k;  // no two successors alike
    m.Add(OOGETARRAYI);
    m.Add(OONONDETI);
    m.Push(kArray);
    // (I1 * 3) mod 4 cannot be decided by the quick check: each index goes to the solver.
    SmiExpr* x = I::NewSymbolicInt(0, 9);
    PushSymbolic(Keep(smi_expr_new_binary(SMI_EXPR_MUL, x, Int(3))));
    const std::int32_t root = Root();
    StoreOps::successorGenerationTicks = 0;
    I::symbolicProfile = SymbolicProfile{};
    EXPECT_FALSE(Expand(root).empty());
    EXPECT_GT(I::symbolicProfile.solvedConstraints, 0);
    EXPECT_LE(I::symbolicProfile.constraintSolvingTicks, StoreOps::successorGenerationTicks);
    EXPECT_GT(StoreOps::successorGenerationTicks, 0);
}

}  // namespace
