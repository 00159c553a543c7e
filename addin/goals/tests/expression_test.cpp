// Condition expressions: the trees built from the tool's decision texts, their evaluation for a
// goal offset and the condition-vector texts.
#include "CPPExpression.h"

#include <gtest/gtest.h>

namespace {

struct EvaluationCase {
    const char* expression;
    unsigned offset;
    bool outcome;
    const char* vector;  // for the two conditions a (weight 1) and b (weight 2)
};

std::string VectorAfter(CPPExpression& tree, unsigned offset, bool& outcome) {
    outcome = tree.Evaluate(offset, true);
    return CPPExpression::VectorToText(tree.GetVectorCode(), 2);
}

TEST(ExpressionTest, OutcomesAndVectorsFollowShortCircuitEvaluation) {
    const EvaluationCase cases[] = {
        {"a && b", 3, true, "11"},   {"a && b", 1, false, "10"}, {"a && b", 2, false, "0*"},
        {"a || b", 1, true, "1*"},   {"a || b", 0, false, "00"}, {"a || b", 2, true, "01"},
        {"!(a || b)", 0, true, "00"}, {"!a && b", 2, true, "01"}, {"(a) && (b)", 3, true, "11"},
        {"((a))", 1, true, "10"},
    };
    for (const EvaluationCase& c : cases) {
        CPPExpression tree(c.expression, "a=1;b=2;");
        bool outcome = false;
        EXPECT_EQ(VectorAfter(tree, c.offset, outcome), c.vector) << c.expression << " @" << c.offset;
        EXPECT_EQ(outcome, c.outcome) << c.expression << " @" << c.offset;
    }
}

TEST(ExpressionTest, TreesKeepPrecedenceAndStripParentheses) {
    struct ShapeCase {
        const char* expression;
        const char* printed;
    };
    const ShapeCase cases[] = {
        {"((a))", "1\n"},
        {"(a) && (b)", "AND\n|____1\n|____2\n"},
        {"!(a || b)", "NOT\n|____OR \n     |____1\n     |____2\n"},
        {"!a", "NOT\n|____1\n"},
        {"a && b && c", "AND\n|____1\n|____AND\n     |____2\n     |____4\n"},
        {"a && b || c", "OR \n|____AND\n     |____1\n     |____2\n|____4\n"},
        {"! a && b", "AND\n|____NOT\n     |____1\n|____2\n"},
    };
    for (const ShapeCase& c : cases) {
        CPPExpression tree(c.expression, "a=1;b=2;c=4;");
        EXPECT_EQ(tree.Print(0), c.printed) << c.expression;
    }
}

TEST(ExpressionTest, LeavesWithoutAUsableWeightNeverEvaluate) {
    // An unknown name, a weight 0 and a weight that is not a number: false, not looked at, and no
    // digit of their own (the known condition keeps its place).
    for (const char* allocation : {"a=1;", "a=1;z=0;", "a=1;z=x;"}) {
        CPPExpression tree("z", allocation);
        EXPECT_FALSE(tree.Evaluate(1, true)) << allocation;
        EXPECT_EQ(tree.GetVectorCode(), 0) << allocation;

        CPPExpression decision("a && z", allocation);
        EXPECT_FALSE(decision.Evaluate(1, true));
        EXPECT_EQ(CPPExpression::VectorToText(decision.GetVectorCode(), 1), "1") << allocation;
    }
    // A name matches whole entries only: "a" is not the end of "ba".
    CPPExpression tree("a", "ba=2;a=1;");
    EXPECT_EQ(tree.GetLabel(), "1");
}

TEST(ExpressionTest, VectorTextsListTheLowestDigitFirst) {
    EXPECT_EQ(CPPExpression::VectorToText(7, 2), "1*");
    EXPECT_EQ(CPPExpression::VectorToText(0, 3), "000");
    EXPECT_EQ(CPPExpression::VectorToText(2 + 0 * 3 + 1 * 9, 3), "*01");
    EXPECT_EQ(CPPExpression::VectorToText(5, 0), "");
}

TEST(ExpressionTest, NestingBeyondTheDepthLimitIsCutAndReported) {
    // Negations nested thousands deep, with and without parentheses, and parentheses alone: the
    // tree stops at the limit (no stack overflow), and says so.
    const int deep = 6000;
    std::string nested;
    for (int i = 0; i < deep; ++i) nested += "!(";
    nested += "a" + std::string(deep, ')');
    for (const std::string& text :
         {nested, std::string(4000, '!') + "a", std::string(deep, '(') + "a" + std::string(deep, ')')}) {
        CPPExpression tree(text, "a=1;");
        EXPECT_TRUE(tree.IsTooDeep()) << text.substr(0, 8);
        EXPECT_FALSE(tree.Evaluate(1, true));
    }
    // Below the limit the tree is whole: 100 negations of a give a.
    CPPExpression tree(std::string(100, '!') + "a", "a=1;");
    EXPECT_FALSE(tree.IsTooDeep());
    EXPECT_TRUE(tree.Evaluate(1, true));
    EXPECT_FALSE(tree.Evaluate(0, true));
    EXPECT_EQ(CPPExpression::VectorToText(tree.GetVectorCode(), 1), "0");
}

TEST(ExpressionTest, VectorCodesOfWeightsBeyondTheDigitsDoNotOverflow) {
    // The tool writes weights 1, 2, 4, ...; a larger one (2^20, 2^30) or a name given twice must
    // not overflow the code (the sanitizer build checks), whatever the code then says.
    for (const char* allocation : {"a=1048576;", "a=1073741824;", "a=99999999999;"}) {
        CPPExpression tree("a || a || a", allocation);
        tree.Evaluate(0, true);
        (void)tree.GetVectorCode();
        tree.Evaluate(1073741824u, true);
        (void)CPPExpression::VectorToText(tree.GetVectorCode(), 21);
    }
}

TEST(ExpressionTest, TokensKeepParenthesisedGroupsWhole) {
    std::string text = "(a || b) && !c";
    EXPECT_EQ(CPPExpression::NextToken(text), "(a || b)");
    EXPECT_EQ(CPPExpression::NextToken(text), "&&");
    EXPECT_EQ(CPPExpression::NextToken(text), "!");
    EXPECT_EQ(CPPExpression::NextToken(text), "c");
    EXPECT_EQ(CPPExpression::NextToken(text), "");
}

}  // namespace
