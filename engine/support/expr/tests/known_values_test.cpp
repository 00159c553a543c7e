/*
 * Checks the numeric evaluation of parsed expressions against a map from names to value texts.
 * Each case goes through eval, which parses, evaluates and frees the tree, then returns the
 * outputs for comparison. The outputs start from marker values, so a test can also tell which of
 * them the evaluator left alone.
 */
#include "known_values.h"

#include <gtest/gtest.h>

#include <string>

#include "smi_expr.h"

namespace {

struct Result {
    bool complete;
    int32_t i;
    double f;
    int is_float;
    std::string unknown;
};

Result eval(const char* text, const KnownValueMap& values) {
    SmiExpr* e = smi_expr_parse(text, 2, nullptr);
    EXPECT_NE(e, nullptr) << text;
    // No case expects -99 as a computed value, so finding it afterwards means the output was not
    // written.
    Result r{false, -99, -99.0, 0, ""};
    r.complete = evaluate_known_values(e, values, r.i, r.f, r.is_float, r.unknown);
    smi_expr_free(e);
    return r;
}

TEST(EvaluateKnownValues, IntegerAndFloatResults) {
    const KnownValueMap values{{"I1", "7"}, {"I2", "-3"}, {"F1", "2.5"}, {"F2", "0.25"}, {"B1", "1"}};
    struct Case { const char* text; int32_t i; };
    // A zero divisor gives 0 and still counts as complete. The remainder comes from truncating
    // division: 7 mod -3 is 7 - (-2 * -3) = 1.
    const Case ints[] = {
        {"I1 + I2 * 2", 1},
        {"(I1 - I2) / 3", 3},
        {"I1 / 0", 0},
        {"I1 mod I2", 1},
        {"I1 mod 0", 0},
        {"-I1", -7},
        {"aNot I1", -8},
        {"(I1 aAnd 3) aOr 8", 11},
        {"I1 aXor B1", 6},
        {"2147483647 + 1", -2147483647 - 1},  // wraps as a 32-bit word
        {"-2147483648 / -1", -2147483647 - 1},
    };
    for (const Case& c : ints) {
        const Result r = eval(c.text, values);
        EXPECT_TRUE(r.complete) << c.text;
        EXPECT_EQ(r.is_float, 0) << c.text;
        EXPECT_EQ(r.i, c.i) << c.text;
        EXPECT_EQ(r.f, -99.0) << c.text;  // untouched
        EXPECT_EQ(r.unknown, "") << c.text;
    }
    struct FCase { const char* text; double f; };
    // One float operand makes the result float: 7 / 2.0 is 3.5, not 3.
    const FCase floats[] = {
        {"F1 * 2", 5.0},
        {"I1 + F2", 7.25},
        {"-F1", -2.5},
        {"(F1)", 2.5},
        {"0.5", 0.5},
        {"I1 / 2.0", 3.5},
    };
    for (const FCase& c : floats) {
        const Result r = eval(c.text, values);
        EXPECT_TRUE(r.complete) << c.text;
        EXPECT_EQ(r.is_float, 1) << c.text;
        EXPECT_DOUBLE_EQ(r.f, c.f) << c.text;
        EXPECT_EQ(r.i, -99) << c.text;
    }
}

TEST(EvaluateKnownValues, UnknownNamesAndUnsupportedNodes) {
    const KnownValueMap values{{"I1", "4"}};
    // Unknown names count as 0, so this is 0 + 4 * 0 = 0.
    Result r = eval("I9 + I1 * I8", values);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.unknown, "I8");  // the last unknown name met
    EXPECT_EQ(r.i, 0);

    // A comparison has no numeric value here: the caller must not take the untouched outputs.
    r = eval("I1 = 4", values);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.i, -99);
    // A comparison nested in a sum makes the whole evaluation incomplete.
    r = eval("(I1 < 3) + 1", values);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.unknown, "");
}

}  // namespace
