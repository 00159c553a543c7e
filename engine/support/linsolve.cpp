// linsolve: the decision procedure (case enumeration, equality propagation, one linear program per
// case), the solution lists, and the process-wide flags and counters.

#include "linsolve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

#include "korvex_solve.h"
#include "linsolve_internal.h"
#include "random_solve.h"
#include "smi_expr_simplify.h"
#include "smitools.h"
#include "symlib.h"

using namespace linsolve_detail;

// Decides whether a formula over linear relations can be satisfied and hands back the values
// found, as a table or as a list of assignments. A solve rewrites a copy of the formula, enters
// its variables in a table and walks through the choices at its OR nodes case by case; each case
// first has its defining equalities substituted, and what remains goes to a linear program. The
// values stay in the table entries, where the final check and the solution list read them. Stop
// requests are process-wide atomic flags that the loops and the running solver poll, and flags
// also decide whether the random solver is tried before or after this procedure.
std::atomic<int> linsolve_random_tries{0};
std::atomic<int> linsolve_random_successes{0};

namespace {

std::atomic<int> g_subst{1};
// Goes up with each `linsolve_solver_state_set` call of 1 or more, so here once per case
// enumeration and not once per linear program.
std::atomic<int> g_solver_calls{0};
std::atomic<int> g_in_solver{0};
std::atomic<int> g_terminate{0};
std::atomic<int> g_timed_out{0};
std::atomic<int> g_random_first{0};
std::atomic<int> g_random_retry{0};
int g_time_limit = 0;

// A stop asked for from outside: the terminate request (-1) or the time-out signal (-2); 0 none.
int stop_requested() {
  // Tested first, so a terminate request wins when both flags are set.
  if (g_terminate.load(std::memory_order_relaxed) != 0) return LINSOLVE_GAVE_UP;
  if (g_timed_out.load(std::memory_order_relaxed) != 0) return LINSOLVE_TIMED_OUT;
  return 0;
}

// Handed to the linear solver, which thereby sees the same flags in the middle of a solve as the
// loops here do between steps.
int abort_running_solve(void*) { return stop_requested() != 0 ? 1 : 0; }

/* ---- Decision points and cases ---- */

int decision_points(const SmiExpr* e) {
  if (e == nullptr) return 0;
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_PARENTHESES:
      return decision_points(smi_expr_left_get(e));
    case SMI_EXPR_AND:
      return decision_points(smi_expr_left_get(e)) + decision_points(smi_expr_right_get(e));
    case SMI_EXPR_OR:
      // One operand of an OR is taken at a time, so both sides can share their point numbers and
      // the larger count is enough, while an AND needs the sum. `(a OR b) OR c` has 1 + max(1, 0)
      // = 2 points, and so has `(a OR b) AND (c OR d)`, with 1 + 1.
      return 1 + std::max(decision_points(smi_expr_left_get(e)), decision_points(smi_expr_right_get(e)));
    default:
      return 0;
  }
}

// The current case: the parts of the formula that the decisions select (null stands for true).
SmiExpr* select_case(const SmiExpr* e, int& d, const std::vector<signed char>& decisions, bool& undecided) {
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_PARENTHESES:
      return select_case(smi_expr_left_get(e), d, decisions, undecided);
    case SMI_EXPR_AND: {
      SmiExpr* l = select_case(smi_expr_left_get(e), d, decisions, undecided);
      SmiExpr* r = select_case(smi_expr_right_get(e), d, decisions, undecided);
      if (l == nullptr) return r;
      if (r == nullptr) return l;
      return new_binary(SMI_EXPR_AND, l, r);
    }
    case SMI_EXPR_OR: {
      // Points are numbered in the order of the walk, starting at 1; slot 0 of `decisions` is not
      // used.
      ++d;
      int point = decisions[d];
      // An open point counts as true, and the points nested in it are not visited. The partial
      // case is therefore weaker than each of its completions: when it is already contradictory,
      // they are too, and the enumeration can skip them together.
      if (point == 0) {
        undecided = true;
        return nullptr;
      }
      return select_case(point == 1 ? smi_expr_left_get(e) : smi_expr_right_get(e), d, decisions, undecided);
    }
    default:
      // The case is built from copies, so the formula stays intact for the next case and the
      // caller frees the result.
      return smi_expr_copy(e);
  }
}

void mark_used(const SmiExpr* e, linsolve_vartab* table) {
  if (e == nullptr) return;
  if (is_identifier(e)) {
    // `linsolve_vartab_find` gives 0 for an identifier without an entry, hence the test for null.
    linsolve_var* v = linsolve_vartab_entry(table, linsolve_vartab_find(table, e));
    if (v != nullptr) v->state = LINSOLVE_STATE_USED;
  }
  mark_used(smi_expr_left_get(e), table);
  mark_used(smi_expr_middle_get(e), table);
  mark_used(smi_expr_right_get(e), table);
}

/* ---- Equality propagation ---- */

struct Definition {
  // Numbered from 1, as `linsolve_vartab_entry` expects; 0 means that there is no entry.
  int entry = 0;
  double value = 0.0;
  SmiExpr** place = nullptr;  // the defining equality
};

bool number_of(const SmiExpr* e, double* value) {
  if (smi_expr_type_get(e) == SMI_EXPR_INTEGER) {
    *value = smi_expr_val_get(e);
    return true;
  }
  if (smi_expr_type_get(e) == SMI_EXPR_FLOAT) {
    *value = smi_expr_dbl_get(e);
    return true;
  }
  return false;
}

// x = c, -x = c or k * x = c (either order): the entry of x and its value.
bool defines(const SmiExpr* eq, const linsolve_vartab* table, Definition* out) {
  for (int side = 0; side < 2; ++side) {
    const SmiExpr* term = side == 0 ? smi_expr_left_get(eq) : smi_expr_right_get(eq);
    const SmiExpr* constant = side == 0 ? smi_expr_right_get(eq) : smi_expr_left_get(eq);
    double c;
    if (term == nullptr || constant == nullptr || !number_of(constant, &c)) continue;
    const SmiExpr* x = nullptr;
    double value = 0.0;
    int t = smi_expr_type_get(term);
    if (is_identifier(term)) {
      x = term;
      value = c;
    } else if (t == SMI_EXPR_UMINUS && smi_expr_left_get(term) != nullptr && is_identifier(smi_expr_left_get(term))) {
      x = smi_expr_left_get(term);
      value = -c;
    } else if (t == SMI_EXPR_MUL && smi_expr_left_get(term) != nullptr &&
               smi_expr_type_get(smi_expr_left_get(term)) == SMI_EXPR_FLOAT && smi_expr_right_get(term) != nullptr &&
               is_identifier(smi_expr_right_get(term))) {
      double k = smi_expr_dbl_get(smi_expr_left_get(term));
      // Dividing by a zero coefficient would give no value, so such an equality is not taken as a
      // definition. For `2.0 * x = 6` the value is 6 / 2 = 3.
      if (k == 0.0) continue;
      x = smi_expr_right_get(term);
      value = c / k;
    } else {
      continue;
    }
    int entry = linsolve_vartab_find(table, x);
    if (entry == 0) continue;
    out->entry = entry;
    out->value = value;
    return true;
  }
  return false;
}

// Every defining equality of the case's AND tree, left before right.
void find_definitions(SmiExpr** place, const linsolve_vartab* table, std::vector<Definition>& out) {
  SmiExpr* e = *place;
  if (e == nullptr) return;
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_EQU) {
    Definition d;
    // The place is the slot in the parent node. The search does not descend into an equality, so
    // no recorded place lies inside another, and `propagate` can replace them one after the other.
    d.place = place;
    if (defines(e, table, &d)) out.push_back(d);
  } else if (t == SMI_EXPR_AND) {
    find_definitions(&e->left, table, out);
    find_definitions(&e->right, table, out);
  } else if (t == SMI_EXPR_PARENTHESES) {
    find_definitions(&e->left, table, out);
  }
}

bool value_allowed(const linsolve_var& v, double value) {
  switch (v.kind) {
    case LINSOLVE_KIND_REAL:
      return true;
    case LINSOLVE_KIND_UNBOUNDED_INTEGER:
      // From `2.0 * x = 3` comes 1.5, which an integer variable cannot take, so the case is
      // contradictory without a linear program.
      return value == std::trunc(value);
    default:
      return value == std::trunc(value) && v.lower <= value && value <= v.upper;
  }
}

// Replaces every identifier whose entry has a value node (children first; a node whose children
// were replaced is not itself tested).
int substitute(SmiExpr** place, const linsolve_vartab* table, const std::vector<SmiExpr*>& values) {
  SmiExpr* e = *place;
  if (e == nullptr) return 0;
  int n = substitute(&e->left, table, values) + substitute(&e->middle, table, values) +
          substitute(&e->right, table, values);
  if (n != 0 || !is_identifier(e)) return n;
  // Slot 0 stays null, so an identifier that is missing from the table is left as it is.
  const SmiExpr* value = values[linsolve_vartab_find(table, e)];
  if (value == nullptr) return 0;
  *place = smi_expr_copy(value);
  smi_expr_free(e);
  return 1;
}

// Fixes the variables that the case defines (x = c, -x = c, k * x = c) and substitutes them. The
// defining equalities of one round are taken together: each value is checked against its
// variable's bounds and integrality, two different values of one variable contradict each other,
// and the case is simplified once per round.
int propagate(SmiExpr** the_case, linsolve_vartab* table) {
  int code = LINSOLVE_SAT;
  std::vector<Definition> defs;
  std::vector<SmiExpr*> values(static_cast<std::size_t>(linsolve_vartab_count(table)) + 1, nullptr);
  std::vector<int> fixed;
  // A round can uncover new definitions: in `x = 2 AND y = x` the first round fixes x, and the
  // substitution leaves `y = 2` for the second. A requested stop leaves the code at satisfiable
  // here; `enumerate_cases` then puts the stop code in its place.
  while (code == LINSOLVE_SAT && stop_requested() == 0) {
    defs.clear();
    find_definitions(the_case, table, defs);
    if (defs.empty()) break;
    fixed.clear();
    for (const Definition& d : defs) {
      linsolve_var& v = *linsolve_vartab_entry(table, d.entry);
      // The old value is compared only if this round has already set it; otherwise `v.value` may
      // be just a starting value. With `x = 2 AND x = 3`, the first definition stores 2, and the
      // second finds a different value and ends the case.
      if (!value_allowed(v, d.value) || (values[d.entry] != nullptr && v.value != d.value)) {
        code = LINSOLVE_UNSAT;
        break;
      }
      if (values[d.entry] == nullptr) {
        values[d.entry] = number_node(d.value);
        v.value = d.value;
        fixed.push_back(d.entry);
      }
      // The defining equality holds by construction of the value; substituted, k * (c / k) = c
      // could come out false in double precision.
      smi_expr_free(*d.place);
      *d.place = smi_expr_new_integer(1);
    }
    if (code == LINSOLVE_SAT) {
      substitute(the_case, table, values);
      *the_case = smi_expr_simplify(*the_case);
      // A fixed entry no longer counts as used, so `solve_case_program` makes no column for it.
      for (int n : fixed) linsolve_vartab_entry(table, n)->state = LINSOLVE_STATE_FIXED;
      if (is_false(*the_case)) code = LINSOLVE_UNSAT;
    }
    // Runs after a contradiction as well, so that no value node is left behind. The next round
    // takes a non-null slot to mean that the entry was set in that round, so the slots must be
    // empty again.
    for (int n : fixed) values[n] = smi_expr_free(values[n]);
  }
  return code;
}

/* ---- The linear program of a case ---- */

// The rows of a case's linear program over the table's entries (0-based indices), as read from
// its relations.
struct CaseProgram {
  // The terms of all rows lie in one shared vector; a row owns those from `first` up to `first +
  // count - 1`.
  struct Row {
    int type;
    double rhs;
    bool strict;
    std::size_t first, count;  // terms
  };
  std::vector<int> used;  // entries of the columns, in table order
  std::vector<Row> rows;
  std::vector<std::pair<int, double>> terms;  // (entry, coefficient), "_linsolve_eps" included
  bool strict = false;

  // Offsets need no comparison, since equal counts in equal order give equal offsets. Nor do the
  // strict flags, since a strict row shows in its eps term.
  bool same_as(const CaseProgram& o) const {
    if (used != o.used || terms != o.terms || rows.size() != o.rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].type != o.rows[i].type || rows[i].rhs != o.rows[i].rhs || rows[i].count != o.rows[i].count) return false;
    }
    return true;
  }
};

// The latest program solved in one enumeration, with its answer.
struct LastProgram {
  bool valid = false;
  CaseProgram program;
  int code = LINSOLVE_UNSAT;
  std::vector<double> values;  // by entry, for the used entries
};

bool read_rows(const SmiExpr* e, linsolve_vartab* table, CaseProgram& p) {
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_PARENTHESES) return read_rows(smi_expr_left_get(e), table, p);
  if (t == SMI_EXPR_AND) return read_rows(smi_expr_left_get(e), table, p) && read_rows(smi_expr_right_get(e), table, p);
  double rhs;
  int is_strict;
  // The reader leaves its coefficients in the table entries, where the next relation overwrites
  // them, so they are copied into `terms` at once. `p.used` must be filled before this, because
  // the loop below looks at no other entries.
  int type = linsolve_relation_read(e, table, 0, &rhs, &is_strict);
  if (type == LINSOLVE_ROW_NONE) return false;
  std::size_t first = p.terms.size();
  for (int i : p.used) {
    double c = table->entries[i]->coefficient;
    if (c != 0.0) p.terms.emplace_back(i, c);
  }
  int kind = type == LINSOLVE_ROW_EQ ? korvex::KORVEX_EQ : type == LINSOLVE_ROW_LE ? korvex::KORVEX_LE : korvex::KORVEX_GE;
  p.rows.push_back({kind, rhs, is_strict != 0, first, p.terms.size() - first});
  if (is_strict) p.strict = true;
  return true;
}

// Whether the values (by entry) satisfy the program's bounds, integrality and rows, the strict
// ones with a positive margin; *margin receives the smallest margin of the strict rows.
bool satisfies(const CaseProgram& p, const linsolve_vartab* table, const std::vector<double>& values, int eps,
               double* margin) {
  for (int i : p.used) {
    if (i == eps) continue;
    const linsolve_var& v = *table->entries[i];
    double x = values[i];
    if (x < v.lower || x > v.upper) return false;
    // The kinds up to `LINSOLVE_KIND_ENUM` take whole numbers; the linear program declares the
    // same ones as integer columns.
    if (v.kind <= LINSOLVE_KIND_ENUM && x != std::trunc(x)) return false;
  }
  // Stays infinite when no row is strict; the caller does not use the margin in that case.
  double smallest = HUGE_VAL;
  for (const CaseProgram::Row& row : p.rows) {
    double activity = 0.0, eps_coefficient = 0.0, scale = std::fmax(1.0, std::fabs(row.rhs));
    for (std::size_t k = row.first; k < row.first + row.count; ++k) {
      auto [i, c] = p.terms[k];
      if (i == eps) {
        eps_coefficient = c;
        continue;
      }
      activity += c * values[i];
      scale = std::fmax(scale, std::fabs(c * values[i]));
    }
    // The tolerance grows with the largest term of the row: with a right side of 1000 and smaller
    // terms it is 1e-9 * 1000 = 1e-6.
    double tol = 1e-9 * scale;
    if (eps_coefficient != 0.0) {
      // a < b reads as a - b + eps <= 0, a > b as a - b - eps >= 0.
      double m = row.type == korvex::KORVEX_LE ? row.rhs - activity : activity - row.rhs;
      // For `x < 5` and x = 3 the margin is 5 - 3 = 2. One within the tolerance is refused, since
      // rounding alone could have produced it, and the negated form also refuses a NaN.
      if (!(m > tol)) return false;
      smallest = std::fmin(smallest, m / std::fabs(eps_coefficient));
    } else if (row.type == korvex::KORVEX_LE ? activity > row.rhs + tol
               : row.type == korvex::KORVEX_GE ? activity < row.rhs - tol
                                                : std::fabs(activity - row.rhs) > tol) {
      return false;
    }
  }
  *margin = smallest;
  return true;
}

void take_values(const CaseProgram& p, linsolve_vartab* table, const std::vector<double>& values) {
  for (int i : p.used) {
    table->entries[i]->value = values[i];
    table->entries[i]->state = LINSOLVE_STATE_FIXED;
  }
}

// Decides a case by its linear program. A program is not solved when its answer is known: when
// it equals the latest one (same columns and rows), or when the latest solution, with the
// initial values of the columns it did not have, already satisfies it (with a positive margin
// for every strict relation).
int solve_case_program(const SmiExpr* the_case, linsolve_vartab* table, LastProgram& last) {
  int count = linsolve_vartab_count(table);
  // The code counts on the two internal entries standing last, eps ahead of the other. This index
  // starts at 0; `decide_case` reaches the same entry as number `count - 1`, counted from 1.
  int eps = count - 2;
  CaseProgram p;
  for (int i = 0; i < count; ++i) {
    if (table->entries[i]->state == LINSOLVE_STATE_USED) p.used.push_back(i);
  }
  if (table->entries[eps]->state != LINSOLVE_STATE_USED) return LINSOLVE_GAVE_UP;
  if (!read_rows(the_case, table, p)) return LINSOLVE_GAVE_UP;

  if (last.valid && p.same_as(last.program)) {
    if (last.code == LINSOLVE_SAT) take_values(p, table, last.values);
    return last.code;
  }
  if (last.valid && last.code == LINSOLVE_SAT) {
    std::vector<double> values(count);
    // The entries still hold their starting values here, apart from those that propagation has
    // set. The latest solution is laid over them, so a column that it lacked is tried with its
    // starting value.
    for (int i = 0; i < count; ++i) values[i] = table->entries[i]->value;
    for (int i : last.program.used) values[i] = last.values[i];
    double margin;
    if (satisfies(p, table, values, eps, &margin)) {
      // eps takes the smallest margin, cut off at its upper bound, as a solve would have to
      // respect it. Without strict rows the margin is infinite, so 0 is used.
      values[eps] = p.strict ? std::fmin(margin, table->entries[eps]->upper) : 0.0;
      take_values(p, table, values);
      last.program = std::move(p);
      last.values = std::move(values);
      return LINSOLVE_SAT;
    }
  }

  int n = static_cast<int>(p.used.size());
  // Columns are numbered from 1, so entry and column numbers differ and `row` needs `n + 1`
  // places.
  std::vector<int> column_of(count, 0);  // entry -> column, 0 when not used
  for (int j = 0; j < n; ++j) column_of[p.used[j]] = j + 1;
  korvex::lprec* lp = korvex::make_lp(0, n);
  if (lp == nullptr) return LINSOLVE_GAVE_UP;
  for (int i : p.used) {
    const linsolve_var& v = *table->entries[i];
    if (v.kind <= LINSOLVE_KIND_ENUM) korvex::set_int(lp, column_of[i], true);
    korvex::set_lowbo(lp, column_of[i], v.lower);
    korvex::set_upbo(lp, column_of[i], v.upper);
  }
  std::vector<double> row;
  try {
    row.assign(static_cast<std::size_t>(n) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    fatal("allocation failure in real_vector()");
  }
  for (const CaseProgram::Row& r : p.rows) {
    // Only the non-zero terms are written, so the coefficients of the previous row have to be
    // cleared first.
    std::fill(row.begin(), row.end(), 0.0);
    for (std::size_t k = r.first; k < r.first + r.count; ++k) row[column_of[p.terms[k].first]] = p.terms[k].second;
    korvex::add_constraint(lp, row.data(), r.type, r.rhs);
  }
  std::fill(row.begin(), row.end(), 0.0);
  // Maximising eps turns strict relations into a question of sign. For a real x, `x > 2 AND x < 5`
  // reads as `x - eps >= 2` and `x + eps <= 5`, where eps can reach 1.5 at x = 3.5 if its upper
  // bound allows; `x > 2 AND x < 2` gets no further than 0 and has no solution.
  row[column_of[eps]] = 1.0;
  korvex::set_obj_fn(lp, row.data());
  korvex::set_maxim(lp);
  if (!p.strict) korvex::add_constraint(lp, row.data(), korvex::KORVEX_GE, 0.0);
  korvex::set_break_at_value(lp, 0.0);
  korvex::put_abortfunc(lp, abort_running_solve, nullptr);

  int code;
  int result = korvex::solve(lp);
  std::vector<double> values;
  if (result == korvex::KORVEX_OPTIMAL) {
    std::vector<double> columns(n);
    korvex::get_variables(lp, columns.data());
    values.assign(count, 0.0);
    for (int j = 0; j < n; ++j) values[p.used[j]] = columns[j];
    // The entries are filled before the margin is judged. If the case then turns out
    // contradictory, `reset_entries` takes the values back before the next case.
    take_values(p, table, values);
    code = LINSOLVE_SAT;
    // The strict relations need a positive margin; the solver's tolerances can hand out a
    // margin a little below 0 as well as 0.
    if (p.strict && !(static_cast<float>(korvex::get_objective(lp)) > 0.0f)) code = LINSOLVE_UNSAT;
  } else if (result == korvex::KORVEX_INFEASIBLE) {
    // An infeasible result does not count as a proof when this flag is up. The flag is global and
    // has to be cleared here, or the next infeasible program would be given up as well.
    if (korvex::recursionerroroccured != 0) {
      korvex::recursionerroroccured = 0;
      code = LINSOLVE_GAVE_UP;
    } else {
      code = LINSOLVE_UNSAT;
    }
  } else {
    // No usable answer (numerical failure, abort, ...): never a solution.
    code = LINSOLVE_GAVE_UP;
  }
  korvex::delete_lp(lp);
  last.valid = code != LINSOLVE_GAVE_UP;
  last.program = std::move(p);
  last.code = code;
  last.values = std::move(values);
  return code;
}

int decide_case(SmiExpr** the_case, linsolve_vartab* table, LastProgram& last) {
  // A null case selects nothing and is true, so it needs neither used entries nor a linear
  // program.
  if (*the_case == nullptr || is_true(*the_case)) return LINSOLVE_SAT;
  // Marking has to come before propagation, which turns the entries it solves from used to fixed;
  // the ones still used afterwards become the columns of the linear program.
  mark_used(*the_case, table);
  linsolve_vartab_entry(table, linsolve_vartab_count(table) - 1)->state = LINSOLVE_STATE_USED;
  int code = propagate(the_case, table);
  if (code == LINSOLVE_SAT && !is_true(*the_case)) code = solve_case_program(*the_case, table, last);
  return code;
}

void reset_entries(linsolve_vartab* table) {
  for (auto& p : table->entries) {
    linsolve_var& v = *p;
    if (v.state == LINSOLVE_STATE_USED) {
      v.state = LINSOLVE_STATE_UNUSED;
    } else if (v.state == LINSOLVE_STATE_FIXED) {
      v.state = LINSOLVE_STATE_UNUSED;
      // The starting value has to lie within the bounds: 0 where the range contains it, otherwise
      // the lower bound, such as 3 for a range from 3 to 10.
      v.value = (v.lower <= 0.0 && 0.0 <= v.upper) ? 0.0 : v.lower;
    }
  }
}

int enumerate_cases(const SmiExpr* formula, linsolve_vartab* table) {
  int points = decision_points(formula);
  std::vector<signed char> decisions;
  try {
    decisions.assign(static_cast<std::size_t>(points) + 1, 0);
  } catch (const std::bad_alloc&) {
    fatal("allocation failure in solve_formula()");
  }
  // Just the time-out flag is cleared on entry. A terminate request made earlier stays in force
  // and stops the enumeration after its first case.
  g_timed_out.store(0, std::memory_order_relaxed);
  linsolve_solver_state_set(1);
  int code = LINSOLVE_UNSAT;
  LastProgram last;
  // Each turn decides the formula with the choices made so far and then opens, flips or drops a
  // choice. For `(a OR b) AND (c OR d)` the selected parts are nothing, `a`, `a AND c`; if that
  // fails, `a AND d`; if that fails too, `b`, `b AND c` and `b AND d`. When `a` alone is
  // contradictory, the next case is `b`, and neither pair with `a` is tried.
  for (;;) {
    reset_entries(table);
    int d = 0;
    bool undecided = false;
    SmiExpr* the_case = select_case(formula, d, decisions, undecided);
    code = decide_case(&the_case, table, last);
    smi_expr_free(the_case);
    // A case without an answer might have had a solution, so going on could no longer prove that
    // the formula has none.
    if (code == LINSOLVE_GAVE_UP) break;
    if (int stop = stop_requested(); stop != 0) {
      code = stop;
      break;
    }
    if (code == LINSOLVE_UNSAT) {
      // Step back to the latest point that took its left operand and take the right one.
      bool exhausted = false;
      for (;;) {
        if (d == 0) {
          exhausted = true;
          break;
        }
        // Points that are still open or already on their right operand are set back to open and
        // stepped over. Reaching 0 means that no left choice remains to be flipped, so the last
        // result, unsatisfiable, holds for the whole formula.
        if (decisions[d] == 1) break;
        decisions[d] = 0;
        --d;
      }
      if (exhausted) break;
      decisions[d] = 2;
      continue;
    }
    // With no open point the case is complete, and its solution satisfies the formula. Otherwise
    // the first open point takes its left operand next.
    if (!undecided) break;
    while (d > 1 && decisions[d - 1] == 0) --d;
    decisions[d] = 1;
  }
  // Also covers the exit after a given-up case, which is how an aborted linear program ends, and a
  // stop that arrives during the last case. The stop code then replaces whatever was found.
  if (int stop = stop_requested(); stop != 0) code = stop;
  g_terminate.store(0, std::memory_order_relaxed);
  g_timed_out.store(0, std::memory_order_relaxed);
  linsolve_solver_state_set(0);
  return code;
}

/* ---- The final check: the found values substituted into the formula ---- */

int replace_fixed(SmiExpr** place, const std::unordered_map<std::string, const linsolve_var*>& fixed) {
  SmiExpr* e = *place;
  if (e == nullptr) return 0;
  int n = replace_fixed(&e->left, fixed) + replace_fixed(&e->middle, fixed) + replace_fixed(&e->right, fixed);
  if (n != 0 || !is_identifier(e)) return n;
  // Fixed variables are looked up by their printed text, which must equal the name of the entry.
  // The string belongs to this function and is released with `std::free`.
  char* text = smi_expr_to_string(e);
  auto it = fixed.find(text != nullptr ? text : "");
  std::free(text);
  if (it == fixed.end()) return 0;
  *place = value_node(*it->second);
  smi_expr_free(e);
  return 1;
}

SmiExpr* expanded_copy(const SmiExpr* formula, symlib_symtab* symtab) {
  SmiExpr* copy = smi_expr_copy(formula);
  SmiExpr* expanded = smi_expr_expand_conditions(copy, symtab);
  // A null result means that the copy itself stays in use; otherwise the expanded tree takes its
  // place and the copy is freed.
  if (expanded != nullptr) {
    smi_expr_free(copy);
    copy = expanded;
  }
  return copy;
}

void solve_formula_with(int* code, const SmiExpr* formula, symlib_symtab* symtab, int* count, linsolve_vartab** table,
                        list_t extra_identifiers) {
  *count = 0;
  *table = nullptr;
  if (formula == nullptr) {
    runtime_error("Input is a NULL-pointer");
    *code = LINSOLVE_GAVE_UP;
    return;
  }
  // All rewriting happens on this copy; the caller's formula is needed unchanged for the final
  // check.
  SmiExpr* work = expanded_copy(formula, symtab);
  smi_expr_var_deconst(&work);
  if (linsolve_unsupported_check(work)) {
    smi_expr_free(work);
    *code = LINSOLVE_GAVE_UP;
    return;
  }
  smi_expr_simplify_bool_ite_off();
  linsolve_preprocess_1st_phase(&work);

  linsolve_vartab* tab = linsolve_vartab_new();
  linsolve_vartab_insert(tab, internal_entry(kEpsName, LINSOLVE_KIND_REAL, 0.0, kAuxUpper));
  linsolve_vartab_insert(tab, internal_entry(kOneName, LINSOLVE_KIND_REAL, 0.0, 0.0));
  if (extra_identifiers != nullptr) {
    for (list_iterator_t it = list_first(extra_identifiers); it != nullptr; it = it_next_FI(it)) {
      // Collecting takes the address of the tree pointer, so it is given a copy and the caller's
      // list elements stay as they are. These identifiers get an entry even if the formula does
      // not mention them.
      SmiExpr* id = smi_expr_copy(static_cast<const SmiExpr*>(it_value_NC(it)));
      linsolve_vars_collect(&id, tab, 0);
      smi_expr_free(id);
    }
  }
  linsolve_vars_collect(&work, tab, 0);
  linsolve_vars_collect(&work, tab, 1);
  aux_bounds_apply(tab);
  linsolve_preprocess(&work, tab);

  if (is_true(work)) {
    *code = LINSOLVE_SAT;
  } else if (is_false(work)) {
    *code = LINSOLVE_UNSAT;
  } else {
    *code = enumerate_cases(work, tab);
  }
  smi_expr_free(work);

  // The formula as given, with the found values: also enters its variables that the rewriting
  // removed, so that every variable of the formula has an entry.
  SmiExpr* check = expanded_copy(formula, symtab);
  linsolve_vars_collect(&check, tab, 0);
  if (*code == LINSOLVE_SAT && g_subst.load(std::memory_order_relaxed) != 0) {
    std::unordered_map<std::string, const linsolve_var*> fixed;
    for (auto& p : tab->entries) {
      // The internal entries stand at the end, so the first one ends the walk.
      if (p->internal) break;
      // A variable that the chosen case did not need stays in the check as a name, so the formula
      // has to become true without a value for it.
      if (p->state == LINSOLVE_STATE_FIXED) fixed.emplace(p->name, p.get());
    }
    replace_fixed(&check, fixed);
    smi_expr_ite_lift_bool(&check);
    check = smi_expr_simplify(check);
    if (!is_true(check)) {
      // The solution is not thrown away: the changed code marks it as unconfirmed, and
      // `solve_to_list` still returns its assignments.
      runtime_error("Consistency check failed");
      *code = LINSOLVE_SAT_UNCHECKED;
    }
  }
  smi_expr_free(check);
  *count = linsolve_vartab_count(tab);
  *table = tab;
}

list_t try_random_solver(const SmiExpr* formula) {
  linsolve_random_tries.fetch_add(1, std::memory_order_relaxed);
  list_t l = random_solve_formula(formula);
  if (l != nullptr) linsolve_random_successes.fetch_add(1, std::memory_order_relaxed);
  return l;
}

list_t solve_to_list(int* code, const SmiExpr* formula, symlib_symtab* symtab, bool random, int fixed_only,
                     list_t extra_identifiers) {
  // The random solver can find a solution but its null proves nothing, so the full procedure
  // follows.
  if (random && g_random_first.load(std::memory_order_relaxed) != 0) {
    if (list_t l = try_random_solver(formula); l != nullptr) {
      *code = LINSOLVE_SAT;
      return l;
    }
  }
  int count;
  linsolve_vartab* table;
  solve_formula_with(code, formula, symtab, &count, &table, extra_identifiers);
  list_t result = nullptr;
  // The list is built before the table is freed; its targets are copies of the identifiers, so it
  // can outlive the table.
  if (*code == LINSOLVE_SAT || *code == LINSOLVE_SAT_UNCHECKED) result = linsolve_solution_list(count, table, fixed_only);
  linsolve_vartab_free(table);
  // The retry is for a solve that gave up; neither a time-out nor a proof of unsatisfiability
  // leads to it.
  if (random && *code == LINSOLVE_GAVE_UP && g_random_retry.load(std::memory_order_relaxed) != 0) {
    if (list_t l = try_random_solver(formula); l != nullptr) {
      list_free(result);
      *code = LINSOLVE_SAT;
      return l;
    }
    list_free(result);
    return nullptr;
  }
  return result;
}

}  // namespace

/* ---- Solving ---- */

void solve_formula(int* code, const SmiExpr* formula, symlib_symtab* symtab, int* count, linsolve_vartab** table) {
  solve_formula_with(code, formula, symtab, count, table, nullptr);
}

list_t linsolve_solve(int* code, const SmiExpr* formula, symlib_symtab* symtab) {
  // May use the random solver, and otherwise lists just the variables that the solution has fixed.
  return solve_to_list(code, formula, symtab, true, 1, nullptr);
}

list_t linsolve_solve_all(int* code, const SmiExpr* formula, symlib_symtab* symtab) {
  // Goes without the random solver and lists every variable of the table, also those that the
  // solution left open, with the value their entry holds.
  return solve_to_list(code, formula, symtab, false, 0, nullptr);
}

list_t linsolve_solve_with_vars(int* code, const SmiExpr* formula, symlib_symtab* symtab, list_t identifiers) {
  return solve_to_list(code, formula, symtab, false, 0, identifiers);
}

list_t linsolve_solution_list(int count, const linsolve_vartab* table, int fixed_only) {
  if (table == nullptr) return nullptr;
  list_t l = linsolve_expr_list_new(0);
  // Bounded by the table size as well as by `count`, so a count that is too large does not read
  // past the last entry.
  for (int n = 1; n <= count && n <= linsolve_vartab_count(table); ++n) {
    const linsolve_var& v = *linsolve_vartab_entry(table, n);
    if (v.internal) break;
    if (fixed_only == 1 && v.state != LINSOLVE_STATE_FIXED) continue;
    SmiExpr* target = smi_expr_copy(v.identifier);
    list_append_FA(l, smi_expr_new_binary(SMI_EXPR_ASSIGNMENT, target, value_node(v)));
  }
  return l;
}

int linsolve_implies(const SmiExpr* a, const SmiExpr* b, symlib_symtab* symtab) {
  if (a == nullptr || b == nullptr) return -1;
  if (is_false(a) || is_true(b)) return 1;
  if (is_true(a) && is_false(b)) return 0;
  // a implies b exactly when a and the negation of b cannot hold together. For `x > 3` and `x > 2`
  // the query asks for x > 3 with x <= 2, which has no solution, so the answer is 1.
  SmiExpr* query = new_binary(SMI_EXPR_AND, smi_expr_copy(a), new_unary(SMI_EXPR_NOT, smi_expr_copy(b)));
  int code;
  list_t l = solve_to_list(&code, query, symtab, true, 1, nullptr);
  list_free(l);
  smi_expr_free(query);
  if (code == LINSOLVE_UNSAT) return 1;
  if (code == LINSOLVE_SAT) return 0;
  // Everything short of a firm answer ends here, including a time-out and a solution that failed
  // the final check.
  return -1;
}

void linsolve_set_subst_off(void) { g_subst.store(0, std::memory_order_relaxed); }
void linsolve_set_subst_on(void) { g_subst.store(1, std::memory_order_relaxed); }

int linsolve_time_limit_set(int seconds) {
  if (seconds < 0) {
    runtime_error("time_limit must be a non-negative integer.");
    return 1;
  }
  // The limit is just stored for `linsolve_time_limit_get`; a time-out reaches the solver through
  // `linsolve_alarm`.
  g_time_limit = seconds;
  return 0;
}

int linsolve_time_limit_get(void) { return g_time_limit; }

void linsolve_alarm(int signal_number) {
  // As a signal handler this does no more than set an atomic flag for the solver to poll. It then
  // installs itself again, because some systems reset a handler to the default once the signal is
  // delivered.
  g_timed_out.store(1, std::memory_order_relaxed);
  std::signal(signal_number, linsolve_alarm);
}

void linsolve_solver_state_set(int n) {
  // Negative values change nothing.
  if (n >= 1) {
    g_solver_calls.fetch_add(1, std::memory_order_relaxed);
    g_in_solver.store(1, std::memory_order_relaxed);
  } else if (n == 0) {
    g_in_solver.store(0, std::memory_order_relaxed);
  }
}

int linsolve_lininsolver_get(void) { return g_in_solver.load(std::memory_order_relaxed); }
int linsolve_numalarmcalled_get(void) { return g_solver_calls.load(std::memory_order_relaxed); }

int linsolve_terminate_set(void) {
  // The request stays set until a case enumeration ends and clears it.
  g_terminate.store(1, std::memory_order_relaxed);
  return 1;
}

int linsolve_rand_solve_set(void) {
  g_random_first.store(1, std::memory_order_relaxed);
  g_random_retry.store(1, std::memory_order_relaxed);
  return 1;
}

void linsolve_random_first_set(int on) { g_random_first.store(on != 0, std::memory_order_relaxed); }
void linsolve_random_retry_set(int on) { g_random_retry.store(on != 0, std::memory_order_relaxed); }
int linsolve_random_first_get(void) { return g_random_first.load(std::memory_order_relaxed); }
int linsolve_random_retry_get(void) { return g_random_retry.load(std::memory_order_relaxed); }
