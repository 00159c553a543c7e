#include "smi_expr_simplify.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "smi_expr_value_check.h"
#include "symlib.h"

namespace {

std::string str(const SmiExpr* e) {
  if (!e) return "<null>";
  char* t = smi_expr_to_string(e);
  std::string s = t;
  free(t);
  return s;
}

// Parses (binding names when a table is given), simplifies and prints.
std::string simp(const char* text, symlib_symtab* t = nullptr) {
  SmiExpr* e = smi_expr_parse(text, t ? 1 : 2, t);
  EXPECT_NE(e, nullptr) << text;
  SmiExpr* r = smi_expr_simplify(e);
  std::string s = str(r);
  smi_expr_free(r);
  return s;
}

struct Case {
  const char* in;
  const char* out;
};

class SimplifyTest : public testing::TestWithParam<Case> {};

TEST_P(SimplifyTest, PrintsExpectedText) { EXPECT_EQ(simp(GetParam().in), GetParam().out) << GetParam().in; }

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, SimplifyTest,
    testing::Values(Case{"x + 3", "3 + x"}, Case{"2 * (x + 1)", "2 + 2 * x"}, Case{"x - x", "0"},
                    Case{"-x + x", "0"}, Case{"x + 1 + 2", "3 + x"}, Case{"x + 0", "x"},
                    Case{"1.5 + 2", "3.500000"}, Case{"x * 2 * 3", "6 * x"}, Case{"x * 0", "0"},
                    Case{"x * 0.0", "0.000000"}, Case{"1 * x", "x"}, Case{"-1 * x", "-x"},
                    Case{"2 * -x", "-2 * x"}, Case{"-2 * -3", "6"}, Case{"6 / -3", "-2"},
                    Case{"x / -2", "x / -2"}, Case{"7 / -x", "-7 / x"}, Case{"-7 / 2", "-3"}, Case{"7.0 / 2", "3.500000"},
                    Case{"x / 1", "x"}, Case{"x / y / z", "x / y / z"}, Case{"-(x + y)", "-x + -y"}, Case{"-(x - 3)", "3 + -x"},
                    Case{"--x", "x"}, Case{"+x", "x"}, Case{"(x)", "x"}, Case{"7 mod 3", "1"},
                    Case{"-7 mod 2", "-1"}, Case{"x mod 2", "x mod 2"}, Case{"2147483647 + 1", "-2147483648"},
                    Case{"abs(-4)", "4"}, Case{"abs(x)", "if x < 0 then -x else x fi"},
                    Case{"max(3, 7)", "7"}, Case{"max(x, 7)", "if x < 7 then 7 else x fi"},
                    Case{"min(x, 7)", "if x < 7 then x else 7 fi"}, Case{"min(2, 2.5)", "2"},
                    Case{"asl(3)", "6"}, Case{"asr(-3)", "-2"}, Case{"asl({1,1,0})", "{1,0,0}"},
                    Case{"asr({1,1,0})", "{0,1,1}"}, Case{"asl(x)", "asl(x)"}));

// A quotient keeps its divisor unless both sides are constants with a non-zero divisor: x / x must
// stay for the solver, which adds x /= 0 for every quotient, so that x = 0 is not hidden.
INSTANTIATE_TEST_SUITE_P(
    Division, SimplifyTest,
    testing::Values(Case{"x / x", "x / x"}, Case{"-x / x", "-x / x"}, Case{"(y + 1) / (y + 1)", "(1 + y) / (1 + y)"},
                    Case{"4 / 4", "1"}, Case{"5 / 0", "5 / 0"}, Case{"x mod 0", "x mod 0"},
                    Case{"1.0 / 0.0", "1.000000 / 0.000000"},
                    // The smallest integer is its own negation: its sign cannot move to the other side.
                    Case{"x / -2147483648", "x / -2147483648"}, Case{"5 / -2147483648", "0"},
                    Case{"-2147483648 / -1", "-2147483648"}, Case{"-2147483648 * -2147483648", "0"},
                    Case{"-x * -2147483648", "-2147483648 * x"},
                    // A negation moves through a quotient only onto a side that is never the
                    // smallest integer (an unbound x can be it).
                    Case{"-2147483648 / -x", "-2147483648 / -x"}, Case{"-(x / 2)", "-(x / 2)"},
                    Case{"-(7 / x)", "-7 / x"},
                    Case{"x / (-2147483648 / -x) / abs(x) <= 0",
                         "x / (-2147483648 / -x) / if x < 0 then -x else x fi <= 0"}));

INSTANTIATE_TEST_SUITE_P(
    Truth, SimplifyTest,
    testing::Values(Case{"not (x < 5)", "5 <= x"}, Case{"x > 5", "5 < x"}, Case{"x >= 5", "5 <= x"},
                    Case{"not (x = 5)", "x /= 5"}, Case{"not (x <= y)", "y < x"}, Case{"not not a", "a"},
                    Case{"x < 5 and x >= 5", "0"}, Case{"x < y and y < x", "0"}, Case{"x = y and y /= x", "0"},
                    Case{"x = 1 or x /= 1", "1"}, Case{"x < y or y <= x", "1"}, Case{"x < y or x > y", "x < y or y < x"},
                    Case{"a and not a", "0"}, Case{"a or not a", "1"}, Case{"a and a", "a"}, Case{"a and 1", "a"},
                    Case{"a or 0", "a"}, Case{"not (a and b)", "not a or not b"}, Case{"a -> b", "not a or b"},
                    Case{"a xor b", "not a and b or a and not b"}, Case{"a xor 1", "not a"}, Case{"a nand 0", "1"},
                    Case{"1 = 1.0", "1"}, Case{"x = x", "1"}, Case{"\"ab\" = \"ac\"", "0"},
                    Case{"(x < 1) = 0", "not (x < 1)"}, Case{"(x < 1) = 2", "0"}, Case{"2 = if x < y then 1 else 0 fi", "0"},
                    Case{"(x < 1) = 1", "x < 1"}, Case{"x <= x", "1"},
                    Case{"x < x", "0"}, Case{"3 < 2.5", "0"}, Case{"2.5 < 3", "1"},
                    Case{"if c then 1 else 0 fi", "c"}, Case{"if c then x else x fi", "x"},
                    Case{"if 1 then x else y fi", "x"}, Case{"mux(y, x, 0)", "y"},
                    Case{"if c then (if d then x else y fi) else y fi", "if c and d then x else y fi"},
                    Case{"a aAnd 0", "0"}, Case{"a aOr -1", "-1"}, Case{"5 aAnd 3", "1"}, Case{"aNot 0", "-1"},
                    Case{"a aAnd aNot a", "0"}, Case{"a aAnd -1", "a"},
                    Case{"aNot (a aAnd b)", "aNot a aOr aNot b"}));

TEST(SimplifyTruthTest, ComparisonOfUnrelatedOperandsStays) {
  // Not the same operands: nothing to conclude.
  EXPECT_EQ(simp("x < 5 and y >= 5"), "x < 5 and 5 <= y");
}

TEST(SimplifyTruthTest, TruthValuesFromTheTruthTable) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* bit = symlib_symtab_insert_type_integer(t, "bit_t", nullptr, 0, 1);
  symlib_symtab_insert_variable(t, "true", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, bit, nullptr, SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "false", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, bit, nullptr, SYMLIB_EVENT_FAST);
  EXPECT_EQ(smi_expr_truth_symtab_get(), nullptr);
  EXPECT_EQ(simp("x < 5 and x >= 5"), "0");
  smi_expr_truth_symtab_set(t);
  EXPECT_EQ(simp("x < 5 and x >= 5"), "false");
  EXPECT_EQ(simp("x = 1 or x /= 1"), "true");
  SmiExpr* tr = smi_expr_true_new();
  EXPECT_EQ(smi_expr_obj_get(tr), symlib_symtab_find(t, "true"));
  EXPECT_TRUE(smi_expr_is_true(tr));
  smi_expr_free(tr);
  smi_expr_truth_symtab_set(nullptr);
  symlib_symtab_free(t);
}

// A negation moves through a quotient onto a variable whose type excludes the smallest integer;
// the quotients keep their values at the ends of the range.
TEST(SimplifyDivisionTest, SignMovesOnlyOntoSidesThatAreNeverTheSmallestInteger) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* small = symlib_symtab_insert_type_integer(t, "small_t", nullptr, -100, 100);
  symlib_object* full = symlib_symtab_insert_type_integer(t, "full_t", nullptr, INT32_MIN, INT32_MAX);
  symlib_symtab_insert_variable(t, "x", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, small, nullptr, SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "w", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, full, nullptr, SYMLIB_EVENT_FAST);
  EXPECT_EQ(simp("x / -2", t), "-x / 2");
  EXPECT_EQ(simp("-(x / 2)", t), "-x / 2");
  EXPECT_EQ(simp("w / -2", t), "w / -2");
  EXPECT_EQ(simp("-(w / 2)", t), "-(w / 2)");
  symlib_symtab_free(t);

  for (const char* text : {"x / (-2147483648 / -x) / abs(x) <= 0", "x / -2", "-(x / 2)", "-2147483648 / -x"}) {
    SmiExpr* in = smi_expr_parse(text, 2, nullptr);
    ASSERT_NE(in, nullptr) << text;
    SmiExpr* out = smi_expr_simplify(smi_expr_copy(in));
    for (int32_t x : {INT32_MIN, -2147483647, -2, 2, INT32_MAX}) {
      const Assignment env{{"x", x}};
      EXPECT_EQ(smi_value(in, env), smi_value(out, env)) << text << " at x = " << x << ": " << str(out);
    }
    smi_expr_free(in);
    smi_expr_free(out);
  }
}

TEST(SimplifyConstTest, NamedConstantsFoldThroughTheirValues) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* it = symlib_symtab_insert_type_integer(t, "int_t", nullptr, -100, 100);
  symlib_symtab_insert_variable(t, "N", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_CONSTANT, it, "4", SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "x", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, it, nullptr, SYMLIB_EVENT_FAST);
  EXPECT_EQ(simp("N + 1", t), "5");
  EXPECT_EQ(simp("N / N", t), "1");
  EXPECT_EQ(simp("x * N", t), "N * x");
  EXPECT_EQ(simp("N < 5", t), "1");
  SmiExpr* n = smi_expr_parse("N", 1, t);
  EXPECT_EQ(smi_expr_const_type_get(n), SMI_EXPR_INTEGER);
  EXPECT_EQ(smi_expr_const_val_get(n), 4);
  EXPECT_FALSE(smi_expr_is_negative(n));
  EXPECT_EQ(smi_expr_type_get(n), SMI_EXPR_IDENTIFIER);  // the view is a copy
  smi_expr_free(n);
  symlib_symtab_free(t);
}

// Restores a switched setting at the end of a test.
struct Setting {
  void (*off)();
  ~Setting() { off(); }
};

TEST(SimplifySettingsTest, JunctionFlattening) {
  EXPECT_EQ(simp("(a or b) and c"), "(a or b) and c");
  smi_expr_simplify_junctions_on();
  Setting s{smi_expr_simplify_junctions_off};
  EXPECT_EQ(simp("a and c and b"), "c and b and a");
  EXPECT_EQ(simp("b and not c and a and b"), "not c and b and a");
  EXPECT_EQ(simp("a and b and not a"), "0");
  EXPECT_EQ(simp("a or (b or not a)"), "1");
  EXPECT_EQ(simp("(a or b) and c"), "a and c or b and c");
  EXPECT_EQ(simp("c aAnd (b aAnd aNot c)"), "0");
  // The constants of a bitwise chain fold into one; a constant joining a chain that holds the same
  // constant ends (it went round the chain forever).
  EXPECT_EQ(simp("x aOr 5 aOr 3"), "7 aOr x");
  EXPECT_EQ(simp("x aAnd 5 aAnd 3"), "1 aAnd x");
  EXPECT_EQ(simp("x aAnd 5 aAnd 2"), "0");
  EXPECT_EQ(simp("x aOr 5 aOr -6"), "-1");
  EXPECT_EQ(simp("(aNot y aOr y aAnd 3) aOr 5 aOr 5"), "aNot y aOr y aAnd 3 aOr 5");
  SmiExpr* chain = smi_expr_parse("z or x or y", 2, nullptr);
  chain = smi_expr_junction_normalize(chain, SMI_EXPR_OR);
  EXPECT_EQ(str(chain), "z or y or x");
  smi_expr_free(chain);
}

TEST(SimplifySettingsTest, NegatedComparisonsAndBooleanIte) {
  smi_expr_simplify_negate_cmp_off();
  {
    Setting s{smi_expr_simplify_negate_cmp_on};
    EXPECT_EQ(simp("not (x < 5)"), "not (x < 5)");
  }
  EXPECT_EQ(simp("not (x < 5)"), "5 <= x");
  smi_expr_simplify_bool_ite_off();
  {
    Setting s{smi_expr_simplify_bool_ite_on};
    EXPECT_EQ(simp("if c then 1 else 0 fi"), "if c then 1 else 0 fi");
  }
}

TEST(SimplifySettingsTest, ContextSetsKnowTheConditionInsideTheBranches) {
  const char* text = "if x < 5 then (if x < 5 then a else b fi) else (if x < 5 then c else d fi) fi";
  const char* plain = "if x < 5 then if x < 5 then a else b fi else if x < 5 then c else d fi fi";
  EXPECT_EQ(simp(text), plain);
  smi_expr_simplify_context_new();
  EXPECT_EQ(simp(text), "if x < 5 then a else d fi");
  smi_expr_simplify_context_free();
  EXPECT_EQ(simp(text), plain);
}

TEST(SimplifyOperationsTest, IteWithNullArgumentIsNull) {
  EXPECT_EQ(smi_expr_simplify_ite(nullptr, smi_expr_new_integer(1), smi_expr_new_integer(2)), nullptr);
}

TEST(SimplifyOperationsTest, ConstantViewPredicates) {
  SmiExpr* m = smi_expr_new_float(-1.0);
  EXPECT_TRUE(smi_expr_is_minus_one(m));
  EXPECT_TRUE(smi_expr_is_negative(m));
  EXPECT_FALSE(smi_expr_is_zero(m));
  EXPECT_DOUBLE_EQ(smi_expr_const_dbl_get(m), -1.0);
  SmiExpr* c = smi_expr_node_copy(m);
  EXPECT_TRUE(smi_expr_is_equal(c, m));
  smi_expr_free(c);
  smi_expr_free(m);
  SmiExpr* u = smi_expr_parse("-x", 2, nullptr);
  EXPECT_TRUE(smi_expr_is_negative(u));
  smi_expr_free(u);
}

std::string lift(int (*op)(SmiExpr**), const char* text, int* changed) {
  SmiExpr* e = smi_expr_parse(text, 2, nullptr);
  *changed = op(&e);
  std::string s = str(e);
  smi_expr_free(e);
  return s;
}

TEST(SimplifyLiftTest, LiftsIfThenElse) {
  int changed = 0;
  EXPECT_EQ(lift(smi_expr_ite_lift_bool, "x + if c then 1 else 2 fi < 3", &changed),
            "c and x + 1 < 3 or not c and x + 2 < 3");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(lift(smi_expr_ite_lift_bool, "if c then a else (if d then b else e fi) fi", &changed),
            "d and (c and a or not c and (b)) or not d and (c and a or not c and (e))");
  EXPECT_EQ(lift(smi_expr_ite_lift, "x + if c then 1 else 2 fi < 3", &changed),
            "if c then x + 1 < 3 else x + 2 < 3 fi");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(lift(smi_expr_ite_lift, "a < 1 and if c then x else y fi < 2", &changed),
            "a < 1 and if c then x < 2 else y < 2 fi");
  EXPECT_EQ(lift(smi_expr_ite_lift_bool, "x < 3", &changed), "x < 3");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(lift(smi_expr_ite_lift, "x < 3", &changed), "x < 3");
  EXPECT_EQ(changed, 0);
}

}  // namespace

namespace {

// Chains of n operands joined by `op`, with operand(k) as the k-th operand.
std::string chain(int n, const char* op, std::string (*operand)(int)) {
  std::string s = operand(1);
  for (int k = 2; k <= n; ++k) s += op + operand(k);
  return s;
}

int simplified_size(const std::string& text) {
  SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
  EXPECT_NE(e, nullptr) << text;
  SmiExpr* r = smi_expr_simplify(e);
  int n = smi_expr_node_count(r);
  smi_expr_free(r);
  return n;
}

TEST(SimplifyBoundsTest, BitwiseNegationsOfChainsEnd) {
  EXPECT_EQ(simp("aNot (a aOr b aOr c)"), "aNot a aAnd aNot b aAnd aNot c");
  EXPECT_EQ(simp("aNot a aAnd aNot b aAnd aNot c"), "aNot a aAnd aNot b aAnd aNot c");
  EXPECT_EQ(simp("aNot (a aAnd b aAnd c aAnd d)"), "aNot a aOr aNot b aOr aNot c aOr aNot d");
}

// Rewrites that copy operands stop at a size limit instead of growing exponentially with the
// length of a chain: products of sums, xor chains (also with junction flattening), nested max and
// abs, if-then-else over truth values nested in conditions.
TEST(SimplifyBoundsTest, CopyingRewritesStayBounded) {
  auto sum = [](int k) { return "(a" + std::to_string(k) + " + b" + std::to_string(k) + ")"; };
  auto var = [](int k) { return "v" + std::to_string(k); };
  auto cmp = [](int k) { return "v" + std::to_string(k) + " < 3"; };
  EXPECT_EQ(simp("(a + b) * (c + d)"), "a * c + a * d + b * c + b * d");
  // A constant or a variable still multiplies out over a sum of any length: the linear form.
  std::string long_sum = "3 * (" + chain(1000, " + ", var) + ")";
  std::string expected = chain(1000, " + ", [](int k) { return "3 * v" + std::to_string(k); });
  EXPECT_EQ(simp(long_sum.c_str()), expected);
  EXPECT_LT(simplified_size(chain(18, " * ", sum)), 20000);
  EXPECT_LT(simplified_size(chain(40, " xor ", cmp)), 20000);
  EXPECT_LT(simplified_size(chain(40, " aXor ", var)), 20000);
  std::string nested_max = "x";
  std::string nested_abs = "x";
  std::string nested_ite = "c";
  for (int k = 0; k < 40; ++k) {
    nested_max = "max(" + nested_max + ", " + var(k) + ")";
    nested_abs = "abs(" + nested_abs + " + 1)";
    nested_ite = "if " + nested_ite + " then " + cmp(k) + " else " + cmp(k + 1) + " fi";
  }
  EXPECT_LT(simplified_size(nested_max), 20000);
  EXPECT_LT(simplified_size(nested_abs), 20000);
  EXPECT_LT(simplified_size(nested_ite), 20000);
  smi_expr_simplify_junctions_on();
  Setting s{smi_expr_simplify_junctions_off};
  EXPECT_LT(simplified_size(chain(40, " xor ", cmp)), 20000);
  EXPECT_LT(simplified_size("(" + chain(12, " or ", cmp) + ") and (" + chain(12, " or ", var) + ") and (" +
                            chain(12, " or ", cmp) + ")"),
            20000);
}

// With junction flattening on, negations pushed into a chain of nand, nor or -> turn the or-chains
// that one distribution step made into and-chains that the next one distributes again. The whole
// simplification is bounded: a chain that would pass the budget gets the form it has without
// flattening (linear in the chain), while a short chain still gets its flattened form.
class SimplifyChainBoundsTest : public testing::TestWithParam<const char*> {};

TEST_P(SimplifyChainBoundsTest, ChainOfComparisonsStaysSmallWithFlattening) {
  auto cmp = [](int k) { return "(x < " + std::to_string(k) + ")"; };
  std::string op = std::string(" ") + GetParam() + " ";
  std::string text = chain(30, op.c_str(), cmp);
  std::string shorter = chain(4, op.c_str(), cmp);
  std::string plain = simp(text.c_str());
  std::string plain_shorter = simp(shorter.c_str());

  smi_expr_simplify_junctions_on();
  Setting s{smi_expr_simplify_junctions_off};
  SmiExpr* in = smi_expr_parse(text.c_str(), 2, nullptr);
  ASSERT_NE(in, nullptr);
  // Milliseconds as it is (bench/simplify_bench, BM_SimplifyFlattenedChain), hours when every step
  // distributes again: the suite's time-out would end it.
  SmiExpr* out = smi_expr_simplify(smi_expr_copy(in));
  EXPECT_EQ(str(out), plain);
  EXPECT_LT(smi_expr_node_count(out), 200);
  for (int x = -1; x <= 31; ++x) {
    Assignment env{{"x", x}};
    EXPECT_EQ(smi_value(out, env), smi_value(in, env)) << "x = " << x;
  }
  smi_expr_free(out);
  smi_expr_free(in);
  // Flattening is on again after such a call, and a chain within the budget is flattened.
  EXPECT_NE(simp(shorter.c_str()), plain_shorter);
  EXPECT_EQ(simp("(a or b) and c"), "a and c or b and c");
}

INSTANTIATE_TEST_SUITE_P(Operators, SimplifyChainBoundsTest, testing::Values("nand", "nor", "->"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == '-' ? "imp" : info.param);
                         });

// Named constants with an access path that does not lead into their value have no constant view.
TEST(SimplifyConstTest, ConstantsWithoutAValueAtTheirPathStay) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* it = symlib_symtab_insert_type_integer(t, "int_t", nullptr, -100, 100);
  symlib_symtab_insert_variable(t, "N", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_CONSTANT, it, "4", SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "x", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, it, nullptr, SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "y", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_LOCAL, it, nullptr, SYMLIB_EVENT_FAST);
  EXPECT_EQ(simp("N.x + 1", t), "1 + N.x");
  EXPECT_EQ(simp("N[y] + 1", t), "1 + N[y]");
  EXPECT_EQ(simp("N[1] + 1", t), "5");  // a scalar value stands for every element
  symlib_symtab_free(t);
}

}  // namespace
