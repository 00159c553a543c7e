// Tests of the visited-state store: storing steps as changes, duplicates under each mode, moves
// between stored states, error states, goal hits and the store's limits.
#include "handler_ops.h"
#include "state_store.h"
#include "state_store_internal.h"
#include "store_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "allocator_log.h"
#include "engine_errors.h"
#include "interp_test_support.h"
#include "symlib.h"

#include "failing_allocation.h"

namespace {

using I = OOVMInterpreter;
using Writes = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::int32_t kHeap = TestMachine::kHeapStart;

symlib_symtab* test_symtab() {
    static symlib_symtab* table = symlib_symtab_read_ascii_file(QMX_TEST_DATA "/random_solve_symtab.txt");
    return table;
}

SmiExpr* parse(const char* text) { return smi_expr_parse(text, 1, test_symtab()); }

void clear_step() {
    AddressMap::Clear();
    I::FlagChangeSet.Clear();
    I::objectEventLog.clear();
}

class StateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        I::symtab = test_symtab();
        I::pathCondition = nullptr;
        StoreOps::InitStateStore(1009);
        StoreOps::duplicateCheckMode = 0;
        StoreOps::SetStateCounters(0, 0);
        StoreOps::errorStates.clear();
        StoreOps::errorPcs.clear();
        errorcontainer_clear();
        clear_step();
        std::copy_n(I::memory, I::memorySize, I::memoryBackup);
        root_ = StoreOps::StoreInitialState();
        ASSERT_GE(root_, 0);
    }
    void TearDown() override {
        state_store_set_limit(kStateStoreNoLimit);
        StoreOps::FreeStateStore();
        store_goal_hooks = StoreGoalHooks{};
        StoreOps::duplicateCheckMode = 0;
        I::symtab = nullptr;
        I::pathCondition = nullptr;
        clear_step();
    }

    // A store anew whose initial state (root_) is built over the words below the heap only: its
    // tree has no place for a word from the heap on.
    void StoreBelowTheHeapOnly() {
        StoreOps::FreeStateStore();
        StoreOps::InitStateStore(1009);
        const std::int32_t words = I::memorySize;
        I::memorySize = kHeap;
        root_ = StoreOps::StoreInitialState();
        I::memorySize = words;
        ASSERT_GE(root_, 0);
    }

    // One step from parent: the writes (announced), then the store. Returns the successors added.
    std::vector<std::int32_t> Step(std::int32_t parent, const Writes& writes, SmiExpr* pathCondition = nullptr) {
        clear_step();
        SmiExpr* before = I::pathCondition;
        if (pathCondition != nullptr) I::pathCondition = pathCondition;
        for (const auto& [a, v] : writes) {
            I::memory[a] = v;
            AddressMap::Insert(a);
        }
        std::vector<std::int32_t> successors;
        StoreOps::StoreSuccessorState(0, 0, parent, successors, before);
        clear_step();
        return successors;
    }
    // The only successor of the step, or -1 when it was discarded.
    std::int32_t StepTo(std::int32_t parent, const Writes& writes, SmiExpr* pathCondition = nullptr) {
        const std::vector<std::int32_t> s = Step(parent, writes, pathCondition);
        return s.empty() ? -1 : s[0];
    }

    TestMachine m_;
    std::int32_t root_ = -1;
};

TEST_F(StateStoreTest, StepIsStoredAsItsChangesAndTheMachineReturnsToTheParent) {
    // The word at kHeap + 1 is written and written back: it does not count as changed. The
    // state has a page tree root, which holds its words: no triples are kept for it.
    const std::int32_t s = StepTo(root_, {{kHeap, 5}, {kHeap + 1, 9}, {kHeap + 1, 0}});
    ASSERT_GE(s, 0);
    const OOVMStateRecord* r = StoreOps::StateRecord(s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parent, root_);
    EXPECT_TRUE(r->root.Known());
    EXPECT_EQ(r->changes, nullptr);
    EXPECT_EQ(StoreOps::AverageStateRecordSize(), 5 + 3 * 1);
    EXPECT_EQ(I::memory[kHeap], 0);
    EXPECT_EQ(StoreOps::NumNewStates(), 1);

    StoreOps::GotoState(root_, s);
    EXPECT_EQ(I::memory[kHeap], 5);
    EXPECT_EQ(I::memoryBackup[kHeap], 5);
    StoreOps::GotoState(s, s);  // undone and redone: still in s
    EXPECT_EQ(I::memory[kHeap], 5);
    StoreOps::GotoState(s, root_);
    EXPECT_EQ(I::memory[kHeap], 0);
}

// A step that could be held but one of whose words the tree has no place for (here: a tree
// built over the words below the heap) is stored as a step that is not held: with the words it
// wrote where it wrote them.
TEST_F(StateStoreTest, AStepTheTreeCannotPlaceKeepsItsWordsWhileHeld) {
    ASSERT_NO_FATAL_FAILURE(StoreBelowTheHeapOnly());
    StoreOps::HoldSuccessors(true);
    const std::vector<std::int32_t> s = Step(root_, {{kHeap - 3, 5}, {kHeap - 2, 7}, {kHeap + 1, 9}});
    StoreOps::HoldSuccessors(false);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(I::memory[kHeap - 3], 0);
    StoreOps::GotoState(root_, s[0]);
    EXPECT_EQ(I::memory[kHeap - 3], 5);
    EXPECT_EQ(I::memory[kHeap - 2], 7);
    EXPECT_EQ(I::memory[kHeap + 1], 9);
    StoreOps::GotoState(s[0], root_);
}

// held_step itself, asked of such a step (holding turns itself off before): the tree cannot
// place it, and every word is left as the step wrote it, whichever change the tree failed at,
// in a short list (placed by insertion) or a long one (placed, then sorted). One word is written
// and written back.
TEST_F(StateStoreTest, AHeldStepTheTreeCannotPlaceLeavesItsWordsAsWritten) {
    ASSERT_NO_FATAL_FAILURE(StoreBelowTheHeapOnly());
    const std::int32_t beyond = kHeap + page_tree::kPageWords + 1;  // in no page of the tree
    for (const std::int32_t count : {3, 24}) {
        for (const std::int32_t at : {0, 1, count - 1}) {
            SCOPED_TRACE(std::to_string(count) + " changes, the unplaced one at " + std::to_string(at));
            clear_step();
            // Words in pages placed and not, in rising and falling runs.
            std::vector<std::int32_t> addresses;
            for (std::int32_t k = 0; k < count; ++k) addresses.push_back(k % 2 == 0 ? kHeap - 1 - 7 * k : 100 + 5 * k);
            addresses[static_cast<std::size_t>(at)] = beyond;
            for (std::size_t k = 0; k < addresses.size(); ++k) {
                I::memory[addresses[k]] = static_cast<std::int32_t>(k) + 1000;
                AddressMap::Insert(addresses[k]);
            }
            I::memory[kHeap - 5] = 77;
            AddressMap::Insert(kHeap - 5);
            I::memory[kHeap - 5] = I::memoryBackup[kHeap - 5];
            const std::vector<std::int32_t> written(I::memory, I::memory + I::memorySize);
            std::uint64_t hash = 0;
            std::int32_t home = 0;
            EXPECT_FALSE(state_store_detail::held_step(hash, home));
            EXPECT_TRUE(std::equal(written.begin(), written.end(), I::memory));
            AddressMap::ForEach([](std::int32_t a) { I::memory[a] = I::memoryBackup[a]; });
        }
    }
    clear_step();
}

// The store keeps a record packed, with what few states have beside it: every record shows what it
// was stored with, whether it fits the packed widths or not.
TEST_F(StateStoreTest, RecordsShowWhatTheyWereStoredWith) {
    SmiExpr* other = parse("z");
    std::int32_t events[] = {2, 3, 1000, 0};
    const struct {
        std::int32_t thread;
        std::int16_t branch;
        std::int32_t step;
        SmiExpr* condition;
        std::int32_t* events;
    } cases[] = {
        {1, 2, 7, nullptr, nullptr},
        {70000, -1, -3, nullptr, nullptr},
        {-40000, 300, 2147483647, other, events},
        {32767, -128, -2147483647, StoreOps::StateRecord(root_)->pathCondition, nullptr},
        {15, 3, 32767, nullptr, nullptr},
        {-16, -4, -32768, nullptr, nullptr},
        {16, 0, 32768, nullptr, nullptr},
        {-17, 4, 5, nullptr, nullptr},
        {3, -5, -32769, nullptr, nullptr},
    };
    std::uint64_t hash = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        OOVMStateRecord r;
        r.parent = root_;
        r.thread = c.thread;
        r.branchDecision = c.branch;
        r.step = c.step;
        r.pathCondition = c.condition;
        r.objectEvents = c.events;
        r.hash = ++hash;
        const std::int32_t s = StoreOps::StoreState(r.hash, r);
        ASSERT_GE(s, 0);
        const OOVMStateRecord* v = StoreOps::StateRecord(s);
        EXPECT_EQ(v->parent, root_);
        EXPECT_EQ(v->depth, 1);
        EXPECT_EQ(v->thread, c.thread);
        EXPECT_EQ(v->branchDecision, c.branch);
        EXPECT_EQ(v->step, c.step);
        EXPECT_EQ(v->pathCondition, c.condition);
        EXPECT_EQ(v->objectEvents, c.events);
        EXPECT_EQ(v->hash, hash);
        EXPECT_EQ(v->root, StoreOps::StateRecord(root_)->root) << "no word changed";
    }
    // A parent number that names no stored state is shown as given, at depth 0; one set later
    // (as the result writers mark a record) is shown in place of the stored one.
    OOVMStateRecord r;
    r.parent = 999999;
    r.step = 4;
    r.hash = ++hash;
    const std::int32_t orphan = StoreOps::StoreState(r.hash, r);
    ASSERT_GE(orphan, 0);
    EXPECT_EQ(StoreOps::StateRecord(orphan)->parent, 999999);
    EXPECT_EQ(StoreOps::StateRecord(orphan)->step, 4);
    EXPECT_EQ(StoreOps::StateRecord(orphan)->depth, 0);
    state_store_set_parent_and_step(orphan, -2, 9);
    EXPECT_EQ(StoreOps::StateRecord(orphan)->parent, -2);
    EXPECT_EQ(StoreOps::StateRecord(orphan)->step, 9);
    StoreOps::FreeStateStore();
    smi_expr_free(other);
}

// A state past the table's slots whose parent number names no stored state, refused because the
// room for that number cannot be had: the state numbers stay as they were (no number is given
// that no state holds).
TEST_F(StateStoreTest, AStateRefusedForRoomForItsParentNumberGivesNoNumber) {
    bool refused = false;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        StoreOps::InitStateStore(4);
        StoreOps::SetStateCounters(0, 0);
        const std::int32_t root = StoreOps::StoreInitialState();
        std::uint64_t hash = 500;
        for (std::int32_t i = 0; i < 4; ++i) {
            OOVMStateRecord r;
            r.parent = root;
            r.hash = ++hash;
            ASSERT_GE(StoreOps::StoreState(r.hash, r), 0);
        }
        const std::int32_t numbers = state_table_size();
        OOVMStateRecord orphan;
        orphan.parent = 999999;
        orphan.hash = ++hash;
        FailAllocation(n);
        const std::int32_t s = StoreOps::StoreState(orphan.hash, orphan);
        const bool failed = AllocationFailed();
        FailAllocation(-1);
        if (!failed) {
            ASSERT_GE(s, numbers);
            EXPECT_EQ(state_table_size(), s + 1);
            break;
        }
        refused = true;
        EXPECT_EQ(s, -1);
        EXPECT_EQ(state_table_size(), numbers);
        errorcontainer_clear();
    }
    EXPECT_TRUE(refused);
    StoreOps::FreeStateStore();
}

// A search of billions of successors: the counters of new and duplicate states stop at the largest
// count instead of running on into negative numbers (one more was an overflow of a signed add).
TEST_F(StateStoreTest, TheStateCountersStopAtTheLargestCount) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    StoreOps::SetStateCounters(kMost - 1, kMost - 1);
    ASSERT_GE(StepTo(root_, {{kHeap, 1}}), 0);
    EXPECT_EQ(StepTo(root_, {{kHeap, 1}}), -1);
    EXPECT_EQ(StoreOps::NumNewStates(), kMost);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), kMost);
    ASSERT_GE(StepTo(root_, {{kHeap, 2}}), 0);
    EXPECT_EQ(StepTo(root_, {{kHeap, 2}}), -1);
    EXPECT_EQ(StoreOps::NumNewStates(), kMost);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), kMost);
}

TEST_F(StateStoreTest, EqualMemoryIsADuplicateWhateverPathReachedIt) {
    const std::int32_t a = StepTo(root_, {{kHeap, 1}});
    StoreOps::GotoState(root_, a);
    const std::int32_t a1 = StepTo(a, {{kHeap + 7, 1}});
    ASSERT_GE(a1, 0);
    StoreOps::GotoState(a, root_);
    const std::int32_t b = StepTo(root_, {{kHeap + 7, 1}});
    StoreOps::GotoState(root_, b);
    // Same words as a1, reached the other way round: a duplicate, and the machine is back in b.
    EXPECT_EQ(StepTo(b, {{kHeap, 1}}), -1);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 1);
    EXPECT_EQ(I::memory[kHeap], 0);
    EXPECT_EQ(I::memory[kHeap + 7], 1);
    // One word apart: a new state.
    EXPECT_GE(StepTo(b, {{kHeap, 2}}), 0);
}

TEST_F(StateStoreTest, StatesThatDifferOutsideTheHeapAreNotMerged) {
    // A thread-block word, a control word, a stack word of a later thread and the last memory word.
    for (std::int32_t a : {150, TestMachine::kAtomicPos, TestMachine::kStackStart + 3 * TestMachine::kStackSize,
                           I::memorySize - 1}) {
        SCOPED_TRACE(a);
        const std::int32_t s1 = StepTo(root_, {{kHeap, 3}, {a, 1}});
        const std::int32_t s2 = StepTo(root_, {{kHeap, 3}, {a, 2}});
        EXPECT_GE(s1, 0);
        EXPECT_GE(s2, 0);
        EXPECT_NE(s1, s2);
    }
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 0);
}

TEST_F(StateStoreTest, AnEqualHashWithOtherWordsIsNoDuplicateInAnyMode) {
    for (std::int32_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        SetUp();
        StoreOps::duplicateCheckMode = mode;
        // A record that claims the hash of the state with kHeap = 5 but holds kHeap = 6, with the
        // same path condition, so that no mode can tell the two apart but by their words.
        I::memory[kHeap] = 5;
        AddressMap::Insert(kHeap);
        std::uint32_t key2 = 0;
        const std::uint64_t hash = StoreOps::HashState(key2);
        I::memory[kHeap] = 0;
        clear_step();
        std::int32_t forged[3] = {kHeap, 0, 6};
        OOVMStateRecord r;
        r.parent = root_;
        r.changeCount = 1;
        r.changes = forged;
        r.hash = hash;
        ASSERT_GE(StoreOps::StoreState(hash, r), 0);
        EXPECT_GE(StepTo(root_, {{kHeap, 5}}), 0);
        EXPECT_EQ(StoreOps::NumDuplicateStates(), 0);
        StoreOps::FreeStateStore();
    }
}

// Distinct states of one 64-bit hash are all kept, and a step finds only the one that holds its
// words: more of them than one bucket of the hash index holds, on either side of the real one,
// while states are numbered by their slots (1009) or already through the hash index (7), and
// again after the store has grown past its slots and rebuilt its indexes larger.
TEST_F(StateStoreTest, StatesOfOneHashAreAllKeptAndOnlyTheOneWithEqualWordsIsATwin) {
    for (const std::int32_t kSlots : {7, 1009}) {
        SCOPED_TRACE(kSlots);
        StoreOps::InitStateStore(kSlots);
        StoreOps::SetStateCounters(0, 0);
        root_ = StoreOps::StoreInitialState();
        ASSERT_GE(root_, 0);
        // The hash of the state with kHeap = 5; the other records claim it and hold kHeap + 1 = i.
        I::memory[kHeap] = 5;
        AddressMap::Insert(kHeap);
        std::uint32_t key2 = 0;
        const std::uint64_t hash = StoreOps::HashState(key2);
        I::memory[kHeap] = 0;
        clear_step();
        constexpr std::int32_t kOthers = 40;
        std::vector<std::array<std::int32_t, 3>> triples(kOthers);
        std::vector<std::int32_t> others;
        const auto forge = [&](std::int32_t i) {
            triples[static_cast<std::size_t>(i)] = {kHeap + 1, 0, i + 1};
            OOVMStateRecord r;
            r.parent = root_;
            r.changeCount = 1;
            r.changes = triples[static_cast<std::size_t>(i)].data();
            r.hash = hash;
            others.push_back(StoreOps::StoreState(hash, r));
            ASSERT_GE(others.back(), 0) << i;
        };
        for (std::int32_t i = 0; i < 25; ++i) forge(i);
        const std::int32_t real = StepTo(root_, {{kHeap, 5}});
        ASSERT_GE(real, 0) << "no record of its hash holds its words";
        for (std::int32_t i = 25; i < kOthers; ++i) forge(i);
        const auto check = [&] {
            EXPECT_EQ(StepTo(root_, {{kHeap, 5}}), -1);
            clear_step();
            I::memory[kHeap] = 5;
            AddressMap::Insert(kHeap);
            EXPECT_EQ(StoreOps::StoreSuccessorStateQuick(0, 0, root_), real);
            clear_step();
            EXPECT_EQ(I::memory[kHeap], 0);
            std::vector<std::int32_t> numbers = others;
            numbers.push_back(real);
            std::sort(numbers.begin(), numbers.end());
            EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "one number each";
            for (std::int32_t i = 0; i < kOthers; i += 13) {
                const std::int32_t s = others[static_cast<std::size_t>(i)];
                ASSERT_NE(StoreOps::StateRecord(s), nullptr);
                EXPECT_EQ(StoreOps::StateRecord(s)->hash, hash);
                EXPECT_EQ(StoreOps::StateRecord(s)->parent, root_);
                StoreOps::GotoState(root_, s);
                EXPECT_EQ(I::memory[kHeap + 1], i + 1);
                EXPECT_EQ(I::memory[kHeap], 0);
                StoreOps::GotoState(s, root_);
            }
        };
        check();
        EXPECT_EQ(StoreOps::NumDuplicateStates(), 2);
        // Past the slots to give, and the hash index rebuilt larger (it starts with room for 1152).
        for (std::int32_t v = 1; v <= 1500; ++v) ASSERT_GE(StepTo(root_, {{kHeap + 2, v}}), 0) << v;
        check();
        EXPECT_EQ(StoreOps::NumDuplicateStates(), 4);
    }
}

// A record stored under a hash other than its own (the store's callers may give one) takes its
// slot from the hash given and shows its own: its number, its children's parent number and the
// moves into them stay right, also once later states are numbered through the hash index.
TEST_F(StateStoreTest, ARecordStoredUnderAnotherHashKeepsItsNumberAndItsChildren) {
    for (const std::int32_t kSlots : {7, 1009}) {
        SCOPED_TRACE(kSlots);
        StoreOps::InitStateStore(kSlots);
        StoreOps::SetStateCounters(0, 0);
        root_ = StoreOps::StoreInitialState();
        ASSERT_GE(root_, 0);
        struct Odd {
            std::uint64_t given;  // the hash it is stored under
            std::uint64_t own;    // the hash its record holds
            std::int32_t state = -1;
            std::int32_t child = -1;
        };
        // The hash of the state with kHeap + 3 = 4.
        I::memory[kHeap + 3] = 4;
        AddressMap::Insert(kHeap + 3);
        std::uint32_t key2 = 0;
        const std::uint64_t real = StoreOps::HashState(key2);
        I::memory[kHeap + 3] = 0;
        clear_step();
        // Home slots apart, the same home slot, equal hashes, and a record that holds the real
        // hash of its words (kHeap + 3 = 4) under the hash of the slot before its home slot: a walk
        // of taken slots from its home slot meets it only after the one free slot, if at all.
        std::vector<Odd> odds{{3, 3 + 2 * 1009 * 7 + 1}, {4, 4 + 1009 * 7}, {5, 5}, {real - 1, real}};
        std::vector<std::array<std::int32_t, 3>> triples(odds.size());
        std::vector<std::array<std::int32_t, 3>> childTriples(odds.size());
        for (std::size_t i = 0; i < odds.size(); ++i) {
            triples[i] = {kHeap + 3, 0, static_cast<std::int32_t>(i) + 1};
            OOVMStateRecord r;
            r.parent = root_;
            r.changeCount = 1;
            r.changes = triples[i].data();
            r.hash = odds[i].own;
            odds[i].state = StoreOps::StoreState(odds[i].given, r);
            ASSERT_GE(odds[i].state, 0);
            childTriples[i] = {kHeap + 4, 0, 7};
            OOVMStateRecord c;
            c.parent = odds[i].state;
            c.changeCount = 1;
            c.changes = childTriples[i].data();
            c.hash = 1000 + i;
            c.step = 3;
            odds[i].child = StoreOps::StoreState(c.hash, c);
            ASSERT_GE(odds[i].child, 0);
        }
        const auto check = [&] {
            for (std::size_t i = 0; i < odds.size(); ++i) {
                SCOPED_TRACE(i);
                const Odd& o = odds[i];
                ASSERT_NE(StoreOps::StateRecord(o.state), nullptr);
                EXPECT_EQ(StoreOps::StateRecord(o.state)->hash, o.own);
                EXPECT_EQ(StoreOps::StateRecord(o.state)->parent, root_);
                ASSERT_NE(StoreOps::StateRecord(o.child), nullptr);
                EXPECT_EQ(StoreOps::StateRecord(o.child)->parent, o.state);
                EXPECT_EQ(StoreOps::StateRecord(o.child)->step, 3);
                EXPECT_EQ(StoreOps::StateDepth(o.child), 2);
                std::set<std::int32_t> ancestors;
                StoreOps::AncestorSet(o.child, ancestors);
                EXPECT_EQ(ancestors, (std::set<std::int32_t>{root_, o.state}));
                StoreOps::GotoState(root_, o.child);
                EXPECT_EQ(I::memory[kHeap + 3], static_cast<std::int32_t>(i) + 1);
                EXPECT_EQ(I::memory[kHeap + 4], 7);
                StoreOps::GotoState(o.child, o.state);
                EXPECT_EQ(I::memory[kHeap + 4], 0);
                StoreOps::GotoState(o.state, root_);
                EXPECT_EQ(I::memory[kHeap + 3], 0);
            }
        };
        check();
        for (std::int32_t v = 1; v <= 1200; ++v) ASSERT_GE(StepTo(root_, {{kHeap + 2, v}}), 0) << v;
        check();
        // Once the hash index holds every record, a step to those words finds that record by the
        // hash it holds, and names the slot it was given.
        clear_step();
        I::memory[kHeap + 3] = 4;
        AddressMap::Insert(kHeap + 3);
        EXPECT_EQ(StoreOps::StoreSuccessorStateQuick(0, 0, root_), odds.back().state);
        clear_step();
    }
}

// Depths are kept as offsets from a base per run of records: a path deeper than the offsets reach,
// and a state near the root stored after it, keep their exact depths and parents.
TEST_F(StateStoreTest, DepthsStayExactAlongADeepPathAndBackNearTheRoot) {
    constexpr std::int32_t kLength = 70000;
    std::vector<std::int32_t> path{root_};
    for (std::int32_t v = 1; v <= kLength; ++v) {
        clear_step();
        I::memory[kHeap] = v;
        AddressMap::Insert(kHeap);
        path.push_back(StoreOps::StoreSuccessorStateQuick(0, 0, path.back()));
        ASSERT_GE(path.back(), 0) << v;
    }
    clear_step();
    StoreOps::GotoState(path.back(), root_);
    const std::int32_t near = StepTo(root_, {{kHeap + 1, 1}});
    ASSERT_GE(near, 0);
    EXPECT_EQ(StoreOps::StateDepth(near), 1);
    for (std::int32_t d : {1, 32767, 32768, 32769, 65535, 65536, 65537, kLength}) {
        EXPECT_EQ(StoreOps::StateDepth(path[static_cast<std::size_t>(d)]), d);
        EXPECT_EQ(StoreOps::StateRecord(path[static_cast<std::size_t>(d)])->parent, path[static_cast<std::size_t>(d - 1)]);
    }
    StoreOps::GotoState(root_, path[40000]);
    EXPECT_EQ(I::memory[kHeap], 40000);
    StoreOps::GotoState(path[40000], root_);
}

TEST_F(StateStoreTest, TheDuplicateWalkWrapsAroundPastRecordsOfOtherHashes) {
    // A state whose home slot is the table's last slot, which a record of another hash holds:
    // the state goes to a slot after the wrap-around, and its twin is still found there.
    const std::uint64_t rootHash = StoreOps::StateRecord(root_)->hash;
    const auto last = static_cast<std::uint64_t>(1009 - 1);
    std::int32_t v = 1;
    while ((rootHash + state_word_hash(kHeap, static_cast<std::uint32_t>(v))) % 1009 != last) ++v;
    const std::uint64_t hash = rootHash + state_word_hash(kHeap, static_cast<std::uint32_t>(v));
    if (StoreOps::StateRecord(1008) == nullptr) {
        std::int32_t other[3] = {kHeap + 1, 0, 1};
        OOVMStateRecord r;
        r.parent = root_;
        r.changeCount = 1;
        r.changes = other;
        r.hash = hash + (std::uint64_t{1009} << 33);  // same home slot, another key2
        ASSERT_EQ(StoreOps::StoreState(r.hash, r), 1008);
    }
    const std::int32_t s = StepTo(root_, {{kHeap, v}});
    ASSERT_GE(s, 0);
    EXPECT_LT(s, 1008);
    EXPECT_EQ(StepTo(root_, {{kHeap, v}}), -1);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 1);
}

// A word's change to the hash is the difference of the two words' mixes, for values of 0 (which
// add nothing), values with the top bit set and addresses at both ends of the 32 bits.
TEST(StateWordHash, AChangeAddsTheDifferenceOfTheTwoWordsMixes) {
    const std::uint32_t addresses[] = {0u, 1u, 17u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu};
    const std::uint32_t values[] = {0u, 1u, 2u, 0x80000000u, 0xFFFFFFFFu};
    for (std::uint32_t a : addresses) {
        for (std::uint32_t now : values) {
            for (std::uint32_t was : values) {
                EXPECT_EQ(state_word_hash_change(a, now, was), state_word_hash(a, now) - state_word_hash(a, was))
                    << a << " " << now << " " << was;
            }
        }
    }
}

TEST_F(StateStoreTest, TheHashDependsOnTheMemoryWordsAlone) {
    // A heap that reaches the last memory word and a thread-count copy above the thread count
    // change neither the hash nor what it reads.
    const std::int32_t heapTop = I::heapTop;
    const std::int32_t threads = I::threadCountCopy;
    I::heapTop = I::memorySize - 1;
    I::threadCountCopy = 1000;
    const std::int32_t s = StepTo(root_, {{kHeap, 1}, {I::memorySize - 1, 4}});
    ASSERT_GE(s, 0);
    EXPECT_EQ(StoreOps::StateRecord(s)->hash, StoreOps::StateRecord(root_)->hash + state_word_hash(kHeap, 1) +
                                           state_word_hash(static_cast<std::uint32_t>(I::memorySize - 1), 4));
    I::heapTop = kHeap;
    I::threadCountCopy = 1;
    EXPECT_EQ(StepTo(root_, {{kHeap, 1}, {I::memorySize - 1, 4}}), -1);
    I::heapTop = heapTop;
    I::threadCountCopy = threads;
}

TEST_F(StateStoreTest, StatesWithOtherSymbolicValuesAreNotMerged) {
    // x + 1 twice and x + 2 over one identifier node, as the symbolic core shares it.
    SmiExpr* x = parse("x");
    SmiExpr* x1 = smi_expr_new_binary(SMI_EXPR_ADD, x, parse("1"));
    SmiExpr* x1again = smi_expr_new_binary(SMI_EXPR_ADD, x, parse("1"));
    SmiExpr* x2 = smi_expr_new_binary(SMI_EXPR_ADD, x, parse("2"));
    // From parent, the word kHeap gets its placeholder 1 with the symbolic value (null: concrete 1)
    // and the word kHeap + 1 gets extra.
    auto step = [&](std::int32_t parent, SmiExpr* value, std::int32_t extra = 0) {
        clear_step();
        I::memory[kHeap] = 1;
        AddressMap::Insert(kHeap);
        I::flags[kHeap] = value;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(kHeap));
        I::memory[kHeap + 1] = extra;
        AddressMap::Insert(kHeap + 1);
        std::vector<std::int32_t> out;
        StoreOps::StoreSuccessorState(0, 0, parent, out, I::pathCondition);
        clear_step();
        return out.empty() ? -1 : out[0];
    };
    const std::int32_t symbolic = step(root_, x1);
    ASSERT_GE(symbolic, 0);
    const std::int32_t concrete = step(root_, nullptr);
    EXPECT_GE(concrete, 0) << "a concrete word is no duplicate of a symbolic one with its placeholder";
    EXPECT_EQ(step(root_, x1again), -1) << "an equal expression is the same symbolic value";
    EXPECT_GE(step(root_, x2), 0);
    EXPECT_EQ(step(root_, nullptr), -1);
    // The symbolic value set by an ancestor of the stored state counts too.
    StoreOps::GotoState(root_, symbolic);
    clear_step();
    I::memory[kHeap + 1] = 5;
    AddressMap::Insert(kHeap + 1);
    std::vector<std::int32_t> out;
    StoreOps::StoreSuccessorState(0, 0, symbolic, out, I::pathCondition);
    ASSERT_EQ(out.size(), 1u);
    StoreOps::GotoState(symbolic, concrete);
    clear_step();
    I::memory[kHeap + 1] = 5;
    AddressMap::Insert(kHeap + 1);
    out.clear();
    StoreOps::StoreSuccessorState(0, 0, concrete, out, I::pathCondition);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 2);
    StoreOps::GotoState(concrete, root_);
    clear_step();
    for (SmiExpr* e : {x1, x1again, x2}) {
        smi_expr_left_set(e, nullptr);
        smi_expr_free(e);
    }
    smi_expr_free(x);
}

// Whether successors may be held is settled when holding starts and again after each successor
// stored at once: the first symbolic value or side change stored ends holding for the
// expansion's later successors, whose check must then compare more than words. A step that
// writes 1 at kHeap with a symbolic value, or with an object made, then the same word written
// with nothing more: two states.
TEST_F(StateStoreTest, TheFirstSymbolicValueOrSideChangeStoredWhileHoldingEndsHolding) {
    I::CreateRunTables({false, true}, 0);
    SmiExpr* x = parse("x");
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic value" : "object made");
        SetUp();
        StoreOps::HoldSuccessors(true);
        std::vector<std::int32_t> successors;
        clear_step();
        I::memory[kHeap] = 1;
        AddressMap::Insert(kHeap);
        if (symbolic) {
            I::flags[kHeap] = x;
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(kHeap));
        } else {
            I::classInstances[1][0] = 1;
            I::classInstances[1][1] = kHeap + 10;
            I::objectEventLog.emplace_back(1, kHeap + 10);
        }
        StoreOps::StoreSuccessorState(0, 0, root_, successors, I::pathCondition);
        clear_step();
        I::memory[kHeap] = 1;
        AddressMap::Insert(kHeap);
        StoreOps::StoreSuccessorState(0, 0, root_, successors, I::pathCondition);
        clear_step();
        StoreOps::HoldSuccessors(false);
        EXPECT_EQ(successors.size(), 2u);
        EXPECT_EQ(StoreOps::NumDuplicateStates(), 0);
        EXPECT_EQ(I::flags[kHeap], nullptr);
        EXPECT_EQ(I::classInstances[1][0], 0);
        StoreOps::FreeStateStore();
    }
    smi_expr_free(x);
}

TEST_F(StateStoreTest, PathConditionModes) {
    SmiExpr* c1 = parse("x > 1");
    SmiExpr* c10 = parse("x > 10");
    SmiExpr* cy = parse("y < 0");
    SmiExpr* low = parse("x < 0");
    struct Case {
        std::int32_t mode;
        SmiExpr* stored;
        SmiExpr* current;
        bool duplicate;
    };
    const Case cases[] = {
        {0, c1, cy, true},    // only the words count
        {1, c1, c10, true},   // "x > 1" inside "x > 10"
        {1, c1, cy, false},
        {2, c1, c10, true},   // both can hold
        {2, c10, low, false},
        {4, c1, c1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        StoreOps::duplicateCheckMode = c.mode;
        ASSERT_GE(StepTo(root_, {{kHeap, 4}}, c.stored), 0);
        EXPECT_EQ(StepTo(root_, {{kHeap, 4}}, c.current) < 0, c.duplicate);
        StoreOps::FreeStateStore();
    }
    for (SmiExpr* e : {c1, c10, cy, low}) smi_expr_free(e);
}

// A held successor is checked when the next one is stored, while the machine holds that one's
// path condition: the check is made under the held successor's own condition. "hashpcond" with a
// twin stored under "x > 1": a held "x > 10" is its duplicate, a held "y < 0" is not, whatever
// condition the machine holds when either is checked.
TEST_F(StateStoreTest, AHeldSuccessorIsCheckedUnderItsOwnPathCondition) {
    StoreOps::duplicateCheckMode = 1;
    SmiExpr* c1 = parse("x > 1");
    SmiExpr* c10 = parse("x > 10");
    SmiExpr* cy = parse("y < 0");
    ASSERT_GE(StepTo(root_, {{kHeap, 4}}, c1), 0);
    StoreOps::HoldSuccessors(true);
    std::vector<std::int32_t> successors;
    for (const auto& [word, condition] : {std::pair{4, c10}, {5, cy}, {4, cy}, {6, c10}}) {
        clear_step();
        SmiExpr* before = I::pathCondition;
        I::pathCondition = condition;
        I::memory[kHeap] = word;
        AddressMap::Insert(kHeap);
        StoreOps::StoreSuccessorState(0, 0, root_, successors, before);
        clear_step();
    }
    StoreOps::HoldSuccessors(false);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 1);
    std::vector<std::pair<std::int32_t, SmiExpr*>> stored;
    for (std::int32_t s : successors) {
        StoreOps::GotoState(root_, s);
        stored.emplace_back(I::memory[kHeap], StoreOps::StateRecord(s)->pathCondition);
        StoreOps::GotoState(s, root_);
    }
    EXPECT_EQ(stored, (std::vector<std::pair<std::int32_t, SmiExpr*>>{{5, cy}, {4, cy}, {6, c10}}));
    for (SmiExpr* e : {c1, c10, cy}) smi_expr_free(e);
}

TEST_F(StateStoreTest, CheckpcondboolReadsTheConditionSetsWithoutChangingThem) {
    StoreOps::duplicateCheckMode = 3;
    // stored = AND(x > 1, NOT(y < 0)), as the branches build it; the condition sets hold the
    // same condition nodes (identifiers are shared, so equal conditions share their leaves).
    SmiExpr* y = parse("y < 0");
    SmiExpr* negated = smi_expr_new_node(SMI_EXPR_NOT);
    smi_expr_left_set(negated, y);
    SmiExpr* stored = smi_expr_new_binary(SMI_EXPR_AND, parse("x > 1"), negated);
    SmiExpr* current = parse("x > 1");
    ASSERT_GE(StepTo(root_, {{kHeap, 4}}, stored), 0);
    // The current path assumes y < 0: the stored literal not (y < 0) conflicts.
    I::positiveConditions.Insert(smi_expr_left_get(stored));
    I::positiveConditions.Insert(y);
    EXPECT_GE(StepTo(root_, {{kHeap, 4}}, current), 0);
    EXPECT_EQ(I::positiveConditions.Count(), 2);
    // Without it the literals agree: a duplicate; the sets keep their members.
    I::positiveConditions.Remove(y);
    I::negativeConditions.Insert(y);
    EXPECT_EQ(StepTo(root_, {{kHeap, 4}}, current), -1);
    EXPECT_EQ(I::positiveConditions.Count(), 1);
    EXPECT_EQ(I::negativeConditions.Count(), 1);
    I::positiveConditions.Clear();
    I::negativeConditions.Clear();
    for (SmiExpr* e : {stored, current}) smi_expr_free(e);
}

TEST_F(StateStoreTest, NodupsStoresEveryStepAlongTheProbeChain) {
    StoreOps::duplicateCheckMode = 4;
    const std::int32_t s1 = StepTo(root_, {{kHeap, 4}});
    const std::int32_t s2 = StepTo(root_, {{kHeap, 4}});
    ASSERT_GE(s1, 0);
    EXPECT_EQ(s2, (s1 + 1) % 1009);
}

TEST_F(StateStoreTest, AGoalHitKeepsADuplicateAsAStateOfItsOwn) {
    static std::vector<std::int32_t> recorded;
    recorded.clear();
    ASSERT_GE(StepTo(root_, {{kHeap, 4}}), 0);
    store_goal_hooks.hitsPending = [] { return true; };
    store_goal_hooks.recordHits = [](std::int32_t s) { recorded.push_back(s); };
    const std::int32_t s = StepTo(root_, {{kHeap, 4}});
    ASSERT_GE(s, 0);
    EXPECT_EQ(recorded, std::vector<std::int32_t>{s});
}

TEST_F(StateStoreTest, HeuristicValuesFollowTheSuccessors) {
    store_goal_hooks.heuristicOn = [] { return true; };
    store_goal_hooks.heuristicValue = [](std::int32_t) { return OOVMInterpreter::memory[kHeap] * 10; };
    StepTo(root_, {{kHeap, 1}});
    StepTo(root_, {{kHeap, 2}});
    EXPECT_EQ(StoreOps::SuccessorHeuristicValues(), (std::vector<std::int32_t>{10, 20}));
    StoreOps::SuccessorHeuristicValues().clear();
}

TEST_F(StateStoreTest, ErrorStatesAreListedOncePerPc) {
    OOVMSourceInfo::ErrorFlagOfPc.assign(10, 0);
    I::pc = 3;
    EXPECT_TRUE(Step(root_, {{TestMachine::kErrorPos, -3}}).empty());
    EXPECT_TRUE(Step(root_, {{TestMachine::kErrorPos, -7}, {kHeap, 1}}).empty());
    ASSERT_EQ(StoreOps::errorStates.size(), 1u);
    EXPECT_EQ(StoreOps::errorStates[0].second, -3);
    EXPECT_EQ(StoreOps::errorPcs, std::vector<std::int32_t>{3});
    EXPECT_EQ(StoreOps::NumNewStates(), 2);
    EXPECT_EQ(I::memory[TestMachine::kErrorPos], 0);
}

TEST_F(StateStoreTest, MovesRestoreInstanceListsAndFlags) {
    I::CreateRunTables({false, true}, 0);
    SmiExpr* symbolic = parse("x");
    // Step 1 constructs object kHeap + 10 of class 1 and makes a word symbolic.
    clear_step();
    I::classInstances[1][0] = 1;
    I::classInstances[1][1] = kHeap + 10;
    I::objectEventLog.emplace_back(1, kHeap + 10);
    I::memory[kHeap + 10] = 1;
    AddressMap::Insert(kHeap + 10);
    I::flags[kHeap + 20] = symbolic;
    I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(kHeap + 20));
    std::vector<std::int32_t> successors;
    StoreOps::StoreSuccessorState(0, 0, root_, successors, nullptr);
    ASSERT_EQ(successors.size(), 1u);
    const std::int32_t s = successors[0];
    EXPECT_EQ(I::classInstances[1][0], 0);
    EXPECT_EQ(I::flags[kHeap + 20], nullptr);
    // Step 2 destroys it.
    StoreOps::GotoState(root_, s);
    EXPECT_EQ(I::classInstances[1][0], 1);
    EXPECT_EQ(I::flags[kHeap + 20], symbolic);
    clear_step();
    I::classInstances[1][0] = 0;
    I::objectEventLog.emplace_back(-1, kHeap + 10);
    I::memory[kHeap + 10] = 0;
    AddressMap::Insert(kHeap + 10);
    I::memory[kHeap + 11] = 1;
    AddressMap::Insert(kHeap + 11);
    successors.clear();
    StoreOps::StoreSuccessorState(0, 0, s, successors, nullptr);
    ASSERT_EQ(successors.size(), 1u);
    EXPECT_EQ(I::classInstances[1][0], 1);
    StoreOps::GotoState(s, successors[0]);
    EXPECT_EQ(I::classInstances[1][0], 0);
    StoreOps::GotoState(successors[0], root_);
    EXPECT_EQ(I::classInstances[1][0], 0);
    EXPECT_EQ(I::flags[kHeap + 20], nullptr);
    StoreOps::GotoState(root_, successors[0]);
    EXPECT_EQ(I::flags[kHeap + 20], symbolic);
    EXPECT_EQ(I::classInstances[1][0], 0);
    smi_expr_free(symbolic);
    I::flags[kHeap + 20] = I::flagsBackup[kHeap + 20] = nullptr;
}

TEST_F(StateStoreTest, QuickStoreStaysInTheNewStateAndGivesTheTwinOfADuplicate) {
    static std::vector<std::int32_t> valued;
    valued.clear();
    store_goal_hooks.heuristicOn = [] { return true; };
    store_goal_hooks.heuristicValue = [](std::int32_t s) {
        valued.push_back(s);
        return 0;
    };
    auto quick = [](std::int32_t parent, const Writes& writes) {
        clear_step();
        for (const auto& [a, v] : writes) {
            I::memory[a] = v;
            AddressMap::Insert(a);
        }
        const std::int32_t s = StoreOps::StoreSuccessorStateQuick(2, 5, parent);
        clear_step();
        return s;
    };
    const std::int32_t s = quick(root_, {{kHeap, 4}});
    ASSERT_GE(s, 0);
    EXPECT_EQ(StoreOps::StateRecord(s)->step, 5);
    EXPECT_EQ(StoreOps::StateRecord(s)->thread, 2);
    EXPECT_TRUE(StoreOps::StateRecordList(s).empty());
    // The machine is in s: stepping on from it hashes and stores against s.
    EXPECT_EQ(I::memory[kHeap], 4);
    EXPECT_EQ(I::memoryBackup[kHeap], 4);
    const std::int32_t s2 = quick(s, {{kHeap + 1, 1}});
    ASSERT_GE(s2, 0);
    EXPECT_EQ(StoreOps::StateRecord(s2)->parent, s);
    EXPECT_EQ(StoreOps::StateRecord(s2)->hash, full_state_hash());
    StoreOps::GotoState(s2, root_);
    EXPECT_EQ(I::memory[kHeap], 0);
    EXPECT_EQ(I::memory[kHeap + 1], 0);

    // A duplicate gives its twin and leaves the machine in the parent.
    EXPECT_EQ(quick(root_, {{kHeap, 4}}), s);
    EXPECT_EQ(StoreOps::NumDuplicateStates(), 1);
    EXPECT_EQ(I::memory[kHeap], 0);

    // An error state keeps its code as its step and is not listed; every new state is valued.
    I::pc = 3;
    const std::int32_t e = quick(root_, {{TestMachine::kErrorPos, -3}});
    ASSERT_GE(e, 0);
    EXPECT_EQ(StoreOps::StateRecord(e)->step, -3);
    EXPECT_TRUE(StoreOps::errorStates.empty());
    EXPECT_EQ(I::memory[TestMachine::kErrorPos], -3);
    EXPECT_EQ(valued, (std::vector<std::int32_t>{s, s2, e}));
    StoreOps::GotoState(e, root_);
    EXPECT_EQ(I::memory[TestMachine::kErrorPos], 0);
    StoreOps::SuccessorHeuristicValues().clear();
}

TEST_F(StateStoreTest, ProfilingTotalsCountTheDuplicateChecksSolverCalls) {
    StoreOps::duplicateCheckMode = 2;
    SmiExpr* high = parse("x > 10");
    SmiExpr* low = parse("x < 0");
    const std::int32_t s = StepTo(root_, {{kHeap, 4}}, high);
    ASSERT_GE(s, 0);
    ASSERT_GE(StepTo(root_, {{kHeap, 4}}, low), 0);  // the two conditions cannot both hold
    StoreOps::GotoState(root_, s);
    StoreOps::GotoState(s, root_);
    const StateStoreTotals totals = state_store_totals();
    EXPECT_EQ(totals.dupCheckSolverCalls, 1);
    EXPECT_GT(totals.dupCheckSolverNs, 0);
    EXPECT_GT(totals.storingNs, 0);
    EXPECT_GT(totals.movingNs, 0);
    StoreOps::InitStateStore(1009);
    EXPECT_EQ(state_store_totals().dupCheckSolverCalls, 0);
    EXPECT_EQ(state_store_totals().storingNs, 0);
    for (SmiExpr* e : {high, low}) smi_expr_free(e);
}

TEST_F(StateStoreTest, AStoreAtItsLimitRefusesStatesAndSaysSo) {
    StoreOps::InitStateStore(1009);
    {
        ScopedStateStoreLimit limit(2);
        root_ = StoreOps::StoreInitialState();
        ASSERT_GE(StepTo(root_, {{kHeap, 1}}), 0);
        EXPECT_FALSE(StoreOps::StateStoreFull());
        EXPECT_EQ(state_store_stop(), StateStoreStop::None);
        EXPECT_EQ(StoreOps::StateStoreRoom(), 0);
        EXPECT_EQ(StepTo(root_, {{kHeap, 2}}), -1);
        EXPECT_TRUE(StoreOps::StateStoreFull());
        EXPECT_EQ(state_store_stop(), StateStoreStop::Full);
        EXPECT_EQ(I::memory[kHeap], 0);
        ASSERT_EQ(errorcontainer_list().size(), 1u);
        EXPECT_EQ(errorcontainer_list()[0], kStateStoreFullMessage);
        errorcontainer_clear();
    }
    state_store_clear_stop();
    EXPECT_EQ(state_store_stop(), StateStoreStop::None);
    EXPECT_TRUE(StoreOps::StateStoreFull()) << "only the reason is forgotten";
    // A search that makes no store of its own after that one and runs short of memory still says so.
    state_store_out_of_memory();
    EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
    EXPECT_TRUE(errorcontainer_list().empty()) << "the full store said its message already";
    state_store_clear_stop();
    StoreOps::InitStateStore(3);
    EXPECT_EQ(state_store_stop(), StateStoreStop::None) << "a new store is not stopped";
    EXPECT_GT(StoreOps::StateStoreRoom(), 1000000);
    // The limit ends with its scope however the scope is left.
    try {
        ScopedStateStoreLimit limit(1);
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_GT(StoreOps::StateStoreRoom(), 1000000);
}

// A state takes the first slot from its home slot (its hash modulo the table size) that no
// earlier state took, wrapping around, until all slots but one are taken; later states are
// numbered on from the table size. The store holds them all, finds each again as a duplicate and
// moves into each. With 1009 slots the slot index grows while the slots fill up, and its homes
// spread the slots wider than the table.
TEST_F(StateStoreTest, StatesAreNumberedByTheirSlotThenOnFromTheTableSize) {
    for (const auto& [kSlots, kStates] : {std::pair{7, 300}, std::pair{1009, 1500}}) {
        SCOPED_TRACE(kSlots);
        StoreOps::InitStateStore(kSlots);
        StoreOps::SetStateCounters(0, 0);
        root_ = StoreOps::StoreInitialState();
        const std::uint64_t rootHash = StoreOps::StateRecord(root_)->hash;
        ASSERT_EQ(root_, static_cast<std::int32_t>(rootHash % kSlots));
        std::vector<bool> taken(kSlots, false);
        taken[static_cast<std::size_t>(root_)] = true;
        std::int32_t stored = 1;
        std::int32_t next = kSlots;
        std::vector<std::int32_t> numbers;
        for (std::int32_t v = 1; v <= kStates; ++v) {
            std::int32_t expected = next;
            if (stored < kSlots - 1) {
                expected = static_cast<std::int32_t>((rootHash + state_word_hash(kHeap, static_cast<std::uint32_t>(v))) % kSlots);
                while (taken[static_cast<std::size_t>(expected)]) expected = (expected + 1) % kSlots;
                taken[static_cast<std::size_t>(expected)] = true;
            } else {
                ++next;
            }
            ++stored;
            const std::int32_t s = StepTo(root_, {{kHeap, v}});
            ASSERT_EQ(s, expected) << v;
            numbers.push_back(s);
        }
        EXPECT_FALSE(StoreOps::StateStoreFull());
        EXPECT_EQ(state_table_size(), next);
        EXPECT_EQ(StoreOps::StoredRecordCount(), kStates + 1);
        for (std::int32_t v = 1; v <= kStates; ++v) EXPECT_EQ(StepTo(root_, {{kHeap, v}}), -1) << v;
        EXPECT_EQ(StoreOps::NumDuplicateStates(), kStates);
        std::int32_t at = root_;
        for (std::int32_t v = kStates; v >= 1; v -= 37) {
            const std::int32_t s = numbers[static_cast<std::size_t>(v - 1)];
            StoreOps::GotoState(at, s);
            at = s;
            EXPECT_EQ(I::memory[kHeap], v);
            EXPECT_EQ(StoreOps::StateDepth(s), 1);
            EXPECT_EQ(StoreOps::StateRecord(s)->parent, root_);
        }
        StoreOps::GotoState(at, root_);
        EXPECT_EQ(I::memory[kHeap], 0);
    }
}

// What random steps change beside words: symbolic values, and objects made and deleted (with
// their instance list entries and the allocator's heap top).
struct SideSteps {
    bool symbolic;
    bool objects;
};

// Objects of class 1 that random steps make and delete, each with its presence word; making one
// appends it to the class's instance list, deleting it takes it off. An object either sits at a
// fixed address (its presence word then holds 1) or is a value of its own size that the heap
// allocator places (its presence word then holds its address, its header and class word are
// written and cleared as a run writes them): objects made and deleted in any order then land
// where the live ones leave room, so that equal words may be reached along many histories.
constexpr std::int32_t kPresence[] = {kHeap + 3, kHeap + 4, kHeap + 8};
constexpr std::int32_t kObject[] = {kHeap + 40, kHeap + 44};
constexpr std::int32_t kObjectWords[] = {3, 1, 2};
// Where the allocator places the first value (clear of the words the tests write).
constexpr std::int32_t kObjectBase = kHeap + 100;

// The instance list and what the allocator derives from the live values: the heap top and the gaps.
struct ObjectState {
    std::vector<std::int32_t> instances;
    std::int32_t heapTop;
    std::vector<std::pair<std::int32_t, std::int32_t>> gaps;
    bool operator==(const ObjectState&) const = default;
};
ObjectState object_state() {
    const std::int32_t* list = I::classInstances[1].get();
    return ObjectState{std::vector<std::int32_t>(list + 1, list + 1 + list[0]), I::heapTop, allocator_log::heap.Gaps()};
}

// The run tables of the tests with objects and the heap's start; while it lives the machine is
// searching, so that the allocator notes its changes for the records.
struct ObjectTables {
    ObjectTables() {
        I::CreateRunTables({false, true}, 0);
        I::heapTop = kObjectBase;
        I::searching = 1;
    }
    ~ObjectTables() { I::searching = 0; }
};

void put_word(std::int32_t a, std::int32_t value) {
    I::memory[a] = value;
    AddressMap::Insert(a);
}

// Makes or deletes object k in the step being built (announced as a run announces it).
void toggle_object(std::size_t k, bool placed = false) {
    const std::int32_t at = kPresence[k];
    std::int32_t* list = I::classInstances[1].get();
    const bool make = I::memory[at] == 0;
    std::int32_t object = placed ? I::memory[at] : kObject[k];
    if (make) {
        if (placed) {
            object = HandlerOps::AllocBlock(kObjectWords[k]);
            ASSERT_NE(object, 0);
            put_word(object - 1, kObjectWords[k]);
            put_word(object, 1);
        }
        list[++list[0]] = object;
        I::objectEventLog.emplace_back(1, object);
    } else {
        std::int32_t* end = list + 1 + list[0];
        const auto place = static_cast<std::int32_t>(std::find(list + 1, end, object) - list);
        std::remove(list + 1, end, object);
        --list[0];
        I::objectEventLog.emplace_back(-1, object, place);
        if (placed) {
            for (std::int32_t a = object - 1; a < object + kObjectWords[k]; ++a) put_word(a, 0);
            allocator_log::ReleaseValue(object);
        }
    }
    put_word(at, !make ? 0 : placed ? object : 1);
}

// Equal words are not one state when the instance lists hold the objects in another order (making
// object 0 then 1, or 1 then 0), and a step that deletes an object that is not the last one on its
// list, once taken back (as a duplicate or by a move), leaves the list in its order.
TEST_F(StateStoreTest, InstanceListsInAnotherOrderMakeAnotherState) {
    I::CreateRunTables({false, true}, 0);
    std::int32_t at = root_;
    const auto go = [&](std::int32_t s) {
        StoreOps::GotoState(at, s);
        at = s;
    };
    const auto step = [&](std::int32_t from, std::size_t object, std::int32_t word = 0) {
        go(from);
        clear_step();
        toggle_object(object);
        if (word != 0) {
            I::memory[kHeap + 60] = word;
            AddressMap::Insert(kHeap + 60);
        }
        std::vector<std::int32_t> out;
        StoreOps::StoreSuccessorState(0, 0, from, out, I::pathCondition);
        allocator_log::changes.clear();
        return out.empty() ? -1 : out[0];
    };
    using List = std::vector<std::int32_t>;
    const List list01{kObject[0], kObject[1]};
    const List list10{kObject[1], kObject[0]};
    const std::int32_t made0 = step(root_, 0);
    const std::int32_t made01 = step(made0, 1);
    const std::int32_t made1 = step(root_, 1);
    ASSERT_GE(made0, 0);
    ASSERT_GE(made01, 0);
    ASSERT_GE(made1, 0);
    const std::int32_t made10 = step(made1, 0);
    EXPECT_GE(made10, 0) << "the words of made01 with the list in the other order";
    // Deleting object 0 again reaches made1's state: discarded, with the list as it was.
    EXPECT_EQ(step(made01, 0), -1);
    EXPECT_EQ(object_state().instances, list01);
    EXPECT_EQ(step(made10, 0), -1);
    EXPECT_EQ(object_state().instances, list10);
    // A stored step that deletes object 0 is taken back by the move to its parent.
    const std::int32_t deleted = step(made01, 0, 5);
    ASSERT_GE(deleted, 0);
    go(deleted);
    EXPECT_EQ(object_state().instances, List{kObject[1]});
    for (const auto& [s, list] : std::vector<std::pair<std::int32_t, List>>{
             {made01, list01}, {made10, list10}, {deleted, List{kObject[1]}}, {made0, List{kObject[0]}}, {root_, List{}}}) {
        go(s);
        EXPECT_EQ(object_state().instances, list) << "state " << s;
    }
}

// Random walks over a random tree: after every move the memory, flags, instance lists, heap top
// and the incremental hash are those the state had when it was stored. Without symbolic values
// or objects a move copies the pages two roots differ in and walks no path; with them made on
// some steps only, it walks the records that have them.
void random_tree_moves(std::int32_t root_, SideSteps side) {
    StoreOps::duplicateCheckMode = 4;
    std::mt19937 rng(7);
    SmiExpr* node = parse("y");
    const std::int32_t words[] = {kHeap, kHeap + 1, kHeap + 2, 150, TestMachine::kStackStart + 1, 99999};
    const ObjectTables tables;
    struct Stored {
        std::int32_t state;
        std::vector<std::int32_t> memory;
        std::vector<SmiExpr*> flags;
        ObjectState objects;
    };
    auto snapshot = [&](std::int32_t s) {
        Stored st{s, {}, {}, object_state()};
        for (std::int32_t a : words) {
            st.memory.push_back(I::memory[a]);
            st.flags.push_back(I::flags[a]);
        }
        return st;
    };
    std::vector<Stored> stored{snapshot(root_)};
    std::int32_t current = root_;
    for (int k = 0; k < 300; ++k) {
        const Stored& target = stored[rng() % stored.size()];
        StoreOps::GotoState(current, target.state);
        current = target.state;
        clear_step();
        for (int w = 0; w < 3; ++w) {
            const std::int32_t a = words[rng() % 6];
            I::memory[a] = static_cast<std::int32_t>(rng() % 3);
            AddressMap::Insert(a);
            if (side.symbolic && rng() % 4 == 0) {
                I::flags[a] = I::flags[a] == nullptr ? node : nullptr;
                I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
            }
        }
        if (side.objects && rng() % 5 == 0) toggle_object(rng() % 3, true);
        std::uint32_t key2 = 0;
        const std::uint64_t hash = StoreOps::HashState(key2);
        std::vector<std::int32_t> out;
        Stored after = snapshot(-1);
        StoreOps::StoreSuccessorState(0, 0, current, out, I::pathCondition);
        allocator_log::changes.clear();
        ASSERT_EQ(out.size(), 1u);
        after.state = out[0];
        EXPECT_EQ(StoreOps::StateRecord(out[0])->hash, hash);
        stored.push_back(after);
    }
    for (const Stored& st : stored) {
        StoreOps::GotoState(current, st.state);
        current = st.state;
        EXPECT_EQ(snapshot(st.state).memory, st.memory);
        EXPECT_EQ(snapshot(st.state).flags, st.flags);
        EXPECT_TRUE(snapshot(st.state).objects == st.objects) << "state " << st.state;
        EXPECT_EQ(full_state_hash(), StoreOps::StateRecord(st.state)->hash);
    }
    StoreOps::GotoState(current, root_);
    EXPECT_EQ(I::heapTop, kObjectBase);
    EXPECT_EQ(I::classInstances[1][0], 0);
    EXPECT_EQ(allocator_log::heap.Count(), 0u);
    smi_expr_free(node);
}

TEST_F(StateStoreTest, RandomTreeMovesRestoreEveryStateExactly) { random_tree_moves(root_, {true, false}); }

TEST_F(StateStoreTest, RandomTreeMovesOfConcreteStatesRestoreEveryStateExactly) {
    random_tree_moves(root_, {false, false});
}

TEST_F(StateStoreTest, RandomTreeMovesWithObjectsMadeAndDeletedRestoreEveryStateExactly) {
    random_tree_moves(root_, {false, true});
    random_tree_moves(root_, {true, true});
}

// Random steps over few words and values, so that twins lie in distant branches and both sides of
// the path between them rewrite the same words at several depths: a step is discarded exactly
// when its words and symbolic values equal those of a stored state.
// 400 random steps from random stored states over a few words (and, when symbolic, their
// symbolic values): a step is discarded exactly when a stored state holds the same words and
// values. The last word lies pages away from the others and is first written late, so the page
// trees grow while twins are looked up.
// With objects, some steps also make or delete one of three values the allocator places (its
// instance list entry follows its presence word, as in a run; the list's order follows the path,
// not the words: a state is also seen before only with the same list). Made and deleted in many
// orders, equal live values come from many histories: they are one state, and the heap top and
// gaps the allocator derives, which the snapshot holds too, agree. The symbolic values are
// written on fewer steps, so that many paths have no side changes and the others have them on
// some records only.
void random_tree_duplicates(std::int32_t root, SideSteps side) {
    std::mt19937 rng(11);
    SmiExpr* node = parse("y");
    const ObjectTables tables;
    const std::int32_t words[] = {kHeap, kHeap + 1, kHeap + 2, 150, kHeap + 70};
    using Snapshot = std::tuple<std::vector<std::int32_t>, std::vector<SmiExpr*>, ObjectState>;
    auto snapshot = [&] {
        Snapshot st{{}, {}, object_state()};
        for (std::int32_t a : words) {
            std::get<0>(st).push_back(I::memory[a]);
            std::get<1>(st).push_back(I::flags[a]);
        }
        for (std::int32_t a : kPresence) std::get<0>(st).push_back(I::memory[a]);
        return st;
    };
    std::vector<std::pair<std::int32_t, Snapshot>> stored{{root, snapshot()}};
    std::int32_t current = root;
    int duplicates = 0;
    for (int k = 0; k < 400; ++k) {
        const std::int32_t from = stored[rng() % stored.size()].first;
        StoreOps::GotoState(current, from);
        current = from;
        const ObjectState parentObjects = object_state();
        clear_step();
        for (int w = 0; w < 2; ++w) {
            const std::int32_t a = words[rng() % (k < 200 ? 4 : 5)];
            I::memory[a] = static_cast<std::int32_t>(rng() % 3);
            AddressMap::Insert(a);
            if (side.symbolic && rng() % (side.objects ? 24 : 8) == 0) {
                I::flags[a] = I::flags[a] == nullptr ? node : nullptr;
                I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
            }
        }
        if (side.objects && rng() % 6 == 0) toggle_object(rng() % 3, true);
        const Snapshot now = snapshot();
        const bool seen = std::any_of(stored.begin(), stored.end(), [&](const auto& st) { return st.second == now; });
        std::vector<std::int32_t> out;
        StoreOps::StoreSuccessorState(0, 0, current, out, I::pathCondition);
        allocator_log::changes.clear();
        ASSERT_EQ(out.empty(), seen) << "step " << k;
        // A discarded step leaves the machine in its parent, objects and all.
        if (seen) {
            EXPECT_TRUE(object_state() == parentObjects) << "step " << k;
            ++duplicates;
        } else {
            stored.emplace_back(out[0], now);
        }
    }
    // Both outcomes occurred often enough to matter.
    EXPECT_GT(duplicates, 100);
    EXPECT_GT(stored.size(), 20u);
    StoreOps::GotoState(current, root);
    EXPECT_EQ(I::heapTop, kObjectBase);
    smi_expr_free(node);
}

TEST_F(StateStoreTest, RandomTreeDuplicatesAreExactlyTheStatesSeenBefore) {
    random_tree_duplicates(root_, {true, false});
}

TEST_F(StateStoreTest, RandomTreeDuplicatesOfConcreteStatesAreExactlyTheStatesSeenBefore) {
    random_tree_duplicates(root_, {false, false});
}

TEST_F(StateStoreTest, RandomTreeDuplicatesWithObjectsAndSomeSymbolicValuesAreExactlyTheStatesSeenBefore) {
    random_tree_duplicates(root_, {true, true});
}

// A search's worth of random steps against a reference map from each state's full contents (its
// words, symbolic values, instance list, and the heap top and gaps of its live values) to the number it was stored under: every
// step from a random stored state is stored exactly when the map lacks its contents, and a
// duplicate names exactly the state the map gives. The words lie in pages all over the memory
// and are first written at different times, so the page trees gain places and levels between
// states (twins and parents of other levels); the table sizes make the slot index grow, walk
// long runs of taken slots past records whose kept hash bits match by chance, wrap around the
// table's end, and give the later states their numbers through the hash index. Late in the run
// the store is stopped at its limit: new states are refused, duplicates are still found, and
// every move still restores the state exactly.
struct SearchCase {
    std::int32_t tableSize;
    bool quick;
    SideSteps side;
};

void random_search_against_reference(std::int32_t root, const SearchCase& c) {
    std::mt19937 rng(static_cast<std::uint32_t>(c.tableSize) * 31u + (c.quick ? 1u : 0u));
    SmiExpr* node = parse("y");
    const ObjectTables tables;
    std::vector<std::int32_t> words{150, TestMachine::kStackStart + 1, I::memorySize - 1};
    for (std::int32_t k = 0; k < 24; ++k) words.push_back(kHeap + 5 + k * 2477);
    // The words, their symbolic values, the heap top and the instance list, in one sequence.
    using Contents = std::vector<std::intptr_t>;
    const auto contents = [&] {
        Contents now;
        for (std::int32_t a : words) now.push_back(I::memory[a]);
        for (std::int32_t a : kPresence) now.push_back(I::memory[a]);
        for (std::int32_t a : words) now.push_back(reinterpret_cast<std::intptr_t>(I::flags[a]));
        const ObjectState objects = object_state();
        now.push_back(objects.heapTop);
        now.insert(now.end(), objects.instances.begin(), objects.instances.end());
        for (const auto& [start, size] : objects.gaps) {
            now.push_back(start);
            now.push_back(size);
        }
        return now;
    };
    std::map<Contents, std::int32_t> seen{{contents(), root}};
    std::vector<std::pair<std::int32_t, Contents>> stored{{root, contents()}};
    std::int32_t current = root;
    constexpr int kSteps = 6000;
    constexpr int kStopAt = 5000;
    int duplicates = 0;
    int refused = 0;
    std::unique_ptr<ScopedStateStoreLimit> limit;
    for (int k = 0; k < kSteps; ++k) {
        SCOPED_TRACE(k);
        if (k == kStopAt) limit = std::make_unique<ScopedStateStoreLimit>(StoreOps::StoredRecordCount());
        const auto& [from, fromContents] = stored[rng() % stored.size()];
        StoreOps::GotoState(current, from);
        current = from;
        ASSERT_EQ(contents(), fromContents) << "the move to state " << from;
        clear_step();
        // The words reached grow over the run: pages get places (and the tree levels) late.
        const std::size_t reach = std::min(words.size(), 4 + static_cast<std::size_t>(k / 200));
        for (int w = 0; w < 2; ++w) {
            const std::int32_t a = words[rng() % reach];
            I::memory[a] = static_cast<std::int32_t>(rng() % 3);
            AddressMap::Insert(a);
            if (c.side.symbolic && rng() % 16 == 0) {
                I::flags[a] = I::flags[a] == nullptr ? node : nullptr;
                I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
            }
        }
        if (c.side.objects && rng() % 8 == 0) toggle_object(rng() % 3, true);
        const Contents now = contents();
        const auto twin = seen.find(now);
        std::int32_t s = -1;
        if (c.quick) {
            s = StoreOps::StoreSuccessorStateQuick(0, 0, from);
        } else {
            std::vector<std::int32_t> out;
            StoreOps::StoreSuccessorState(0, 0, from, out, I::pathCondition);
            s = out.empty() ? -1 : out[0];
        }
        allocator_log::changes.clear();
        if (twin != seen.end()) {
            ++duplicates;
            ASSERT_EQ(s, c.quick ? twin->second : -1);
            ASSERT_EQ(contents(), fromContents) << "a duplicate leaves the machine in its parent";
        } else if (k >= kStopAt) {
            ++refused;
            ASSERT_EQ(s, -1);
            ASSERT_EQ(contents(), fromContents) << "a refused state leaves the machine in its parent";
        } else {
            ASSERT_GE(s, 0);
            ASSERT_EQ(StoreOps::StateDepth(s), StoreOps::StateDepth(from) + 1);
            ASSERT_EQ(StoreOps::StateRecord(s)->parent, from);
            seen.emplace(now, s);
            stored.emplace_back(s, now);
            if (c.quick) current = s;
        }
    }
    EXPECT_EQ(StoreOps::StateStoreFull(), refused > 0);
    EXPECT_GT(duplicates, kSteps / 8);
    EXPECT_GT(stored.size(), std::size_t{2000});
    EXPECT_EQ(StoreOps::StoredRecordCount(), static_cast<std::int32_t>(stored.size()));
    for (const auto& [s, st] : stored) {
        StoreOps::GotoState(current, s);
        current = s;
        ASSERT_EQ(contents(), st) << "state " << s;
        ASSERT_EQ(full_state_hash(), StoreOps::StateRecord(s)->hash) << "state " << s;
    }
    StoreOps::GotoState(current, root);
    smi_expr_free(node);
}

TEST_F(StateStoreTest, RandomSearchesFindExactlyTheDuplicatesAReferenceSetFinds) {
    for (const SearchCase& c : {SearchCase{7, false, {false, false}}, SearchCase{3001, false, {false, false}},
                                SearchCase{3001, true, {false, false}}, SearchCase{1 << 20, true, {false, false}},
                                SearchCase{4093, false, {true, true}}, SearchCase{4093, true, {true, false}}}) {
        SCOPED_TRACE(testing::Message() << "table " << c.tableSize << (c.quick ? " quick" : "") << " symbolic "
                                        << c.side.symbolic << " objects " << c.side.objects);
        TearDown();
        SetUp();
        StoreOps::InitStateStore(c.tableSize);
        StoreOps::SetStateCounters(0, 0);
        root_ = StoreOps::StoreInitialState();
        ASSERT_GE(root_, 0);
        random_search_against_reference(root_, c);
    }
}

// Every allocation a step makes (tree page and nodes, change and flag chunks, a record block,
// indexes, the successor list) fails in turn: the state is refused with the
// memory reason, said once, the machine is back in the parent, the states stored before keep their
// words, and the store stays stopped. A step whose every allocation succeeded ends the sweep. With
// 4 slots the step's state is the first one past the slots to give: the hash index of all records
// is made in that step.
TEST_F(StateStoreTest, AFailedAllocationOfAStepRefusesTheStateAndKeepsTheStoredOnes) {
    constexpr std::int32_t kFar = kHeap + 50000;  // a page no state has used yet
    SmiExpr* x = parse("x");
    for (const auto& [slots, quick] : {std::pair{1009, false}, std::pair{1009, true}, std::pair{4, false}, std::pair{4, true}}) {
        SCOPED_TRACE(testing::Message() << slots << (quick ? " quick" : " successor"));
        std::int32_t failures = 0;
        for (long n = 0;; ++n) {
            SCOPED_TRACE(n);
            errorcontainer_clear();
            StoreOps::InitStateStore(slots);
            StoreOps::SetStateCounters(0, 0);
            const std::int32_t root = StoreOps::StoreInitialState();
            const std::int32_t a = StepTo(root, {{kHeap, 1}});
            StoreOps::GotoState(root, a);
            const std::int32_t b = StepTo(a, {{kHeap + 1, 2}});
            ASSERT_GE(b, 0);
            StoreOps::GotoState(a, b);
            clear_step();
            I::memory[kFar] = 7;
            AddressMap::Insert(kFar);
            I::flags[kFar] = x;
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(kFar));
            std::vector<std::int32_t> out;
            std::int32_t s = -1;
            FailAllocation(n);
            if (quick) {
                s = StoreOps::StoreSuccessorStateQuick(0, 0, b);
            } else {
                StoreOps::StoreSuccessorState(0, 0, b, out, I::pathCondition);
                s = out.empty() ? -1 : out[0];
            }
            const bool failed = AllocationFailed();
            FailAllocation(-1);
            clear_step();
            if (!failed) {
                EXPECT_GE(s, 0);
                EXPECT_EQ(state_store_stop(), StateStoreStop::None);
                if (quick) StoreOps::GotoState(s, b);
                StoreOps::GotoState(b, root);
                break;
            }
            ++failures;
            EXPECT_EQ(s, -1);
            EXPECT_TRUE(StoreOps::StateStoreFull());
            EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
            EXPECT_EQ(errorcontainer_list(), std::vector<std::string>{kStateStoreMemoryMessage});
            EXPECT_EQ(I::memory[kFar], 0);
            EXPECT_EQ(I::flags[kFar], nullptr);
            EXPECT_EQ(I::memory[kHeap + 1], 2);
            EXPECT_EQ(StoreOps::NumNewStates(), 2);
            StoreOps::GotoState(b, root);
            EXPECT_EQ(I::memory[kHeap], 0);
            StoreOps::GotoState(root, b);
            EXPECT_EQ(I::memory[kHeap], 1);
            EXPECT_EQ(I::memory[kHeap + 1], 2);
            EXPECT_EQ(StoreOps::StateDepth(b), 2);
            EXPECT_EQ(StepTo(b, {{kHeap + 2, 3}}), -1) << "the store stays stopped";
            EXPECT_EQ(errorcontainer_list().size(), 1u);
            StoreOps::GotoState(b, root);
            ASSERT_LT(n, 1000);
        }
        EXPECT_GT(failures, 0);
        errorcontainer_clear();
    }
    smi_expr_free(x);
}

// A failed allocation while successors are held, one at a time or several (batched_from 0): the
// successors made before the step whose allocation fails are checked and stored first, in order,
// as when each is stored at once. Made from the root: duplicates of stored states A and B and
// three new states between them, eight in all; then F, which writes a page no state has used yet
// (held, or not held for its symbolic value); then one more new state. Every allocation from F's
// storing on fails in turn. Whichever fails, the states stored are the first ones of those stored
// without a failure, with their words; every duplicate is counted; and the machine is back in the
// root. The first allocation is F's own step's (its changes listed, its new page placed), made
// before any held successor is checked: that failure leaves all three earlier new states stored.
// With 4 slots the first new state is the first past the slots: its storing makes the hash
// index, and the later ones were held under slot numbering.
TEST_F(StateStoreTest, AFailedAllocationWhileSuccessorsAreHeldStoresTheEarlierOnesFirst) {
    constexpr std::int32_t kFar = kHeap + 50000;  // a page no state has used yet
    using Words = std::array<std::int32_t, 6>;
    static constexpr Words kWatched{kHeap, kHeap + 1, kHeap + 2, kHeap + 3, kHeap + 4, kFar};
    const auto words = [] {
        Words w{};
        for (std::size_t i = 0; i < w.size(); ++i) w[i] = I::memory[kWatched[i]];
        return w;
    };
    const Writes a{{kHeap, 1}}, b{{kHeap + 1, 2}};
    const std::vector<Writes> before{a, {{kHeap + 2, 3}}, b, a, {{kHeap + 3, 4}}, b, a, {{kHeap, 1}, {kHeap + 1, 2}}};
    const Writes far{{kFar, 7}}, last{{kHeap + 4, 5}};
    constexpr std::size_t kNewBefore = 3;
    constexpr std::int32_t kDuplicates = 5;
    SmiExpr* x = parse("x");
    const std::int32_t batchedFrom = state_store_detail::batched_from;
    struct Restore {
        std::int32_t from;
        ~Restore() { state_store_detail::batched_from = from; }
    } restore{batchedFrom};
    struct Outcome {
        std::vector<std::int32_t> stored;  // the successors stored, in the order listed
        std::vector<Words> words;          // the words of each
        bool failed = false;
    };
    for (const std::int32_t slots : {4, 1009}) {
        for (const std::int32_t from : {batchedFrom, 0}) {
            for (const bool symbolic : {false, true}) {
                SCOPED_TRACE(testing::Message() << slots << " slots, batched from " << from
                                                << (symbolic ? ", F not held" : ", F held"));
                state_store_detail::batched_from = from;
                // One expansion; the allocation failAt allocations into F's storing fails (none
                // for failAt -1).
                const auto expand = [&](long failAt) {
                    errorcontainer_clear();
                    StoreOps::InitStateStore(slots);
                    StoreOps::SetStateCounters(0, 0);
                    const std::int32_t root = StoreOps::StoreInitialState();
                    EXPECT_GE(StepTo(root, a), 0);
                    EXPECT_GE(StepTo(root, b), 0);
                    StoreOps::HoldSuccessors(true);
                    std::vector<std::int32_t> successors;
                    Outcome out;
                    const auto make = [&](const Writes& writes, bool withSymbol, long fail) {
                        clear_step();
                        for (const auto& [address, value] : writes) {
                            I::memory[address] = value;
                            AddressMap::Insert(address);
                            if (withSymbol) {
                                I::flags[address] = x;
                                I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(address));
                            }
                        }
                        FailAllocation(fail);
                        StoreOps::StoreSuccessorState(0, 0, root, successors, I::pathCondition);
                        out.failed = out.failed || (fail >= 0 && AllocationFailed());
                        FailAllocation(-1);
                        clear_step();
                    };
                    for (const Writes& w : before) make(w, false, -1);
                    make(far, symbolic, failAt);
                    make(last, false, -1);
                    StoreOps::HoldSuccessors(false);
                    EXPECT_EQ(StoreOps::NumDuplicateStates(), kDuplicates);
                    EXPECT_EQ(StoreOps::NumNewStates(), 2 + static_cast<std::int32_t>(successors.size()));
                    EXPECT_EQ(words(), Words{}) << "back in the root";
                    EXPECT_EQ(I::flags[kFar], nullptr);
                    if (out.failed) {
                        EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
                        EXPECT_EQ(errorcontainer_list(), std::vector<std::string>{kStateStoreMemoryMessage});
                    }
                    for (const std::int32_t s : successors) {
                        StoreOps::GotoState(root, s);
                        out.words.push_back(words());
                        StoreOps::GotoState(s, root);
                    }
                    out.stored = successors;
                    StoreOps::FreeStateStore();
                    state_store_clear_stop();
                    return out;
                };
                const Outcome whole = expand(-1);
                ASSERT_EQ(whole.stored.size(), kNewBefore + 2);
                std::int32_t failures = 0;
                for (long n = 0;; ++n) {
                    SCOPED_TRACE(n);
                    const Outcome cut = expand(n);
                    if (!cut.failed) break;
                    ++failures;
                    ASSERT_LE(cut.stored.size(), kNewBefore);
                    EXPECT_TRUE(std::equal(cut.stored.begin(), cut.stored.end(), whole.stored.begin()));
                    EXPECT_TRUE(std::equal(cut.words.begin(), cut.words.end(), whole.words.begin()));
                    if (n == 0) { EXPECT_EQ(cut.stored.size(), kNewBefore) << "a failure in F's own step"; }
                    ASSERT_LT(n, 1000);
                }
                EXPECT_GT(failures, 0);
            }
        }
    }
    errorcontainer_clear();
    smi_expr_free(x);
}

}  // namespace
