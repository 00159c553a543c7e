// linsolve's variable table, rewriting phases and reading of relations.

#include <gtest/gtest.h>

#include <vector>

#include "linsolve_internal.h"
#include "linsolve_test_util.h"
#include "smi_expr_simplify.h"

using namespace linsolve_test;
using namespace linsolve_detail;

namespace {

// A table as a solve builds it: eps and one, then the formula's variables, linked.
struct Table {
  // Created by the member initializer, so the table already exists when the constructor body
  // inserts into it; the destructor frees it.
  linsolve_vartab* t = linsolve_vartab_new();
  explicit Table(SmiExpr** formula) {
    // eps and one are inserted before the formula's variables, yet the tests below find them at
    // the end, so an entry's number is its place in the sorted table and not its order of
    // insertion.
    linsolve_vartab_insert(t, internal_entry(kEpsName, LINSOLVE_KIND_REAL, 0.0, kAuxUpper));
    linsolve_vartab_insert(t, internal_entry(kOneName, LINSOLVE_KIND_REAL, 0.0, 0.0));
    linsolve_vars_collect(formula, t, 0);
    // A link is an entry number, and that number depends on which other names are in the table, so
    // links only hold once every variable has been entered. Inserting another entry after this
    // point could leave them pointing at the wrong one.
    linsolve_vars_collect(formula, t, 1);
  }
  ~Table() { linsolve_vartab_free(t); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Entries are numbered from 1 up to and including the count.
    for (int n = 1; n <= linsolve_vartab_count(t); ++n) out.push_back(linsolve_vartab_entry(t, n)->name);
    return out;
  }
  // Searches by exact name and returns the table's own entry, so coefficients written by a later
  // reading show through it. The result is null for an absent name; most tests dereference it
  // directly, so a name they ask for must be in the formula or be one of the two internal entries.
  linsolve_var* get(const std::string& name) const {
    for (int n = 1; n <= linsolve_vartab_count(t); ++n) {
      if (linsolve_vartab_entry(t, n)->name == name) return linsolve_vartab_entry(t, n);
    }
    return nullptr;
  }
};

class NormalForm : public LinsolveTest {};

// The formula names its variables in another order than the expected list, so the list cannot pass
// by order of appearance. Constants such as GREEN get no entry.
TEST_F(NormalForm, TableOrderIsKindThenNameWithEpsAndOneLast) {
  Expr f = parse("r > 0.5 and n < 4 and b = 1 and x > 0 and u > x and e = GREEN");
  Table t(f.place());
  EXPECT_EQ(t.names(), (std::vector<std::string>{"b", "n", "x", "u", "e", "r", "_linsolve_eps", "_linsolve_one"}));
  EXPECT_EQ(t.get("b")->kind, LINSOLVE_KIND_BIT);
  EXPECT_EQ(t.get("n")->kind, LINSOLVE_KIND_INTEGER);
  EXPECT_EQ(t.get("u")->kind, LINSOLVE_KIND_UNBOUNDED_INTEGER);
  EXPECT_EQ(t.get("e")->kind, LINSOLVE_KIND_ENUM);
  EXPECT_EQ(t.get("r")->kind, LINSOLVE_KIND_REAL);
  // Bounds and initial values: n is 2..5 and starts at its lower bound; e has three elements.
  EXPECT_EQ(t.get("n")->lower, 2.0);
  EXPECT_EQ(t.get("n")->upper, 5.0);
  EXPECT_EQ(t.get("n")->value, 2.0);
  // Enumeration values are positions counted from 0, so three elements give the range 0..2.
  EXPECT_EQ(t.get("e")->upper, 2.0);
  EXPECT_EQ(t.get("u")->lower, -1073741824.0);
  EXPECT_EQ(t.get("_linsolve_eps")->upper, 1073741823.0);
  EXPECT_EQ(t.get("_linsolve_one")->upper, 0.0);
}

TEST_F(NormalForm, BitArrayAndPrimedVariablesAreEntries) {
  Expr f = parse("w > 3 and x$$ = x + 1");
  Table t(f.place());
  EXPECT_EQ(t.names(), (std::vector<std::string>{"w", "x", "x$$", "_linsolve_eps", "_linsolve_one"}));
  EXPECT_EQ(t.get("w")->upper, 15.0);
  EXPECT_EQ(t.get("x$$")->primed, 1);
  // Every identifier of the formula is linked to its entry.
  const SmiExpr* w = smi_expr_left_get(smi_expr_left_get(f.get()));
  // The left side of the conjunction is w > 3, and its left side is the identifier w; the number
  // linked there must lead back to the entry of that name.
  EXPECT_EQ(linsolve_vartab_entry(t.t, link_get(w))->name, "w");
}

struct ReadCase {
  const char* relation;
  // Only the names listed are checked. A case that leaves out _linsolve_eps says nothing about its
  // coefficient.
  std::map<std::string, double> coefficients;  // variables and "_linsolve_eps"
  double rhs;
  int type;
  int strict;
};

// Variables are gathered on the left and constants on the right: 2 * x + 3 = y - 1 becomes 2x - y
// = -1 - 3 = -4, and in the fifth case -2x + x gives -1 while GREEN counts as 1. A strict relation
// becomes a non-strict row with eps taking up the slack: x < 5 reads as x + eps <= 5, and x > y as
// x - y - eps >= 0, so a positive eps means the strict form holds.
TEST_F(NormalForm, RelationsReadAsRows) {
  const ReadCase cases[] = {
      {"x < 5", {{"x", 1}, {"_linsolve_eps", 1}}, 5, LINSOLVE_ROW_LE, 1},
      {"x >= 5", {{"x", 1}, {"_linsolve_eps", 0}}, 5, LINSOLVE_ROW_GE, 0},
      {"x > y", {{"x", 1}, {"y", -1}, {"_linsolve_eps", -1}}, 0, LINSOLVE_ROW_GE, 1},
      {"2 * x + 3 = y - 1", {{"x", 2}, {"y", -1}}, -4, LINSOLVE_ROW_EQ, 0},
      {"-(2) * x - (y) <= -x + GREEN", {{"x", -1}, {"y", -1}}, 1, LINSOLVE_ROW_LE, 0},
      {"x - y - -3 * y = x", {{"x", 0}, {"y", 2}}, 0, LINSOLVE_ROW_EQ, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.relation);
    Expr f = parse(c.relation);
    Table t(f.place());
    // No case expects 99, so an output that the reading fails to set shows up as a mismatch.
    double rhs = 99;
    int strict = 99;
    EXPECT_EQ(linsolve_relation_read(f.get(), t.t, 0, &rhs, &strict), c.type);
    EXPECT_EQ(rhs, c.rhs);
    EXPECT_EQ(strict, c.strict);
    // The coefficients are not returned but left in the table entries, which is why each case
    // builds a fresh table.
    for (const auto& [name, coefficient] : c.coefficients) EXPECT_EQ(t.get(name)->coefficient, coefficient) << name;
  }
}

struct NotLinearCase {
  const char* relation;
  const char* report;  // empty: the quiet reading refuses it as well, silently
};

// The report literals are split after \xa0 because a hex escape takes in every hex digit that
// follows; without the split, the C of "Coefficient" would become part of the escape.
TEST_F(NormalForm, NonLinearRelationsAreReportedAtTheOffendingPart) {
  const NotLinearCase cases[] = {
      {"x * 2 = 4", "linsolve run-time error: parse error at x.\xa0" "Coefficient expected.\n"},
      {"x * y = 4", "linsolve run-time error: parse error at x.\xa0" "Coefficient expected.\n"},
      {"2 * (x + y) = 4", "linsolve run-time error: parse error at x + y.\xa0" "Identifier expected.\n"},
      {"-(y) * x = 4", "linsolve run-time error: parse error at y.\xa0" "Number expected.\n"},
      {"x / 2 = 4", "linsolve run-time error: parse error at x / 2.\xa0"
                    "Constant, variable or coefficient * variable expected.\n"},
      {"x - (y - 1) = 0", "linsolve run-time error: parse error at y - 1.\xa0"
                          "Constant, variable or coefficient * variable expected.\n"},
      {"x + 1", "linsolve run-time error: parse error at x + 1.\xa0" "Constraint expected.\n"},
  };
  for (const NotLinearCase& c : cases) {
    SCOPED_TRACE(c.relation);
    Expr f = parse(c.relation);
    Table t(f.place());
    testing::internal::CaptureStderr();
    // The quiet reading must give the same refusal without writing anything. Both output pointers
    // may be null.
    EXPECT_EQ(linsolve_relation_read(f.get(), t.t, 1, nullptr, nullptr), LINSOLVE_ROW_NONE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only one stderr capture can be active at a time, so the first is ended by GetCapturedStderr
    // before this one starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(linsolve_relation_read(f.get(), t.t, 0, nullptr, nullptr), LINSOLVE_ROW_NONE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
}

// The quiet reading is stricter than the reporting one, not just silent: both relations here are
// refused by the first and accepted by the second. A quiet refusal therefore does not prove that a
// relation is not linear.
TEST_F(NormalForm, QuietReadingRefusesParenthesesAndNegatedCoefficients) {
  for (const char* text : {"(x) = 1", "-(2) * x = 1"}) {
    SCOPED_TRACE(text);
    Expr f = parse(text);
    Table t(f.place());
    EXPECT_EQ(linsolve_relation_read(f.get(), t.t, 1, nullptr, nullptr), LINSOLVE_ROW_NONE);
    EXPECT_NE(linsolve_relation_read(f.get(), t.t, 0, nullptr, nullptr), LINSOLVE_ROW_NONE);
  }
}

TEST_F(NormalForm, TruthValuedVariablesBecomeComparisons) {
  smi_expr_simplify_bool_ite_off();
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"b", "b = 1"},
      {"not b", "b = 0"},
      {"c and x > 0", "c = 1"},
      {"r or not x", "r < 0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Expr f = parse(c.in);
    // The phase gets the address of the root because it may replace it: the lone identifier b
    // turns into the comparison b = 1. Read the formula through f.get() afterwards, not through a
    // pointer kept from before.
    linsolve_preprocess_1st_phase(f.place());
    // A substring search, so only this fragment of the rewritten text is fixed. The real r is
    // compared with zero, unlike b and c, which are compared with 1 or 0.
    EXPECT_NE(text_of(f.get()).find(c.out), std::string::npos) << text_of(f.get());
  }
}

// The remainder and quotient satisfy x = 3q + r, so x = 7 would give r = 1 and q = 2. Integer and
// real auxiliaries are counted separately, and the expected names follow table order, which puts
// _linsolve_i_1 before _linsolve_f_1 even where the real one is made first.
TEST_F(NormalForm, RemaindersShiftsAndQuotientsBecomeAuxiliaryVariables) {
  smi_expr_simplify_bool_ite_off();
  struct {
    const char* in;
    std::vector<std::string> names;
  } cases[] = {
      // r is the first integer auxiliary variable, q the second.
      {"x mod 3 = 1", {"x", "_linsolve_i_1", "_linsolve_i_2"}},
      {"asr(x) = 1", {"x", "_linsolve_i_1"}},
      // The real quotient comes first, then the integer one.
      {"x / y < z", {"x", "y", "z", "_linsolve_i_1", "_linsolve_f_1"}},
      {"r / 2.0 < s", {"r", "s", "_linsolve_f_1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Expr f = parse(c.in);
    linsolve_preprocess_1st_phase(f.place());
    Table t(f.place());
    std::vector<std::string> expected = c.names;
    // By name, _linsolve_eps would come before _linsolve_f_1; it is still expected after it, so
    // the last two places are a rule of their own.
    expected.push_back("_linsolve_eps");
    expected.push_back("_linsolve_one");
    EXPECT_EQ(t.names(), expected) << text_of(f.get());
  }
  // The counters restart for every formula.
  Expr g = parse("x mod 2 = 0");
  linsolve_preprocess_1st_phase(g.place());
  Table t(g.place());
  EXPECT_NE(t.get("_linsolve_i_1"), nullptr);
  // One mod needs two integer auxiliaries, so a third would mean that numbering had not started
  // afresh.
  EXPECT_EQ(t.get("_linsolve_i_3"), nullptr);
}

TEST_F(NormalForm, SecondPhaseRebuildsLinearRelationsOverTheTable) {
  smi_expr_simplify_bool_ite_off();
  Expr f = parse("2 * x + 3 = y - 1 and x * y > 2");
  linsolve_preprocess_1st_phase(f.place());
  Table t(f.place());
  // The table is built between the two phases: it has to include auxiliaries added by the first,
  // and the second works from its entries.
  linsolve_preprocess(f.place(), t.t);
  // The linear relation now has one FLOAT coefficient per variable and a FLOAT constant; the
  // product stays as it was.
  std::string text = text_of(f.get());
  EXPECT_NE(text.find("2.000000 * x"), std::string::npos) << text;
  EXPECT_NE(text.find("-4.000000"), std::string::npos) << text;
  EXPECT_NE(text.find("x * y"), std::string::npos) << text;
}

TEST_F(NormalForm, UnsupportedConstructsAreReported) {
  struct {
    const char* formula;
    const char* report;
  } cases[] = {
      {"(x aAnd 3) = 1", "linsolve run-time error: bitwise logic operators are not supported.\n"},
      {"aNot x = 1", "linsolve run-time error: bitwise logic operators are not supported.\n"},
      {"t = \"abc\"", "linsolve run-time error: type SYMLIB_TYPE_STRING\xa0of identifier 't' not supported."},
      {"a = a", "linsolve run-time error: type SYMLIB_TYPE_ARRAY\xa0of identifier 'a' not supported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    Expr f = parse(c.formula);
    testing::internal::CaptureStderr();
    // Reports are compared in full; those about types end without a newline, those about bitwise
    // operators with one.
    EXPECT_EQ(linsolve_unsupported_check(f.get()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
  // The element a[1] is accepted although the bare array a is refused above.
  Expr ok = parse("x + a[1] < N and e = RED and w > 2");
  EXPECT_EQ(linsolve_unsupported_check(ok.get()), 0);
}

// One real operand makes the whole expression non-integer, while x / 2 still counts as integer.
// The primed u$$ does not, even though u itself has an integer kind.
TEST_F(NormalForm, IntegerExpressions) {
  struct {
    const char* expr;
    int is_int;
  } cases[] = {
      {"x + 2 * y", 1}, {"abs(-n) - b", 1}, {"e", 1}, {"x / 2", 1}, {"r + x", 0},
      {"x * 1.5", 0},   {"u$$", 0},
  };
  for (const auto& c : cases) {
    Expr f = parse(c.expr);
    EXPECT_EQ(is_int_expr(f.get()), c.is_int) << c.expr;
  }
}

TEST_F(NormalForm, EnumerationPositionsAndValueFits) {
  Expr green = parse("GREEN");
  EXPECT_EQ(linsolve_enum_index(green.get()), 1);
  Expr f = parse("n = 3 and n = 6 and n = 2.5 and u = 7 and r = 2.5");
  Table t(f.place());
  std::vector<int> fits;
  std::vector<const SmiExpr*> equalities;
  // The conjunction is left-deep: collect its equalities from the right.
  const SmiExpr* e = f.get();
  while (smi_expr_type_get(e) == SMI_EXPR_AND) {
    // The loop meets the last equality first, so inserting at the front restores the order of the
    // text.
    equalities.insert(equalities.begin(), smi_expr_right_get(e));
    e = smi_expr_left_get(e);
  }
  // What remains is the leftmost equality, n = 3, which is no longer an AND node.
  equalities.insert(equalities.begin(), e);
  for (const SmiExpr* eq : equalities) fits.push_back(linsolve_value_fits(eq, t.t));
  // n ranges over 2..5: 3 fits, 6 is too large, and 2.5 is in range but not whole. The same 2.5
  // fits the real r.
  EXPECT_EQ(fits, (std::vector<int>{1, 0, 0, 1, 1}));
}

using NormalFormDeathTest = NormalForm;

TEST_F(NormalFormDeathTest, InternalFaultsEndTheProcess) {
  Expr s = parse("\"abc\"");
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run; the
  // pattern is matched against the child's stderr.
  EXPECT_EXIT(is_int_expr(s.get()), testing::ExitedWithCode(1),
              "^linsolve fatal error: is_int_expr should not arrive here\\.\n$");
}

}  // namespace
