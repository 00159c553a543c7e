// Shared fixture of the linsolve tests: the symbol table of tests/data/linsolve_symtab.txt, the
// parser, and an evaluator of formulas under the values of a solution list that does not use the
// code under test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "korvex_solve.h"
#include "linsolve.h"
#include "listlib.h"
#include "smi_expr.h"
#include "symlib.h"

namespace linsolve_test {

// Runs the solver on a parsed formula and checks the result by evaluating that formula under the
// returned assignments. LinsolveTest::solve keeps the tree and the list; values_of turns the list
// into a map keyed by printed variable text, and Evaluator looks identifiers up by the same text,
// so both must print a variable alike. The symbol table is read on the first call and shared by
// all later ones. A test must call solve before solution, values or solution_satisfies, since
// these dereference the stored list.
inline symlib_symtab* symtab() {
  static symlib_symtab* table = symlib_symtab_read_ascii_file(QMX_TEST_DATA "/linsolve_symtab.txt");
  return table;
}

// An owned expression tree.
struct Expr {
  SmiExpr* e = nullptr;
  Expr() = default;
  explicit Expr(SmiExpr* tree) : e(tree) {}
  // Also runs with a null e, after default construction or a move.
  ~Expr() { smi_expr_free(e); }
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
  Expr(Expr&& o) noexcept : e(o.e) { o.e = nullptr; }
  // The old tree passes to o and is freed with it; in solve, the temporary from parse thus frees
  // the previous formula.
  Expr& operator=(Expr&& o) noexcept {
    std::swap(e, o.e);
    return *this;
  }
  SmiExpr* get() const { return e; }
  // Gives rewriting code the address of the root pointer, so that a replaced root is still the
  // tree freed here.
  SmiExpr** place() { return &e; }
};

inline Expr parse(const char* text) {
  SmiExpr* e = smi_expr_parse(text, 1, symtab());
  // A failed parse is recorded but does not stop the test; the returned Expr then holds null.
  EXPECT_NE(e, nullptr) << "cannot parse: " << text;
  return Expr(e);
}

inline std::string text_of(const SmiExpr* e) {
  char* t = smi_expr_to_string(e);
  std::string s = t != nullptr ? t : "<null>";
  std::free(t);
  return s;
}

// An owned solution list.
struct List {
  list_t l = nullptr;
  explicit List(list_t list) : l(list) {}
  ~List() { list_free(l); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
};

using Values = std::map<std::string, double>;

// Variable text -> value of a solution list (enumeration elements by position).
inline Values values_of(list_t l) {
  Values values;
  // A null list gives an empty map, under which every non-constant variable evaluates to 0.
  if (l == nullptr) return values;
  for (list_iterator_t it = list_first(l); it != nullptr; it = it_next_FI(it)) {
    auto* a = static_cast<const SmiExpr*>(it_value_NC(it));
    EXPECT_EQ(smi_expr_type_get(a), SMI_EXPR_ASSIGNMENT);
    const SmiExpr* v = smi_expr_right_get(a);
    double value = 0.0;
    switch (smi_expr_type_get(v)) {
      case SMI_EXPR_INTEGER: value = smi_expr_val_get(v); break;
      case SMI_EXPR_FLOAT: value = smi_expr_dbl_get(v); break;
      // Evaluator uses the same index function, so enumeration values on both sides compare as
      // positions.
      case SMI_EXPR_ENUM_COMPONENT: value = linsolve_enum_index(v); break;
      default: ADD_FAILURE() << "unexpected value " << text_of(v);
    }
    // If a variable is assigned twice, the later assignment wins.
    values[text_of(smi_expr_left_get(a))] = value;
  }
  return values;
}

// Evaluation of a formula in doubles; integer division and remainder truncate toward zero when
// both operands are integral. Variables absent from the values count as 0.
struct Evaluator {
  // Held by reference, so the map must outlive the evaluator.
  const Values& values;
  // Cleared by a FLOAT leaf or a fractional variable value; SMI_EXPR_DIV reads it to choose
  // between truncating and real division.
  bool integral = true;

  double var(const SmiExpr* e) {
    // A constant: its initial value.
    if (symlib_object* o = smi_expr_obj_get(e); o != nullptr) {
      symlib_object* d = symlib_object_deref(o);
      // Constants are settled before the map lookup, so a solution cannot override them. Text that
      // does not start with a number gives 0.
      if (symlib_object_mode_get(d) == SYMLIB_MODE_CONSTANT) return std::atof(symlib_object_initexpr_get_NC(d));
    }
    std::string name = text_of(e);
    const SmiExpr* step = smi_expr_left_get(e);
    // An index that is not a literal is evaluated to form the key: with i = 2, a[i] is looked up
    // as "a[2]".
    if (step != nullptr && smi_expr_type_get(step) == SMI_EXPR_INDEX &&
        smi_expr_type_get(smi_expr_right_get(step)) != SMI_EXPR_INTEGER) {
      // A separate evaluator keeps the index from changing the integral flag of the surrounding
      // expression.
      Evaluator inner{values};
      long k = std::lround(inner.eval(smi_expr_right_get(step)));
      name = std::string(smi_expr_name_get_NC(e)) + "[" + std::to_string(k) + "]";
    }
    auto it = values.find(name);
    return it != values.end() ? it->second : 0.0;
  }

  double eval(const SmiExpr* e) {
    const SmiExpr* l = smi_expr_left_get(e);
    const SmiExpr* r = smi_expr_right_get(e);
    switch (smi_expr_type_get(e)) {
      case SMI_EXPR_INTEGER: return smi_expr_val_get(e);
      case SMI_EXPR_FLOAT: integral = false; return smi_expr_dbl_get(e);
      case SMI_EXPR_ENUM_COMPONENT: return linsolve_enum_index(e);
      case SMI_EXPR_IDENTIFIER:
      case SMI_EXPR_PRIMED_IDENTIFIER: {
        double v = var(e);
        if (v != std::trunc(v)) integral = false;
        return v;
      }
      case SMI_EXPR_PARENTHESES: case SMI_EXPR_UPLUS: return eval(l);
      case SMI_EXPR_UMINUS: return -eval(l);
      case SMI_EXPR_NOT: return eval(l) == 0.0 ? 1.0 : 0.0;
      case SMI_EXPR_ABS: return std::fabs(eval(l));
      case SMI_EXPR_ASL: return 2 * eval(l);
      // Rounds down, not toward zero: -3 gives -2, which fits the solver's conditions 2 * r <= e
      // and 2 * r + 1 >= e.
      case SMI_EXPR_ASR: return std::floor(eval(l) / 2);
      case SMI_EXPR_MAX: { double a = eval(l), b = eval(r); return std::max(a, b); }
      case SMI_EXPR_MIN: { double a = eval(l), b = eval(r); return std::min(a, b); }
      case SMI_EXPR_ADD: { double a = eval(l), b = eval(r); return a + b; }
      case SMI_EXPR_SUB: { double a = eval(l), b = eval(r); return a - b; }
      case SMI_EXPR_MUL: { double a = eval(l), b = eval(r); return a * b; }
      case SMI_EXPR_DIV: {
        // The operands are judged on their own, then the outer state is merged back. In 1.5 + 7 /
        // 2 the flag is already false, yet the division sees two integers and gives 3, so the sum
        // is 4.5.
        bool before = integral;
        integral = true;
        double a = eval(l), b = eval(r);
        bool ints = integral;
        integral = before && ints;
        return ints ? std::trunc(a / b) : a / b;
      }
      // The result takes the sign of the dividend: -7 mod 3 is -1.
      case SMI_EXPR_MOD: { double a = eval(l), b = eval(r); return std::fmod(a, b); }
      // Comparisons are exact, with no tolerance for rounding.
      case SMI_EXPR_EQU: return eval(l) == eval(r);
      case SMI_EXPR_NEQ: return eval(l) != eval(r);
      case SMI_EXPR_LES: return eval(l) < eval(r);
      case SMI_EXPR_LEQ: return eval(l) <= eval(r);
      case SMI_EXPR_GRE: return eval(l) > eval(r);
      case SMI_EXPR_GEQ: return eval(l) >= eval(r);
      // Both operands are evaluated first, without short-circuiting, so an unsupported operator on
      // the right is reported even if the left is false.
      case SMI_EXPR_AND: { double a = eval(l), b = eval(r); return a != 0.0 && b != 0.0; }
      case SMI_EXPR_OR: { double a = eval(l), b = eval(r); return a != 0.0 || b != 0.0; }
      case SMI_EXPR_IMP: { double a = eval(l), b = eval(r); return a == 0.0 || b != 0.0; }
      // Only the chosen branch is evaluated.
      case SMI_EXPR_ITE: return eval(l) != 0.0 ? eval(smi_expr_middle_get(e)) : eval(r);
      default:
        ADD_FAILURE() << "cannot evaluate " << text_of(e);
        return 0.0;
    }
  }
};

inline bool satisfies(const SmiExpr* formula, list_t solution) {
  Values v = values_of(solution);
  Evaluator ev{v};
  return ev.eval(formula) != 0.0;
}

class LinsolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body.
    ASSERT_NE(symtab(), nullptr);
    // These settings live outside the fixture, so each test sets them again instead of inheriting
    // what an earlier one left.
    linsolve_set_subst_on();
    linsolve_random_first_set(0);
    linsolve_random_retry_set(0);
    korvex::recursionerroroccured = 0;
  }
  void TearDown() override { korvex::bb_depthlimit_set(-50); }

  // Solves the text; the solution list is kept in `solution`.
  int solve(const char* text) {
    formula_ = parse(text);
    // The copy shows whether the solver altered its input tree in place.
    Expr before(smi_expr_copy(formula_.get()));
    // Returned as it is if the solver does not write a code.
    int code = 99;
    // Replacing the List frees the one from an earlier solve, so a pointer taken from solution()
    // lasts only until the next call.
    solution_ = std::make_unique<List>(linsolve_solve(&code, formula_.get(), symtab()));
    EXPECT_TRUE(smi_expr_is_equal(before.get(), formula_.get())) << "the formula changed: " << text;
    return code;
  }
  list_t solution() const { return solution_->l; }
  Values values() const { return values_of(solution_->l); }
  bool solution_satisfies() const { return satisfies(formula_.get(), solution_->l); }

  Expr formula_;
  std::unique_ptr<List> solution_;
};

}  // namespace linsolve_test
