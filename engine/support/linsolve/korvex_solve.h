/*
 * korvex_solve: the engine's mixed-integer linear-programming solver library, a thin layer over
 * lp_solve 5.5.
 *
 * A program (korvex::lprec) has n columns numbered from 1, each with a lower and an upper bound
 * and an integrality flag, rows of the kinds <=, = and >= over the columns, and one objective that
 * is maximised or minimised. Rows and the objective are handed over as dense arrays of n + 1
 * doubles whose entry 0 is not read, as the engine has always built them; the layer keeps them
 * sparse and gives them to lp_solve in one piece when the program is solved.
 *
 * Results of solve():
 *   KORVEX_OPTIMAL     a solution: lp_solve's OPTIMAL, or SUBOPTIMAL, which is what a
 *                      branch-and-bound stopped at its break value returns. The column values are
 *                      checked against every row, bound and integrality flag before they are
 *                      handed out (integer columns rounded to the nearest integer; a row of
 *                      integer columns with integral coefficients must hold exactly); a
 *                      solution that fails the check is reported as KORVEX_FAILURE.
 *   KORVEX_INFEASIBLE  no solution. When the branch-and-bound reached its depth limit, the
 *                      answer is not proven and recursionerroroccured is set to 1.
 *   KORVEX_UNBOUNDED   the objective has no bound.
 *   KORVEX_ABORTED     the abort callback asked lp_solve to stop.
 *   KORVEX_FAILURE     anything else (numerical failure, no memory, a solution that did not
 *                      check out): no usable answer.
 *
 * lp_solve prints nothing: every program is made with verbosity NEUTRAL and no output file.
 *
 * Process-wide effects, for speed (a search makes a program for every case of every branch
 * decision): the first make_lp raises glibc's trim and mmap thresholds (freed memory stays in the
 * heap), and every program linked with this library answers lp_solve's dlopen of an external
 * BLAS library ("libmyBLAS.so") at once with "none" (the link wraps dlopen; other names pass).
 *
 * The names of lp_solve's own interface are taken by lp_solve itself, so the layer lives in the
 * namespace korvex. lp_solve's header (with its TRUE, FALSE, LE, ... macros) is included only by
 * korvex_solve.cpp. A program is used by one thread at a time; the abort callback is how another
 * thread's request reaches a running solve.
 */
#ifndef KORVEX_SOLVE_H
#define KORVEX_SOLVE_H

#include <string>

namespace korvex {

struct lprec;  // one linear program (opaque)

// Row kinds.
enum { KORVEX_LE = 0, KORVEX_EQ = 1, KORVEX_GE = 2 };

// Results of solve().
enum {
  KORVEX_OPTIMAL = 0,
  KORVEX_INFEASIBLE = 2,
  KORVEX_UNBOUNDED = 3,
  KORVEX_FAILURE = 4,
  KORVEX_ABORTED = 5
};

// Set to 1 by solve() when an infeasible answer came from a branch-and-bound that was cut at its
// depth limit. The caller reads and clears it; the layer never clears it.
extern int recursionerroroccured;

// A new program with `rows` empty rows (normally 0) and `columns` columns with bounds 0 ..
// infinity, not integral, minimised, zero objective. Null when lp_solve cannot make it.
lprec* make_lp(int rows, int columns);
// Releases the program; null does nothing.
void delete_lp(lprec* lp);

// Column properties; false for a column outside 1 .. n.
bool set_int(lprec* lp, int column, bool is_int);
bool set_lowbo(lprec* lp, int column, double value);
bool set_upbo(lprec* lp, int column, double value);

// The objective: row[1..n] (row[0] is not read).
bool set_obj_fn(lprec* lp, const double* row);
void set_maxim(lprec* lp);
void set_minim(lprec* lp);

// Appends the row sum(row[j] * x_j) <type> rhs; row[1..n] (row[0] is not read). False for an
// unknown kind.
bool add_constraint(lprec* lp, const double* row, int type, double rhs);

// The branch-and-bound stops at the first integer solution whose objective is better than the
// value (greater when maximising); a solution whose objective equals the value does not stop it.
void set_break_at_value(lprec* lp, double value);

// Called by lp_solve now and then while it solves; a non-zero result stops the solve
// (KORVEX_ABORTED). Null removes the callback.
typedef int (*abort_function)(void* handle);
void put_abortfunc(lprec* lp, abort_function abort, void* handle);

// Solves the program; see the results above.
int solve(lprec* lp);

// After KORVEX_OPTIMAL: the objective value, and the n column values (column j in values[j - 1]).
double get_objective(const lprec* lp);
void get_variables(const lprec* lp, double* values);
int get_Ncolumns(const lprec* lp);
int get_Nrows(const lprec* lp);

// Maximum branch-and-bound depth of the programs made from now on, in lp_solve's terms (a
// negative value -k cuts at level 2k; 0 is unlimited). Initially -50,
// lp_solve's own default. A relative limit is raised for a small program, one whose integer
// columns span at most 16384 units together, to that span: such a program is searched to the
// end and its "infeasible" is always proven. Returns the previous value.
int bb_depthlimit_set(int limit);

// Number of solve() calls since the process started (statistics).
long solve_count();

// Recording of the programs that are solved (for benchmarks): when set, the observer is called
// at the start of every solve() with the program as it was built. Null removes it.
typedef void (*solve_observer)(const lprec* lp, void* handle);
void solve_observer_set(solve_observer observer, void* handle);

// The program as text, one item a line: "columns N maximise M break B V" (B 0 or 1, V the break
// value), per column "column LOWER UPPER INT", "objective K" and K lines "COLUMN COEFFICIENT",
// per row "row TYPE RHS K" and K lines "COLUMN COEFFICIENT", then "end". Numbers are written so
// that they read back exactly.
std::string program_text(const lprec* lp);
// A new program from the text of program_text, with the rows, bounds, integrality, objective,
// direction and break value it names; null when the text does not read.
lprec* program_from_text(const std::string& text);

}  // namespace korvex

#endif
