// korvex_solve: the engine's linear programs, solved by lp_solve 5.5.

#include "korvex_solve.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>

#include <lpsolve/lp_lib.h>

// lp_solve 5.5 tries to load an external BLAS library, "libmyBLAS.so", in every make_lp and falls
// back to its own routines when there is none. The failed search of the library path costs more
// than solving a small program (the loader maps and unmaps its cache each time), and a search
// makes a program for every case of every branch decision. The link wraps dlopen (linsolve.cmake)
// so that this one name fails at once; every other dlopen goes to the real one.
extern "C" void* __real_dlopen(const char* file, int mode);
extern "C" __attribute__((visibility("hidden"))) void* __wrap_dlopen(const char* file, int mode) {
  if (file != nullptr && std::strcmp(file, "libmyBLAS.so") == 0) return nullptr;
  return __real_dlopen(file, mode);
}

namespace korvex {

int recursionerroroccured = 0;

namespace {

std::atomic<int> g_bb_depthlimit{-50};
std::atomic<long> g_solves{0};

// Tolerances of the check of a solution: integrality of integer columns (absolute), and rows and
// bounds relative to the size of the numbers involved. lp_solve's own tolerances are far tighter;
// these only catch answers that are wrong, not answers that are a little inexact.
constexpr double kIntTolerance = 1e-5;
constexpr double kRowTolerance = 1e-6;
// Below this size sums of integers are exact in double precision.
constexpr double kExactLimit = 9007199254740992.0 / 16;

// lp_solve 5.5 stops its branch-and-bound at the first integer solution whose objective is better
// than or equal to its break value. The layer promises "better than": lp_solve gets the break value
// moved by this margin (relative to the value's size) in the direction of optimisation, so that a
// solution that only equals the value does not stop the search.
constexpr double kBreakMargin = 1e-6;

}  // namespace

// A problem's constraints as given, kept for the check of a solution (lprec's members).
struct Term {
  int column;
  double coefficient;
};

struct Row {
  std::size_t first;  // first term in lprec::terms
  std::size_t count;
  int type;
  double rhs;
};

struct lprec {
  ::lprec* lp = nullptr;
  int columns = 0;
  int int_columns = 0;
  int depth_limit = -50;
  std::vector<double> lower, upper;  // index 1..columns
  std::vector<char> is_int;          // index 1..columns
  std::vector<Term> terms;           // the rows' non-zero coefficients, row after row
  std::vector<Row> rows;
  std::size_t rows_given = 0;  // rows already handed to lp_solve by an earlier solve
  std::vector<Term> objective;
  bool maximise = false;
  bool has_break = false;
  double break_value = 0.0;
  abort_function abort = nullptr;
  void* abort_handle = nullptr;
  std::vector<double> solution;  // column values after a solution, index 0..columns-1
  double objective_value = 0.0;
};

namespace {

int __WINAPI abort_trampoline(::lprec*, void* handle) {
  auto* p = static_cast<lprec*>(handle);
  return (p->abort != nullptr && p->abort(p->abort_handle) != 0) ? TRUE : FALSE;
}

bool column_ok(const lprec* p, int column) { return p != nullptr && column >= 1 && column <= p->columns; }

void append_sparse(std::vector<Term>& out, const double* row, int columns) {
  for (int j = 1; j <= columns; ++j) {
    if (row[j] != 0.0) out.push_back({j, row[j]});
  }
}

// The effective depth limit of lp_solve's branch-and-bound: lp_solve 5.5 cuts at twice the size
// of a negative setting, whatever the number of integer columns (-50: level 100); 0 means none.
long effective_depth_limit(const lprec* p) {
  if (p->depth_limit > 0) return p->depth_limit;
  if (p->depth_limit < 0) return -2L * static_cast<long>(p->depth_limit);
  return 0;
}

// Every branch narrows one integer column by at least one unit, so no branch-and-bound path is
// longer than the sum of the integer columns' ranges. When that sum is small, the relative
// limit is raised to it: a small program is searched to the end, and its "infeasible" is proven.
constexpr double kSmallProgramRange = 1 << 14;

int depth_limit_for(const lprec* p) {
  if (p->depth_limit >= 0 || p->int_columns == 0) return p->depth_limit;
  double range = 0.0;
  for (int j = 1; j <= p->columns && range <= kSmallProgramRange; ++j) {
    if (p->is_int[j]) range += p->upper[j] - p->lower[j];
  }
  if (!(range <= kSmallProgramRange)) return p->depth_limit;
  long needed = static_cast<long>(range) + p->int_columns + 2;
  return needed > effective_depth_limit(p) ? static_cast<int>(needed) : p->depth_limit;
}

// Reads the solution, rounds integer columns and checks it against bounds, integrality and rows.
bool take_checked_solution(lprec* p) {
  REAL* values = nullptr;
  if (!::get_ptr_variables(p->lp, &values) || values == nullptr) return false;
  p->solution.assign(values, values + p->columns);
  for (int j = 1; j <= p->columns; ++j) {
    double& v = p->solution[j - 1];
    if (!std::isfinite(v)) return false;
    if (p->is_int[j]) {
      double r = std::nearbyint(v);
      if (std::fabs(v - r) > kIntTolerance) return false;
      v = r;
    }
    double scale = std::fmax(1.0, std::fabs(v));
    if (v < p->lower[j] - kRowTolerance * scale || v > p->upper[j] + kRowTolerance * scale) return false;
  }
  for (const Row& row : p->rows) {
    double activity = 0.0;
    double scale = std::fmax(1.0, std::fabs(row.rhs));
    // A row of integer columns with integral coefficients and right-hand side has an integral
    // activity: it is checked exactly (a relative tolerance would let large values through
    // that miss the row by whole units).
    bool integral = std::nearbyint(row.rhs) == row.rhs;
    for (std::size_t k = row.first; k < row.first + row.count; ++k) {
      const Term& term = p->terms[k];
      double t = term.coefficient * p->solution[term.column - 1];
      activity += t;
      scale = std::fmax(scale, std::fabs(t));
      integral = integral && p->is_int[term.column] && std::nearbyint(term.coefficient) == term.coefficient;
    }
    double tol = integral && scale < kExactLimit ? kIntTolerance : kRowTolerance * scale;
    bool ok = row.type == KORVEX_LE   ? activity <= row.rhs + tol
              : row.type == KORVEX_GE ? activity >= row.rhs - tol
                                      : std::fabs(activity - row.rhs) <= tol;
    if (!ok) return false;
  }
  p->objective_value = ::get_objective(p->lp);
  return std::isfinite(p->objective_value);
}

}  // namespace

namespace {

// lp_solve allocates and frees a few hundred kilobytes around every program. With glibc's
// defaults each delete_lp then gives the top of the heap back to the system and the next
// make_lp takes it again (brk, page faults), which costs more than the solve. The engine solves
// programs all the time: keep up to 64 MB of freed memory, and serve blocks up to 32 MB from
// the heap. Done once, at the first program.
void tune_allocator() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
}

}  // namespace

lprec* make_lp(int rows, int columns) {
  if (rows < 0 || columns < 0) return nullptr;
  tune_allocator();
  ::lprec* lp = ::make_lp(0, columns);
  if (lp == nullptr) return nullptr;
  ::set_verbose(lp, NEUTRAL);
  ::set_outputfile(lp, const_cast<char*>(""));
  auto* p = new lprec;
  p->lp = lp;
  p->columns = columns;
  p->depth_limit = g_bb_depthlimit.load(std::memory_order_relaxed);
  ::set_bb_depthlimit(lp, p->depth_limit);
  p->lower.assign(columns + 1, 0.0);
  p->upper.assign(columns + 1, ::get_infinite(lp));
  p->is_int.assign(columns + 1, 0);
  for (int i = 0; i < rows; ++i) p->rows.push_back({p->terms.size(), 0, KORVEX_LE, 0.0});
  return p;
}

void delete_lp(lprec* lp) {
  if (lp == nullptr) return;
  ::delete_lp(lp->lp);
  delete lp;
}

bool set_int(lprec* lp, int column, bool is_int) {
  if (!column_ok(lp, column)) return false;
  if (!::set_int(lp->lp, column, is_int ? TRUE : FALSE)) return false;
  if (lp->is_int[column] != static_cast<char>(is_int)) lp->int_columns += is_int ? 1 : -1;
  lp->is_int[column] = is_int;
  return true;
}

bool set_lowbo(lprec* lp, int column, double value) {
  if (!column_ok(lp, column) || !::set_lowbo(lp->lp, column, value)) return false;
  lp->lower[column] = value;
  return true;
}

bool set_upbo(lprec* lp, int column, double value) {
  if (!column_ok(lp, column) || !::set_upbo(lp->lp, column, value)) return false;
  lp->upper[column] = value;
  return true;
}

bool set_obj_fn(lprec* lp, const double* row) {
  if (lp == nullptr || row == nullptr) return false;
  lp->objective.clear();
  append_sparse(lp->objective, row, lp->columns);
  return true;
}

void set_maxim(lprec* lp) {
  if (lp != nullptr) lp->maximise = true;
}

void set_minim(lprec* lp) {
  if (lp != nullptr) lp->maximise = false;
}

bool add_constraint(lprec* lp, const double* row, int type, double rhs) {
  if (lp == nullptr || row == nullptr) return false;
  if (type != KORVEX_LE && type != KORVEX_EQ && type != KORVEX_GE) return false;
  std::size_t first = lp->terms.size();
  append_sparse(lp->terms, row, lp->columns);
  lp->rows.push_back({first, lp->terms.size() - first, type, rhs});
  return true;
}

void set_break_at_value(lprec* lp, double value) {
  if (lp == nullptr) return;
  lp->has_break = true;
  lp->break_value = value;
}

void put_abortfunc(lprec* lp, abort_function abort, void* handle) {
  if (lp == nullptr) return;
  lp->abort = abort;
  lp->abort_handle = handle;
  ::put_abortfunc(lp->lp, abort != nullptr ? abort_trampoline : nullptr, abort != nullptr ? lp : nullptr);
}

namespace {

solve_observer g_observer = nullptr;
void* g_observer_handle = nullptr;

}  // namespace

void solve_observer_set(solve_observer observer, void* handle) {
  g_observer = observer;
  g_observer_handle = handle;
}

std::string program_text(const lprec* lp) {
  if (lp == nullptr) return "";
  std::string out;
  char buf[96];
  auto line = [&](const char* format, auto... args) {
    std::snprintf(buf, sizeof buf, format, args...);
    out += buf;
  };
  line("columns %d maximise %d break %d %.17g\n", lp->columns, lp->maximise ? 1 : 0, lp->has_break ? 1 : 0,
       lp->break_value);
  for (int j = 1; j <= lp->columns; ++j) line("column %.17g %.17g %d\n", lp->lower[j], lp->upper[j], lp->is_int[j] ? 1 : 0);
  line("objective %zu\n", lp->objective.size());
  for (const Term& t : lp->objective) line("%d %.17g\n", t.column, t.coefficient);
  for (const Row& row : lp->rows) {
    line("row %d %.17g %zu\n", row.type, row.rhs, row.count);
    for (std::size_t k = row.first; k < row.first + row.count; ++k) line("%d %.17g\n", lp->terms[k].column, lp->terms[k].coefficient);
  }
  out += "end\n";
  return out;
}

lprec* program_from_text(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  int columns = 0, maximise = 0, has_break = 0;
  double break_value = 0.0;
  if (!(in >> word >> columns) || word != "columns" || columns < 0) return nullptr;
  if (!(in >> word >> maximise) || word != "maximise") return nullptr;
  if (!(in >> word >> has_break >> break_value) || word != "break") return nullptr;
  lprec* lp = make_lp(0, columns);
  if (lp == nullptr) return nullptr;
  auto fail = [&] {
    delete_lp(lp);
    return nullptr;
  };
  std::vector<double> row(static_cast<std::size_t>(columns) + 1);
  auto read_terms = [&](std::size_t count) {
    std::fill(row.begin(), row.end(), 0.0);
    for (std::size_t k = 0; k < count; ++k) {
      int column;
      double coefficient;
      if (!(in >> column >> coefficient) || column < 1 || column > columns) return false;
      row[column] = coefficient;
    }
    return true;
  };
  for (int j = 1; j <= columns; ++j) {
    double lower, upper;
    int is_int;
    if (!(in >> word >> lower >> upper >> is_int) || word != "column") return fail();
    set_int(lp, j, is_int != 0);
    set_lowbo(lp, j, lower);
    set_upbo(lp, j, upper);
  }
  std::size_t count;
  if (!(in >> word >> count) || word != "objective" || !read_terms(count)) return fail();
  set_obj_fn(lp, row.data());
  for (;;) {
    if (!(in >> word)) return fail();
    if (word == "end") break;
    int type;
    double rhs;
    if (word != "row" || !(in >> type >> rhs >> count) || !read_terms(count)) return fail();
    if (!add_constraint(lp, row.data(), type, rhs)) return fail();
  }
  if (maximise != 0) set_maxim(lp);
  if (has_break != 0) set_break_at_value(lp, break_value);
  return lp;
}

int solve(lprec* lp) {
  if (lp == nullptr) return KORVEX_FAILURE;
  g_solves.fetch_add(1, std::memory_order_relaxed);
  if (g_observer != nullptr) g_observer(lp, g_observer_handle);
  ::lprec* s = lp->lp;
  lp->solution.clear();
  lp->objective_value = 0.0;

  // Hand the rows over in row mode: lp_solve then builds its column-wise matrix once.
  std::vector<REAL> values;
  std::vector<int> columns;
  ::set_add_rowmode(s, TRUE);
  values.reserve(lp->columns + 1);
  columns.reserve(lp->columns + 1);
  for (const Term& t : lp->objective) {
    values.push_back(t.coefficient);
    columns.push_back(t.column);
  }
  bool built = ::set_obj_fnex(s, static_cast<int>(values.size()), values.data(), columns.data());
  for (; built && lp->rows_given < lp->rows.size(); ++lp->rows_given) {
    const Row& row = lp->rows[lp->rows_given];
    values.clear();
    columns.clear();
    for (std::size_t k = row.first; k < row.first + row.count; ++k) {
      values.push_back(lp->terms[k].coefficient);
      columns.push_back(lp->terms[k].column);
    }
    int type = row.type == KORVEX_LE ? LE : row.type == KORVEX_GE ? GE : EQ;
    built = ::add_constraintex(s, static_cast<int>(values.size()), values.data(), columns.data(), type, row.rhs);
  }
  ::set_add_rowmode(s, FALSE);
  if (!built) return KORVEX_FAILURE;
  if (lp->maximise) {
    ::set_maxim(s);
  } else {
    ::set_minim(s);
  }
  int limit = depth_limit_for(lp);
  ::set_bb_depthlimit(s, limit);
  if (lp->has_break) {
    double margin = kBreakMargin * std::fmax(1.0, std::fabs(lp->break_value));
    ::set_break_at_value(s, lp->maximise ? lp->break_value + margin : lp->break_value - margin);
  }

  int result = ::solve(s);
  switch (result) {
    case OPTIMAL:
    case PRESOLVED:
      return take_checked_solution(lp) ? KORVEX_OPTIMAL : KORVEX_FAILURE;
    case SUBOPTIMAL:
      // The branch-and-bound stopped early (break value): its best solution is a solution.
      return (::get_solutioncount(s) > 0 && take_checked_solution(lp)) ? KORVEX_OPTIMAL : KORVEX_FAILURE;
    case INFEASIBLE: {
      long depth = limit > 0 ? limit : effective_depth_limit(lp);
      if (lp->int_columns > 0 && depth > 0 && ::get_max_level(s) >= depth) recursionerroroccured = 1;
      return KORVEX_INFEASIBLE;
    }
    case UNBOUNDED:
      return KORVEX_UNBOUNDED;
    case USERABORT:
      return KORVEX_ABORTED;
    default:
      return KORVEX_FAILURE;
  }
}

double get_objective(const lprec* lp) { return lp != nullptr ? lp->objective_value : 0.0; }

void get_variables(const lprec* lp, double* values) {
  if (lp == nullptr || values == nullptr) return;
  for (int j = 0; j < lp->columns; ++j) {
    values[j] = j < static_cast<int>(lp->solution.size()) ? lp->solution[j] : 0.0;
  }
}

int get_Ncolumns(const lprec* lp) { return lp != nullptr ? lp->columns : 0; }

int get_Nrows(const lprec* lp) { return lp != nullptr ? static_cast<int>(lp->rows.size()) : 0; }

long solve_count() { return g_solves.load(std::memory_order_relaxed); }

int bb_depthlimit_set(int limit) { return g_bb_depthlimit.exchange(limit, std::memory_order_relaxed); }

}  // namespace korvex
