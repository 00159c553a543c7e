// Array and address instructions, run one at a time through RunToNextChoice.
#include <gtest/gtest.h>

#include <memory>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

constexpr std::int32_t kInt = 1;
constexpr std::int32_t kPair = 7;  // a two-word struct (no class)
constexpr std::int32_t kBase = 6;  // class B: class word, x, y
constexpr std::int32_t kVoid = 5;
constexpr std::int32_t kRow = 8;  // int[4]

SmiExpr* symbol() {
    static SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    return e;
}

// Types 1 .. 8; class B (index 1) and a derived class D (index 2) whose base part B has the
// class word 3 ("D::B") one word into the object, with B's x and y at words 2 and 3.
void define_program() {
    S::TypeSize = {0, 1, 1, 1, 2, 0, 3, 2, 4};
    S::TypeClassIndex = {-1, -1, -1, -1, -1, -1, 1, -1, -1};
    S::TypeInitialImage = {{}, {}, {}, {}, {}, {}, {1, 0, 0}, {}, {}};
    S::TypeArrayDescriptors.assign(9, {});
    S::TypeCount = 8;
    S::NextClassIndex = 4;
    S::ClassCount = 2;
    S::ClassTypeIndex = {0, kBase, 0, 0};
    S::ViewPositions = {0, 0, 0, 1};
    S::ViewMemberOffsets = {{}, {0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3}};
    S::classNameMap = {{1, "B"}, {2, "D"}, {3, "D::B"}};
    static OOVMSourceType intType("OOINT");
    intType.size = 1;
    auto b = std::make_unique<OOVMSourceClass>("B");
    b->linearisedVars = {"B", "x", "y"};
    b->linearIndex = {{"B", 0}, {"x", 1}, {"y", 2}};
    b->memberTypes = {{"x", &intType}, {"y", &intType}};
    S::classMap["B"] = std::move(b);
}

// Marks an array of n elements of e words at p: a descriptor at p, element marks after it.
void describe(std::int32_t p, std::vector<std::int32_t> record, std::int32_t n, std::int32_t e) {
    I::arrayDescriptors[p] = S::DescriptorNumber(record);
    for (std::int32_t k = 1; k < n; ++k) I::arrayDescriptors[p + k * e] = 1;
}

// A raw block of `words` words whose header lies at h.
void make_block(std::int32_t h, std::int32_t words) {
    I::memory[h] = words;
    for (std::int32_t k = 1; k <= words; ++k) I::blockWordNumber[static_cast<std::size_t>(h + k)] = k;
}

// A machine with the program's tables and the run tables (block word numbers).
struct ArrayMachine : TestMachine {
    ArrayMachine() {
        define_program();
        I::CreateRunTables({false, true, true, true}, S::TypeCount);
    }
};

// Runs one instruction at pc 0 and stops on the choice at pc 1.
void run_one(TestMachine& m, std::int32_t opcode, std::int32_t i = 0, std::int32_t i2 = 0) {
    m.Add(opcode, i, i2);
    m.Add(OONONDETI);
    m.Run();
}

constexpr std::int32_t kArray = TestMachine::kHeapStart + 100;   // 5 ints 10 .. 14
constexpr std::int32_t kBlockHeader = TestMachine::kHeapStart + 200;  // raw block of 4 words
constexpr std::int32_t kPlain = TestMachine::kHeapStart + 300;   // heap words without a descriptor
constexpr std::int32_t kFrame = TestMachine::kStackStart + 1000;  // inside thread 0's stack
constexpr std::int32_t kStackEnd = TestMachine::kStackStart + TestMachine::kStackSize;

// Raises thread 0's stack over kFrame + 9: the frame array lies below the operands, as in a
// real frame.
void frame_below_operands() {
    I::sp = kFrame + 10;
    I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = I::sp;
}

void fill_arrays() {
    for (std::int32_t k = 0; k < 5; ++k) I::memory[kArray + k] = 10 + k;
    I::memory[kArray + 5] = 99;  // the word behind the array
    describe(kArray, {1, kInt, 5}, 5, 1);
    make_block(kBlockHeader, 4);
    for (std::int32_t k = 1; k <= 4; ++k) I::memory[kBlockHeader + k] = 20 + k;
    I::memory[kPlain + 2] = 33;
    I::memory[kFrame + 5] = 44;
    frame_below_operands();
}

struct Access {
    std::int32_t base;
    std::int32_t index;
    bool allowed;
};

TEST(ArrayReads, CheckBothBoundsWhereverTheExtentIsKnown) {
    const Access cases[] = {
        {kArray, 0, true},
        {kArray, 4, true},
        {kArray, 5, false},  // the word behind the array
        {kArray, -1, false},
        {kArray + 2, 2, true},  // element 2 as base: element 4
        {kArray + 2, 3, false},
        {kBlockHeader + 1, 3, true},
        {kBlockHeader + 1, 4, false},
        {kPlain, 2, true},  // no descriptor: only memory bounds
        {kPlain, 100000, false},
        {kFrame, 5, true},
        {kFrame, 20, false},        // above sp
        {kStackEnd - 2, 2, false},  // past thread 0's stack
        {0, 3, false},              // the null reference holds no array
    };
    for (const Access& c : cases) {
        ArrayMachine m;
        fill_arrays();
        m.Push(7);
        m.Push(c.base);
        m.Push(c.index);
        const std::int32_t sp = I::sp;
        run_one(m, OOGETARRAYI);
        if (c.allowed) {
            EXPECT_EQ(TestMachine::Error(), 0) << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::sp, sp - 1);
            EXPECT_EQ(TestMachine::Top(), I::memory[c.base + c.index]);
            EXPECT_EQ(I::memory[sp], 0);
        } else {
            EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR) << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::pc, 0);
            EXPECT_EQ(I::sp, sp);
            EXPECT_EQ(TestMachine::Top(), c.index);
        }
    }
}

TEST(ArrayReads, StructElementsCountInElements) {
    for (const Access& c : {Access{kArray, 2, true}, Access{kArray, 3, false}, Access{kArray, -1, false}}) {
        ArrayMachine m;
        describe(kArray, {1, kPair, 3}, 3, 2);
        I::memory[kArray + 4] = 5;
        I::memory[kArray + 5] = 6;
        I::flags[kArray + 5] = symbol();
        m.Push(c.base);
        m.Push(c.index);
        const std::int32_t sp = I::sp;
        run_one(m, OOGETARRAY, kPair);
        if (!c.allowed) {
            EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR) << c.index;
            EXPECT_EQ(I::sp, sp);
            continue;
        }
        EXPECT_EQ(TestMachine::Error(), 0);
        EXPECT_EQ(I::sp, sp);
        EXPECT_EQ(TestMachine::Top(1), 5);
        EXPECT_EQ(TestMachine::Top(), 6) << "a struct word keeps its value beside its flag";
        EXPECT_EQ(I::flags[I::sp], symbol());
    }
}

// A symbolic index stops the run before the read, which changes nothing; the start-up run, which
// cannot branch on it, ends with the livelock code instead of retrying it.
TEST(ArrayReads, ASymbolicIndexStopsTheRunBeforeTheAccess) {
    for (std::int32_t op : {std::int32_t{OOGETARRAYI}, std::int32_t{OOGETARRAYADR}}) {
        ArrayMachine m;
        fill_arrays();
        m.Push(kArray);
        m.Push(1);
        I::flags[I::sp] = symbol();
        m.Add(op, kInt);
        m.Add(OONOP);
        m.Run();
        EXPECT_EQ(TestMachine::Error(), 0) << op;
        EXPECT_EQ(I::pc, 0) << op;
        EXPECT_EQ(I::stopAfterInstruction, 0) << "consumed by the end of the run";
        EXPECT_EQ(TestMachine::Top(), 1);
        EXPECT_EQ(AddressMap::Size(), 0) << op;

        I::memory[TestMachine::kErrorPos] = 0;
        m.Start();
        EXPECT_EQ(TestMachine::Error(), OOVMLIVELOCKERROR) << op;
        EXPECT_EQ(I::pc, 0) << op;
        EXPECT_EQ(I::stopAfterInstruction, 0) << op;
    }
}

struct Store {
    std::int32_t opcode;
    std::int32_t base;
    std::int32_t index;
    bool allowed;
};

// The one-word, EXP and struct element stores check both bounds on every kind of base.
TEST(ArrayWrites, CheckBothBoundsOnEveryBase) {
    const Store cases[] = {
        {OOPUTARRAYI, kArray, 4, true},
        {OOPUTARRAYI, kArray, 5, false},
        {OOPUTARRAYI, kArray + 2, 2, true},  // counted from the first element: 4
        {OOPUTARRAYI, kArray + 2, 3, false},
        {OOPUTARRAYI, kArray + 2, -2, true},  // element 0
        {OOPUTARRAYI, kArray + 2, -3, false},
        {OOPUTARRAYI, kBlockHeader + 1, 3, true},
        {OOPUTARRAYI, kBlockHeader + 1, 4, false},
        {OOPUTARRAYI, kBlockHeader + 2, -2, false},  // the header word
        {OOPUTARRAYI, kPlain, 0, false},             // a heap base without a descriptor
        {OOPUTARRAYI, kFrame, 5, true},
        {OOPUTARRAYI, kFrame, 10, true},   // the top word before the test's pushes
        {OOPUTARRAYI, kFrame, 20, false},  // above sp: would leave a word and a flag there
        {OOPUTARRAYI, kStackEnd - 1, 1, false},  // the next thread's stack
        {OOPUTARRAYI, 0, 1, false},              // a thread block
        {OOPUTARRAYIEXP, kArray, 4, true},
        {OOPUTARRAYIEXP, kArray, 5, false},
        {OOPUTARRAYIEXP, kArray + 3, 1, true},  // a mark is no descriptor: walked back
        {OOPUTARRAYIEXP, kArray + 3, 2, false},
        {OOPUTARRAYIEXP, kBlockHeader + 1, 4, false},
        {OOPUTARRAYIEXP, kFrame, -1, true},
        {OOPUTARRAYIEXP, kFrame, 20, false},
        {OOPUTARRAYIEXP, kStackEnd - 1, 1, false},
    };
    for (const Store& c : cases) {
        ArrayMachine m;
        fill_arrays();
        const std::int32_t target = c.base + c.index;
        const std::int32_t before = I::memory[target];
        m.Push(1);
        m.Push(77);
        I::flags[I::sp] = symbol();
        m.Push(c.base);
        m.Push(c.index);
        const std::int32_t sp = I::sp;
        run_one(m, c.opcode);
        const bool exp = c.opcode == OOPUTARRAYIEXP;
        if (c.allowed) {
            EXPECT_EQ(TestMachine::Error(), 0) << c.opcode << " " << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::memory[target], 77);
            EXPECT_EQ(I::flags[target], symbol());
            EXPECT_EQ(I::sp, exp ? sp - 2 : sp - 3);
            EXPECT_EQ(TestMachine::Top(), exp ? 77 : 1);
            EXPECT_EQ(I::flags[sp - 2], exp ? symbol() : nullptr);
            EXPECT_EQ(I::memory[sp], 0);
        } else {
            EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR) << c.opcode << " " << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::memory[target], before);
            EXPECT_EQ(I::sp, sp);
            EXPECT_EQ(I::pc, 0);
        }
    }
}

TEST(ArrayWrites, StructStoresCheckEveryBaseFromTheStaticsOn) {
    const Store cases[] = {
        {OOPUTARRAY, kArray, 2, true},
        {OOPUTARRAY, kArray, 3, false},
        {OOPUTARRAY, kArray + 2, 1, true},  // element 1 as base: walked back over its mark
        {OOPUTARRAY, kArray + 2, 2, false},
        {OOPUTARRAY, TestMachine::kHeapStart, 1, false},  // the first static, without a descriptor
        {OOPUTARRAY, kBlockHeader + 1, 1, true},
        {OOPUTARRAY, kBlockHeader + 1, 2, false},
        {OOPUTARRAY, kFrame, 2, true},
        {OOPUTARRAY, kFrame, 6, false},  // into the value words
        {OOPUTARRAY, kStackEnd - 2, 1, false},
    };
    for (const Store& c : cases) {
        ArrayMachine m;
        describe(kArray, {1, kPair, 3}, 3, 2);
        make_block(kBlockHeader, 4);
        frame_below_operands();
        const std::int32_t target = c.base + 2 * c.index;
        m.Push(1);
        m.Push(5);
        m.Push(6);
        m.Push(c.base);
        m.Push(c.index);
        I::flags[I::sp] = symbol();  // the index's flag is not looked at, and never left behind
        const std::int32_t sp = I::sp;
        run_one(m, OOPUTARRAY, kPair);
        if (c.allowed) {
            EXPECT_EQ(TestMachine::Error(), 0) << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::memory[target], 5);
            EXPECT_EQ(I::memory[target + 1], 6);
            EXPECT_EQ(I::sp, sp - 4);
            for (std::int32_t a = I::sp + 1; a <= sp; ++a) {
                EXPECT_EQ(I::memory[a], 0);
                EXPECT_EQ(I::flags[a], nullptr);
            }
        } else {
            EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR) << c.base << "[" << c.index << "]";
            EXPECT_EQ(I::sp, sp);
        }
    }
}

// A descriptor without one-word elements cannot count a one-word store: the exit file is written
// and nothing is stored.
TEST(ArrayWrites, ADescriptorAtOddsWithTheStoreWritesTheExitFile) {
    ArrayMachine m;
    describe(kArray, {1, kPair, 3}, 3, 2);
    static int exitFiles = 0;
    exitFiles = 0;
    run_end_hooks.writeExitFile = [] { ++exitFiles; };
    m.Push(8);
    m.Push(kArray);
    m.Push(0);
    run_one(m, OOPUTARRAYI);
    run_end_hooks.writeExitFile = nullptr;
    EXPECT_EQ(exitFiles, 1);
    EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR);
    EXPECT_EQ(I::memory[kArray], 0);
}

TEST(ArrayCount, TheOutermostDimensionOrMinusOne) {
    struct Case {
        std::int32_t base;
        std::int32_t count;
    };
    const std::int32_t matrix = kArray + 20;  // 3 rows of 4 ints
    for (const Case& c : {Case{kArray, 5}, Case{kArray + 1, -1}, Case{matrix, 3}, Case{matrix + 4, 4},
                          Case{kPlain, -1}, Case{0, -1}, Case{-5, -1}}) {
        ArrayMachine m;
        fill_arrays();
        describe(matrix, {2, kRow, 3, kInt, 4}, 3, 4);
        describe(matrix + 4, {1, kInt, 4}, 4, 1);
        describe(matrix + 8, {1, kInt, 4}, 4, 1);
        m.Push(c.base);
        run_one(m, OOGETARRAYNUM);
        EXPECT_EQ(TestMachine::Top(), c.count) << c.base;
        EXPECT_EQ(TestMachine::Error(), 0);
    }
}

// Element addresses may point one element past the array's end, not further.
TEST(ElementAddress, StaysInsideTheArrayOrJustBehindIt) {
    const Access cases[] = {
        {kBlockHeader + 1, 4, true},   // h + 5, just behind the 4-word block
        {kBlockHeader + 1, 5, false},  // h + 6
        {kBlockHeader + 1, -1, false},  // h, the header
        {kArray, 5, true},
        {kArray, 6, false},
        {kArray, -1, false},
        {kPlain, 40, true},  // no descriptor: the address is only computed
        {kFrame, 3, true},
        {kStackEnd - 1, 2, false},
    };
    for (const Access& c : cases) {
        ArrayMachine m;
        fill_arrays();
        m.Push(c.base);
        m.Push(c.index);
        const std::int32_t sp = I::sp;
        run_one(m, OOGETARRAYADR, kInt);
        if (c.allowed) {
            EXPECT_EQ(TestMachine::Error(), 0) << c.base << "+" << c.index;
            EXPECT_EQ(TestMachine::Top(), c.base + c.index);
            EXPECT_EQ(I::sp, sp - 1);
        } else {
            EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR) << c.base << "+" << c.index;
            EXPECT_EQ(I::sp, sp);
        }
    }
    for (std::int32_t index : {0, 1}) {
        ArrayMachine m;
        m.Push(0);
        m.Push(index);
        run_one(m, OOGETARRAYADR, kInt);
        EXPECT_EQ(TestMachine::Error(), index == 0 ? 0 : OOVMNULLPOINTERERROR);
        if (index == 0) {
            EXPECT_EQ(TestMachine::Top(), 0);
        }
    }
}

TEST(PointerDifference, IsNeverNegativeAndNeverDividesByZero) {
    struct Case {
        std::int32_t p;
        std::int32_t q;
        std::int32_t type;
        std::int32_t distance;
    };
    for (const Case& c : {Case{94, 100, kPair, 3}, Case{100, 94, kPair, 3}, Case{100, 106, kVoid, 6},
                          Case{7, 7, kInt, 0}}) {
        ArrayMachine m;
        m.Push(c.p);
        m.Push(c.q);
        const std::int32_t sp = I::sp;
        run_one(m, OOPTRDIFF, c.type);
        EXPECT_EQ(TestMachine::Top(), c.distance);
        EXPECT_EQ(I::sp, sp - 1);
        EXPECT_EQ(I::memory[sp], 0);
    }
}

TEST(Addresses, LocalStaticAndMember) {
    ArrayMachine m;
    const std::int32_t object = kPlain;  // a B: class word 1, x, y
    I::memory[object] = 1;
    I::fp = TestMachine::kStackStart + 2;
    m.Add(OOLOADADR, 3);
    m.Add(OOGETSTATICADR, 4);
    m.Add(OOCONSTI, object);
    m.Add(OOGETADR, 2, 1);
    m.Add(OONONDETI);
    m.Run();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(TestMachine::Top(2), TestMachine::kStackStart + 5);
    EXPECT_EQ(TestMachine::Top(1), TestMachine::kHeapStart + 4);
    EXPECT_EQ(TestMachine::Top(), object + 2);
}

TEST(Addresses, MemberAddressErrors) {
    struct Case {
        std::int32_t reference;
        bool block;
        std::int32_t header;
        bool fails;
    };
    for (const Case& c : {Case{0, false, 0, true}, Case{100000, false, 0, true}, Case{-3, false, 0, true},
                          Case{kPlain, false, 0, true}, Case{kBlockHeader + 1, true, 0, true},
                          Case{kBlockHeader + 1, true, 4, false}}) {
        ArrayMachine m;
        if (c.block) {
            make_block(kBlockHeader, 4);
            I::memory[kBlockHeader] = c.header;
        }
        m.Push(c.reference);
        run_one(m, OOGETADR, 2, 1);
        EXPECT_EQ(TestMachine::Error(), c.fails ? OOVMNULLPOINTERERROR : 0) << c.reference;
        if (!c.fails) {
            EXPECT_EQ(I::memory[c.reference], 1) << "the class's image is written into the live block first";
            EXPECT_EQ(TestMachine::Top(), c.reference + 2);
        }
    }
}

// The look-ahead of an address followed by a store through it checks the goal of the value to be
// stored with that value in place, and puts the old word back.
TEST(Addresses, LookAheadChecksTheGoalOfThePendingStore) {
    static std::int32_t checkedValue = 0;
    static std::int32_t wordDuringCheck = 0;
    static std::int32_t watched = 0;
    const std::int32_t object = kPlain;
    for (std::int32_t op : {std::int32_t{OOGETADR}, std::int32_t{OOGETSTATICADR}}) {
        ArrayMachine m;
        checkedValue = wordDuringCheck = -1;
        watched = op == OOGETADR ? object + 2 : TestMachine::kHeapStart + 4;
        I::memory[object] = 1;
        I::memory[watched] = 9;
        I::searching = 1;
        sarnol_options.fastGoalCheck = 1;
        store_goal_checks.classTableExists = [] { return true; };
        store_goal_checks.classHasGoals = [](std::int32_t k) { return k == 1; };
        store_goal_checks.memberMarked = [](std::int32_t k, std::int32_t r) { return k == 1 && r == 2; };
        store_goal_checks.staticMarked = [](std::int32_t a) { return a == TestMachine::kHeapStart + 4; };
        store_goal_checks.checkGoalOfValue = [](std::int32_t v) {
            checkedValue = v;
            wordDuringCheck = I::memory[watched];
        };
        m.Push(4);
        if (op == OOGETADR) m.Push(object);
        m.Add(op, op == OOGETADR ? 2 : 4, 1);
        m.Add(OOPUTFROMADR, kInt);
        m.Load();
        const StepEnd end = ExecOps::ExecuteStep(I::program[0], StepVariant::ByValue);
        store_goal_checks = StoreGoalChecks{};
        sarnol_options.fastGoalCheck = 0;
        EXPECT_EQ(end, StepEnd::Completed);
        EXPECT_EQ(checkedValue, 4) << op;
        EXPECT_EQ(wordDuringCheck, 4) << op;
        EXPECT_EQ(I::memory[watched], 9) << "the store itself has not happened yet";
        EXPECT_EQ(TestMachine::Top(), watched);
        EXPECT_FALSE(TestMachine::Announced(watched));
    }
}

// A one-word store through an address into a static that a goal reads checks the goal of the
// stored value once the value word is written, before its flag moves.
TEST(ThroughAddress, AStoreIntoAMarkedStaticChecksTheGoalOfTheValue) {
    static std::int32_t checkedValue = 0;
    static std::int32_t wordDuringCheck = 0;
    static bool flagDuringCheck = false;
    constexpr std::int32_t kStatic = TestMachine::kHeapStart + 4;
    ArrayMachine m;
    checkedValue = wordDuringCheck = -1;
    I::flags[kStatic] = symbol();
    I::searching = 1;
    sarnol_options.fastGoalCheck = 1;
    store_goal_checks.staticMarked = [](std::int32_t a) { return a == kStatic; };
    store_goal_checks.checkGoalOfValue = [](std::int32_t v) {
        checkedValue = v;
        wordDuringCheck = I::memory[kStatic];
        flagDuringCheck = I::flags[kStatic] != nullptr;
    };
    m.Push(7);
    m.Push(kStatic);
    run_one(m, OOPUTFROMADR, kInt);
    store_goal_checks = StoreGoalChecks{};
    sarnol_options.fastGoalCheck = 0;
    EXPECT_EQ(checkedValue, 7);
    EXPECT_EQ(wordDuringCheck, 7);
    EXPECT_TRUE(flagDuringCheck) << "the old flag is still there";
    EXPECT_EQ(I::flags[kStatic], nullptr);
    EXPECT_EQ(I::sp, TestMachine::kStackStart);
}

TEST(ThroughAddress, NoAccessOutsideMemoryNorAtTheNullAddress) {
    for (std::int32_t op : {std::int32_t{OOGETFROMADR}, std::int32_t{OOPUTFROMADR}, std::int32_t{OOPUTFROMADREXP}}) {
        for (std::int32_t p : {0, -1, 99999, 100000}) {
            ArrayMachine m;
            I::memory[1] = 123;
            m.Push(5);
            m.Push(6);
            m.Push(p);
            const std::int32_t sp = I::sp;
            run_one(m, op, kPair);
            EXPECT_EQ(TestMachine::Error(), OOVMNULLPOINTERERROR) << op << " " << p;
            EXPECT_EQ(I::sp, sp);
            EXPECT_EQ(I::memory[1], 123);
            EXPECT_EQ(I::memory[0], 0);
        }
    }
}

TEST(ThroughAddress, StructsMoveWithTheirFlags) {
    const std::int32_t p = kPlain;
    {
        ArrayMachine m;
        m.Push(5);
        m.Push(6);
        I::flags[I::sp] = symbol();
        m.Push(p);
        const std::int32_t sp = I::sp;
        run_one(m, OOPUTFROMADREXP, kPair);
        EXPECT_EQ(I::memory[p], 5);
        EXPECT_EQ(I::memory[p + 1], 6);
        EXPECT_EQ(I::flags[p + 1], symbol());
        EXPECT_EQ(I::sp, sp - 1);
        EXPECT_EQ(TestMachine::Top(), 6);
        EXPECT_EQ(I::flags[I::sp], symbol()) << "the value stays on the stack with its flag";
    }
    {
        ArrayMachine m;
        I::memory[p] = 5;
        I::memory[p + 1] = 6;
        I::flags[p + 1] = symbol();
        m.Push(p);
        run_one(m, OOGETFROMADR, kPair);
        EXPECT_EQ(TestMachine::Top(1), 5);
        EXPECT_EQ(TestMachine::Top(), 6) << "the stored word, not the placeholder";
        EXPECT_EQ(I::flags[I::sp], symbol());
    }
}

// A base-class value of a derived object: read and written member by member by name, and the
// store consumes its value words whatever the class word says.
TEST(ThroughAddress, ABaseValueOfADerivedObjectMovesMemberByMember) {
    const std::int32_t object = kPlain;  // D: class words 2 and 3, then B's x and y
    const std::int32_t part = object + 1;
    {
        ArrayMachine m;
        I::memory[object] = 2;
        I::memory[part] = 3;
        I::memory[object + 2] = 40;
        I::memory[object + 3] = 41;
        I::flags[object + 3] = symbol();
        m.Push(part);
        const std::int32_t sp = I::sp;
        run_one(m, OOGETFROMADR, kBase);
        EXPECT_EQ(TestMachine::Error(), 0);
        EXPECT_EQ(I::sp, sp + 2);
        EXPECT_EQ(TestMachine::Top(2), 1) << "B's class word from its image";
        EXPECT_EQ(TestMachine::Top(1), 40);
        EXPECT_EQ(TestMachine::Top(), 41);
        EXPECT_EQ(I::flags[I::sp], nullptr);
    }
    {
        ArrayMachine m;
        I::memory[object] = 2;
        I::memory[part] = 3;
        m.Push(1);
        m.Push(1);
        m.Push(50);
        m.Push(51);
        I::flags[I::sp] = symbol();
        m.Push(part);
        run_one(m, OOPUTFROMADR, kBase);
        EXPECT_EQ(TestMachine::Error(), 0);
        EXPECT_EQ(I::memory[part], 3) << "the class words stay";
        EXPECT_EQ(I::memory[object + 2], 50);
        EXPECT_EQ(I::memory[object + 3], 51);
        EXPECT_EQ(I::flags[object + 3], symbol());
        EXPECT_EQ(I::sp, TestMachine::kStackStart + 1);
        EXPECT_EQ(TestMachine::Top(), 1);
        for (std::int32_t a = I::sp + 1; a <= I::sp + 4; ++a) {
            EXPECT_EQ(I::memory[a], 0);
            EXPECT_EQ(I::flags[a], nullptr);
        }
    }
}

TEST(ThroughAddress, AFreedRawBlockIsANullPointerAfterThePop) {
    for (std::int32_t op : {std::int32_t{OOGETFROMADR}, std::int32_t{OOPUTFROMADR}}) {
        ArrayMachine m;
        make_block(kBlockHeader, 4);
        I::memory[kBlockHeader] = 0;
        m.Push(8);
        m.Push(8);
        m.Push(8);
        m.Push(kBlockHeader + 1);
        const std::int32_t sp = I::sp;
        run_one(m, op, kBase);
        EXPECT_EQ(TestMachine::Error(), OOVMNULLPOINTERERROR);
        EXPECT_EQ(I::sp, sp - 1);
        EXPECT_EQ(TestMachine::SpSlot(), sp - 1);
        EXPECT_EQ(I::memory[sp], 0);
    }
}

}  // namespace
