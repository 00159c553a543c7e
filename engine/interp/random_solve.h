/*
 * random_solve: the random solver that linsolve_solve tries before (and after a give-up of) the
 * linear-programming solver when random solving is switched on.
 *
 * It draws values for the variables of a path condition from random stream 3 and evaluates the
 * condition with them; the first values that make it true are the answer. The ranges come from
 * the variables' types (bit and condition 0..1, integer its bounds, enumeration its positions) and
 * from the comparisons of a variable with a constant that the condition holds in conjunction (x =
 * c fixes x; x < c, x <= c, x > c, x >= c narrow its range). Unbounded integers and reals are
 * drawn from a window of +-kRandomSolveWindow around the known bound (reals in steps of 0.01).
 *
 * This is the least the solver entry needs: it gives up (null) on conditions it does not handle
 * (primed variables, access paths, unbound names, other types) and after kRandomSolveRounds failed
 * rounds. An answer is always checked: the condition evaluated with it (smi_expr_compute) is a
 * non-zero constant.
 */
#ifndef RANDOM_SOLVE_H
#define RANDOM_SOLVE_H

#include "listlib.h"
#include "smi_expr.h"

inline constexpr int kRandomSolveRounds = 1000;
inline constexpr int kRandomSolveWindow = 100;

/* A new list (linsolve_expr_list_new) of SMI_EXPR_ASSIGNMENT trees, one per variable of the
 * formula (identifier := INTEGER, FLOAT or ENUM_COMPONENT), when values satisfying the formula
 * were found; else null. The formula is not changed. */
list_t random_solve_formula(const SmiExpr* formula);

#endif
