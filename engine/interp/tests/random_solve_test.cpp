// The random solver: answers checked by evaluation, ranges from types and conjunctive bounds.

#include "random_solve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "linsolve.h"
#include "random_streams.h"
#include "symlib.h"

namespace {

// Each formula is parsed against one shared symbol table and handed to the solver, and the
// returned equations are flattened into a map from variable text to value text. Fixed values are
// compared exactly, drawn ones against a range, and formulas without a solution must give an empty
// map.
symlib_symtab* symtab() {
  // Read on the first call and kept for the whole run, a null result included; the fixture checks
  // for that before each test.
  static symlib_symtab* table = symlib_symtab_read_ascii_file(QMX_TEST_DATA "/random_solve_symtab.txt");
  return table;
}

std::string text_of(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  std::string s = t != nullptr ? t : "";
  std::free(t);
  return s;
}

// Variable -> text of its value in the answer; empty for no answer.
std::map<std::string, std::string> answer(const char* formula) {
  SmiExpr* f = smi_expr_parse(formula, 1, symtab());
  EXPECT_NE(f, nullptr) << formula;
  list_t l = random_solve_formula(f);
  std::map<std::string, std::string> out;
  if (l != nullptr) {
    for (list_iterator_t it = list_first(l); it != nullptr; it = it_next_FI(it)) {
      auto* a = static_cast<const SmiExpr*>(it_value_NC(it));
      out[text_of(smi_expr_left_get(a))] = text_of(smi_expr_right_get(a));
    }
    list_free(l);
  }
  smi_expr_free(f);
  return out;
}

class RandomSolve : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no formula is parsed against a
  // null table.
  void SetUp() override { ASSERT_NE(symtab(), nullptr); }
};

TEST_F(RandomSolve, FixedAndNarrowedVariables) {
  std::uint32_t state = rng_state(3);
  EXPECT_EQ(answer("x >= 5 and x <= 5"), (std::map<std::string, std::string>{{"x", "5"}}));
  EXPECT_EQ(answer("x = 7 and b = 1"), (std::map<std::string, std::string>{{"b", "1"}, {"x", "7"}}));
  EXPECT_EQ(rng_state(3), state);  // nothing to draw
  EXPECT_EQ(answer("e = GREEN"), (std::map<std::string, std::string>{{"e", "GREEN"}}));
}

TEST_F(RandomSolve, DrawnValuesSatisfyTheFormula) {
  // Both lo and hi are inclusive. Integer division gives 3 for 6 / 2 and for 7 / 2, hence the
  // range 6 to 7.
  struct {
    const char* formula;
    const char* variable;
    double lo, hi;
  } cases[] = {
      {"x > 10 and x < 13 and x /= 11", "x", 12, 12},
      {"not (x < 3) and x < 5", "x", 3, 4},
      {"n /= 2 and n /= 3 and n /= 4", "n", 5, 5},
      {"r > 0.5 and r < 0.52", "r", 0.5, 0.52},
      {"x / 2 = 3 and x > 0 and x < 10", "x", 6, 7},
      {"(x aAnd 1) = 1 and x > 0 and x < 3", "x", 1, 1},
      {"u > 2147483600.0", "u", 2147483601.0, 2147483647.0},  // up to the largest 32-bit value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    auto a = answer(c.formula);
    // Stops before a missing variable reaches a[...], which would insert an empty text that atof
    // reads as 0.
    ASSERT_EQ(a.count(c.variable), 1u);
    double v = std::atof(a[c.variable].c_str());
    EXPECT_GE(v, c.lo);
    EXPECT_LE(v, c.hi);
  }
}

TEST_F(RandomSolve, GivesUp) {
  // 7919 * 126 = 997794 and 7919 * 127 = 1005713, so no integer x gives 1000003.
  const char* cases[] = {
      "x >= 3 and x <= 1",   // contradicting bounds
      "x = 2 and x = 3",
      "n = 9",               // outside the type
      "x * 7919 = 1000003",  // no value in reach
      "x$$ = 1",             // primed
      "(x aAnd 4) = 4 and x = 3",
      "x / y = 1 and y = 0", // no value
      "u > 3000000000.0",    // beyond 32 bits
      "u = 3000000000.0",
  };
  for (const char* c : cases) EXPECT_TRUE(answer(c).empty()) << c;
}

}  // namespace
