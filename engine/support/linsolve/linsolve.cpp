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
#include "sarnol_options.h"
#include "smi_expr_simplify.h"
#include "smitools.h"
#include "symlib.h"

using namespace linsolve_detail;


namespace {

std::atomic<int> g_subst{1};
std::atomic<int> g_solver_calls{0};
std::atomic<int> g_in_solver{0};
std::atomic<int> g_terminate{0};
std::atomic<int> g_timed_out{0};
int g_time_limit = 0;

// A stop asked for from outside: the terminate request (-1) or the time-out signal (-2); 0 none.
int stop_requested() {
  if (g_terminate.load(std::memory_order_relaxed) != 0) return LINSOLVE_GAVE_UP;
  if (g_timed_out.load(std::memory_order_relaxed) != 0) return LINSOLVE_TIMED_OUT;
  return 0;
}

int abort_running_solve(void*) { return stop_requested() != 0 ? 1 : 0; }

/* ---- Decision points and cases ---- */

// The deepest chain of ORs through parentheses and junctions. The walks over the junctions of a
// formula keep explicit stacks: a path condition is a chain of as many conjunctions as it has
// conditions.
int decision_points(const SmiExpr* root) {
  struct Frame {
    const SmiExpr* e;
    int next;  // operands gone down to
  };
  std::vector<Frame> stack{{root, 0}};
  std::vector<int> values;  // of the operands done, the last on top
  while (!stack.empty()) {
    Frame& f = stack.back();
    const SmiExpr* e = f.e;
    const int t = e == nullptr ? -1 : smi_expr_type_get(e);
    const int operands = t == SMI_EXPR_PARENTHESES ? 1 : t == SMI_EXPR_AND || t == SMI_EXPR_OR ? 2 : 0;
    if (f.next < operands) {
      const SmiExpr* c = f.next++ == 0 ? smi_expr_left_get(e) : smi_expr_right_get(e);
      stack.push_back({c, 0});
      continue;
    }
    stack.pop_back();
    int v = 0;
    if (operands == 1) {
      v = values.back();
      values.pop_back();
    } else if (operands == 2) {
      const int r = values.back();
      values.pop_back();
      const int l = values.back();
      values.pop_back();
      v = t == SMI_EXPR_AND ? l + r : 1 + std::max(l, r);
    }
    values.push_back(v);
  }
  return values.back();
}

/* ---- Equality propagation ---- */

struct Definition {
  int entry = 0;
  double value = 0.0;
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

bool value_allowed(const linsolve_var& v, double value) {
  switch (v.kind) {
    case LINSOLVE_KIND_REAL:
      return true;
    case LINSOLVE_KIND_UNBOUNDED_INTEGER:
      return value == std::trunc(value);
    default:
      return value == std::trunc(value) && v.lower <= value && value <= v.upper;
  }
}

// Replaces every identifier for which replacement(identifier) gives a node (children first; a node
// whose children were replaced is not itself tested). Returns the number of replacements.
template <typename Replacement>
int replace_identifiers(SmiExpr** root, Replacement replacement) {
  struct Frame {
    SmiExpr** place;
    int next;      // the child to go down to next: 0 left, 1 middle, 2 right, 3 none
    int replaced;  // below this node
  };
  std::vector<Frame> stack;
  if (*root != nullptr) stack.push_back({root, 0, 0});
  int total = 0;
  while (!stack.empty()) {
    Frame& f = stack.back();
    SmiExpr* e = *f.place;
    if (f.next < 3) {
      const int k = f.next++;
      SmiExpr** c = k == 0 ? &e->left : k == 1 ? &e->middle : &e->right;
      if (*c != nullptr) stack.push_back({c, 0, 0});
      continue;
    }
    int n = f.replaced;
    SmiExpr** place = f.place;
    stack.pop_back();
    if (n == 0 && is_identifier(e)) {
      if (SmiExpr* r = replacement(e)) {
        *place = r;
        smi_expr_free(e);
        n = 1;
      }
    }
    if (stack.empty()) {
      total = n;
    } else {
      stack.back().replaced += n;
    }
  }
  return total;
}

// Replaces every identifier whose entry has a value node by a copy of it.
int substitute(SmiExpr** place, const linsolve_vartab* table, const std::vector<SmiExpr*>& values) {
  return replace_identifiers(place, [&](const SmiExpr* e) -> SmiExpr* {
    const SmiExpr* value = values[linsolve_vartab_find(table, e)];
    return value != nullptr ? smi_expr_copy(value) : nullptr;
  });
}

/* ---- The linear program of a case ---- */

// The rows of a case's linear program over the table's entries (0-based indices), as read from
// its relations.
struct CaseProgram {
  struct Row {
    int type;
    double rhs;
    bool strict;
    std::size_t first, count;  // terms
  };
  std::vector<int> used;  // entries of the columns, in table order
  std::vector<double> lower, upper;  // bounds of the columns, by position in `used`
  std::vector<Row> rows;
  std::vector<std::pair<int, double>> terms;  // (entry, coefficient), "_linsolve_eps" included
  bool strict = false;
  bool fractional_strict = false;  // a strict row with a real column or a fractional number

  bool same_as(const CaseProgram& o) const {
    if (used != o.used || lower != o.lower || upper != o.upper || terms != o.terms || rows.size() != o.rows.size()) {
      return false;
    }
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

// Below this size integers and their sums are exact in double precision.
constexpr double kExactInteger = 9007199254740992.0 / 16;

bool read_row(const SmiExpr* e, linsolve_vartab* table, CaseProgram& p);

// The rows of a conjunction, left to right; false at the first relation that is none. An explicit
// stack: a path condition is a chain of as many conjunctions as it has conditions.
bool read_rows(const SmiExpr* e, linsolve_vartab* table, CaseProgram& p) {
  std::vector<const SmiExpr*> stack{e};
  while (!stack.empty()) {
    const SmiExpr* n = stack.back();
    stack.pop_back();
    int t = smi_expr_type_get(n);
    if (t == SMI_EXPR_PARENTHESES) {
      stack.push_back(smi_expr_left_get(n));
    } else if (t == SMI_EXPR_AND) {
      stack.push_back(smi_expr_right_get(n));
      stack.push_back(smi_expr_left_get(n));
    } else if (!read_row(n, table, p)) {
      return false;
    }
  }
  return true;
}

bool read_row(const SmiExpr* e, linsolve_vartab* table, CaseProgram& p) {
  int t = smi_expr_type_get(e);
  if (t == SMI_EXPR_INTEGER && is_true(e)) return true;
  double rhs;
  int is_strict;
  int type = linsolve_relation_read(e, table, 0, &rhs, &is_strict);
  if (type == LINSOLVE_ROW_NONE) return false;
  std::size_t first = p.terms.size();
  int eps = linsolve_vartab_count(table) - 2;
  bool integral = rhs == std::trunc(rhs) && std::fabs(rhs) < kExactInteger;
  for (int i : p.used) {
    const linsolve_var& v = *table->entries[i];
    double c = v.coefficient;
    if (c == 0.0) continue;
    if (i != eps && (v.kind > LINSOLVE_KIND_ENUM || c != std::trunc(c) || std::fabs(c) >= kExactInteger)) integral = false;
    p.terms.emplace_back(i, c);
  }
  int kind = type == LINSOLVE_ROW_EQ ? korvex::KORVEX_EQ : type == LINSOLVE_ROW_LE ? korvex::KORVEX_LE : korvex::KORVEX_GE;
  if (is_strict && !integral) p.fractional_strict = true;
  p.rows.push_back({kind, rhs, is_strict != 0, first, p.terms.size() - first});
  if (is_strict) p.strict = true;
  return true;
}

// When every strict row is a relation between integers with integral numbers, each holds with a
// margin of at least 1: a < b is a <= b - 1. The rows then need no margin column, and the program
// is smaller (lp_solve's presolve can take a row of one column as a bound). A mix of such rows
// and strict rows over real columns keeps the margin column in all of them: a margin below the
// solver's tolerances would then pass for a positive one.
void integral_strict_rows(CaseProgram& p, int eps) {
  std::vector<std::pair<int, double>> terms;
  terms.reserve(p.terms.size());
  for (CaseProgram::Row& row : p.rows) {
    std::size_t first = terms.size();
    for (std::size_t k = row.first; k < row.first + row.count; ++k) {
      if (!row.strict || p.terms[k].first != eps) terms.push_back(p.terms[k]);
    }
    if (row.strict) {
      row.rhs += row.type == korvex::KORVEX_LE ? -1.0 : 1.0;
      row.strict = false;
    }
    row.first = first;
    row.count = terms.size() - first;
  }
  p.terms = std::move(terms);
  p.strict = false;
}

// The columns' bounds, narrowed by the rows of one integer column with integral numbers
// (k * x <= c and the like), which leave the program: lp_solve then has fewer rows to carry.
// False when the narrowed bounds of a column are empty.
bool bounds_from_rows(CaseProgram& p, const linsolve_vartab* table, int eps) {
  std::size_t n = p.used.size();
  p.lower.resize(n);
  p.upper.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    const linsolve_var& v = *table->entries[p.used[j]];
    p.lower[j] = v.lower;
    p.upper[j] = v.upper;
  }
  auto integer_column = [&](int i) {
    return i != eps && table->entries[i]->kind <= LINSOLVE_KIND_ENUM;
  };
  auto integral = [](double x) { return x == std::trunc(x) && std::fabs(x) < kExactInteger; };
  std::vector<std::pair<int, double>> terms;
  terms.reserve(p.terms.size());
  std::size_t kept = 0;
  bool empty = false;
  for (std::size_t r = 0; r < p.rows.size(); ++r) {
    CaseProgram::Row row = p.rows[r];
    if (row.count == 1 && !row.strict && integer_column(p.terms[row.first].first) &&
        integral(p.terms[row.first].second) && integral(row.rhs)) {
      auto [i, c] = p.terms[row.first];
      std::size_t j = static_cast<std::size_t>(std::lower_bound(p.used.begin(), p.used.end(), i) - p.used.begin());
      double q = row.rhs / c;
      // c * x <= k is x <= k / c for a positive c, x >= k / c for a negative one.
      bool upper = row.type == korvex::KORVEX_EQ || ((row.type == korvex::KORVEX_LE) == (c > 0.0));
      bool lower = row.type == korvex::KORVEX_EQ || !upper;
      if (upper) p.upper[j] = std::fmin(p.upper[j], std::floor(q));
      if (lower) p.lower[j] = std::fmax(p.lower[j], std::ceil(q));
      if (p.lower[j] > p.upper[j]) empty = true;
      continue;
    }
    std::size_t first = terms.size();
    terms.insert(terms.end(), p.terms.begin() + static_cast<std::ptrdiff_t>(row.first),
                 p.terms.begin() + static_cast<std::ptrdiff_t>(row.first + row.count));
    row.first = first;
    p.rows[kept++] = row;
  }
  p.rows.resize(kept);
  p.terms = std::move(terms);
  return !empty;
}

// Whether the values (by entry) satisfy the program's bounds, integrality and rows, the strict
// ones with a positive margin; *margin receives the smallest margin of the strict rows.
bool satisfies(const CaseProgram& p, const linsolve_vartab* table, const std::vector<double>& values, int eps,
               double* margin) {
  for (std::size_t j = 0; j < p.used.size(); ++j) {
    int i = p.used[j];
    if (i == eps) continue;
    const linsolve_var& v = *table->entries[i];
    double x = values[i];
    if (x < p.lower[j] || x > p.upper[j]) return false;
    if (v.kind <= LINSOLVE_KIND_ENUM && x != std::trunc(x)) return false;
  }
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
    double tol = 1e-9 * scale;
    if (eps_coefficient != 0.0) {
      // a < b reads as a - b + eps <= 0, a > b as a - b - eps >= 0.
      double m = row.type == korvex::KORVEX_LE ? row.rhs - activity : activity - row.rhs;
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
int solve_case_program(const std::vector<const SmiExpr*>& relations, linsolve_vartab* table, LastProgram& last) {
  int count = linsolve_vartab_count(table);
  int eps = count - 2;
  CaseProgram p;
  for (int i = 0; i < count; ++i) {
    if (table->entries[i]->state == LINSOLVE_STATE_USED) p.used.push_back(i);
  }
  if (table->entries[eps]->state != LINSOLVE_STATE_USED) return LINSOLVE_GAVE_UP;
  for (const SmiExpr* r : relations) {
    if (!read_rows(r, table, p)) return LINSOLVE_GAVE_UP;
  }
  if (p.strict && !p.fractional_strict) integral_strict_rows(p, eps);
  if (!bounds_from_rows(p, table, eps)) {
    // Two rows of one column contradict each other or its bounds: no program needed.
    last.valid = true;
    last.program = std::move(p);
    last.code = LINSOLVE_UNSAT;
    last.values.clear();
    return LINSOLVE_UNSAT;
  }

  if (last.valid && p.same_as(last.program)) {
    if (last.code == LINSOLVE_SAT) take_values(p, table, last.values);
    return last.code;
  }
  if (last.valid && last.code == LINSOLVE_SAT) {
    std::vector<double> values(count);
    for (int i = 0; i < count; ++i) values[i] = table->entries[i]->value;
    for (int i : last.program.used) values[i] = last.values[i];
    double margin;
    if (satisfies(p, table, values, eps, &margin)) {
      values[eps] = p.strict ? std::fmin(margin, table->entries[eps]->upper) : 0.0;
      take_values(p, table, values);
      last.program = std::move(p);
      last.values = std::move(values);
      return LINSOLVE_SAT;
    }
  }

  int n = static_cast<int>(p.used.size());
  std::vector<int> column_of(count, 0);  // entry -> column, 0 when not used
  for (int j = 0; j < n; ++j) column_of[p.used[j]] = j + 1;
  korvex::lprec* lp = korvex::make_lp(0, n);
  if (lp == nullptr) return LINSOLVE_GAVE_UP;
  for (int j = 0; j < n; ++j) {
    const linsolve_var& v = *table->entries[p.used[j]];
    if (v.kind <= LINSOLVE_KIND_ENUM) korvex::set_int(lp, j + 1, true);
    korvex::set_lowbo(lp, j + 1, p.lower[j]);
    korvex::set_upbo(lp, j + 1, p.upper[j]);
  }
  std::vector<double> row;
  try {
    row.assign(static_cast<std::size_t>(n) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    fatal("allocation failure in real_vector()");
  }
  for (const CaseProgram::Row& r : p.rows) {
    std::fill(row.begin(), row.end(), 0.0);
    for (std::size_t k = r.first; k < r.first + r.count; ++k) row[column_of[p.terms[k].first]] = p.terms[k].second;
    korvex::add_constraint(lp, row.data(), r.type, r.rhs);
  }
  std::fill(row.begin(), row.end(), 0.0);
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
    take_values(p, table, values);
    code = LINSOLVE_SAT;
    // The strict relations need a positive margin; the solver's tolerances can hand out a
    // margin a little below 0 as well as 0.
    if (p.strict && !(static_cast<float>(korvex::get_objective(lp)) > 0.0f)) code = LINSOLVE_UNSAT;
  } else if (result == korvex::KORVEX_INFEASIBLE) {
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

void reset_entries(linsolve_vartab* table) {
  for (auto& p : table->entries) {
    linsolve_var& v = *p;
    if (v.state == LINSOLVE_STATE_USED) {
      v.state = LINSOLVE_STATE_UNUSED;
    } else if (v.state == LINSOLVE_STATE_FIXED) {
      v.state = LINSOLVE_STATE_UNUSED;
      v.value = (v.lower <= 0.0 && 0.0 <= v.upper) ? 0.0 : v.lower;
    }
  }
}

/* ---- Case enumeration ---- */

// The cases are enumerated depth first over the decision points (the ORs met on the way, in
// formula order): a case is the common part of the formula and what each decision selects.
// The enumeration keeps the common part as it was propagated, and a new decision only adds the
// relations of the operand it takes; what a decision fixed or changed is undone when the
// enumeration steps back.
class Enumeration {
 public:
  Enumeration(const SmiExpr* formula, linsolve_vartab* table)
      : table_(table), count_(linsolve_vartab_count(table)), values_(count_ + 1, nullptr) {
    int position = 0;
    number_leaves(formula, position);
    std::sort(positions_.begin(), positions_.end());
  }
  ~Enumeration() {
    while (!levels_.empty()) pop();
    for (SmiExpr* v : values_) smi_expr_free(v);
  }
  Enumeration(const Enumeration&) = delete;
  Enumeration& operator=(const Enumeration&) = delete;

  // The first case: the formula with every point undecided.
  int start(const SmiExpr* formula) { return push(formula, 0); }
  bool undecided() const { return !pending_.empty(); }
  // The next point takes its left operand.
  int deeper() { return push(pending_.back(), 1); }
  // Steps back to the latest point that took its left operand and takes the right one; false
  // when there is none.
  bool step_back(int* code) {
    while (levels_.size() > 1 && levels_.back().side == 2) pop();
    if (levels_.size() <= 1) return false;
    const SmiExpr* point = levels_.back().point;
    pop();
    *code = push(point, 2);
    return true;
  }

  // Decides the current case: the propagation's answer, else its linear program.
  int decide(int propagated, LastProgram& last) {
    reset_entries(table_);
    if (slots_.empty()) return LINSOLVE_SAT;
    for (const Slot& s : slots_) {
      for (int n : leaf_entries(s.leaf)) table_->entries[n - 1]->state = LINSOLVE_STATE_USED;
    }
    table_->entries[count_ - 2]->state = LINSOLVE_STATE_USED;
    for (int n : fixes_) {
      table_->entries[n - 1]->value = value_of_[n];
      table_->entries[n - 1]->state = LINSOLVE_STATE_FIXED;
    }
    if (propagated != LINSOLVE_SAT) return propagated;
    std::vector<std::pair<int, const SmiExpr*>> live;
    for (const Slot& s : slots_) {
      if (s.live) live.emplace_back(s.position, s.tree());
    }
    if (live.empty()) return LINSOLVE_SAT;
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const SmiExpr*> relations;
    relations.reserve(live.size());
    for (const auto& l : live) relations.push_back(l.second);
    return solve_case_program(relations, table_, last);
  }

 private:
  struct Slot {
    const SmiExpr* leaf;  // in the working formula
    SmiExpr* own;         // the leaf with fixed values substituted, simplified; null: the leaf
    int position;         // of the leaf in the formula
    bool live;            // false once it holds (or defined a variable)
    const SmiExpr* tree() const { return own != nullptr ? own : leaf; }
  };
  struct Undo {
    std::size_t slot;
    SmiExpr* own;  // the slot's earlier tree (when `tree`)
    bool tree;
    bool live;
  };
  struct Level {
    const SmiExpr* point;  // the decided OR (the formula itself at level 0)
    int side;              // 1 left, 2 right, 0 the formula
    std::size_t slots, undo, fixes, pending;
  };

  void number_leaves(const SmiExpr* root, int& position) {
    std::vector<const SmiExpr*> todo{root};
    while (!todo.empty()) {
      const SmiExpr* e = todo.back();
      todo.pop_back();
      switch (smi_expr_type_get(e)) {
        case SMI_EXPR_PARENTHESES:
          todo.push_back(smi_expr_left_get(e));
          break;
        case SMI_EXPR_AND:
        case SMI_EXPR_OR:
          todo.push_back(smi_expr_right_get(e));
          todo.push_back(smi_expr_left_get(e));
          break;
        default:
          positions_.emplace_back(e, position++);
      }
    }
  }

  int position_of(const SmiExpr* leaf) const {
    auto it = std::lower_bound(positions_.begin(), positions_.end(), std::make_pair(leaf, 0));
    return it != positions_.end() && it->first == leaf ? it->second : 0;
  }

  // The entries of the identifiers of a leaf of the formula.
  const std::vector<int>& leaf_entries(const SmiExpr* leaf) {
    auto [it, fresh] = entries_.try_emplace(leaf);
    if (fresh) collect_entries(leaf, it->second);
    return it->second;
  }
  void collect_entries(const SmiExpr* e, std::vector<int>& out) {
    if (e == nullptr) return;
    if (is_identifier(e)) {
      if (int n = linsolve_vartab_find(table_, e); n != 0) out.push_back(n);
    }
    collect_entries(smi_expr_left_get(e), out);
    collect_entries(smi_expr_middle_get(e), out);
    collect_entries(smi_expr_right_get(e), out);
  }

  // Whether the tree holds an identifier of an entry fixed since the mark.
  bool holds_new(const SmiExpr* e, std::size_t mark) const {
    if (e == nullptr) return false;
    if (is_identifier(e)) {
      int n = linsolve_vartab_find(table_, e);
      if (n != 0 && values_[n] != nullptr && fixed_at_[n] >= mark) return true;
    }
    return holds_new(smi_expr_left_get(e), mark) || holds_new(smi_expr_middle_get(e), mark) ||
           holds_new(smi_expr_right_get(e), mark);
  }

  void select(const SmiExpr* root, std::vector<const SmiExpr*>& points, int& code) {
    std::vector<const SmiExpr*> todo{root};
    while (!todo.empty()) {
      const SmiExpr* e = todo.back();
      todo.pop_back();
      switch (smi_expr_type_get(e)) {
        case SMI_EXPR_PARENTHESES:
          todo.push_back(smi_expr_left_get(e));
          break;
        case SMI_EXPR_AND:
          todo.push_back(smi_expr_right_get(e));
          todo.push_back(smi_expr_left_get(e));
          break;
        case SMI_EXPR_OR:
          points.push_back(e);
          break;
        default:
          select_leaf(e, code);
      }
    }
  }

  void select_leaf(const SmiExpr* e, int& code) {
    Slot slot{e, nullptr, position_of(e), true};
    if (!fixes_.empty() && holds_new(e, 0)) {
      slot.own = smi_expr_copy(e);
      substitute(&slot.own, table_, values_);
      slot.own = smi_expr_simplify(slot.own);
    }
    slot.live = !is_true(slot.tree());
    if (is_false(slot.tree())) code = LINSOLVE_UNSAT;
    slots_.push_back(slot);
  }

  // Adds what the point's operand (the formula at level 0) selects and propagates.
  int push(const SmiExpr* point, int side) {
    levels_.push_back({point, side, slots_.size(), undo_.size(), fixes_.size(), pending_.size()});
    const SmiExpr* operand = point;
    if (side != 0) {
      pending_.pop_back();
      operand = side == 1 ? smi_expr_left_get(point) : smi_expr_right_get(point);
    }
    std::vector<const SmiExpr*> points;
    int code = LINSOLVE_SAT;
    select(operand, points, code);
    for (auto it = points.rbegin(); it != points.rend(); ++it) pending_.push_back(*it);
    if (code == LINSOLVE_SAT) code = propagate();
    return code;
  }

  void pop() {
    const Level& l = levels_.back();
    while (undo_.size() > l.undo) {
      Undo& u = undo_.back();
      Slot& s = slots_[u.slot];
      if (u.tree) {
        smi_expr_free(s.own);
        s.own = u.own;
      }
      s.live = u.live;
      undo_.pop_back();
    }
    while (slots_.size() > l.slots) {
      smi_expr_free(slots_.back().own);
      slots_.pop_back();
    }
    while (fixes_.size() > l.fixes) {
      values_[fixes_.back()] = smi_expr_free(values_[fixes_.back()]);
      fixes_.pop_back();
    }
    if (l.side != 0) {
      pending_.resize(l.pending - 1);
      pending_.push_back(l.point);
    } else {
      pending_.resize(l.pending);
    }
    levels_.pop_back();
  }

  // Fixes the variables that the case defines (x = c, -x = c, k * x = c) and substitutes them.
  // The defining equalities of one round are taken together: each value is checked against its
  // variable's bounds and integrality, and two different values of one variable contradict each
  // other.
  int propagate() {
    std::vector<Definition> defs;
    std::vector<std::size_t> defining;
    while (stop_requested() == 0) {
      defs.clear();
      defining.clear();
      for (std::size_t i = 0; i < slots_.size(); ++i) {
        Definition d;
        const SmiExpr* t = slots_[i].tree();
        if (slots_[i].live && smi_expr_type_get(t) == SMI_EXPR_EQU && defines(t, table_, &d)) {
          defs.push_back(d);
          defining.push_back(i);
        }
      }
      if (defs.empty()) break;
      std::size_t mark = fixes_.size();
      for (std::size_t k = 0; k < defs.size(); ++k) {
        const Definition& d = defs[k];
        const linsolve_var& v = *table_->entries[d.entry - 1];
        if (!value_allowed(v, d.value) || (values_[d.entry] != nullptr && value_of_[d.entry] != d.value)) {
          return LINSOLVE_UNSAT;
        }
        // The defining equality holds by construction of the value.
        undo_.push_back({defining[k], nullptr, false, true});
        slots_[defining[k]].live = false;
        if (values_[d.entry] == nullptr) {
          values_[d.entry] = number_node(d.value);
          value_of_[d.entry] = d.value;
          fixed_at_[d.entry] = fixes_.size();
          fixes_.push_back(d.entry);
        }
      }
      for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.live || !holds_new(s.tree(), mark)) continue;
        undo_.push_back({i, s.own, true, true});
        SmiExpr* t = smi_expr_copy(s.tree());
        substitute(&t, table_, values_);
        s.own = smi_expr_simplify(t);
        if (is_false(s.own)) return LINSOLVE_UNSAT;
        if (is_true(s.own)) s.live = false;
      }
    }
    return LINSOLVE_SAT;
  }

  linsolve_vartab* table_;
  int count_;
  std::vector<SmiExpr*> values_;  // by entry number: the value node of a fixed entry
  std::vector<double> value_of_ = std::vector<double>(values_.size(), 0.0);
  std::vector<std::size_t> fixed_at_ = std::vector<std::size_t>(values_.size(), 0);
  std::vector<int> fixes_;  // fixed entries in the order they were fixed
  std::vector<Slot> slots_;
  std::vector<Undo> undo_;
  std::vector<Level> levels_;
  std::vector<const SmiExpr*> pending_;  // the undecided points, the next one last
  std::vector<std::pair<const SmiExpr*, int>> positions_;  // leaves, sorted by node
  std::unordered_map<const SmiExpr*, std::vector<int>> entries_;
};

int enumerate_cases(const SmiExpr* formula, linsolve_vartab* table) {
  int points = decision_points(formula);
  std::vector<signed char> decisions;
  try {
    decisions.reserve(static_cast<std::size_t>(points) + 1);
  } catch (const std::bad_alloc&) {
    fatal("allocation failure in solve_formula()");
  }
  g_timed_out.store(0, std::memory_order_relaxed);
  linsolve_solver_state_set(1);
  LastProgram last;
  int code;
  {
    Enumeration cases(formula, table);
    int propagated = cases.start(formula);
    for (;;) {
      code = cases.decide(propagated, last);
      if (code == LINSOLVE_GAVE_UP) break;
      if (int stop = stop_requested(); stop != 0) {
        code = stop;
        break;
      }
      if (code == LINSOLVE_UNSAT) {
        if (!cases.step_back(&propagated)) break;
        continue;
      }
      if (!cases.undecided()) break;
      propagated = cases.deeper();
    }
  }
  if (int stop = stop_requested(); stop != 0) code = stop;
  g_terminate.store(0, std::memory_order_relaxed);
  g_timed_out.store(0, std::memory_order_relaxed);
  linsolve_solver_state_set(0);
  return code;
}

/* ---- The final check: the found values substituted into the formula ---- */

// The fixed entries by name, and those of plain identifiers also by their object and primed flag
// (found without printing the identifier).
struct FixedEntries {
  std::unordered_map<std::string, const linsolve_var*> by_name;
  std::unordered_map<const symlib_object*, const linsolve_var*> by_object[2];

  static bool plain(const SmiExpr* e) { return smi_expr_obj_get(e) != nullptr && smi_expr_left_get(e) == nullptr; }
  void add(const linsolve_var* v) {
    by_name.emplace(v->name, v);
    if (v->identifier != nullptr && plain(v->identifier)) by_object[v->primed != 0].emplace(smi_expr_obj_get(v->identifier), v);
  }
  const linsolve_var* find(const SmiExpr* e) const {
    if (plain(e)) {
      const auto& m = by_object[smi_expr_type_get(e) == SMI_EXPR_PRIMED_IDENTIFIER];
      auto it = m.find(smi_expr_obj_get(e));
      return it != m.end() ? it->second : nullptr;
    }
    char* text = smi_expr_to_string(e);
    auto it = by_name.find(text != nullptr ? text : "");
    std::free(text);
    return it != by_name.end() ? it->second : nullptr;
  }
};

int replace_fixed(SmiExpr** place, const FixedEntries& fixed) {
  return replace_identifiers(place, [&fixed](const SmiExpr* e) -> SmiExpr* {
    const linsolve_var* v = fixed.find(e);
    return v != nullptr ? value_node(*v) : nullptr;
  });
}

// A copy of the formula with its junction chains leaning left and its index and range
// conditions expanded (in the copy itself, so that a formula with nothing to expand is copied
// once).
SmiExpr* expanded_copy(const SmiExpr* formula, symlib_symtab* symtab) {
  SmiExpr* work = smi_expr_copy(formula);
  lean_junctions_left(&work);
  smi_expr_expand_conditions_in_place(&work, symtab);
  return work;
}

// `whole_table`: the caller reads the table also when the formula is not satisfiable (else the
// variables that the rewriting removed are entered only for a satisfiable one).
void solve_formula_with(int* code, const SmiExpr* formula, symlib_symtab* symtab, int* count, linsolve_vartab** table,
                        list_t extra_identifiers, bool whole_table) {
  *count = 0;
  *table = nullptr;
  if (formula == nullptr) {
    runtime_error("Input is a NULL-pointer");
    *code = LINSOLVE_GAVE_UP;
    return;
  }
  SmiExpr* work = expanded_copy(formula, symtab);
  smi_expr_var_deconst(&work);
  if (linsolve_unsupported_check(work)) {
    smi_expr_free(work);
    *code = LINSOLVE_GAVE_UP;
    return;
  }
  smi_expr_simplify_bool_ite_off();
  linsolve_preprocess_1st_phase(&work);
  if (first_phase_too_large()) {
    runtime_error("Formula too large once its if-then-else, abs, max and min are rewritten");
    smi_expr_free(work);
    *code = LINSOLVE_GAVE_UP;
    return;
  }

  linsolve_vartab* tab = linsolve_vartab_new();
  linsolve_vartab_insert(tab, internal_entry(kEpsName, LINSOLVE_KIND_REAL, 0.0, kAuxUpper));
  linsolve_vartab_insert(tab, internal_entry(kOneName, LINSOLVE_KIND_REAL, 0.0, 0.0));
  if (extra_identifiers != nullptr) {
    for (list_iterator_t it = list_first(extra_identifiers); it != nullptr; it = it_next_FI(it)) {
      SmiExpr* id = smi_expr_copy(static_cast<const SmiExpr*>(it_value_NC(it)));
      linsolve_vars_collect(&id, tab, 0);
      smi_expr_free(id);
    }
  }
  linsolve_vars_collect(&work, tab, 2);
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
  bool satisfiable = *code == LINSOLVE_SAT || *code == LINSOLVE_SAT_UNCHECKED;
  SmiExpr* check = whole_table || satisfiable ? expanded_copy(formula, symtab) : nullptr;
  if (check != nullptr) linsolve_vars_collect(&check, tab, 0);
  if (*code == LINSOLVE_SAT && g_subst.load(std::memory_order_relaxed) != 0) {
    FixedEntries fixed;
    for (auto& p : tab->entries) {
      if (p->internal) break;
      if (p->state == LINSOLVE_STATE_FIXED) fixed.add(p.get());
    }
    replace_fixed(&check, fixed);
    // Too many if-then-elses to lift: the values fold most of their conditions first.
    if (!ite_lifting_fits(check)) check = smi_expr_simplify(check);
    if (ite_lifting_fits(check)) smi_expr_ite_lift_bool(&check);
    check = smi_expr_simplify(check);
    if (!is_true(check)) {
      runtime_error("Consistency check failed");
      *code = LINSOLVE_SAT_UNCHECKED;
    }
  }
  smi_expr_free(check);
  *count = linsolve_vartab_count(tab);
  *table = tab;
}

std::atomic<linsolve_random_solver> g_random_solver{nullptr};

list_t try_random_solver(const SmiExpr* formula) {
  const linsolve_random_solver solver = g_random_solver.load(std::memory_order_acquire);
  return solver != nullptr ? solver(formula) : nullptr;
}

list_t solve_to_list(int* code, const SmiExpr* formula, symlib_symtab* symtab, bool random, int fixed_only,
                     list_t extra_identifiers) {
  if (random && sarnol_options.randomSolveFirst != 0) {
    if (list_t l = try_random_solver(formula); l != nullptr) {
      *code = LINSOLVE_SAT;
      return l;
    }
  }
  int count;
  linsolve_vartab* table;
  solve_formula_with(code, formula, symtab, &count, &table, extra_identifiers, false);
  list_t result = nullptr;
  if (*code == LINSOLVE_SAT || *code == LINSOLVE_SAT_UNCHECKED) result = linsolve_solution_list(count, table, fixed_only);
  linsolve_vartab_free(table);
  if (random && *code == LINSOLVE_GAVE_UP && sarnol_options.randomSolveFallback != 0) {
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

void linsolve_random_solver_set(linsolve_random_solver solver) {
  g_random_solver.store(solver, std::memory_order_release);
}

linsolve_random_solver linsolve_random_solver_get(void) { return g_random_solver.load(std::memory_order_acquire); }

void solve_formula(int* code, const SmiExpr* formula, symlib_symtab* symtab, int* count, linsolve_vartab** table) {
  solve_formula_with(code, formula, symtab, count, table, nullptr, true);
}

list_t linsolve_solve(int* code, const SmiExpr* formula, symlib_symtab* symtab) {
  return solve_to_list(code, formula, symtab, true, 1, nullptr);
}

list_t linsolve_solve_all(int* code, const SmiExpr* formula, symlib_symtab* symtab) {
  return solve_to_list(code, formula, symtab, false, 0, nullptr);
}

list_t linsolve_solve_with_vars(int* code, const SmiExpr* formula, symlib_symtab* symtab, list_t identifiers) {
  return solve_to_list(code, formula, symtab, false, 0, identifiers);
}

list_t linsolve_solution_list(int count, const linsolve_vartab* table, int fixed_only) {
  if (table == nullptr) return nullptr;
  list_t l = linsolve_expr_list_new(0);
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
  SmiExpr* query = new_binary(SMI_EXPR_AND, smi_expr_copy(a), new_unary(SMI_EXPR_NOT, smi_expr_copy(b)));
  int code;
  list_t l = solve_to_list(&code, query, symtab, true, 1, nullptr);
  list_free(l);
  smi_expr_free(query);
  if (code == LINSOLVE_UNSAT) return 1;
  if (code == LINSOLVE_SAT) return 0;
  return -1;
}

void linsolve_set_subst_off(void) { g_subst.store(0, std::memory_order_relaxed); }
void linsolve_set_subst_on(void) { g_subst.store(1, std::memory_order_relaxed); }

int linsolve_time_limit_set(int seconds) {
  if (seconds < 0) {
    runtime_error("time_limit must be a non-negative integer.");
    return 1;
  }
  g_time_limit = seconds;
  return 0;
}

int linsolve_time_limit_get(void) { return g_time_limit; }

void linsolve_alarm(int signal_number) {
  g_timed_out.store(1, std::memory_order_relaxed);
  std::signal(signal_number, linsolve_alarm);
}

void linsolve_solver_state_set(int n) {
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
  g_terminate.store(1, std::memory_order_relaxed);
  return 1;
}

int linsolve_rand_solve_set(void) {
  sarnol_options.randomSolveFirst = 1;
  sarnol_options.randomSolveFallback = 1;
  return 1;
}

void linsolve_random_first_set(int on) { sarnol_options.randomSolveFirst = on != 0; }
void linsolve_random_retry_set(int on) { sarnol_options.randomSolveFallback = on != 0; }
int linsolve_random_first_get(void) { return sarnol_options.randomSolveFirst; }
int linsolve_random_retry_get(void) { return sarnol_options.randomSolveFallback; }
