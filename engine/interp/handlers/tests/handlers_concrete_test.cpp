// The concrete instruction handlers run through RunToNextChoice on small programs: arithmetic,
// casts and conditions (tables of cases), jumps, calls and returns, field, static and local
// access, object creation and deletion, and the checks that keep every access inside memory and
// the program tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_handlers.h"
#include "interp_test_support.h"
#include "oovm_arith.h"
#include "user_libraries.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;
using oovm::WordOf;
using oovm::kIntMin;

// Negative codes that TestMachine::Error() returns when a handler refuses its instruction; 0
// stands for a run without an error. They are spelled out here so that the tests pin the numbers
// themselves.
constexpr std::int32_t kNull = -3, kCast = -4, kDeadlock = -5, kBounds = -7, kDivZero = -8, kSym = -10;
// A push raises sp first and then writes, so the first word lands on s0 + 1 and a stack of n words
// has sp = s0 + n. The stack expectations below are counted that way.
constexpr std::int32_t s0 = TestMachine::kStackStart;  // thread 0's stack start = its empty sp

/* ---- Value instructions: a table of cases, one machine each ---- */

struct Binary {
    // The program pushes a first and b second, so b is on top when op runs and the result is a op
    // b. Float operands travel as bit patterns made with WordOf, which lets OOCONSTI push them
    // unchanged.
    std::int32_t op;
    std::int32_t a, b;
    std::int32_t result;  // or the error code when error is set
    bool error = false;
};

TEST(ValueInstructionsTest, TwoOperandInstructions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows sit on the edges where plain C++ arithmetic would overflow or be undefined. 65536 *
    // 65537 is 2^32 + 65536 and keeps its low 32 bits, 65536. Division truncates toward zero and
    // the remainder takes the dividend's sign. A shift by 33 acts as a shift by 1, and a right
    // shift copies the sign bit, so -7 >> 1 is -4. A divisor of -0.0 counts as zero, while a NaN
    // divisor gives NaN without an error.
    const Binary cases[] = {
        {OOADDI, 2147483647, 1, kIntMin},
        {OOSUBI, kIntMin, 1, 2147483647},
        {OOMULI, 65536, 65537, 65536},
        {OODIVI, -7, 2, -3},
        {OOMODI, -7, 2, -1},
        {OODIVI, 7, -2, -3},
        {OOMODI, 7, -2, 1},
        {OODIVI, kIntMin, -1, kIntMin},
        {OOMODI, kIntMin, -1, 0},
        {OODIVI, 5, 0, kDivZero, true},
        {OOMODI, 5, 0, kDivZero, true},
        {OOBITORI, 12, 3, 15},
        {OOBITANDI, 12, 6, 4},
        {OOBITXORI, 12, 6, 10},
        {OOBITSHL, 1, 33, 2},
        {OOBITSHR, -8, 1, -4},
        {OOBITSHR, -7, 1, -4},
        {OOADDF, WordOf(1.5f), WordOf(2.25f), WordOf(3.75f)},
        {OOSUBF, WordOf(1.5f), WordOf(2.25f), WordOf(-0.75f)},
        {OOMULF, WordOf(1.5f), WordOf(-2.0f), WordOf(-3.0f)},
        {OODIVF, WordOf(1.0f), WordOf(4.0f), WordOf(0.25f)},
        {OODIVF, WordOf(1.0f), WordOf(-0.0f), kDivZero, true},
        {OODIVF, WordOf(1.0f), WordOf(nan), WordOf(nan)},
    };
    for (const Binary& c : cases) {
        TestMachine m;
        m.Add(OOCONSTI, c.a);
        m.Add(OOCONSTI, c.b);
        m.Add(c.op);
        // RunToNextChoice stops in front of this instruction without executing it, which leaves pc
        // on index 3 and the result on top of the stack. The same terminator ends most of the
        // programs below.
        m.Add(OONONDETI);
        m.Run();
        const std::string what = std::string(OOVM_OPCODE_NAMES[c.op]) + " " + std::to_string(c.a) + ", " + std::to_string(c.b);
        if (c.error) {
            EXPECT_EQ(TestMachine::Error(), c.result) << what;
            EXPECT_EQ(I::pc, 2) << what << ": the instruction is abandoned";
            EXPECT_EQ(I::sp, s0 + 2) << what << ": both operands stay";
            EXPECT_EQ(TestMachine::Top(), c.b) << what;
            // A refused instruction has neither popped its operands nor pushed a result, so the
            // checks for a completed one do not apply.
            continue;
        }
        EXPECT_EQ(TestMachine::Error(), 0) << what;
        EXPECT_EQ(I::pc, 3) << what;
        EXPECT_EQ(I::sp, s0 + 1) << what;
        // Thread 0's saved sp in memory has to follow the static register; a switch back to the
        // thread loads the register from that word.
        EXPECT_EQ(TestMachine::SpSlot(), I::sp) << what;
        EXPECT_EQ(I::memory[s0 + 2], 0) << what << ": the vacated word";
        // A NaN result is recognised by its class and not by its bits, since NaN has many bit
        // patterns. Other results must match bit for bit.
        if (c.op == OODIVF && std::isnan(oovm::FloatOf(c.result))) {
            EXPECT_TRUE(std::isnan(oovm::FloatOf(TestMachine::Top()))) << what;
        } else {
            EXPECT_EQ(TestMachine::Top(), c.result) << what;
        }
    }
}

struct Unary {
    // One operand x goes in and one word comes out in its place, so the stack depth after op is
    // the same as before it.
    std::int32_t op;
    std::int32_t x;
    std::int32_t result;
};

TEST(ValueInstructionsTest, OneOperandInstructionsAndCasts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16777217 is 2^24 + 1, which a float cannot hold, and it rounds to 16777216. The cast to int
    // drops the fraction toward zero, so -2.7 becomes -2. A float beyond the int range, such as
    // 3.0e9, and NaN both become kIntMin instead of relying on an undefined C++ conversion.
    const Unary cases[] = {
        {OOBITNOTI, 0, -1},
        {OOCASTITF, 16777217, WordOf(16777216.0f)},
        {OOCASTITF, -1, WordOf(-1.0f)},
        {OOCASTFTI, WordOf(2.7f), 2},
        {OOCASTFTI, WordOf(-2.7f), -2},
        {OOCASTFTI, WordOf(3.0e9f), kIntMin},
        {OOCASTFTI, WordOf(nan), kIntMin},
        {OOISSYM, 5, 0},
        // Type queries of a word that is no object answer 0.
        {OOTYPEID, 0, 0},
        {OONUMOBJS, 123456789, 0},
    };
    for (const Unary& c : cases) {
        TestMachine m;
        m.Add(OOCONSTI, c.x);
        m.Add(c.op);
        m.Add(OONONDETI);
        m.Run();
        const std::string what = std::string(OOVM_OPCODE_NAMES[c.op]) + " " + std::to_string(c.x);
        EXPECT_EQ(TestMachine::Error(), 0) << what;
        EXPECT_EQ(I::pc, 2) << what;
        EXPECT_EQ(I::sp, s0 + 1) << what;
        EXPECT_EQ(TestMachine::Top(), c.result) << what;
        EXPECT_EQ(TestMachine::PcSlot(), 2) << what;
    }
}

// The pushes add up to four words, as OOCONSTD puts down two: its first operand lies below its
// second. The run stops on index 3 because OOADDD cannot be executed, so the constants are still
// there to be read.
TEST(ValueInstructionsTest, ConstantsPushTheirOperands) {
    TestMachine m;
    m.Add(OOCONSTF, WordOf(2.5f));
    m.Add(OOCONSTD, 11, 22);
    m.Add(OOSIZEOF, 9);
    m.Add(OOADDD);  // no handler: the run ends on it with the livelock code
    m.Run();
    EXPECT_EQ(I::pc, 3);
    EXPECT_EQ(I::sp, s0 + 4);
    EXPECT_EQ(I::memory[s0 + 1], WordOf(2.5f));
    EXPECT_EQ(I::memory[s0 + 2], 11);
    EXPECT_EQ(I::memory[s0 + 3], 22);
    EXPECT_EQ(I::memory[s0 + 4], 9) << "OOSIZEOF pushes its operand, not a size";
}

TEST(ValueInstructionsTest, ConditionsAndTheirTruthWords) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::int32_t n = WordOf(nan);
    // A condition leaves the word 1 or 0, also for OOIFORI, where 0 and 7 give 1 and not 7. With a
    // NaN operand, equality and less-than are false and inequality is true. The two zeros compare
    // equal although their words differ, so the float forms must not compare bit patterns.
    const Binary two[] = {
        {OOIFEQI, 3, 3, 1},   {OOIFLI, -1, 0, 1},  {OOIFLEI, 2, 1, 0},        {OOIFGI, 2, 1, 1},
        {OOIFGEI, 1, 2, 0},   {OOIFNEQI, 1, 2, 1}, {OOIFANDI, 5, 0, 0},       {OOIFORI, 0, 7, 1},
        {OOIFEQF, n, n, 0},   {OOIFLF, n, 0, 0},   {OOIFNEQF, n, n, 1},       {OOIFGEF, WordOf(1.0f), WordOf(1.0f), 1},
        {OOIFLEF, WordOf(-1.0f), WordOf(-2.0f), 0}, {OOIFGF, WordOf(0.5f), WordOf(-0.5f), 1},
        {OOIFEQF, WordOf(0.0f), WordOf(-0.0f), 1},
    };
    for (const Binary& c : two) {
        TestMachine m;
        m.Add(OOCONSTI, c.a);
        m.Add(OOCONSTI, c.b);
        m.Add(c.op);
        m.Add(OONONDETI);
        m.Run();
        const std::string what = std::string(OOVM_OPCODE_NAMES[c.op]) + " " + std::to_string(c.a) + ", " + std::to_string(c.b);
        EXPECT_EQ(I::pc, 3) << what;
        EXPECT_EQ(I::sp, s0 + 1) << what;
        EXPECT_EQ(TestMachine::Top(), c.result) << what;
        EXPECT_EQ(I::memory[s0 + 2], 0) << what;
    }
    // Truth means "not equal to zero": -5 and NaN are true, while -0.0 is false although its word
    // is not 0.
    const Unary one[] = {{OOIFI, 0, 0},  {OOIFI, -5, 1},           {OOIFNOTI, 0, 1},
                         {OOIFF, n, 1},  {OOIFF, WordOf(-0.0f), 0}, {OOIFNOTF, n, 0}};
    for (const Unary& c : one) {
        TestMachine m;
        m.Add(OOCONSTI, c.x);
        m.Add(c.op);
        m.Add(OONONDETI);
        m.Run();
        EXPECT_EQ(TestMachine::Top(), c.result) << OOVM_OPCODE_NAMES[c.op] << " " << c.x;
        EXPECT_EQ(I::sp, s0 + 1);
    }
}

TEST(ValueInstructionsTest, JumpsPopTheirWordAndClearItsExpression) {
    // 0: const 0; 1: jmpzero +3 -> 4; 2: const 100; 3: nondet; 4: const 7; 5: jmpnzero -3 -> 2;
    TestMachine m;
    m.Add(OOCONSTI, 0);
    m.Add(OOJMPZERO, 3);
    m.Add(OOCONSTI, 100);
    m.Add(OONONDETI);
    m.Add(OOCONSTI, 7);
    m.Add(OOJMPNZERO, -3);
    m.Run();
    // Offsets count from the jump's own index: 1 + 3 = 4 and 5 - 3 = 2. Both jumps popped the word
    // they tested, so the 100 pushed at index 2 is the single word left.
    EXPECT_EQ(I::pc, 3);
    EXPECT_EQ(I::sp, s0 + 1);
    EXPECT_EQ(TestMachine::Top(), 100);
    EXPECT_EQ(I::memory[s0 + 2], 0);

    TestMachine j;
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    j.Push(1);
    // I::flags runs parallel to I::memory: a non-null entry makes the word at the same address
    // symbolic, and the word itself then holds a placeholder value.
    I::flags[I::sp] = e;
    j.Add(OOJMPZERO, 5);
    j.Add(OOJMP, 2);
    // The run would stop here at pc 2 if OOJMP counted its offset from the following instruction
    // or fell through, so the two stops in a row tell the right target from the wrong one.
    j.Add(OONONDETI);
    j.Add(OONONDETI);
    j.Run();
    EXPECT_EQ(I::pc, 3) << "the placeholder 1 is tested; OOJMP by 2";
    EXPECT_EQ(I::flags[s0 + 1], nullptr) << "no expression is left above the stack";
    // Clearing an expression must also enter its address in the change set; dropping the pointer
    // alone would leave the change unrecorded.
    EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(s0 + 1)));
    // The jump took the pointer off the stack but did not free the expression, so it still belongs
    // to the test.
    smi_expr_free(e);
}

// Without installed hooks for symbolic work, a symbolic operand has to be refused before anything
// is changed: pc stays on index 0 and both words stay on the stack.
TEST(ValueInstructionsTest, SymbolicOperandsWithoutTheSymbolicHalf) {
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    for (const std::int32_t op : {OOADDI, OOIFLI, OOBITSHL, OOCASTFTI}) {
        TestMachine m;
        m.Push(3);
        m.Push(4);
        I::flags[I::sp] = e;
        m.Add(op);
        // RunToNextChoice stops in front of a symbolic condition; the start-up loop runs it.
        if (op == OOIFLI) {
            m.Start();
        } else {
            m.Run();
        }
        EXPECT_EQ(TestMachine::Error(), kSym) << OOVM_OPCODE_NAMES[op];
        EXPECT_EQ(I::pc, 0) << OOVM_OPCODE_NAMES[op];
        EXPECT_EQ(I::sp, s0 + 2) << OOVM_OPCODE_NAMES[op];
        // The flags table is static and outlives the machine, so the shared expression is taken
        // out before the next machine uses the same stack address.
        I::flags[I::sp] = nullptr;
    }
    ASSERT_NE(I::errorConstraint, nullptr) << "a symbolic shift count is copied";
    EXPECT_NE(I::errorConstraint, e);
    // The error holds its own copy of the expression, which the test has to free apart from e. The
    // pointer is then reset so that no later test sees a freed constraint.
    smi_expr_free(I::errorConstraint);
    I::errorConstraint = nullptr;
    // A concrete zero divisor is tested before the dividend's expression is looked at.
    TestMachine d;
    d.Push(3);
    I::flags[I::sp] = e;
    d.Push(0);
    d.Add(OODIVI);
    d.Run();
    EXPECT_EQ(TestMachine::Error(), kDivZero);
    // The failed division left both operands in place, so sp is still on the divisor and the
    // dividend with its expression lies one word below.
    I::flags[I::sp - 1] = nullptr;
    smi_expr_free(e);
}

/* ---- A program with classes: Base (class 1) and Derived (class 2, with view Derived::Base 3) ----
 *
 * Derived objects: [2, 3, x, y]; a reference to their Base part points at the word holding 3.
 * Base objects: [1, x]. Types: 1 OOINT, 2 Base (2 words), 3 Derived (4 words), 4 a raw struct of
 * 3 ints. Members: Base x = 0; Derived x = 0, y = 1. Virtual slot 0: Base::get / Derived::get.
 */
class ObjectProgramTest : public ::testing::Test {
protected:
    // The tables are static members shared by the tests, so they are filled anew each time. Class
    // tables use index 1 for Base, 2 for Derived and 3 for the view of Base inside Derived; type
    // tables use the type numbers, which differ from the class numbers. Entry 0 belongs to no
    // class or type.
    void SetUp() override {
        S::NextClassIndex = 4;
        S::ClassCount = 2;
        // The view sits one word into a Derived object, which is why a reference to it is p + 1
        // for an object at p.
        S::ViewPositions = {0, 0, 0, 1};
        // Offsets count from the start of the complete object, also in the view's row. For a
        // reference p + 1 to the Base part, x is at (p + 1) - 1 + 2 = p + 2, the same word that
        // Derived's own row gives.
        S::ViewMemberOffsets = {{}, {1}, {2, 3}, {2}};
        S::ShortClassIndices = {0, 1, 2, 1};
        S::TypecastNumbers = {{}, {-1, 1, 2, 3}, {-1, 1, 2, 3}, {}};
        // Each row gives the distance from the start of the complete object to the wanted part: a
        // Derived has its Base part at 1 and itself at 0. The value -1 marks a part the object
        // does not have, so a Base cannot be cast to Derived.
        S::TypecastOffsets = {{}, {0, 0, -1, -1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
        S::ClassTypeIndex = {0, 2, 3, 3};
        S::TypeSize = {0, 1, 2, 4, 3};
        S::TypeClassIndex = {-1, -1, 1, 2, -1};
        // The image is copied into a new object and carries its class words, so a fresh Derived
        // starts as 2, 3, 0, 0. The int and the raw struct have no image and no class words.
        S::TypeInitialImage = {{}, {}, {1, 0}, {2, 3, 0, 0}, {}};
        S::TypeArrayDescriptors = {{}, {}, {}, {}, {}};
        S::ArrayDescriptors.assign(2, {});
        S::descriptorNumbers.clear();
        S::TypeCount = 4;
        Tables(1);
        I::CreateRunTables({false, true, true, true}, 4);
        // The 100 words below the heap top are left for statics, which are addressed from
        // kHeapStart. A block has a header word in front of it, so the first one allocated has its
        // header at kHeapStart + 100 and its data at kHeapStart + 101.
        I::heapTop = TestMachine::kHeapStart + 100;
        I::heapObjectRecords.clear();
        I::objectEventLog.clear();
    }
    // Hooks and options are global, so they go back to their defaults here; otherwise a goal check
    // installed by one test would run in the stores of the next.
    void TearDown() override {
        for (auto& stack : I::callRecordStacks) stack.clear();
        S::ArrayDescriptors.clear();
        S::descriptorNumbers.clear();
        S::VirtualFunctionTables.clear();
        I::heapObjectRecords.clear();
        symbolic_halves = SymbolicHalves{};
        store_goal_checks = StoreGoalChecks{};
        sarnol_options.fastGoalCheck = 0;
    }
    // The pointer table gets n entries and the number tables n + 1. Growing them keeps the entries
    // already written, so functions can be declared one after another.
    static void Tables(std::size_t n) {
        S::functionsByIndex.resize(n, nullptr);
        for (auto* table : {&S::StartPcTable, &S::FunctionKindTable, &S::ParamWordsTable, &S::LocalWordsTable,
                            &S::ReturnWordsTable, &S::ClassIndexTable}) {
            table->resize(n + 1, 0);
        }
        S::LocalHeaderImages.resize(n + 1);
    }
    // Declares function f (P argument, Q local, R result words) starting at the next pc.
    std::int32_t Function(std::int32_t p, std::int32_t q, std::int32_t r, std::int32_t cls = -1, std::int32_t kind = 0) {
        // Numbers start at 1, which keeps 0 free to mean "no function". The start pc is taken from
        // the program's current end, so the body has to be added right after this call.
        const auto f = static_cast<std::int32_t>(functions_.size()) + 1;
        // The raw pointer put into functionsByIndex belongs to functions_. Holding each function
        // through a unique_ptr keeps its address fixed when the vector grows.
        functions_.push_back(std::make_unique<OOVMSourceFunction>("OOVOID||f" + std::to_string(f) + "||OOVOID", cls > 0));
        Tables(static_cast<std::size_t>(f) + 1);
        S::functionsByIndex[static_cast<std::size_t>(f)] = functions_.back().get();
        S::StartPcTable[static_cast<std::size_t>(f)] = m_.NextPc();
        S::ParamWordsTable[static_cast<std::size_t>(f)] = p;
        S::LocalWordsTable[static_cast<std::size_t>(f)] = q;
        S::ReturnWordsTable[static_cast<std::size_t>(f)] = r;
        S::ClassIndexTable[static_cast<std::size_t>(f)] = cls;
        // In the tests below, kind 1 is a constructor, kind 2 a destructor and 0 an ordinary
        // function; the kind decides whether a call touches the instance lists.
        S::FunctionKindTable[static_cast<std::size_t>(f)] = kind;
        return f;
    }
    // Word 0 of a class's list is the number of live instances; the instances themselves follow
    // from index 1.
    static std::int32_t InstanceCount(std::int32_t c) { return I::classInstances[static_cast<std::size_t>(c)][0]; }

    TestMachine m_;
    std::vector<std::unique_ptr<OOVMSourceFunction>> functions_;
};

TEST_F(ObjectProgramTest, RecursiveCallsAndValueReturns) {
    // fact(n) = n <= 1 ? 1 : n * fact(n - 1); main: fact(10).
    m_.Add(OOCONSTI, 10);
    // The operand is filled in later, because the function gets its number only after the main
    // program in front of it is complete.
    const std::int32_t call = m_.Add(OOCALLSTATIC, 0);
    m_.Add(OONONDETI);
    const std::int32_t fact = Function(1, 0, 1);
    m_.At(call).i = fact;
    m_.Add(OOLOADI, 0);
    m_.Add(OOCONSTI, 1);
    m_.Add(OOIFLEI);
    m_.Add(OOJMPZERO, 3);
    m_.Add(OOCONSTI, 1);
    m_.Add(OORETI, 1);
    // The first copy of n stays on the stack under the recursive call, and the second becomes the
    // argument n - 1. When the call returns, its result lies directly above the waiting n, ready
    // for OOMULI.
    m_.Add(OOLOADI, 0);
    m_.Add(OOLOADI, 0);
    m_.Add(OOCONSTI, 1);
    m_.Add(OOSUBI);
    m_.Add(OOCALLSTATIC, fact);
    m_.Add(OOMULI);
    m_.Add(OORETI, 1);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::pc, 2);
    EXPECT_EQ(I::sp, s0 + 1);
    EXPECT_EQ(I::fp, s0);
    EXPECT_EQ(TestMachine::Top(), 3628800);
    // The recursion went ten frames deep over these words. A return has to zero what it releases,
    // so nothing may remain above the one result word.
    for (std::int32_t a = s0 + 2; a < s0 + 60; ++a) ASSERT_EQ(I::memory[a], 0) << a << ": frames are released";
    EXPECT_TRUE(I::callRecordStacks[0].empty()) << "every call's record is taken off by its return";
}

TEST_F(ObjectProgramTest, FrameLayoutOfACallAndItsReturn) {
    // f(P = 2, Q = 3, R = 1) called from sp = s: fp = s - 1, sp = s + 6, return pc at s + 4.
    m_.Add(OOCONSTI, 4);
    m_.Add(OOCONSTI, 5);  // s = s0 + 2
    const std::int32_t call = m_.Add(OOCALLSTATIC, 0);
    m_.Add(OONONDETI);
    const std::int32_t f = Function(2, 3, 1);
    m_.At(call).i = f;
    // The image covers the three locals from s + 1 on, so its last entry, 77, shows up at s + 3.
    S::LocalHeaderImages[static_cast<std::size_t>(f)] = {0, 0, 77};
    // Stopping on the first instruction of the body lets the test look at the frame before the
    // function uses it. Turning the stop into OONOP afterwards lets the same call run on to its
    // return.
    const std::int32_t stop = m_.Add(OONONDETI);
    m_.Add(OOLOADI, 0);
    m_.Add(OOLOADI, 1);
    m_.Add(OOADDI);
    // The operand is the position of the saved return pc within the frame, behind two arguments
    // and three locals: fp + 5 = s - 1 + 5 = s + 4.
    m_.Add(OORETI, 5);
    m_.Run();
    const std::int32_t s = s0 + 2;
    EXPECT_EQ(I::pc, stop);
    EXPECT_EQ(I::fp, s - 1);
    EXPECT_EQ(I::sp, s + 6);
    EXPECT_EQ(I::memory[s + 4], call + 1) << "return pc";
    EXPECT_EQ(I::memory[s + 5], s0) << "caller's fp";
    // The saved value already accounts for arguments and result: two words are popped and one is
    // pushed, so s - 2 + 1 = s - 1.
    EXPECT_EQ(I::memory[s + 6], s - 1) << "caller's sp after the return";
    EXPECT_EQ(I::memory[s + 3], 77) << "the locals' initial image";
    EXPECT_EQ(TestMachine::SpSlot(), I::sp);
    EXPECT_EQ(I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET), I::fp);
    ASSERT_EQ(I::callRecordStacks[0].size(), 1u);
    EXPECT_EQ(I::callRecordStacks[0][0].frame[0], s + 4);
    m_.At(stop).opcode = OONOP;
    m_.Run();
    EXPECT_EQ(I::pc, call + 1);
    EXPECT_EQ(I::sp, s - 1);
    // The sum 4 + 5 took the place of the first argument, and the word of the second one was
    // cleared.
    EXPECT_EQ(TestMachine::Top(), 9);
    EXPECT_EQ(I::memory[s], 0);
}

TEST_F(ObjectProgramTest, FrameWithoutArgumentsOrLocals) {
    const std::int32_t call = m_.Add(OOCALLSTATIC, 0);
    m_.Add(OONONDETI);
    const std::int32_t f = Function(0, 0, 0);
    m_.At(call).i = f;
    m_.Add(OORET, 1);
    // This word belongs to the caller and is no argument. With no arguments, locals or results,
    // the call and its return must leave it and the depth as they were.
    m_.Push(42);
    m_.Run();
    EXPECT_EQ(I::pc, call + 1);
    EXPECT_EQ(I::sp, s0 + 1);
    EXPECT_EQ(TestMachine::Top(), 42);
    EXPECT_EQ(I::memory[s0 + 2], 0);
}

TEST_F(ObjectProgramTest, ObjectsFieldsVirtualCallsAndDeletion) {
    // Base::get returns x, Derived::get returns y. Main keeps the base reference in local 0.
    m_.Add(OONEW, 3);                                    // p
    m_.Add(OOCASTREF, 2);                                // p as Base: p + 1
    m_.Add(OOSTOREI, 0);
    m_.Add(OOCONSTI, 5);
    m_.Add(OOLOADI, 0);
    // Stores take the reference from the top of the stack and the value from below it. The
    // operands name the member and the class it is looked up in, here member 0 of class 1 although
    // the object is a Derived.
    m_.Add(OOPUTI, 0, 1);                                // x = 5 through the base part
    m_.Add(OOCONSTI, 9);
    m_.Add(OOLOADI, 0);
    m_.Add(OOCASTREF, 3);                                // back to Derived
    m_.Add(OOPUTI, 1, 2);                                // y = 9
    m_.Add(OOLOADI, 0);
    const std::int32_t vcall = m_.Add(OOCALLVIRTUAL, 0, 0);
    m_.Add(OOLOADI, 0);
    m_.Add(OOGETI, 0);                                   // x through the base part
    m_.Add(OOLOADI, 0);
    m_.Add(OOTYPEOF, 3);
    m_.Add(OOLOADI, 0);
    m_.Add(OOTYPEOF, 2);
    m_.Add(OOLOADI, 0);
    m_.Add(OODEL);
    m_.Add(OONEW, 3);
    m_.Add(OONONDETI);
    const std::int32_t baseGet = Function(1, 0, 1, 1);
    m_.Add(OOLOADI, 0);
    m_.Add(OOGETI, 0);
    m_.Add(OORETI, 1);
    const std::int32_t derivedGet = Function(1, 0, 1, 2);
    m_.Add(OOLOADI, 0);
    m_.Add(OOGETI, 1);
    m_.Add(OORETI, 1);
    m_.At(vcall).i2 = baseGet;
    // Dispatch reads the class word the reference points at. The base reference p + 1 finds a 3
    // there, so row 3 is used and leads to Derived::get. That function belongs to class 2, so its
    // object argument has to be moved back from p + 1 to p.
    S::VirtualFunctionTables = {{}, {baseGet}, {derivedGet}, {derivedGet}};
    // Main runs as a frame with one local word.
    m_.Push(0);
    // The pushed 0 becomes local 0 at s0 + 1. The register and thread 0's saved fp are set
    // together so that they agree when the run starts.
    I::fp = s0 + 1;
    I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = I::fp;
    m_.Run();
    ASSERT_EQ(TestMachine::Error(), 0);
    const std::int32_t p = TestMachine::kHeapStart + 101;
    EXPECT_EQ(I::memory[s0 + 1], p + 1) << "the local holds the base reference";
    EXPECT_EQ(I::memory[s0 + 2], 9) << "the virtual call reached Derived::get on the adjusted object";
    EXPECT_EQ(I::memory[s0 + 3], 5) << "x through the base part";
    EXPECT_EQ(I::memory[s0 + 4], 1) << "OOTYPEOF of the dynamic class";
    // The query compares with the object's exact class, so a Derived answers 0 for Base even
    // though it contains one.
    EXPECT_EQ(I::memory[s0 + 5], 0) << "OOTYPEOF of a base class";
    EXPECT_EQ(I::memory[s0 + 6], p) << "the second object reuses the deleted one's address";
    // The header in front of the object holds its size in words, 4 for a Derived.
    EXPECT_EQ(I::memory[p - 1], 4);
    EXPECT_EQ(I::memory[p], 2);
    EXPECT_EQ(I::memory[p + 1], 3);
    EXPECT_EQ(I::memory[p + 2], 0) << "deletion cleared the fields";
    EXPECT_EQ(I::memory[p + 4], 0) << "nothing past the object";
    // Two OONEW were run and one OODEL: the deletion did not take the first object's record away.
    EXPECT_EQ(I::heapObjectRecords.size(), 2u);
}

TEST_F(ObjectProgramTest, DeletingAValueWithoutClassWords) {
    // An int made by OONEW holds 0, so its first word names no class: OODEL clears the value and
    // its header from that word on. Deleting it again, and OOFREE of it (run as OODEL), find the
    // header 0 and clear nothing past it.
    m_.Add(OONEW, 1);
    m_.Add(OOSTOREI, 0);
    for (const std::int32_t op : {OODEL, OODEL, OOFREE}) {
        m_.Add(OOLOADI, 0);
        m_.Add(op);
    }
    const std::int32_t end = m_.Add(OONONDETI);
    m_.Push(0);
    I::fp = s0 + 1;
    I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = I::fp;
    const std::int32_t p = TestMachine::kHeapStart + 101;
    // The int is a single word at p, so this marker lies just behind it and would be lost if a
    // deletion cleared too much.
    I::memory[p + 1] = 55;
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::pc, end);
    EXPECT_EQ(I::memory[s0 + 1], p);
    EXPECT_EQ(I::memory[p - 1], 0) << "the header is cleared";
    EXPECT_EQ(I::memory[p + 1], 55) << "nothing past the value";
    EXPECT_EQ(I::sp, s0 + 1);
}

TEST_F(ObjectProgramTest, ConstructorsAndDestructorsKeepTheInstanceLists) {
    const std::int32_t ctor = Function(1, 0, 0, 2, 1);
    m_.Add(OORET, 1);
    const std::int32_t dtor = Function(1, 0, 0, 2, 2);
    m_.Add(OORET, 1);
    const std::int32_t main = m_.NextPc();
    const std::int32_t a = TestMachine::kHeapStart + 500, b = a + 10;
    // The class words are written by hand, which makes these objects recognisable to the calls
    // without an allocation.
    for (std::int32_t o : {a, b}) {
        I::memory[o] = 2;
        I::memory[o + 1] = 3;
    }
    for (const auto& [object, f, op] : std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
             {a, ctor, OOCALLNONVIRTUAL}, {a, ctor, OOCALLNONVIRTUAL}, {b, ctor, OOCALLSTATIC},
             {b + 1, ctor, OOCALLVIRTUAL}, {a, dtor, OOCALLNONVIRTUAL}, {a, dtor, OOCALLNONVIRTUAL}}) {
        m_.Add(OOCONSTI, object);
        // A virtual call carries the table slot first and the declared function second; the direct
        // calls name the function in the first operand and need no second one.
        m_.Add(op, op == OOCALLVIRTUAL ? 1 : f, f);
    }
    m_.Add(OONONDETI);
    // The virtual call goes through b + 1, whose word is 3, so the constructor has to be found in
    // row 3. The adjusted object is b again, which is already listed.
    S::VirtualFunctionTables = {{}, {}, {}, {0, ctor}};
    // SwitchToThread loads the registers from the thread's words in memory, so the start pc has to
    // be written there first. It is needed because the functions come before the main program and
    // index 0 is not its start.
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = main;
    ExecOps::SwitchToThread(0);
    m_.Run();
    ASSERT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(InstanceCount(2), 1) << "a second constructor call adds nothing; the virtual one neither";
    // Taking a off closed the gap, so b moved from entry 2 to entry 1.
    EXPECT_EQ(I::classInstances[2][1], b);
    // An object joining a list is logged under its class number and one leaving it under the
    // negated number. Calls that changed no list, such as the second constructor and the second
    // destructor on a, leave no event.
    const std::vector<I::ObjectEvent> log{{2, a}, {2, b}, {-2, a, 1}};
    EXPECT_EQ(I::objectEventLog, log);
}

// OODEL without a destructor call takes the object and its base part off their lists, so that the
// n-th entry of a class is its n-th live object: a later object at the same address comes last.
TEST_F(ObjectProgramTest, DeletionWithoutADestructorEndsTheInstanceEntries) {
    const std::int32_t derived = Function(1, 0, 0, 2, 1);
    m_.Add(OORET, 1);
    const std::int32_t base = Function(1, 0, 0, 1, 1);
    m_.Add(OORET, 1);
    const std::int32_t main = m_.NextPc();
    // A Derived takes four words, and the next block's header takes one more, so the second object
    // starts five words after the first.
    const std::int32_t p = TestMachine::kHeapStart + 101, p2 = p + 5;
    m_.Add(OONEW, 3);
    m_.Add(OONEW, 3);
    m_.Add(OOPOPI);
    m_.Add(OOPOPI);
    for (const auto& [object, f] : std::vector<std::pair<std::int32_t, std::int32_t>>{{p, derived}, {p + 1, base}, {p2, derived}}) {
        m_.Add(OOCONSTI, object);
        m_.Add(OOCALLNONVIRTUAL, f);
    }
    m_.Add(OOCONSTI, p + 1);
    // The reference points at the Base part, yet the whole object goes: the log below shows p + 1
    // leaving class 1 and then p leaving class 2.
    m_.Add(OODEL);  // through the base part, without a destructor call
    m_.Add(OOCONSTI, p2);
    m_.Add(OONUMOBJS);
    // The gap left at p is large enough for another Derived and is filled although p2 lives above
    // it.
    m_.Add(OONEW, 3);
    m_.Add(OOCALLNONVIRTUAL, derived);
    m_.Add(OONONDETI);
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = main;
    ExecOps::SwitchToThread(0);
    m_.Run();
    ASSERT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::memory[s0 + 1], 1) << "OONUMOBJS counts the live Derived only";
    EXPECT_EQ(InstanceCount(1), 0);
    ASSERT_EQ(InstanceCount(2), 2);
    // The list is kept in the order of construction and not of addresses: p2 moves up when p
    // leaves, and p is then appended although its address is lower.
    EXPECT_EQ(I::classInstances[2][1], p2) << "the live object is entry 1";
    EXPECT_EQ(I::classInstances[2][2], p) << "the new object at the old address comes last";
    const std::vector<I::ObjectEvent> log{{2, p}, {1, p + 1}, {2, p2}, {-1, p + 1, 1}, {-2, p, 1}, {2, p}};
    EXPECT_EQ(I::objectEventLog, log);
}

TEST_F(ObjectProgramTest, AFullInstanceListStopsTheConstructorCall) {
    const std::int32_t ctor = Function(1, 0, 0, 2, 1);
    m_.Add(OORET, 1);
    const std::int32_t main = m_.NextPc();
    std::int32_t* q = I::classInstances[2].get();
    q[0] = 4998;
    // The filler entries must differ from the two real objects, because a constructor call on an
    // address already in the list adds nothing. They leave room for exactly one more entry.
    for (std::int32_t j = 1; j <= 4998; ++j) q[j] = 90000 + j;
    const std::int32_t o = TestMachine::kHeapStart + 500, o2 = o + 10;
    for (std::int32_t x : {o, o2}) {
        I::memory[x] = 2;
        I::memory[x + 1] = 3;
    }
    m_.Add(OOCONSTI, o);
    m_.Add(OOCALLNONVIRTUAL, ctor);  // the 4999th entry
    // The second object is reached through its Base part, so the virtual form of the call meets
    // the full list as well. It must fail with pc on the call and leave the count at 4999.
    m_.Add(OOCONSTI, o2 + 1);
    const std::int32_t last = m_.Add(OOCALLVIRTUAL, 1, ctor);
    m_.Add(OONONDETI);
    S::VirtualFunctionTables = {{}, {}, {}, {0, ctor}};
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = main;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), kNull);
    EXPECT_EQ(I::pc, last) << "pc back on the call";
    EXPECT_EQ(InstanceCount(2), 4999);
    EXPECT_EQ(I::classInstances[2][4999], o);
}

TEST_F(ObjectProgramTest, CallAndAccessErrorsLeaveTheStackAsItWas) {
    struct Case {
        // The last instruction of a program is the one expected to fail; those before it just set
        // up the stack and must succeed.
        std::vector<OOVMInstruction> program;
        std::int32_t error;
        std::int32_t depth;  // stack words left
        const char* what;
    };
    const std::int32_t f = Function(1, 0, 0, 2);
    m_.Add(OORET, 1);
    S::VirtualFunctionTables = {{}, {}, {f}, {}};
    const std::int32_t obj = TestMachine::kHeapStart + 500;
    I::memory[obj] = 2;
    I::memory[obj + 20] = 999;  // no class index
    // In the cast case the first OOCASTREF works on 0 and passes, as null may be cast to any type
    // here; the second one, on the word 999, fails with both references still on the stack. The
    // virtual calls go wrong at three different points: the slot, the class word and the address
    // itself.
    const Case cases[] = {
        {{{OOCONSTI, 0, 0, 0}, {OOCALLINDIRECT, 0, 0, 0}}, kNull, 1, "indirect call of 0"},
        {{{OOCONSTI, 0, 12345, 0}, {OOCALLINDIRECT, 0, 0, 0}}, kNull, 1, "indirect call of no function"},
        {{{OOCONSTI, 0, obj, 0}, {OOCALLVIRTUAL, 0, 7, f}}, kNull, 1, "virtual slot beyond the table"},
        {{{OOCONSTI, 0, obj + 20, 0}, {OOCALLVIRTUAL, 0, 0, f}}, kNull, 1, "class word of no class"},
        {{{OOCONSTI, 0, 5000000, 0}, {OOCALLVIRTUAL, 0, 0, f}}, kNull, 1, "object outside memory"},
        {{{OOCONSTI, 0, obj + 20, 0}, {OOGETI, 0, 0, 0}}, kNull, 1, "member of no class"},
        {{{OOCONSTI, 0, 5000000, 0}, {OOGETI, 0, 0, 0}}, kNull, 1, "member outside memory"},
        {{{OOCONSTI, 0, obj, 0}, {OOGETI, 0, 40, 0}}, kNull, 1, "member number of no member"},
        {{{OOCONSTI, 0, 7, 0}, {OOCONSTI, 0, 0, 0}, {OOPUTI, 0, 0, 2}}, kNull, 2, "store through null"},
        {{{OOCONSTI, 0, 0, 0}, {OOCASTREF, 0, 3, 0}, {OOCONSTI, 0, obj + 20, 0}, {OOCASTREF, 0, 3, 0}}, kCast, 2,
         "cast of an object of no class"},
        {{{OOCONSTI, 0, obj + 20, 0}, {OODEL, 0, 0, 0}}, kNull, 1, "deletion of no object"},
    };
    for (const Case& c : cases) {
        // The cases share one program and one memory, so each starts with the error word, stack
        // and registers reset, and its code is appended behind the previous case.
        TestMachine::ResetGlobals();
        I::memory[TestMachine::kErrorPos] = 0;
        const std::int32_t start = m_.NextPc();
        for (const OOVMInstruction& instruction : c.program) m_.Add(instruction.opcode, instruction.i, instruction.i2);
        for (std::int32_t a = s0 + 1; a < s0 + 10; ++a) I::memory[a] = 0;
        I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = start;
        I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s0;
        ExecOps::SwitchToThread(0);
        m_.Run();
        EXPECT_EQ(TestMachine::Error(), c.error) << c.what;
        // No terminator was added, so the program's last index is the failing instruction, and pc
        // must not have moved past it.
        EXPECT_EQ(I::pc, m_.NextPc() - 1) << c.what;
        EXPECT_EQ(I::sp, s0 + c.depth) << c.what;
        EXPECT_EQ(I::fp, s0) << c.what << ": no frame";
    }
}

TEST_F(ObjectProgramTest, ACallOnAnObjectWithoutTheCalleesPartCompletesUnadjusted) {
    // Derived::get called on a Base object, non-virtually and through a slot of Base's table.
    const std::int32_t derivedGet = Function(1, 0, 1, 2);
    // The body is never run: the error is raised by the call itself, which ends the run with pc on
    // this first instruction.
    m_.Add(OORETI, 1);
    S::VirtualFunctionTables = {{}, {derivedGet}, {}, {}};
    const std::int32_t base = TestMachine::kHeapStart + 600;
    I::memory[base] = 1;
    // Run by the loop, and handed in by value ("typecast1", "typecast2" complete either way).
    for (const bool byValue : {false, true})
    for (const std::int32_t op : {OOCALLNONVIRTUAL, OOCALLVIRTUAL}) {
        TestMachine::ResetGlobals();
        I::memory[TestMachine::kErrorPos] = 0;
        const std::int32_t start = m_.NextPc();
        m_.Add(OOCONSTI, base);
        m_.Add(op, op == OOCALLVIRTUAL ? 0 : derivedGet, derivedGet);
        I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = start;
        I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s0;
        I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = s0;
        ExecOps::SwitchToThread(0);
        if (byValue) {
            // Calling the handlers directly bypasses the run loop, so the program has to be loaded
            // by hand first; the two instructions are then executed one at a time.
            m_.Load();
            ExecOps::ExecuteInstruction(m_.At(start));
            ExecOps::ExecuteInstruction(m_.At(start + 1));
        } else {
            m_.Run();
        }
        // Error and progress go together here: the failed cast is reported, yet the frame is built
        // and pc moves into the callee, with the object word unchanged as its argument.
        EXPECT_EQ(TestMachine::Error(), kCast) << OOVM_OPCODE_NAMES[op];
        EXPECT_EQ(I::pc, S::StartPcTable[static_cast<std::size_t>(derivedGet)]) << "the call completed";
        EXPECT_EQ(I::fp, s0 + 1);
        EXPECT_EQ(I::memory[I::fp], base) << "the object word is left as it was";
        EXPECT_EQ(TestMachine::PcSlot(), I::pc);
    }
    // A non-virtual call on a reference outside memory fails after the frame is built.
    TestMachine::ResetGlobals();
    I::memory[TestMachine::kErrorPos] = 0;
    const std::int32_t start = m_.NextPc();
    m_.Add(OOCONSTI, -5);
    const std::int32_t call = m_.Add(OOCALLNONVIRTUAL, derivedGet);
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = start;
    I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s0;
    I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = s0;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), kNull);
    EXPECT_EQ(I::pc, call);
    // This differs from a virtual call on a bad address, which needs the object to find its
    // function and so fails before a frame exists. Here fp already points at the argument, s0 + 1,
    // while pc is on the call.
    EXPECT_EQ(I::fp, s0 + 1) << "the frame stays";
    EXPECT_EQ(I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET), I::fp);
}

TEST_F(ObjectProgramTest, EndlessRecursionStopsAtTheEndOfTheThreadStack) {
    const std::int32_t call = m_.Add(OOCALLSTATIC, 0);
    const std::int32_t f = Function(0, 2, 0);
    m_.At(call).i = f;
    // The function calls itself and never returns, so each level adds a frame of five words: two
    // locals and three saved ones.
    m_.Add(OOCALLSTATIC, f);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), kBounds);
    const std::int32_t end = s0 + TestMachine::kStackSize;
    // The check has to come before the frame is written. Together these two lines say that the
    // current frame fits and that five more words would reach past the stack's last one.
    EXPECT_LT(I::sp, end);
    EXPECT_GE(I::sp + 5, end) << "the last frame that fits was built";
    for (std::int32_t a = end; a < end + 10; ++a) EXPECT_EQ(I::memory[a], 0) << "thread 1's stack is untouched";
}

TEST_F(ObjectProgramTest, ReturnOfTheOutermostFrameEndsThreadZero) {
    // There is no caller's frame under this return, so it ends the thread instead of jumping back.
    // The registers are zeroed, and with no other thread to pick, the run ends in the deadlock
    // code.
    m_.Add(OORET, 1);
    m_.Run();
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(I::sp, 0);
    EXPECT_EQ(I::fp, 0);
    EXPECT_EQ(I::ThreadWord(0, OOVMTHREADSTATUSOFFSET), ThreadStatus::DEAD);
    EXPECT_EQ(TestMachine::Error(), kDeadlock) << "no thread is left to run";
}

TEST_F(ObjectProgramTest, ArraysBlocksAndTheirRelease) {
    m_.Add(OOCONSTI, 3);
    m_.Add(OONEWARRAY, 2);  // three Base objects
    m_.Add(OOCONSTI, 4);
    m_.Add(OOMALLOC);
    m_.Add(OOCONSTI, -1);
    const std::int32_t negative = m_.Add(OONEWARRAY, 2);
    m_.Run();
    const std::int32_t a = TestMachine::kHeapStart + 101;
    EXPECT_EQ(I::memory[s0 + 1], a);
    // The header counts words and not elements: three Base objects of two words each make 6.
    EXPECT_EQ(I::memory[a - 1], 6);
    // Each element gets its own class image; the third one begins at a + 2 * 2.
    EXPECT_EQ(I::memory[a + 4], 1) << "the third element's class word";
    EXPECT_EQ(S::ArrayDescriptors.at(static_cast<std::size_t>(I::arrayDescriptors[a])), (std::vector<std::int32_t>{1, 2, 3}));
    // The array's six words and the next header lie between the two starts.
    const std::int32_t b = a + 7;
    EXPECT_EQ(I::memory[s0 + 2], b);
    EXPECT_EQ(I::memory[b - 1], 4);
    EXPECT_EQ(TestMachine::Error(), kNull) << "a negative count is refused";
    EXPECT_EQ(I::pc, negative);
    // The top is just behind the last word of the block at b, so the refused array has reserved
    // nothing.
    EXPECT_EQ(I::heapTop, b + 4) << "the heap top did not move back";

    // OOFREE of the block, of the array (it runs as OODELARRAY) and of the block again: a freed
    // block keeps its word numbers, so the second OOFREE finds it free and fails.
    TestMachine::ResetGlobals();
    I::memory[TestMachine::kErrorPos] = 0;
    const std::int32_t next = m_.NextPc();
    // The refused OONEWARRAY left its count -1 on the stack; it has to go before the two frees can
    // take b and then a.
    m_.Add(OOPOPI);
    m_.Add(OOFREE);
    m_.Add(OOFREE);
    m_.Add(OOCONSTI, b);
    const std::int32_t again = m_.Add(OOFREE);
    m_.Add(OONONDETI);
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = next;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(I::memory[b - 1], 0);
    EXPECT_EQ(I::memory[a - 1], 0);
    EXPECT_EQ(I::memory[a + 4], 0) << "the array's words are cleared";
    EXPECT_EQ(TestMachine::Error(), kNull) << "a freed block cannot be freed again";
    EXPECT_EQ(I::pc, again);
    // Once the highest blocks are free the top sinks back to its starting value, so the next
    // allocation would begin at kHeapStart + 101 again.
    EXPECT_EQ(I::heapTop, TestMachine::kHeapStart + 100) << "nothing lives on the heap";
}

TEST_F(ObjectProgramTest, RawBlocksGetTheirClassWordsOnFirstUse) {
    // A member call on a zeroed block constructs a Derived there; a store into a freed block and
    // a cast of a Base object to Derived fail.
    const std::int32_t get = Function(1, 0, 1, 2);
    m_.Add(OOLOADI, 0);
    m_.Add(OOGETI, 1);
    m_.Add(OORETI, 1);
    const std::int32_t main = m_.NextPc();
    m_.Add(OOCONSTI, 4);
    m_.Add(OOMALLOC);
    // The block is all zeros, so the call finds no class word in it. It writes the image of the
    // callee's class first and then runs the function on a proper Derived, whose y is 0.
    m_.Add(OOCALLNONVIRTUAL, get);
    m_.Add(OOCONSTI, 6);
    m_.Add(OOMALLOC);
    m_.Add(OOFREE);
    m_.Add(OOCONSTI, 1);
    m_.Add(OOCONSTI, 0);  // patched: the freed block
    const std::int32_t store = m_.Add(OOPUTI, 0, 2);
    const std::int32_t p = TestMachine::kHeapStart + 101, q = p + 5;
    // The operand becomes the address of the second block: the first takes four words at p, and
    // one header follows, which gives p + 5.
    m_.At(store - 1).i = q;
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = main;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(I::memory[p], 2) << "the class words of the callee's class";
    EXPECT_EQ(I::memory[p + 1], 3);
    EXPECT_EQ(I::memory[s0 + 1], 0) << "the call returned y of the fresh object";
    EXPECT_EQ(TestMachine::Error(), kNull);
    EXPECT_EQ(I::pc, store);
    EXPECT_EQ(I::memory[q], 0) << "nothing is written into a freed block";

    TestMachine::ResetGlobals();
    I::memory[TestMachine::kErrorPos] = 0;
    const std::int32_t base = TestMachine::kHeapStart + 600;
    I::memory[base] = 1;  // a Base object
    const std::int32_t cast = m_.NextPc();
    m_.Add(OOCONSTI, base);
    m_.Add(OOCASTREF, 3);
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = cast;
    I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s0;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), kCast);
    // A live Base object is not raw memory: its class word 1 is kept in force, and the cast is
    // refused instead of turning it into a Derived.
    EXPECT_EQ(TestMachine::Top(), base) << "the reference stays";
}

TEST_F(ObjectProgramTest, RawBlocksGetTheirClassWordsOnACastOrAStore) {
    // A cast of a zeroed block to Derived, and a member store into another one, write Derived's
    // class words first; a cast of the second block once it is freed fails.
    const std::int32_t p = TestMachine::kHeapStart + 101, q = p + 5;
    m_.Add(OOCONSTI, 4);
    m_.Add(OOMALLOC);
    m_.Add(OOCASTREF, 3);
    m_.Add(OOCONSTI, 4);
    m_.Add(OOMALLOC);
    m_.Add(OOCONSTI, 9);
    m_.Add(OOCONSTI, q);
    m_.Add(OOPUTI, 1, 2);  // y = 9
    // At this stop the stack holds p and q. After it is turned into OONOP, the following OOFREE
    // takes q from the top.
    const std::int32_t stop = m_.Add(OONONDETI);
    m_.Add(OOFREE);
    m_.Add(OOCONSTI, q);
    const std::int32_t cast = m_.Add(OOCASTREF, 3);
    m_.Run();
    ASSERT_EQ(TestMachine::Error(), 0);
    ASSERT_EQ(I::pc, stop);
    EXPECT_EQ(I::memory[s0 + 1], p) << "the cast to the object's own class keeps the address";
    EXPECT_EQ(I::memory[p], 2);
    EXPECT_EQ(I::memory[p + 1], 3);
    EXPECT_EQ(I::memory[q], 2);
    EXPECT_EQ(I::memory[q + 1], 3);
    EXPECT_EQ(I::memory[q + 3], 9);
    m_.At(stop).opcode = OONOP;
    m_.Run();
    // The block is zeroed again at this point, just like a new one, but it is no longer live. That
    // is why the cast reports the null code here instead of writing class words.
    EXPECT_EQ(TestMachine::Error(), kNull);
    EXPECT_EQ(I::pc, cast);
    EXPECT_EQ(TestMachine::Top(), q);
    EXPECT_EQ(I::memory[q], 0) << "the freed block got no class words";
}

TEST_F(ObjectProgramTest, SeveralResultWordsOverTheirOwnFrame) {
    // g() of no argument and local words returns three words; they land on the frame's own words.
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    const std::int32_t call = m_.Add(OOCALLSTATIC, 0);
    m_.Add(OONONDETI);
    // The frame is nothing but its three saved words at s0 + 1 to s0 + 3, and the results are
    // pushed at s0 + 4 to s0 + 6. The return copies the results onto the saved words, so it must
    // have read return pc, fp and sp before it writes.
    const std::int32_t g = Function(0, 0, 3);
    m_.At(call).i = g;
    m_.Add(OOCONSTI, 10);
    m_.Add(OOCONSTI, 20);
    m_.Add(OOCONSTI, 30);
    const std::int32_t stop = m_.Add(OONONDETI);
    m_.Add(OORETN, 1, 3);
    m_.Run();
    ASSERT_EQ(I::pc, stop);
    // The return, with the middle word symbolic.
    I::flags[I::sp - 1] = e;
    m_.At(stop).opcode = OONOP;
    m_.Run();
    EXPECT_EQ(I::pc, call + 1);
    EXPECT_EQ(I::sp, s0 + 3);
    EXPECT_EQ(I::memory[s0 + 1], 10);
    EXPECT_EQ(I::memory[s0 + 2], 20);
    EXPECT_EQ(I::memory[s0 + 3], 30);
    EXPECT_EQ(I::flags[s0 + 2], e) << "the expression moved with its word";
    EXPECT_EQ(I::flags[s0 + 5], nullptr);
    for (std::int32_t a = s0 + 4; a <= s0 + 6; ++a) EXPECT_EQ(I::memory[a], 0) << a;
    I::flags[s0 + 2] = nullptr;
    smi_expr_free(e);
}

TEST_F(ObjectProgramTest, StaticStoresCheckTheGoalOfTheStoredValue) {
    // The hook lambdas capture nothing, so what they record has to be static; it is emptied first
    // in case the test runs more than once in a process.
    static std::vector<std::int32_t> checked;
    checked.clear();
    store_goal_checks.staticMarked = [](std::int32_t) { return true; };
    store_goal_checks.checkGoalOfValue = [](std::int32_t v) { checked.push_back(v); };
    // The check of a single value takes both this option and a running search; the test for member
    // stores shows what happens without them.
    sarnol_options.fastGoalCheck = 1;
    I::searching = 1;
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    const std::int32_t a = TestMachine::kHeapStart + 2;
    m_.Add(OOPUTSTATICI, 2);  // a symbolic value
    m_.Add(OOCONSTI, 5);
    m_.Add(OOPUTSTATICI, 2);  // a concrete value over the now symbolic static
    m_.Add(OOCONSTI, 6);
    m_.Add(OOPUTSTATICIEXP, 2);
    m_.Add(OONONDETI);
    m_.Push(7);
    I::flags[I::sp] = e;
    m_.Run();
    EXPECT_EQ(I::flags[a], nullptr) << "the concrete value made the static concrete";
    // The symbolic store hands over its placeholder word 7, and each of the three stores is
    // checked once, in program order.
    EXPECT_EQ(checked, (std::vector<std::int32_t>{7, 5, 6}));
    EXPECT_EQ(I::sp, s0 + 1);
    EXPECT_EQ(TestMachine::Top(), 6) << "the EXP form leaves the value";
    smi_expr_free(e);
}

TEST_F(ObjectProgramTest, MemberStoresStartTheGoalChecksOfTheirClass) {
    static std::vector<std::int32_t> values, classes;
    values.clear();
    classes.clear();
    store_goal_checks.classTableExists = [] { return true; };
    // Class 2 alone has goals, and its member 1, y, is the marked one. The three stores below
    // differ in how much they know about that.
    store_goal_checks.classHasGoals = [](std::int32_t c) { return c == 2; };
    store_goal_checks.memberMarked = [](std::int32_t c, std::int32_t member) { return c == 2 && member == 1; };
    store_goal_checks.checkGoalOfValue = [](std::int32_t v) { values.push_back(v); };
    store_goal_checks.checkGoalsAt = [](std::int32_t c) { classes.push_back(c); };
    const std::int32_t o = TestMachine::kHeapStart + 500;
    I::memory[o] = 2;
    I::memory[o + 1] = 3;
    const std::int32_t fast = m_.Add(OOCONSTI, 7);
    m_.Add(OOCONSTI, o);
    m_.Add(OOPUTI, 1, 2);      // marked member y: the goal of 7
    m_.Add(OOCONSTI, 8);
    m_.Add(OOCONSTI, o);
    m_.Add(OOPUTI, 0, 2);      // x is not marked: nothing
    m_.Add(OOCONSTI, 9);
    m_.Add(OOCONSTI, o + 1);
    // This form names no class for its member, so the class comes from the object. The word at o +
    // 1 is 3, but the check is made for class 2, the complete object, and the goals of the whole
    // class are checked instead of the one value.
    m_.Add(OOPUTIEXP, 0);      // through the base part: the complete object's class
    m_.Add(OONONDETI);
    sarnol_options.fastGoalCheck = 1;
    I::searching = 1;
    m_.Run();
    EXPECT_EQ(values, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(classes, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(I::memory[o + 2], 9);
    EXPECT_EQ(I::memory[o + 3], 7);
    // Without the fast check (or while not searching) the marked store checks the class's goals.
    values.clear();
    classes.clear();
    I::searching = 0;
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = fast;
    // The first run ended with the 9 that OOPUTIEXP left on the stack, so sp is set back along
    // with pc before the program is repeated.
    I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s0;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_TRUE(values.empty());
    // One entry comes from the marked store to y and one from OOPUTIEXP; the store to x still
    // starts no check.
    EXPECT_EQ(classes, (std::vector<std::int32_t>{2, 2}));
}

TEST_F(ObjectProgramTest, StructMembersAndLocals) {
    // A Derived object's y read as a one-word struct is not possible; use locals and statics.
    m_.Add(OOCONSTI, 1);
    m_.Add(OOCONSTI, 2);
    // The two words keep their order: the lower one goes to local 1 and the top one to local 2,
    // and OOLOAD brings them back the same way round.
    m_.Add(OOSTORE, 1, 2);       // locals 1, 2 = 1, 2
    m_.Add(OOLOAD, 1, 2);
    m_.Add(OOPUTSTATIC, 0, 2);
    m_.Add(OOGETSTATIC, 0, 2);
    m_.Add(OORESETLOC, 1, 3);    // a Derived in locals 1 .. 4: its image
    m_.Add(OONONDETI);
    // These five words are locals 0 to 4, so the working stack of the program begins at s0 + 6 and
    // ends two words deep at s0 + 7.
    for (std::int32_t k = 0; k < 5; ++k) m_.Push(0);
    I::fp = s0 + 1;
    I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = I::fp;
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::memory[TestMachine::kHeapStart], 1);
    EXPECT_EQ(I::memory[TestMachine::kHeapStart + 1], 2);
    EXPECT_EQ(I::sp, s0 + 7);
    EXPECT_EQ(TestMachine::Top(1), 1);
    EXPECT_EQ(TestMachine::Top(), 2);
    // Local 1 is at fp + 1 = s0 + 2. The image 2, 3, 0, 0 replaces the 1 and 2 stored there
    // before; the copies on the stack and in the statics are not affected.
    EXPECT_EQ(I::memory[s0 + 2], 2) << "OORESETLOC wrote the class image";
    EXPECT_EQ(I::memory[s0 + 3], 3);
    EXPECT_EQ(I::memory[s0 + 4], 0);
}

TEST_F(ObjectProgramTest, ExternalFunctionsOfAUserLibrary) {
    ASSERT_EQ(user_library_load(EXTERN_LIB), 1);
    // Each binding writes the function's number into its variable, and OOCALLEXTERNAL takes that
    // number as its operand. The signature string lists the result type, the name and the
    // parameter types in that order.
    std::int32_t seven = 0, next = 0, big = 0, scale = 0, note = 0;
    ASSERT_EQ(bind_external_function("OOINT||ext_seven||OOVOID", seven), ExternalBinding::Bound);
    ASSERT_EQ(bind_external_function("OOCHAR||ext_next||OOCHAR", next), ExternalBinding::Bound);
    ASSERT_EQ(bind_external_function("OOCHAR||ext_big||OOVOID", big), ExternalBinding::Bound);
    ASSERT_EQ(bind_external_function("OOFLOAT||ext_scale||OOINT||OOFLOAT", scale), ExternalBinding::Bound);
    ASSERT_EQ(bind_external_function("OOVOID||ext_note||OOINT||OOINT", note), ExternalBinding::Bound);
    m_.Add(OOCALLEXTERNAL, seven);  // pushes 7 (the word under it is no argument)
    m_.Add(OOCONSTI, 300);
    m_.Add(OOCALLEXTERNAL, next);   // 300 -> 44 -> 45
    m_.Add(OOCALLEXTERNAL, big);    // pushes 200 as a char: -56
    m_.Add(OOCONSTI, 3);
    m_.Add(OOCONSTI, WordOf(1.5f));
    m_.Add(OOCALLEXTERNAL, scale);  // 4.5
    m_.Add(OOCONSTI, 1);
    m_.Add(OOCONSTI, 2);
    m_.Add(OOCALLEXTERNAL, note);   // pops one word, the first argument stays
    m_.Add(OONONDETI);
    m_.Run();
    ASSERT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::memory[s0 + 1], 7);
    EXPECT_EQ(I::memory[s0 + 2], 45) << "the char argument is the low 8 bits of 300";
    // 200 does not fit a signed 8-bit char and becomes 200 - 256 = -56, which is then widened to a
    // full word with its sign.
    EXPECT_EQ(I::memory[s0 + 3], -56);
    EXPECT_EQ(I::memory[s0 + 4], WordOf(4.5f));
    EXPECT_EQ(I::memory[s0 + 5], 1);
    // Five words remain: 7, 45, -56, 4.5 and the 1 that OOVOID left. The two arguments of
    // ext_scale were replaced by its one result.
    EXPECT_EQ(I::sp, s0 + 5);
    EXPECT_EQ(I::memory[s0 + 6], 0);

    // A function without parameters leaves a symbolic word on top alone (x + f() with x
    // symbolic); a function that takes the word as its argument refuses it.
    SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    TestMachine::ResetGlobals();
    const std::int32_t at = m_.Add(OOCALLEXTERNAL, seven);
    const std::int32_t refused = m_.Add(OOCALLEXTERNAL, next);
    m_.Add(OONONDETI);
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = at;
    ExecOps::SwitchToThread(0);
    // x is the current top, the word holding 1. Making it symbolic puts it directly under whatever
    // ext_seven pushes.
    const std::int32_t x = I::sp;
    I::flags[x] = e;
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::pc, refused + 1) << "a symbolic word below the argument is no argument";
    EXPECT_EQ(I::flags[x], e);
    EXPECT_EQ(I::memory[x + 1], 8) << "7 pushed above x, then ext_next(7)";
    // Now the argument itself is symbolic, and the run starts again on the second call alone. A
    // native function needs a concrete value, so the call is refused with pc still on it.
    I::flags[I::sp] = e;
    TestMachine::ResetGlobals();
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = refused;
    ExecOps::SwitchToThread(0);
    m_.Run();
    EXPECT_EQ(TestMachine::Error(), kSym);
    EXPECT_EQ(I::pc, refused);
    ASSERT_NE(I::errorConstraint, nullptr);
    smi_expr_free(I::errorConstraint);
    I::errorConstraint = nullptr;
    // Both stack entries still point to e, so they are cleared before it is freed.
    I::flags[I::sp] = nullptr;
    I::flags[x] = nullptr;
    smi_expr_free(e);
}

}  // namespace
