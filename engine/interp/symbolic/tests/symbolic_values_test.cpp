// The choice, random and symbolic-input instructions, and the symbolic halves of the value
// instructions: arithmetic trees, shifts, OOCASTFTI, a symbolic array count, the variables of
// OONEWSYMBOLIC and a symbolic OOASSERT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_handlers.h"
#include "interp_test_support.h"
#include "oovm_arith.h"
#include "random_streams.h"
#include "smi_expr_simplify.h"
#include "sym_test_support.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;
using oovm::FloatOf;
using oovm::WordOf;

// Runs the instruction at pc with its handler, as the loops do.
StepEnd step() { return ExecOps::ExecuteStep(I::program[I::pc], StepVariant::Loop); }

// A machine whose program is the given instruction followed by the given next one.
struct OneInstruction {
    // The instruction under test sits at pc 0 and an OONOP at pc 1, so a completed step leaves pc
    // at 1. nextI becomes the operand of the OONOP, which the trace-run test uses to name a local.
    explicit OneInstruction(std::int32_t op, std::int32_t nextI = 0) {
        m.Add(op);
        m.Add(OONOP, nextI);
        m.Load();
    }
    TestMachine m;
};

/* ---- Nondeterministic choices and random values ---- */

TEST(Choices, NondetDrawsFromStreamTwoAndCompletes) {
    // Two numbers are drawn from stream 2 and the streams are reset, so the instructions below
    // must draw the same two numbers in the same order.
    rng_streams_reset();
    const std::int32_t firstDraw = rng2_next();
    const std::int32_t secondDraw = rng2_next();
    rng_streams_reset();
    {
        OneInstruction one(OONONDETBOOL);
        I::flags[I::sp + 1] = reinterpret_cast<SmiExpr*>(&one);  // a stale expression above the stack
        const std::int32_t sp = I::sp;
        ASSERT_EQ(step(), StepEnd::Completed);
        EXPECT_EQ(I::sp, sp + 1);
        EXPECT_EQ(TestMachine::Top(), firstDraw % 2);
        // The pushed value is concrete, so the stale expression in its slot has to go; otherwise
        // later instructions would take the value as symbolic.
        EXPECT_EQ(I::flags[I::sp], nullptr);
        EXPECT_EQ(TestMachine::PcSlot(), 1);
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        EXPECT_TRUE(TestMachine::Announced(I::sp));
    }
    {
        OneInstruction one(OONONDETI);
        one.m.Push(3);
        const std::int32_t sp = I::sp;
        ASSERT_EQ(step(), StepEnd::Completed);
        EXPECT_EQ(I::sp, sp);
        // OONONDETI replaces the count 3 by the draw modulo 3, so the depth stays the same. That
        // it meets the second draw also shows that OONONDETBOOL took exactly one number.
        EXPECT_EQ(TestMachine::Top(), secondDraw % 3);
        EXPECT_EQ(I::pc, 1);
    }
    for (std::int32_t n : {0, -4}) {  // no alternatives: 0, and nothing is drawn
        OneInstruction one(OONONDETI);
        one.m.Push(n);
        // An unchanged generator state shows that no number was drawn, which the result 0 alone
        // could not tell.
        const std::uint32_t state = rng_state(2);
        ASSERT_EQ(step(), StepEnd::Completed);
        EXPECT_EQ(TestMachine::Top(), 0);
        EXPECT_EQ(rng_state(2), state);
    }
}

// Bounds out of order give the upper operand: 5 and 2 give 2. The range kMin .. kMax has 2^32
// values, a width that does not fit in 32 bits, so it checks that the computation does not
// overflow.
TEST(Choices, RandIntStaysWithinItsBounds) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t lo, hi, min, max;
    };
    const Case cases[] = {
        {3, 3, 3, 3}, {5, 2, 2, 2}, {-2, 2, -2, 2}, {kMin, kMax, kMin, kMax}, {kMax, kMin, kMin, kMin},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            OneInstruction one(OORANDI);
            one.m.Push(c.lo);
            one.m.Push(c.hi);
            // The address serves as a non-null marker in the slot of the upper bound. That slot
            // lies above the stack once the instruction has popped it, and must then be empty.
            I::flags[I::sp] = reinterpret_cast<SmiExpr*>(&one);
            const std::int32_t sp = I::sp;
            ASSERT_EQ(step(), StepEnd::Completed);
            EXPECT_EQ(I::sp, sp - 1);
            EXPECT_GE(TestMachine::Top(), c.min) << c.lo << ".." << c.hi;
            EXPECT_LE(TestMachine::Top(), c.max) << c.lo << ".." << c.hi;
            EXPECT_EQ(I::memory[sp], 0);
            EXPECT_EQ(I::flags[sp], nullptr) << "no expression is left above the stack";
            EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        }
    }
}

// A result has the form lo + k * 0.0001 with a whole k, here from 0 to 10000.
TEST(Choices, RandFloatLiesOnTheTenThousandSteps) {
    for (int draw = 0; draw < 20; ++draw) {
        OneInstruction one(OORANDF);
        one.m.Push(WordOf(1.0f));
        one.m.Push(WordOf(2.0f));
        ASSERT_EQ(step(), StepEnd::Completed);
        const float v = FloatOf(TestMachine::Top());
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 2.0f);
        // Recovers k from the result. Between 1 and 2 a float is off by at most about 0.00000006,
        // which moves k by about 0.0006, so the tolerance of 0.01 allows for rounding and still
        // rejects values between steps.
        const double k = (static_cast<double>(v) - 1.0) / 0.0001;
        EXPECT_NEAR(k, std::round(k), 0.01) << v;
    }
    OneInstruction one(OORANDF);
    one.m.Push(WordOf(-3.5f));
    one.m.Push(WordOf(-3.5f));
    ASSERT_EQ(step(), StepEnd::Completed);
    // Equal bounds must give back that bound exactly; -3.5 has an exact binary form, so a plain
    // equality will do.
    EXPECT_EQ(FloatOf(TestMachine::Top()), -3.5f);
}

/* ---- Symbolic inputs ---- */

class SymbolicValues : public SymbolicFixture {
protected:
    // The handlers reach the symbolic code through symbolic_halves, so the hooks are installed
    // once the symbol table and the path exist. TearDown goes the other way and empties the hooks
    // before the fixture releases its nodes.
    void SetUp() override {
        SymbolicFixture::SetUp();
        install_symbolic_halves();
    }
    void TearDown() override {
        symbolic_halves = SymbolicHalves{};
        SymbolicFixture::TearDown();
    }

    // A symbolic integer input lo .. hi on top of the stack (through OOSYMBOLICIUPDOWNLIMIT).
    static SmiExpr* Input(TestMachine& m, std::int32_t lo, std::int32_t hi) {
        // The lower bound is pushed first, so the upper one is on top, as the instruction expects.
        // The record is executed directly and need not be part of the machine's program.
        m.Push(lo);
        m.Push(hi);
        OOVMInstruction record{};
        record.opcode = OOSYMBOLICIUPDOWNLIMIT;
        const std::int32_t pc = I::pc;
        EXPECT_EQ(ExecOps::ExecuteStep(record, StepVariant::Loop), StepEnd::Completed);
        // Making the input advances pc. Putting it back lets the instruction under test run as if
        // it were the first, which the checks for a pc slot of 1 rely on.
        I::pc = pc;
        return I::flags[I::sp];
    }
    // Executes one instruction record at the current pc.
    static StepEnd Run(std::int32_t op, std::int32_t i = 0) {
        // The record is built here, so the loaded program does not matter. Tests in which the
        // handler looks at the following instruction use OneInstruction and step() instead.
        OOVMInstruction record{};
        record.opcode = op;
        record.i = i;
        return ExecOps::ExecuteStep(record, StepVariant::Loop);
    }
    // The solver's verdict on the path condition together with the given conditions.
    std::int32_t Feasible(std::initializer_list<SmiExpr*> conditions) {
        // The query is put together from copies, so it shares no node with the path or with the
        // kept conditions and can be freed whole. A verdict of 1 means that some values satisfy
        // it, and 0 that none do.
        SmiExpr* q = smi_expr_copy(I::pathCondition);
        for (SmiExpr* c : conditions) q = smi_expr_new_binary(SMI_EXPR_AND, q, smi_expr_copy(c));
        const std::int32_t verdict = SymbolicOps::SolveQuery(q, false);
        smi_expr_free(q);
        return verdict;
    }
    // Both the constant and the comparison are new nodes, and both are handed to Keep, so the
    // fixture releases them after the test.
    SmiExpr* Equals(SmiExpr* e, std::int32_t v) { return Keep(smi_expr_new_binary(SMI_EXPR_EQU, e, Keep(smi_expr_new_integer(v)))); }
    SmiExpr* EqualsReal(SmiExpr* e, double v) { return Keep(smi_expr_new_binary(SMI_EXPR_EQU, e, Keep(smi_expr_new_float(v)))); }
};

// A bound the instruction does not take from the stack defaults to -50000 or 50000. With no
// operand the stack grows by one, a single bound is replaced in place, and of two bounds one slot
// is dropped. An integer input of 0 .. 1 becomes a boolean variable, and the plain OOSYMBOLICF is
// the row that does not enter symbolicInputs.
TEST_F(SymbolicValues, EachInputFormTakesItsBoundsFromTheStack) {
    struct Case {
        std::int32_t op;
        std::vector<std::int32_t> stack;
        std::int32_t depthChange;
        const char* bounds;  // the variable's bound constraints as the path condition shows them (% its name)
        bool input;          // enters the symbolic-input set
        char kind;           // the first letter of the variable's name
    };
    const Case cases[] = {
        {OOSYMBOLICI, {}, +1, "% >= -50000 and % <= 50000", true, 'I'},
        {OOSYMBOLICIDOWNLIMIT, {7}, 0, "% >= 7 and % <= 50000", true, 'I'},
        {OOSYMBOLICIUPLIMIT, {10}, 0, "% >= -50000 and % <= 10", true, 'I'},
        {OOSYMBOLICIUPDOWNLIMIT, {-3, 4}, -1, "% >= -3 and % <= 4", true, 'I'},
        {OOSYMBOLICIUPDOWNLIMIT, {0, 1}, -1, "% >= 0 and % <= 1", true, 'B'},
        {OOSYMBOLICF, {}, +1, "% >= -50000.000000 and % <= 50000.000000", false, 'F'},
        {OOSYMBOLICFDOWNLIMIT, {WordOf(1.5f)}, 0, "% >= 1.500000 and % <= 50000.000000", true, 'F'},
        {OOSYMBOLICFUPLIMIT, {WordOf(-2.5f)}, 0, "% >= -50000.000000 and % <= -2.500000", true, 'F'},
        {OOSYMBOLICFUPDOWNLIMIT, {WordOf(0.5f), WordOf(0.75f)}, -1, "% >= 0.500000 and % <= 0.750000", true, 'F'},
    };
    for (const Case& c : cases) {
        NewPath();
        TestMachine m;
        for (std::int32_t w : c.stack) m.Push(w);
        const std::int32_t sp = I::sp;
        // With tracking on, the handler has to report the slot whose expression it changed, which
        // is checked through FlagChangeSet below.
        I::trackStackWrites = 1;
        ASSERT_EQ(Run(c.op), StepEnd::Completed) << c.op;
        EXPECT_EQ(I::sp, sp + c.depthChange) << c.op;
        // The word under a symbolic value is a plain 1; the value itself is the expression in
        // flags.
        EXPECT_EQ(TestMachine::Top(), 1) << c.op;
        ASSERT_NE(I::flags[I::sp], nullptr) << c.op;
        EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(I::sp))) << c.op;
        EXPECT_EQ(Name(I::flags[I::sp])[0], c.kind) << c.op;
        std::string bounds = c.bounds;
        // Puts the variable's name in place of each %, so for a variable I2 the text "% >= 7 and %
        // <= 50000" becomes "I2 >= 7 and I2 <= 50000". The loop ends because names contain no %.
        for (std::size_t at; (at = bounds.find('%')) != std::string::npos;) bounds.replace(at, 1, Name(I::flags[I::sp]));
        EXPECT_NE(Text(I::pathCondition).find(bounds), std::string::npos) << c.op << ": " << Text(I::pathCondition);
        EXPECT_EQ(I::symbolicInputs.size(), c.input ? 1u : 0u) << c.op;
        // The two-bound forms pop a slot, and both its word and its expression must be cleared.
        if (c.depthChange < 0) {
            EXPECT_EQ(I::memory[sp], 0) << c.op;
            EXPECT_EQ(I::flags[sp], nullptr) << c.op;
        }
        EXPECT_EQ(TestMachine::PcSlot(), 1) << c.op;
        EXPECT_EQ(TestMachine::SpSlot(), I::sp) << c.op;
    }
}

// While searching is set the variable is still made, but it is not listed in symbolicInputs.
TEST_F(SymbolicValues, InputsOfASearchAreNoTraceInputs) {
    TestMachine m;
    I::searching = 1;
    ASSERT_EQ(Run(OOSYMBOLICI), StepEnd::Completed);
    EXPECT_TRUE(I::symbolicInputs.empty());
}

// In a trace run the handler looks ahead to the next instruction, takes the local it names and
// records that local's word under the new variable's name. The rows that record are those with a
// lower bound on the stack; the plain form and the forms with an upper bound alone do not.
TEST_F(SymbolicValues, TraceRunsRecordTheReplayedValueOfTheBoundedForms) {
    struct Case {
        std::int32_t op;
        std::vector<std::int32_t> stack;
        bool records;
    };
    const Case cases[] = {
        {OOSYMBOLICI, {}, false},
        {OOSYMBOLICIDOWNLIMIT, {7}, true},
        {OOSYMBOLICIUPLIMIT, {10}, false},
        {OOSYMBOLICIUPDOWNLIMIT, {-3, 400}, true},
        {OOSYMBOLICFDOWNLIMIT, {WordOf(1.5f)}, true},
        {OOSYMBOLICFUPLIMIT, {WordOf(2.5f)}, false},
        {OOSYMBOLICFUPDOWNLIMIT, {WordOf(0.5f), WordOf(0.75f)}, true},
    };
    for (const Case& c : cases) {
        NewPath();
        OneInstruction one(c.op, 50);  // the next instruction stores to local fp + 50
        for (std::int32_t w : c.stack) one.m.Push(w);
        // This word plays the replayed value. It is recorded as it stands, for the real forms too,
        // and is not held against the bounds.
        I::memory[I::fp + 50] = 123;
        I::traceRun = 1;
        ASSERT_EQ(step(), StepEnd::Completed) << c.op;
        const std::string name = Name(I::flags[I::sp]);
        if (c.records) {
            // The count is checked first because reading a missing name with [] would add it to
            // the map.
            ASSERT_EQ(I::knownValues.count(name), 1u) << c.op;
            EXPECT_EQ(I::knownValues[name], 123) << c.op;
        } else {
            EXPECT_TRUE(I::knownValues.empty()) << c.op;
        }
    }
    // Outside trace runs nothing is recorded.
    NewPath();
    OneInstruction one(OOSYMBOLICIDOWNLIMIT, 50);
    one.m.Push(7);
    ASSERT_EQ(step(), StepEnd::Completed);
    EXPECT_TRUE(I::knownValues.empty());
}

// An input that cannot be made must leave the machine as it was: the operands stay on the stack,
// sp does not move and no expression appears, so the error state shows the values that caused it.
TEST_F(SymbolicValues, InputsThatCannotBeMadeAreErrors) {
    {
        TestMachine m;  // bounds out of order: both words stay
        m.Push(4);
        m.Push(3);
        const std::int32_t sp = I::sp;
        EXPECT_EQ(Run(OOSYMBOLICIUPDOWNLIMIT), StepEnd::RuntimeError);
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
        EXPECT_EQ(I::sp, sp);
        EXPECT_EQ(TestMachine::Top(), 3);
        EXPECT_EQ(TestMachine::Top(1), 4);
        EXPECT_EQ(I::pc, 0);
    }
    // A single bound beyond the other side's default leaves no value either.
    const std::pair<std::int32_t, std::int32_t> beyond[] = {{OOSYMBOLICIDOWNLIMIT, 50001},
                                                            {OOSYMBOLICIUPLIMIT, -50001},
                                                            {OOSYMBOLICFDOWNLIMIT, WordOf(50000.5f)},
                                                            {OOSYMBOLICFUPLIMIT, WordOf(-50000.5f)}};
    // A lower bound of 50001 meets the default upper bound 50000, so the range is empty. The other
    // rows do the same from the other side and for reals.
    for (const auto& [op, bound] : beyond) {
        TestMachine m;
        m.Push(bound);
        const std::int32_t sp = I::sp;
        EXPECT_EQ(Run(op), StepEnd::RuntimeError) << op;
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR) << op;
        EXPECT_EQ(I::sp, sp) << op;
        EXPECT_EQ(TestMachine::Top(), bound) << op;
        EXPECT_EQ(I::flags[I::sp], nullptr) << op;
    }
    {
        TestMachine m;  // a NaN bound passes the ordered comparison
        m.Push(WordOf(std::numeric_limits<float>::quiet_NaN()));
        m.Push(WordOf(1.0f));
        EXPECT_EQ(Run(OOSYMBOLICFUPDOWNLIMIT), StepEnd::Completed);
    }
    for (std::int32_t op : {OOSYMBOLICI, OOSYMBOLICIDOWNLIMIT}) {
        NewPath();
        TestMachine m;  // the integer numbers are used up: no concrete 1 in place of an input
        // Setting the number to the last entry makes the table look used up without creating its
        // variables.
        I::intNumbering.highestSymbolNumber = kSymbolicTableEntries - 1;
        if (op == OOSYMBOLICIDOWNLIMIT) m.Push(5);
        const std::int32_t sp = I::sp;
        EXPECT_EQ(Run(op), StepEnd::RuntimeError) << op;
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR) << op;
        EXPECT_EQ(I::sp, sp) << op;
        // OOSYMBOLICI would have pushed into this slot, so it must still be empty after the error.
        EXPECT_EQ(I::flags[I::sp + 1], nullptr) << op;
        EXPECT_TRUE(I::symbolicInputs.empty()) << op;
    }
}

/* ---- Arithmetic trees ---- */

TEST_F(SymbolicValues, ArithmeticBuildsTreesOverTheOperands) {
    // The tree keeps the operand order for subtraction, division and modulo. Sums and products put
    // a symbolic top operand first, so 5 + B is written B + 5 and A * B is written B * A.
    struct Case {
        std::int32_t op;
        bool aSymbolic, bSymbolic;
        std::int32_t a, b;  // the concrete operands' words
        const char* tree;   // A and B stand for the names of the symbolic operands
    };
    const Case cases[] = {
        {OOSUBI, false, true, 5, 0, "5 - B"},
        {OOADDI, false, true, 5, 0, "B + 5"},
        {OOADDI, true, false, 0, 5, "A + 5"},
        {OOMULI, true, true, 0, 0, "B * A"},
        {OODIVI, false, true, 7, 0, "7 / B"},
        {OOMODI, true, false, 0, 3, "A mod 3"},
        {OOBITANDI, true, false, 0, 6, "A aAnd 6"},
        {OOSUBF, true, false, 0, WordOf(0.5f), "A - 0.500000"},
    };
    for (const Case& c : cases) {
        NewPath();
        TestMachine m;
        std::string tree = c.tree;
        // Replaces the first occurrence of the placeholder. In "A aAnd 6" that is the operand and
        // not the operator's capital letter. The ranges used below give names that begin with I,
        // so a name put in for A cannot be mistaken for the placeholder B.
        const auto name = [&](char placeholder, SmiExpr* e) {
            const std::size_t at = tree.find(placeholder);
            if (at != std::string::npos) tree.replace(at, 1, Name(e));
        };
        if (c.aSymbolic) {
            name('A', Input(m, -9, 9));
        } else {
            m.Push(c.a);
        }
        if (c.bSymbolic) {
            name('B', Input(m, -8, 8));
        } else {
            m.Push(c.b);
        }
        const std::int32_t sp = I::sp;
        ASSERT_EQ(Run(c.op), StepEnd::Completed) << c.tree;
        EXPECT_EQ(I::sp, sp - 1);
        // The handler made this tree outside the fixture, so it is handed to Keep or it would not
        // be released with the other nodes.
        EXPECT_EQ(Text(Keep(I::flags[I::sp])), tree);
        EXPECT_EQ(TestMachine::Top(), 1);
        EXPECT_EQ(I::flags[sp], nullptr);
        EXPECT_EQ(I::memory[sp], 0);
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        EXPECT_EQ(TestMachine::PcSlot(), 1);
    }
}

TEST_F(SymbolicValues, SumsAndDifferencesOfEqualTextAreOneTree) {
    TestMachine m;
    SmiExpr* x = Input(m, -9, 9);
    m.Push(5);
    ASSERT_EQ(Run(OOADDI), StepEnd::Completed);
    SmiExpr* first = Keep(I::flags[I::sp]);
    // Puts the bare variable back as the operand, so the second addition starts from the same x
    // and 5 as the first. Pointer equality then shows that the tree was found again and not
    // rebuilt.
    I::flags[I::sp] = x;
    m.Push(5);
    ASSERT_EQ(Run(OOADDI), StepEnd::Completed);
    EXPECT_EQ(I::flags[I::sp], first);
}

TEST_F(SymbolicValues, BitNotWrapsTheTree) {
    TestMachine m;
    SmiExpr* x = Input(m, -9, 9);
    ASSERT_EQ(Run(OOBITNOTI), StepEnd::Completed);
    SmiExpr* e = Keep(I::flags[I::sp]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(smi_expr_type_get(e), SMI_EXPR_A_NOT);
    // The operand is the very node from the stack, not a copy.
    EXPECT_EQ(e->left, x);
    EXPECT_EQ(TestMachine::PcSlot(), 1);
}

/* ---- Shifts ---- */

TEST_F(SymbolicValues, LeftShiftsMultiplyByTheCountModulo32) {
    // The count is taken modulo 32 and the factor is 2 to that power: 33 becomes 1 and gives 2,
    // while -1 becomes 31 and gives 2^31, which wraps to kIntMin. A count of 0 still builds a
    // multiplication, by 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},          {3, 8},  {31, oovm::kIntMin}, {32, 1},
                                                            {33, 2},         {-1, oovm::kIntMin}, {-32, 1}};
    for (const auto& [count, factor] : cases) {
        NewPath();
        TestMachine m;
        SmiExpr* x = Input(m, -9, 9);
        m.Push(count);
        ASSERT_EQ(Run(OOBITSHL), StepEnd::Completed) << count;
        SmiExpr* e = Keep(I::flags[I::sp]);
        ASSERT_EQ(smi_expr_type_get(e), SMI_EXPR_MUL) << count;
        EXPECT_EQ(e->left, x);
        EXPECT_EQ(smi_expr_val_get(e->right), factor) << count;
    }
}

TEST_F(SymbolicValues, RightShiftsFloorAsTheConcreteShift) {
    struct Case {
        std::int32_t x, count;
    };
    // Negative values tell flooring from truncation: -7 >> 1 is -4, while -7 / 2 truncates to -3.
    // The counts 33 and -31 both act as 1, so -3 >> -31 is -2.
    const Case cases[] = {{-7, 1}, {7, 1}, {-8, 3}, {-9, 3}, {-1, 31}, {5, 31}, {-50000, 33}, {40000, 30}, {-3, -31}};
    for (const Case& c : cases) {
        NewPath();
        TestMachine m;
        SmiExpr* x = Input(m, -50000, 50000);
        m.Push(c.count);
        ASSERT_EQ(Run(OOBITSHR), StepEnd::Completed) << c.x << " >> " << c.count;
        SmiExpr* y = I::flags[I::sp];
        ASSERT_NE(y, nullptr);
        const std::int32_t r = oovm::ShrI(c.x, c.count);
        // The result is a variable tied to x by conditions on the path, so the solver has to judge
        // it. With x fixed, the concrete result must be possible and its two neighbours must not,
        // which catches conditions that are too loose or off by one.
        EXPECT_EQ(Feasible({Equals(x, c.x), Equals(y, r)}), 1) << c.x << " >> " << c.count << ": " << Text(I::pathCondition);
        EXPECT_EQ(Feasible({Equals(x, c.x), Equals(y, r + 1)}), 0) << c.x << " >> " << c.count;
        EXPECT_EQ(Feasible({Equals(x, c.x), Equals(y, r - 1)}), 0) << c.x << " >> " << c.count;
    }
}

TEST_F(SymbolicValues, ARightShiftByAMultipleOf32KeepsTheValue) {
    for (std::int32_t count : {0, 32, -64}) {
        NewPath();
        TestMachine m;
        SmiExpr* x = Input(m, -9, 9);
        m.Push(count);
        ASSERT_EQ(Run(OOBITSHR), StepEnd::Completed);
        SmiExpr* e = Keep(I::flags[I::sp]);
        ASSERT_EQ(smi_expr_type_get(e), SMI_EXPR_DIV) << count;
        EXPECT_EQ(e->left, x);
        // The reduced count is 0, and 2 to the power 0 gives the divisor 1.
        EXPECT_EQ(smi_expr_val_get(e->right), 1) << "never a division by 0";
    }
}

TEST_F(SymbolicValues, ARightShiftWithoutAFreshVariableIsAnError) {
    TestMachine m;
    SmiExpr* x = Input(m, -9, 9);
    m.Push(2);
    // No integer number is left for the result variable. The instruction must then fail with its
    // operands in place and report the shifted value as errorConstraint.
    I::intNumbering.highestSymbolNumber = kSymbolicTableEntries - 1;
    const std::int32_t sp = I::sp;
    EXPECT_EQ(Run(OOBITSHR), StepEnd::RuntimeError);
    EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(Text(I::errorConstraint), Text(x));
}

/* ---- OOCASTFTI ---- */

TEST_F(SymbolicValues, CastOfASymbolicFloatTruncatesTowardZero) {
    struct Case {
        double f;
        std::int32_t truncated;
    };
    // The negative rows tell truncation from flooring: -2.7 must give -2, not -3. The rows 0.5 and
    // -0.5 both give 0, and the whole numbers test the edges of the intervals.
    const Case cases[] = {{2.7, 2}, {-2.7, -2}, {3.0, 3}, {-3.0, -3}, {0.5, 0}, {-0.5, 0}};
    for (const Case& c : cases) {
        NewPath();
        TestMachine m;
        m.Push(WordOf(-10.0f));
        m.Push(WordOf(10.0f));
        ASSERT_EQ(Run(OOSYMBOLICFUPDOWNLIMIT), StepEnd::Completed);
        SmiExpr* f = I::flags[I::sp];
        // The input instruction moved pc, so it is set back for the cast to run from the start.
        I::pc = 0;
        ASSERT_EQ(Run(OOCASTFTI), StepEnd::Completed) << c.f;
        SmiExpr* y = I::flags[I::sp];
        ASSERT_NE(y, f);
        EXPECT_EQ(Name(y).substr(0, 1), "I");
        EXPECT_EQ(Feasible({EqualsReal(f, c.f), Equals(y, c.truncated)}), 1) << c.f << ": " << Text(I::pathCondition);
        // With f fixed at 2.7, a result of 3 or 1 must be impossible; otherwise the conditions
        // would leave the integer more than one value.
        EXPECT_EQ(Feasible({EqualsReal(f, c.f), Equals(y, c.truncated + 1)}), 0) << c.f;
        EXPECT_EQ(Feasible({EqualsReal(f, c.f), Equals(y, c.truncated - 1)}), 0) << c.f;
    }
}

TEST_F(SymbolicValues, CastWithoutAnIntegerOrAVariableIsAnError) {
    {
        TestMachine m;  // no integer of the fresh variable's range fits
        // Both bounds exceed 2147483647, the largest 32-bit integer, so every value the input can
        // take is out of reach for an integer variable.
        m.Push(WordOf(3.0e9f));
        m.Push(WordOf(4.0e9f));
        ASSERT_EQ(Run(OOSYMBOLICFUPDOWNLIMIT), StepEnd::Completed);
        SmiExpr* f = I::flags[I::sp];
        I::pc = 0;
        EXPECT_EQ(Run(OOCASTFTI), StepEnd::RuntimeError);
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
        EXPECT_EQ(I::flags[I::sp], f);
        EXPECT_NE(I::errorConstraint, nullptr);
    }
    NewPath();
    {
        TestMachine m;  // no variable can be made
        m.Push(WordOf(1.0f));
        ASSERT_EQ(Run(OOSYMBOLICFUPLIMIT), StepEnd::Completed);
        SmiExpr* f = I::flags[I::sp];
        // Reals are numbered apart from integers, so the input above could be made. The integer
        // numbers are used up just before the cast, which needs one for its result.
        I::intNumbering.highestSymbolNumber = kSymbolicTableEntries - 1;
        I::pc = 0;
        EXPECT_EQ(Run(OOCASTFTI), StepEnd::RuntimeError);
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
        EXPECT_EQ(I::flags[I::sp], f);
        EXPECT_EQ(Text(I::errorConstraint), Text(f));
    }
}

/* ---- Objects ---- */

TEST_F(SymbolicValues, ASymbolicArrayCountIsFixedToOneWhenThePathAllowsIt) {
    {
        TestMachine m;
        SmiExpr* n = Input(m, -5, 5);
        // The range -5 .. 5 contains 1, so the count becomes the concrete 1: its expression is
        // dropped and n = 1 joins the path.
        ASSERT_TRUE(symbolic_halves.fixArrayCount());
        EXPECT_EQ(I::flags[I::sp], nullptr);
        EXPECT_EQ(TestMachine::Top(), 1);
        EXPECT_EQ(Feasible({Equals(n, 2)}), 0) << "the path now holds the count = 1";
        // The path condition and the condition sets are separate records of the same facts. Asking
        // both about n = 2 shows that neither was left without n = 1.
        EXPECT_EQ(SymbolicOps::QuickDecideTrue(Equals(n, 2)), 2) << "and so do the condition sets";
    }
    NewPath();
    {
        TestMachine m;
        Input(m, 2, 5);
        SmiExpr* before = I::pathCondition;
        EXPECT_FALSE(symbolic_halves.fixArrayCount());
        EXPECT_NE(I::flags[I::sp], nullptr);
        // The range 2 .. 5 rules out 1, so the call must change nothing. Comparing the node itself
        // shows that the path was not even rebuilt.
        EXPECT_EQ(I::pathCondition, before);
    }
}

TEST_F(SymbolicValues, ObjectWordsGetVariablesOfTheirKind) {
    // The second argument selects the kind: 1 makes an integer, 2 a real, and 0 makes no variable
    // and returns null.
    SmiExpr* integer = symbolic_halves.newObjectVariable(100, 1);
    SmiExpr* real = symbolic_halves.newObjectVariable(101, 2);
    EXPECT_EQ(Name(integer), "I1");
    EXPECT_EQ(Name(real), "F1");
    EXPECT_EQ(symbolic_halves.newObjectVariable(102, 0), nullptr);
    EXPECT_NE(Text(I::pathCondition).find("I1 >= -50000 and I1 <= 50000"), std::string::npos);
}

/* ---- OOASSERT ---- */

TEST_F(SymbolicValues, ASymbolicAssertionIsCheckedAgainstThePath) {
    // An assertion on a symbolic value fails if the path lets the value be 0. With x in 4 .. 6, x
    // - 3 lies in 1 .. 3 and passes; with x in 0 .. 6 it is 0 at x = 3 and fails.
    struct Case {
        std::int32_t lo, hi;
        std::int32_t subtract;  // the condition is x - subtract (0: x itself)
        bool violated;
    };
    const Case cases[] = {
        {1, 5, 0, false},   // x is never 0
        {0, 5, 0, true},    // x = 0 is possible
        {-5, -1, 0, false},
        {4, 6, 3, false},   // x - 3 is never 0 (the solver decides)
        {0, 6, 3, true},
    };
    for (const Case& c : cases) {
        NewPath();
        TestMachine m;
        SmiExpr* x = Input(m, c.lo, c.hi);
        if (c.subtract != 0) {
            m.Push(c.subtract);
            ASSERT_EQ(Run(OOSUBI), StepEnd::Completed);
            Keep(I::flags[I::sp]);
        }
        const std::int32_t sp = I::sp;
        if (c.violated) {
            EXPECT_EQ(Run(OOASSERT), StepEnd::RuntimeError) << c.lo << ".." << c.hi;
            EXPECT_EQ(TestMachine::Error(), OOVMASSERTIONVIOLATIONERROR);
            // A violated assertion leaves its operand on the stack, whereas one that holds pops it
            // and clears the slot.
            EXPECT_EQ(I::sp, sp);
            // The path now takes the violating values.
            EXPECT_EQ(Feasible({Equals(x, c.subtract + 1)}), 0);
        } else {
            EXPECT_EQ(Run(OOASSERT), StepEnd::Completed) << c.lo << ".." << c.hi;
            EXPECT_EQ(TestMachine::Error(), 0);
            EXPECT_EQ(I::sp, sp - 1);
            EXPECT_EQ(I::flags[sp], nullptr);
        }
    }
}

}  // namespace
