/*
 * random_solve: the random solver that linsolve_solve tries before (and after a give-up of) the
 * linear-programming solver when random solving is switched on.
 *
 * It reads bounds of the variables from the comparisons "variable op constant" of a path
 * condition (x = c fixes x; x < c, x <= c, x > c, x >= c narrow its range; a NOT inverts the
 * comparisons below it; AND and OR both contribute), then draws values for the variables that have
 * a lower bound from random stream 3 (integers in lower .. upper - 1, reals in steps of 0.01 from
 * the lower bound) and evaluates the condition under them, for at most kRandomSolveRounds rounds.
 * Variables are drawn in the order in which the condition first names them, so that a run repeats
 * exactly. A variable whose name begins with "F" is real, any other integer; variables without a
 * lower bound are not drawn and evaluate as 0; the identifiers "true" and "false" evaluate as 1 and
 * 0.
 *
 * The answer is a list of SMI_EXPR_ASSIGNMENT trees, one per fixed or drawn variable, or null
 * when the bounds contradict each other or no round satisfied the condition.
 *
 * The interpreter installs the solver as linsolve's random solver (random_solve_install); its
 * totals are the "Number of tries of random solver", the "Number of successful tries of random
 * solver" (counted by the installed entry) and the "Random Solver time" (clock ticks of
 * profile_clock.h). The driver's timer may read them while a search runs.
 */
#ifndef RANDOM_SOLVE_H
#define RANDOM_SOLVE_H

#include <atomic>
#include <cstdint>
#include <map>

#include "listlib.h"
#include "smi_expr.h"

inline constexpr int kRandomSolveRounds = 1000;

struct RandomSolveTotals {
    std::atomic<std::int64_t> tries{0};
    std::atomic<std::int64_t> successes{0};
    std::atomic<std::int64_t> ticks{0};
};
extern RandomSolveTotals random_solve_totals;

/* The answer for a formula, or null. The formula is not changed. */
list_t random_solve_formula(const SmiExpr* formula);

/* Installs the counting entry of random_solve_formula as linsolve's random solver. */
void random_solve_install();

/* Evaluation of a formula under values of its variables (a variable absent from the map counts
 * as 0); true when the integer result is not 0. Keys are the variables' symlib_objects. */
struct RandomSolveValue {
    bool isFloat = false;
    std::int32_t i = 0;
    double f = 0;
};
bool evaluate_under_assignment(const SmiExpr* formula, const std::map<const void*, RandomSolveValue>& values);

#endif
