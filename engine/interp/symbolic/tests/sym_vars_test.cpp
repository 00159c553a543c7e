// Symbolic variables, the condition sets and the walks over conditions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "machine_state.h"
#include "sym_test_support.h"

namespace {

using I = OOVMInterpreter;

// A path takes its variables by moving its number forward through the table to an entry with the
// wanted bounds, and a new entry is made when none matches. The entries outlive the path, so a
// later path that asks for the same bounds gets the same node back, which pointer comparison
// confirms here.
TEST_F(SymbolicFixture, VariablesAreReusedAlongPathsByNumberAndBounds) {
    SmiExpr* first = I::NewSymbolicInt(-50000, 50000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Name(first), "I1");
    // The bounds are put in front of the old condition, so the text still ends in the "true" that
    // NewPath parsed. Entry n holds the variable named with number n, which is why entry 1 is read
    // for I1 below.
    EXPECT_EQ(Text(I::pathCondition), "I1 >= -50000 and I1 <= 50000 and true");
    EXPECT_TRUE(I::positiveConditions.Contains(I::symbolicIntTable.entries[1].lowerConstraint));
    EXPECT_TRUE(I::conditionIdentifiers.Contains(first));

    // NewPath empties the sets and the numbering but leaves the variable tables, so the search
    // starts again at entry 1 and finds the same bounds there.
    NewPath();
    EXPECT_EQ(I::NewSymbolicInt(-50000, 50000), first);

    // A path that made 0..10 and -5..5; a later path asking for -5..5 skips entry 1 and reuses
    // entry 2, and continues its numbering from 2.
    NewPath();
    // Entry 1 holds -50000 .. 50000 and does not match, so 0 .. 10 becomes I2 in entry 2 and -5 ..
    // 5 becomes I3 in entry 3.
    I::NewSymbolicInt(0, 10);
    SmiExpr* second = I::NewSymbolicInt(-5, 5);
    EXPECT_EQ(Name(second), "I3");  // entry 1 is -50000 .. 50000
    NewPath();
    // The search passes I1 and I2, whose bounds differ, and stops at entry 3. The path's number
    // jumps from 0 to 3 with this one call, so 7 .. 8 is looked for after entry 3 and, finding
    // nothing, becomes I4.
    EXPECT_EQ(I::NewSymbolicInt(-5, 5), second);
    EXPECT_EQ(I::intNumbering.highestSymbolNumber, 3);
    EXPECT_EQ(Name(I::NewSymbolicInt(7, 8)), "I4");

    // Booleans and reals have their own tables and names.
    EXPECT_EQ(Name(I::NewSymbolicInt(0, 1)), "B1");
    // An integer range of exactly 0 .. 1 is served from the boolean table, so the call above
    // already took number 1 and this one gets number 2.
    EXPECT_EQ(Name(I::NewSymbolicBool()), "B2");
    EXPECT_EQ(Name(I::NewSymbolicReal(-1.5f, 2.5f)), "F1");
    // Numbers start at 1 and entry 0 holds no variable, so two booleans give a size of 3.
    EXPECT_EQ(I::symbolicBoolTable.size, 3);
}

// Rolling back a step takes its conditions and its numbers from the path but leaves the variable
// in the table, so the sibling successor that asks for the same bounds finds the same node.
TEST_F(SymbolicFixture, RollbackUndoesTheStepsConditionsAndNumbers) {
    I::NewSymbolicInt(-9, 9);
    // Emptying the step's records makes I1 and its bounds part of the path. Without this the
    // rollback below would take them back too, and the count and the number would drop below the
    // values expected here.
    I::stepPositiveConditions.Clear();
    I::intNumbering.stepSymbolCount = 0;
    const std::int32_t before = I::positiveConditions.Count();

    SmiExpr* x = I::NewSymbolicInt(1, 2);
    EXPECT_EQ(Name(x), "I2");
    I::RollbackStepSymbolics();
    EXPECT_EQ(I::positiveConditions.Count(), before);
    EXPECT_EQ(I::intNumbering.highestSymbolNumber, 1);
    // The next successor gets the same variable again.
    EXPECT_EQ(I::NewSymbolicInt(1, 2), x);
}

// Each row must turn StepSymbolicsPending from false to true, and the rollback must turn it back
// to false, or the first check of the following row fails.
TEST_F(SymbolicFixture, AStepHasSymbolicsToRollBackExactlyWhenItTouchedTheSetsOrTheNumbers) {
    SmiExpr* x = I::NewSymbolicInt(-9, 9);
    SmiExpr* positive = Keep(smi_expr_new_binary(SMI_EXPR_GRE, x, Parse("0")));
    SmiExpr* negative = Keep(smi_expr_new_binary(SMI_EXPR_EQU, x, Parse("3")));
    // x and its bounds belong to the path, not to the step.
    I::stepPositiveConditions.Clear();
    // The path's own variable left a count and two bounds in the step's records; if they stayed,
    // the first row would be pending before its step ran.
    I::intNumbering.stepSymbolCount = 0;
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"a positive condition", [&] { I::AddPositiveCondition(positive); }},
        {"a negative condition", [&] { I::AddNegativeCondition(negative); }},
        {"a new variable", [] { I::NewSymbolicInt(1, 2); }},
        {"a real's number", [] { I::TakeSymbolNumberF(); }},
        {"a boolean's number", [] { I::TakeSymbolNumberB(); }},
    };
    for (const auto& s : steps) {
        EXPECT_FALSE(I::StepSymbolicsPending()) << s.what;
        s.step();
        EXPECT_TRUE(I::StepSymbolicsPending()) << s.what;
        I::RollbackStepSymbolics();
    }
    // Identifiers collected and a condition met again are no step bookkeeping.
    I::CollectIdentifiers(positive);
    // This bound has been in positiveConditions since x was made, so adding it again changes no
    // set and gives the rollback nothing to undo.
    I::AddPositiveCondition(I::symbolicIntTable.entries[1].lowerConstraint);
    EXPECT_FALSE(I::StepSymbolicsPending());
}

// With entry 0 unused, a table takes kSymbolicTableEntries - 1 variables, and the call after that
// returns null. The integer ranges start at 1 .. 2 because 0 .. 1 would go to the boolean table.
TEST_F(SymbolicFixture, EveryTableStopsAtItsLastEntry) {
    for (std::int32_t n = 1; n < kSymbolicTableEntries; ++n) ASSERT_NE(I::NewSymbolicInt(n, n + 1), nullptr) << n;
    EXPECT_EQ(I::NewSymbolicInt(-1, 1), nullptr);
    EXPECT_EQ(I::intNumbering.highestSymbolNumber, kSymbolicTableEntries - 1);  // the failed call took no number
    for (std::int32_t n = 1; n < kSymbolicTableEntries; ++n) ASSERT_NE(I::NewSymbolicBool(), nullptr) << n;
    EXPECT_EQ(I::NewSymbolicBool(), nullptr);
    // The bounds are the same in each round, yet each call needs a new entry: the path's number
    // has already moved past the earlier ones, and one path does not get the same variable twice.
    for (std::int32_t n = 1; n < kSymbolicTableEntries; ++n) ASSERT_NE(I::NewSymbolicReal(0.0f, 1.0f), nullptr) << n;
    EXPECT_EQ(I::NewSymbolicReal(0.0f, 1.0f), nullptr);
    EXPECT_EQ(I::symbolicRealTable.size, kSymbolicTableEntries);
}

TEST_F(SymbolicFixture, NoSymbolTableMakesNoVariable) {
    symlib_symtab* table = I::symtab;
    I::symtab = nullptr;
    EXPECT_EQ(I::NewSymbolicInt(-1, 5), nullptr);
    // The table has to be back before the test ends, because TearDown frees it through I::symtab.
    I::symtab = table;
}

// Positive conditions come first and negative ones follow, each wrapped in a not. Of the two
// positive conditions, c2, inserted later, stands before c1.
TEST_F(SymbolicFixture, BuildConjunctionOrdersItsConjuncts) {
    I::NewSymbolicInt(-5, 5);
    SmiExpr* c1 = Parse("I1 < 3");
    SmiExpr* c2 = Parse("I1 > 0");
    SmiExpr* n1 = Parse("I1 = 2");
    IntHashSet pos{16}, neg{16};
    // Two empty sets give null rather than a "true" node, so a caller has to handle the null.
    EXPECT_EQ(I::BuildConjunction(pos, neg), nullptr);
    pos.Insert(c1);
    // Owned frees the returned tree while c1 goes on being used below, so the conjunction must be
    // built from copies and not from the nodes in the sets.
    EXPECT_EQ(Owned(I::BuildConjunction(pos, neg)), "I1 < 3");
    pos.Insert(c2);
    EXPECT_EQ(Owned(I::BuildConjunction(pos, neg)), "I1 > 0 and I1 < 3");
    neg.Insert(n1);
    EXPECT_EQ(Owned(I::BuildConjunction(pos, neg)), "I1 > 0 and I1 < 3 and not (I1 = 2)");
    pos.Clear();
    EXPECT_EQ(Owned(I::BuildConjunction(pos, neg)), "not (I1 = 2)");
}

// The collection spreads through shared variables: a condition that names a collected identifier
// is taken, and its other identifiers then pull in their own conditions.
TEST_F(SymbolicFixture, DependentConstraintsFollowSharedNames) {
    SmiExpr* x = I::NewSymbolicInt(-10, 10);
    SmiExpr* y = I::NewSymbolicInt(-20, 20);
    SmiExpr* z = I::NewSymbolicInt(-30, 30);
    SmiExpr* xy = Keep(smi_expr_new_binary(SMI_EXPR_LES, x, y));
    SmiExpr* z4 = Keep(smi_expr_new_binary(SMI_EXPR_EQU, z, Parse("4")));
    I::AddPositiveCondition(xy);
    I::AddNegativeCondition(z4);
    IntHashSet ids{16}, pos{16}, neg{16};
    ids.Insert(x);
    I::CollectDependentConstraints(ids, pos, neg);
    // x's bounds, x < y and, through y, y's bounds; nothing about z.
    EXPECT_EQ(pos.Count(), 5);
    EXPECT_TRUE(pos.Contains(xy));
    EXPECT_TRUE(pos.Contains(I::symbolicIntTable.entries[2].upperConstraint));
    EXPECT_EQ(neg.Count(), 0);
    // The first collection may have added y to ids, so both ids and pos are emptied. neg can stay,
    // as it was just found empty. Starting from z gives its two bounds as positive conditions and
    // z = 4 as the negative one.
    ids.Clear();
    ids.Insert(z);
    pos.Clear();
    I::CollectDependentConstraints(ids, pos, neg);
    EXPECT_EQ(pos.Count(), 2);
    EXPECT_TRUE(neg.Contains(z4));
}

TEST_F(SymbolicFixture, ComparisonsOfAVariableWithAConstant) {
    SmiExpr* x = I::NewSymbolicInt(-10, 10);
    struct {
        const char* text;
        bool matches;
        double value;
        const char* negated;
    } cases[] = {
        {"I1 < 3", true, 3, "I1 >= 3"},     {"3 <= I1", true, 3, "3 > I1"},
        {"I1 = 2.1", true, static_cast<float>(2.1), "I1 /= 2.100000"},
        {"I1 /= 4", true, 4, "I1 = 4"},  {"I1 < I1", false, 0, nullptr},
        {"2 < 3", false, 0, nullptr},       {"I1 + 1 < 3", false, 0, nullptr},
        {"I1 and 1", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SmiExpr* e = Parse(c.text);
        std::int32_t lt = -1, rt = -1;
        const SmiExpr* id = nullptr;
        double value = 0;
        EXPECT_EQ(I::MatchVarConstComparison(e, &lt, &rt, &id, &value), c.matches) << c.text;
        SmiExpr* n = I::NegateComparison(e);
        if (c.matches) {
            EXPECT_EQ(std::string(smi_expr_name_get_NC(id)), "I1");
            EXPECT_EQ(value, c.value) << c.text;
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(Text(n), c.negated);
            // The negation is a single new node over the children of e. That is why it is released
            // with FreeNode below; freeing the whole tree would also destroy the operands, which
            // the fixture still holds.
            EXPECT_EQ(n->left, e->left);  // children shared
        } else {
            EXPECT_EQ(n, nullptr) << c.text;
        }
        I::FreeNode(n);
    }
    // A null expression must be turned down before any of the output pointers is written, since
    // they are null here as well.
    EXPECT_FALSE(I::MatchVarConstComparison(nullptr, nullptr, nullptr, nullptr, nullptr));
    (void)x;
}

// Operators and constants are compared by content and identifiers by address. a and b have
// separate nodes for the constant 3 but share x, so they are equal.
TEST_F(SymbolicFixture, StructuralEquality) {
    SmiExpr* x = I::NewSymbolicInt(-10, 10);
    SmiExpr* a = Keep(smi_expr_new_binary(SMI_EXPR_LES, x, Parse("3")));
    SmiExpr* b = Keep(smi_expr_new_binary(SMI_EXPR_LES, x, Parse("3")));
    SmiExpr* c = Keep(smi_expr_new_binary(SMI_EXPR_LES, x, Parse("4")));
    EXPECT_TRUE(I::ExprEqual(a, b));
    EXPECT_FALSE(I::ExprEqual(a, c));
    // An identifier equals only the same node, not one of the same name.
    EXPECT_FALSE(I::ExprEqual(Parse("I1 < 3"), a));
    EXPECT_TRUE(I::ExprEqual(Parse("1.5"), Parse("1.5")));
    // 1.5 and 15 have the same digits, so a comparison that lost the decimal point would take them
    // for equal.
    EXPECT_FALSE(I::ExprEqual(Parse("1.5"), Parse("15")));
}

// The condition sets, the identifiers and the numbering, as the searches read them.
struct ConditionSetsView {
    // The members are stored in set order, so two views are equal only if the order agrees as well
    // as the contents.
    std::vector<IntHashSet::Value> positive, negative, identifiers;
    std::int32_t stepPositive = 0, stepNegative = 0;
    // Holds the highest number and the step count for integers, then reals, then booleans: index 0
    // is the highest integer number and index 4 the highest boolean number.
    std::vector<std::int32_t> numbers;
    bool operator==(const ConditionSetsView&) const = default;
};

ConditionSetsView view_condition_sets() {
    ConditionSetsView v;
    const auto members = [](const IntHashSet& set, std::vector<IntHashSet::Value>& out) {
        for (std::int32_t i = 0; i < set.Count(); ++i) out.push_back(set.MemberAt(i));
    };
    members(I::positiveConditions, v.positive);
    members(I::negativeConditions, v.negative);
    members(I::conditionIdentifiers, v.identifiers);
    v.stepPositive = I::stepPositiveConditions.Count();
    v.stepNegative = I::stepNegativeConditions.Count();
    for (const SymbolNumbering* n : {&I::intNumbering, &I::realNumbering, &I::boolNumbering}) {
        v.numbers.push_back(n->highestSymbolNumber);
        v.numbers.push_back(n->stepSymbolCount);
    }
    return v;
}

// The state left by ResetConditionSets must not depend on what ran before it. The expected state
// comes from a full rebuild, and each row disturbs the sets or numbers in another way before the
// reset is repeated.
TEST_F(SymbolicFixture, ResetConditionSetsLeavesWhatAFullRebuildLeaves) {
    SmiExpr* x = I::NewSymbolicInt(-9, 9);
    SmiExpr* b = I::NewSymbolicBool();
    SmiExpr* excluded = Keep(smi_expr_new_binary(SMI_EXPR_EQU, x, Parse("3")));
    SmiExpr* negation = Keep(smi_expr_new_node(SMI_EXPR_NOT));
    smi_expr_left_set(negation, excluded);
    SmiExpr* path = Keep(smi_expr_new_binary(SMI_EXPR_AND, negation, I::pathCondition));
    SmiExpr* other = Parse("I1 < 2");
    SmiExpr* extra = Keep(smi_expr_new_binary(SMI_EXPR_GRE, x, Parse("0")));
    // The sets still hold what making x and b put there. They are emptied so that the reference
    // comes from the path alone, with the numbers from CollectSymbolIds and the sets from
    // RebuildConditionSets.
    I::ResetSymbolicVariables();
    I::CollectSymbolIds(path);
    I::RebuildConditionSets(path);
    const ConditionSetsView rebuilt = view_condition_sets();
    // The negative set holds the condition under the not, here I1 = 3, and not the not node
    // itself.
    ASSERT_EQ(rebuilt.negative, std::vector<IntHashSet::Value>{reinterpret_cast<IntHashSet::Value>(excluded)});
    ASSERT_EQ(rebuilt.numbers[0], 1);
    ASSERT_EQ(rebuilt.numbers[4], 1);

    // What happens between two expansions of states with the same path condition: nothing, steps
    // taken back, or changes that a step or a caller leaves.
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        {"nothing", [] {}},
        {"a step's conditions taken back",
         [&] {
             I::AddPositiveCondition(extra);
             I::AddNegativeCondition(other);
             I::RollbackStepSymbolics();
         }},
        {"a step's new variable taken back", [] { I::NewSymbolicInt(1, 2); I::RollbackStepSymbolics(); }},
        {"a step's conditions kept", [&] { I::AddPositiveCondition(extra); }},
        {"a step's numbers kept", [] { I::TakeSymbolNumberB(); }},
        {"a number set", [] { I::intNumbering.highestSymbolNumber = 7; }},
        {"identifiers collected", [&] { I::CollectIdentifiers(b); }},
        {"a condition swapped for another",
         [&] {
             // One member leaves and another enters, so the size of the set is unchanged; a check
             // that compared sizes alone would take the sets as still current.
             I::positiveConditions.Remove(I::positiveConditions.MemberAt(0));
             I::positiveConditions.Insert(extra);
         }},
        {"the sets emptied", [] { I::ResetSymbolicVariables(); }},
        {"another condition's sets", [&] { I::ResetConditionSets(other); }},
        {"another condition rebuilt into the sets", [&] { I::RebuildConditionSets(other); }},
    };
    // The first reset and check give each row the same start, so a failure after between() belongs
    // to that row and not to the one before.
    for (const auto& c : cases) {
        I::ResetConditionSets(path);
        EXPECT_EQ(view_condition_sets(), rebuilt) << c.what;
        c.between();
        I::ResetConditionSets(path);
        EXPECT_EQ(view_condition_sets(), rebuilt) << c.what;
    }
    // No condition: empty sets and numbers.
    I::ResetConditionSets(nullptr);
    I::AddPositiveCondition(extra);
    I::ResetConditionSets(nullptr);
    const ConditionSetsView empty{{}, {}, {}, 0, 0, {0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(view_condition_sets(), empty);
}

// Builds a conjunction 5000 levels deep to show that the walks cope with the depth and lose no
// condition on the way.
TEST_F(SymbolicFixture, RebuildReachesEveryConditionOfADeepPath) {
    SmiExpr* x = I::NewSymbolicInt(-100000, 100000);
    I::ResetSymbolicVariables();
    SmiExpr* path = Parse("true");
    std::vector<SmiExpr*> conditions;
    for (std::int32_t k = 0; k < 5000; ++k) {
        SmiExpr* c = smi_expr_new_binary(SMI_EXPR_NEQ, x, Parse(std::to_string(k).c_str()));
        // The bare comparison is recorded before any wrapping, because for even k the negative set
        // is expected to hold this node and not the not around it.
        conditions.push_back(c);
        if (k % 2 == 0) {
            SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
            smi_expr_left_set(n, c);
            c = n;
        }
        // The rest of the path hangs on the right when k is a multiple of 3 and on the left
        // otherwise, so the walk has to go deep on both sides.
        path = k % 3 == 0 ? smi_expr_new_binary(SMI_EXPR_AND, c, path) : smi_expr_new_binary(SMI_EXPR_AND, path, c);
    }
    I::RebuildConditionSets(path);
    // Even k from 0 to 4998 give 2500 negative conditions; odd k from 1 to 4999 give 2500 positive
    // ones.
    EXPECT_EQ(I::negativeConditions.Count(), 2500);
    EXPECT_EQ(I::positiveConditions.Count(), 2501);  // and "true"
    EXPECT_TRUE(I::negativeConditions.Contains(conditions[4998]));
    EXPECT_TRUE(I::positiveConditions.Contains(conditions[4999]));
    I::CollectSymbolIds(path);
    EXPECT_EQ(I::intNumbering.highestSymbolNumber, 1);
    // The comparisons, not nodes and conjunctions were made without Keep. Keeping the root
    // registers them all, through a walk with its own stack that this depth does not strain.
    Keep(path);
}

}  // namespace
