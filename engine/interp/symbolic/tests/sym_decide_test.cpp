// The symbolic branch decision: the quick decision, the solver queries through the SMICache, the
// check before a conditional branch and the symbolic half of the condition instructions.
#include <gtest/gtest.h>

#include <string>

#include "exec_ops.h"
#include "handler_hooks.h"
#include "interp_test_support.h"
#include "linsolve.h"
#include "random_solve.h"
#include "random_streams.h"
#include "sym_test_support.h"
#include "symbolic_ops.h"

namespace {

class Decision : public SymbolicFixture {
protected:
    void SetUp() override {
        SymbolicFixture::SetUp();
        install_symbolic_halves();
        I::searching = 1;
    }
    void TearDown() override {
        symbolic_halves = SymbolicHalves{};
        linsolve_random_solver_set(nullptr);
        SymbolicFixture::TearDown();
    }

    // Pushes a symbolic word (placeholder 0) holding e.
    void PushSymbolic(SmiExpr* e) {
        m.Push(0);
        I::flags[I::sp] = e;
    }
    // A comparison node kept for release.
    SmiExpr* Compare(int type, SmiExpr* a, SmiExpr* b) { return Keep(smi_expr_new_binary(type, a, b)); }
    SmiExpr* Int(std::int32_t v) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
        smi_expr_val_set(n, v);
        return Keep(n);
    }
    SmiExpr* Float(double v) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_FLOAT);
        smi_expr_dbl_set(n, v);
        return Keep(n);
    }
    std::int64_t Solved() const { return I::symbolicProfile.solvedConstraints; }
    // Checks a condition over the top two words (the instruction is not run).
    std::int32_t Check(std::int32_t opcode) {
        OOVMInstruction in;
        in.opcode = opcode;
        return SymbolicOps::CheckSymConstraint(in);
    }

    TestMachine m;
};

TEST_F(Decision, BoundsAloneLetTheQuickDecisionSplitAComparison) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    PushSymbolic(x);
    m.Push(0);
    m.Add(OOIFLI);
    m.Add(OONONDETI);
    const std::int64_t solved = Solved();
    m.Run();
    EXPECT_EQ(I::pc, 0);  // stops before the branch: both outcomes are feasible
    EXPECT_EQ(I::branchDecision, 2);
    EXPECT_EQ(Solved(), solved);
    EXPECT_EQ(TestMachine::Error(), 0);
}

TEST_F(Decision, AConditionThePathHoldsTakesTheTrueOutcomeOnly) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* fixed = Compare(SMI_EXPR_EQU, x, Int(5));
    I::ConjoinPathCondition(fixed);
    I::AddPositiveCondition(fixed);
    SmiExpr* c = Compare(SMI_EXPR_EQU, x, Int(5));
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(c), 1);
    EXPECT_EQ(SymbolicOps::QuickDecideFalse(c), 2);

    PushSymbolic(x);
    m.Push(5);
    m.Add(OOIFEQI);
    m.Add(OONONDETI);
    const std::int64_t solved = Solved();
    EXPECT_EQ(Check(OOIFEQI), 0);
    EXPECT_EQ(I::branchDecision, 1);
    m.Run();  // the loop checks again and runs the branch with its only outcome
    EXPECT_EQ(I::pc, 1);
    EXPECT_EQ(TestMachine::Top(), 1);
    EXPECT_EQ(I::flags[I::sp], nullptr);
    EXPECT_EQ(I::flags[I::sp + 1], nullptr);
    EXPECT_EQ(Solved(), solved);
    EXPECT_EQ(Text(I::pathCondition->right), "I1 = 5");
}

TEST_F(Decision, ExcludedValuesDecideAnIntegerCondition) {
    // x in 0 .. 2 with x /= 0 and x /= 1 on the path: x < 2 cannot hold.
    SmiExpr* x = I::NewSymbolicInt(0, 2);
    I::AddNegativeCondition(Compare(SMI_EXPR_EQU, x, Int(0)));
    I::AddNegativeCondition(Compare(SMI_EXPR_EQU, x, Int(1)));
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_LES, x, Int(2))), 2);
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_LES, x, Int(3))), 1);
}

TEST_F(Decision, MoreExclusionsThanTheListHoldsLeaveTheDecisionOpen) {
    // x in 0 .. 20000 with 1 .. 10005 excluded: x < 10003 still holds for x = 0, which the
    // list of excluded values cannot show; the quick decision must not call it infeasible.
    SmiExpr* x = I::NewSymbolicInt(0, 20000);
    for (std::int32_t k = 1; k <= 10005; ++k) I::AddNegativeCondition(Compare(SMI_EXPR_EQU, x, Int(k)));
    EXPECT_NE(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_LES, x, Int(10003))), 2);
}

TEST_F(Decision, NoValueLeftIsNeverTakenForAFeasibleCondition) {
    // x an integer, r a real; each path's conditions leave no value to the condition, which the
    // pairs alone do not show.
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* r = I::NewSymbolicReal(-50000.0f, 50000.0f);
    // An integer never equals 2.5 (a float comparison over an integer cast to float).
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_EQU, x, Float(2.5))), 2);
    EXPECT_EQ(SymbolicOps::QuickDecideFalse(Compare(SMI_EXPR_EQU, x, Float(2.5))), 1);
    // r >= 1 and not (r > 1) leave r = 1 alone: r /= 1 cannot hold.
    SmiExpr* atLeast = Compare(SMI_EXPR_GEQ, r, Float(1.0));
    I::ConjoinPathCondition(atLeast);
    I::AddPositiveCondition(atLeast);
    SmiExpr* above = Compare(SMI_EXPR_GRE, r, Float(1.0));
    SmiExpr* notAbove = Keep(smi_expr_new_node(SMI_EXPR_NOT));
    smi_expr_left_set(notAbove, above);
    I::ConjoinPathCondition(notAbove);
    I::AddNegativeCondition(above);
    EXPECT_NE(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_NEQ, r, Float(1.0))), 1);
    EXPECT_NE(SymbolicOps::QuickDecideFalse(Compare(SMI_EXPR_EQU, r, Float(1.0))), 1);
    PushSymbolic(r);
    m.Push(0x3f800000);  // 1.0f
    EXPECT_EQ(Check(OOIFNEQF), 0);
    EXPECT_EQ(I::branchDecision, 0);
    // With room left, r /= 1.5 is still settled by the quick decision.
    const std::int64_t solved = Solved();
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(Compare(SMI_EXPR_LEQ, r, Float(1.5))), 1);
    EXPECT_EQ(Solved(), solved);
}

TEST_F(Decision, OtherConditionsAreLeftToTheSolver) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* y = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* c = Compare(SMI_EXPR_LES, Keep(smi_expr_new_binary(SMI_EXPR_ADD, x, y)), Int(3));
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(c), 0);
    EXPECT_EQ(SymbolicOps::QuickDecideFalse(c), 0);
    // Also when nothing on the path mentions the variables (as after the start's reset).
    I::ResetSymbolicVariables();
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(c), 0);
    EXPECT_EQ(SymbolicOps::QuickDecideFalse(c), 0);
    // A condition the path holds is settled by its equal member.
    I::AddNegativeCondition(c);
    EXPECT_EQ(SymbolicOps::QuickDecideTrue(c), 2);
    EXPECT_EQ(SymbolicOps::QuickDecideFalse(c), 1);
}

TEST_F(Decision, PairsOfComparisons) {
    SmiExpr* x = I::NewSymbolicInt(-100, 100);
    SmiExpr* b = I::NewSymbolicBool();
    struct {
        SmiExpr* c1;
        SmiExpr* c2;
        bool compatible;
    } cases[] = {
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_EQU, Int(3), x), true},
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_EQU, Int(4), x), false},
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_LES, x, Int(3)), false},
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_GRE, Int(4), x), true},
        {Compare(SMI_EXPR_LES, x, Int(5)), Compare(SMI_EXPR_GRE, x, Int(3)), true},
        {Compare(SMI_EXPR_LEQ, x, Int(3)), Compare(SMI_EXPR_GEQ, x, Int(3)), true},
        {Compare(SMI_EXPR_LES, x, Int(3)), Compare(SMI_EXPR_GEQ, x, Int(3)), false},
        {Compare(SMI_EXPR_LES, x, Int(3)), Compare(SMI_EXPR_LES, x, Int(-30)), true},
        {Compare(SMI_EXPR_NEQ, x, Int(3)), Compare(SMI_EXPR_EQU, x, Int(3)), false},
        // The integer rule: a boolean at most 0 cannot differ from 0, but can from 1.
        {Compare(SMI_EXPR_NEQ, b, Int(0)), Compare(SMI_EXPR_LEQ, b, Int(0)), false},
        {Compare(SMI_EXPR_NEQ, b, Int(1)), Compare(SMI_EXPR_LEQ, b, Int(0)), true},
        {Compare(SMI_EXPR_NEQ, x, Int(100)), Compare(SMI_EXPR_LES, Int(99), x), false},
        // Different variables, or no constant: nothing known.
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_EQU, b, Int(3)), false},
        {Compare(SMI_EXPR_EQU, x, Int(3)), Compare(SMI_EXPR_EQU, x, b), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SymbolicOps::PairCompatible(c.c1, c.c2), c.compatible) << Text(c.c1) << " , " << Text(c.c2);
}

TEST_F(Decision, TheSolverDecidesWhatTheQuickDecisionCannotAndItsAnswersAreCached) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* y = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* sum = Keep(smi_expr_new_binary(SMI_EXPR_ADD, x, y));
    PushSymbolic(sum);
    m.Push(3);
    const std::int64_t solved = Solved();
    EXPECT_EQ(Check(OOIFLI), 1);
    EXPECT_EQ(I::branchDecision, 2);
    EXPECT_EQ(Solved(), solved + 2);
    const std::int32_t hits = I::SMICache.Hits();
    EXPECT_EQ(Check(OOIFLI), 1);
    EXPECT_EQ(Solved(), solved + 2);
    EXPECT_EQ(I::SMICache.Hits(), hits + 2);

    // x + y > 200000 cannot hold within the bounds: only the false outcome.
    I::memory[I::sp] = 200000;
    EXPECT_EQ(Check(OOIFGI), 0);
    EXPECT_EQ(I::branchDecision, 0);
}

TEST_F(Decision, TwoGiveUpsRaiseTheSymbolicConstraintError) {
    linsolve_random_retry_set(0);  // no second try by the random solver after a give-up
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* bits = Keep(smi_expr_new_binary(SMI_EXPR_A_AND, x, Int(4)));
    PushSymbolic(bits);
    m.Push(4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Check(OOIFEQI), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
    EXPECT_EQ(I::branchDecision, 0);
    ASSERT_NE(I::errorConstraint, nullptr);
    EXPECT_EQ(Text(I::errorConstraint), "(I1 aAnd 4) = 4");
    // A give-up is not cached: the next decision asks the solver again.
    EXPECT_EQ(I::SMICache.Stored(), 0);
    linsolve_random_retry_set(1);
}

TEST_F(Decision, DecidedModeTakesTheRegistersOutcome) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    for (const std::int32_t decision : {-1, 0, 1, 2}) {
        NewPath();
        I::NewSymbolicInt(-50000, 50000);
        const std::int32_t sp = I::sp;
        PushSymbolic(x);
        m.Push(7);
        SmiExpr* before = I::pathCondition;
        I::branchDecision = decision;
        ASSERT_EQ(ExecOps::ExecuteStep(m.At(m.Add(OOIFGEI)), StepVariant::Loop), StepEnd::Completed);
        EXPECT_EQ(I::sp, sp + 1);
        EXPECT_EQ(TestMachine::Top(), decision == 1 ? 1 : 0);
        EXPECT_EQ(I::flags[sp + 1], nullptr);
        EXPECT_EQ(I::flags[sp + 2], nullptr);
        EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(sp + 2)));
        EXPECT_EQ(I::pathCondition->left, before);
        if (decision == 1) {
            EXPECT_EQ(Text(I::pathCondition->right), "I1 >= 7");
            EXPECT_TRUE(I::positiveConditions.Contains(I::pathCondition->right));
        } else {
            EXPECT_EQ(Text(I::pathCondition->right), "not (I1 >= 7)");
            EXPECT_TRUE(I::negativeConditions.Contains(I::pathCondition->right->left));
        }
        I::sp = sp;
    }
}

TEST_F(Decision, EqualConditionsShareOneNode) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    I::branchDecision = 1;
    const std::int32_t sp = I::sp;
    SmiExpr* first = nullptr;
    for (int k = 0; k < 2; ++k) {
        PushSymbolic(x);
        ASSERT_EQ(ExecOps::ExecuteStep(m.At(m.Add(OOIFI)), StepVariant::Loop), StepEnd::Completed);
        EXPECT_EQ(TestMachine::Top(), 1);
        EXPECT_EQ(I::flags[I::sp], nullptr);
        if (k == 0) first = I::pathCondition->right;
        EXPECT_EQ(I::pathCondition->right, first);
        I::sp = sp;
    }
    EXPECT_EQ(Text(first), "I1 /= 0");
    EXPECT_EQ(I::positiveConditions.Count(), 3);  // the two bounds and I1 /= 0
}

TEST_F(Decision, BranchConditionsOfTheOperandForms) {
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    struct {
        std::int32_t opcode;
        bool symbolicSecond;
        std::int32_t concrete;
        const char* text;
    } cases[] = {
        {OOIFEQI, true, 7, "I1 = 7"},
        {OOIFEQI, false, 7, "7 = I1"},
        {OOIFANDI, false, 0, "I1 /= 0 and 0"},
        {OOIFANDI, true, 5, "I1 /= 0 and 1"},
        {OOIFORI, false, 2, "I1 /= 0 or 1"},
        {OOIFLF, true, 0x3fc00000, "I1 < 1.500000"},
    };
    const std::int32_t sp = I::sp;
    for (const auto& c : cases) {
        if (c.symbolicSecond) {
            PushSymbolic(x);
            m.Push(c.concrete);
        } else {
            m.Push(c.concrete);
            PushSymbolic(x);
        }
        SymbolicOps::BranchCondition bc = SymbolicOps::BuildBranchCondition(c.opcode);
        EXPECT_EQ(Text(bc.condition), c.text);
        SymbolicOps::FreeBranchCondition(bc);
        I::flags[sp + 1] = I::flags[sp + 2] = nullptr;
        I::sp = sp;
    }
}

TEST_F(Decision, SelfDecidingModeAsksWithThePathCondition) {
    // x in 10 .. 20: x < 5 alone could hold, but not on this path.
    I::searching = 0;
    SmiExpr* x = I::NewSymbolicInt(10, 20);
    const std::int32_t sp = I::sp;
    for (int seed = 1; seed <= 8; ++seed) {
        rng1_seed(static_cast<std::uint32_t>(seed));
        PushSymbolic(x);
        m.Push(5);
        ASSERT_EQ(ExecOps::ExecuteStep(m.At(m.Add(OOIFLI)), StepVariant::Loop), StepEnd::Completed);
        EXPECT_EQ(TestMachine::Top(), 0);
        I::sp = sp;
    }
}

TEST_F(Decision, ARandomOutcomeIsConjoinedToThePath) {
    I::searching = 0;
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* before = I::pathCondition;
    PushSymbolic(x);
    m.Push(0);
    ASSERT_EQ(ExecOps::ExecuteStep(m.At(m.Add(OOIFLI)), StepVariant::Loop), StepEnd::Completed);
    EXPECT_EQ(I::pathCondition->left, before);
    const std::string taken = Text(I::pathCondition->right);
    EXPECT_EQ(taken, TestMachine::Top() == 1 ? "I1 < 0" : "not (I1 < 0)");
    EXPECT_EQ(I::positiveConditions.Count() + I::negativeConditions.Count(), 3);
}

TEST_F(Decision, TheStartUpLoopChecksEveryConditionItself) {
    // x - x = 0 holds whatever x is; the register still holds a false verdict from an earlier
    // check, which must not decide the start-up branch.
    SmiExpr* x = I::NewSymbolicInt(10, 20);
    PushSymbolic(Keep(smi_expr_new_binary(SMI_EXPR_SUB, x, x)));
    m.Push(0);
    m.Add(OOIFEQI);
    m.Add(OOVMSTARTED);
    I::branchDecision = 0;
    m.Start();
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::pc, 1);
    EXPECT_EQ(TestMachine::Top(), 1);
    EXPECT_EQ(I::branchDecision, 1);
}

TEST_F(Decision, TheInterpreterInstallsTheRandomSolverForLinsolve) {
    ASSERT_NE(linsolve_random_solver_get(), nullptr);
    linsolve_rand_solve_set();
    SmiExpr* x = I::NewSymbolicInt(-50000, 50000);
    SmiExpr* y = I::NewSymbolicInt(-50000, 50000);
    const std::int64_t tries = random_solve_totals.tries.load();
    const std::int64_t successes = random_solve_totals.successes.load();
    PushSymbolic(Keep(smi_expr_new_binary(SMI_EXPR_ADD, x, y)));
    m.Push(10);
    EXPECT_EQ(Check(OOIFGI), 1);  // both queries answered by random values
    EXPECT_EQ(random_solve_totals.tries.load(), tries + 2);
    EXPECT_EQ(random_solve_totals.successes.load(), successes + 2);
    linsolve_random_first_set(0);  // the start values again
    linsolve_random_retry_set(1);
}

}  // namespace
