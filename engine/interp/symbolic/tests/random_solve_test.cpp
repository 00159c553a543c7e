// The random solver: bounds from comparisons with constants, draws checked by evaluation.

#include "random_solve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "random_streams.h"
#include "symlib.h"

namespace {

symlib_symtab* symtab() {
  static symlib_symtab* table = symlib_symtab_read_ascii_file(QMX_TEST_DATA "/random_solve_symtab.txt");
  return table;
}

std::string text_of(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  std::string s = t != nullptr ? t : "";
  std::free(t);
  return s;
}

const void* var(const char* name) { return symlib_symtab_lookup(symtab(), name); }

// The answer as "name := value" texts in list order; "null" for no answer.
std::string answer(const char* formula) {
  SmiExpr* f = smi_expr_parse(formula, 1, symtab());
  EXPECT_NE(f, nullptr) << formula;
  list_t l = random_solve_formula(f);
  std::string out = "null";
  if (l != nullptr) {
    out.clear();
    for (list_iterator_t it = list_first(l); it != nullptr; it = it_next_FI(it)) {
      if (!out.empty()) out += ", ";
      auto* a = static_cast<const SmiExpr*>(it_value_NC(it));
      out += text_of(smi_expr_left_get(a)) + " := " + text_of(smi_expr_right_get(a));
    }
    list_free(l);
  }
  smi_expr_free(f);
  return out;
}

class RandomSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(symtab(), nullptr);
    rng_streams_reset();
  }
};

TEST_F(RandomSolve, FixedValuesNeedNoDraw) {
  const std::uint32_t state = rng_state(3);
  EXPECT_EQ(answer("x >= 5 and x <= 5"), "x := 5");
  EXPECT_EQ(answer("x = 7 and b = 1"), "x := 7, b := 1");
  EXPECT_EQ(answer("not (x < 3) and x <= 3"), "x := 3");
  EXPECT_EQ(answer("F1 = 2.5 and x = 1"), "F1 := 2.500000, x := 1");
  // A comparison with the constant on the left sets no bound: x is not drawn and counts as 0.
  EXPECT_EQ(answer("5 <= x and x <= 10"), "null");
  EXPECT_EQ(answer("0 <= x"), "");
  EXPECT_EQ(rng_state(3), state);
}

TEST_F(RandomSolve, ContradictingBoundsGiveNoAnswer) {
  const std::uint32_t state = rng_state(3);
  EXPECT_EQ(answer("x >= 3 and x <= 1"), "null");
  EXPECT_EQ(answer("F1 > 2.0 and F1 < 1.0"), "null");
  EXPECT_EQ(rng_state(3), state);
  EXPECT_EQ(answer("x >= 0 and x <= 100 and x * 7919 = 1000003"), "null");  // no value in reach
}

TEST_F(RandomSolve, DrawnValuesSatisfyTheFormulaInAFixedOrder) {
  const char* formula = "y >= 0 and y <= 100 and x >= 0 and x <= 100 and x + y > 150 and x /= y";
  const std::string first = answer(formula);
  ASSERT_NE(first, "null");
  EXPECT_EQ(first.rfind("y := ", 0), 0u) << first;  // drawn in the order of the formula
  SmiExpr* f = smi_expr_parse(formula, 1, symtab());
  std::map<const void*, RandomSolveValue> values;
  const std::size_t comma = first.find(", x := ");
  ASSERT_NE(comma, std::string::npos);
  values[var("y")] = {false, std::atoi(first.c_str() + 5), 0};
  values[var("x")] = {false, std::atoi(first.c_str() + comma + 7), 0};
  EXPECT_TRUE(evaluate_under_assignment(f, values)) << first;
  smi_expr_free(f);
  rng_streams_reset();
  EXPECT_EQ(answer(formula), first);  // the same draws from the same stream state
}

TEST_F(RandomSolve, RangesWithoutAStepAndRemaindersByZero) {
  // A real range narrower than one step of 0.01 offers its lower bound.
  EXPECT_EQ(answer("F1 >= 0.001 and F1 <= 0.005"), "F1 := 0.001000");
  // y can only be drawn as 0 (the upper bound is not drawn): x mod 0 counts as 0.
  EXPECT_EQ(answer("x >= 1 and x <= 2 and y >= 0 and y <= 1 and x mod y = 0"), "x := 1, y := 0");
  EXPECT_EQ(answer("x >= 1 and x <= 2 and y >= 0 and y <= 1 and x / y = 0"), "x := 1, y := 0");
}

TEST_F(RandomSolve, EvaluationUnderAssignment) {
  SmiExpr* f = smi_expr_parse("x = 1 or x = 2", 1, symtab());
  const void* x = var("x");
  EXPECT_TRUE(evaluate_under_assignment(f, {{x, {false, 1, 0}}}));
  EXPECT_FALSE(evaluate_under_assignment(f, {{x, {false, 3, 0}}}));
  smi_expr_free(f);
  f = smi_expr_parse("F1 * 2 > 3", 1, symtab());
  const void* r = var("F1");
  EXPECT_TRUE(evaluate_under_assignment(f, {{r, {true, 0, 1.75}}}));
  EXPECT_FALSE(evaluate_under_assignment(f, {{r, {true, 0, 1.25}}}));
  smi_expr_free(f);
}

}  // namespace
