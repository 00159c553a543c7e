/*
 * linsolve: decides path conditions, formulas of linear constraints over integer, enumeration,
 * bit, condition and real variables, and finds values for their variables.
 *
 * A formula is an SmiExpr tree whose identifiers are bound to symlib_object variables. linsolve
 * works on a copy: it rewrites the copy into an and/or combination of linear relations over the
 * variables and fresh auxiliary variables (remainders, shifts, quotients become variables with side
 * conditions), enumerates the conjunctive cases of its disjunctions one decision at a time, and
 * decides each case by propagating defining equalities (x = c) and solving one mixed-integer linear
 * program through korvex_solve (lp_solve). The margin "_linsolve_eps" of the strict relations is
 * maximised, so x < y holds when the program finds a positive margin.
 *
 * Variable table: the entries, numbered from 1, kept sorted by (internal flag, kind, name, primed
 * flag), where "_linsolve_eps" sorts after every other name but "_linsolve_one", and
 * "_linsolve_one" after every name. Every formula's table holds both, and by that order they are
 * always the last two entries; the table order is the column order of the linear programs. While a
 * formula is worked on, each identifier node of the working copy holds its entry's number in its
 * additional-data word (0: none).
 *
 * The cases are enumerated depth first; the propagated common part of the cases is kept, and a
 * new decision adds only what its operand selects. A case is decided without a linear program
 * when its answer is known: its rows equal the latest program's, or the latest solution satisfies
 * them (strict relations with a positive margin); it then takes that solution's values.
 * Auxiliary variables carry the bounds their definitions imply, so that the programs of small
 * formulas are searched to the end (korvex_solve). A program is kept small: when every strict
 * relation of a case is between integers with integral numbers, a < b is read as a <= b - 1 and
 * the margin is not needed; a relation of one integer variable narrows its bounds instead of
 * being a row. A formula that would grow past a fixed size once its abs, max, min and
 * if-then-else are rewritten is given up (-1).
 *
 * Result codes of a solve:
 *    1 satisfiable; the fixed variables (state 2) carry values that satisfy the formula
 *    2 satisfiable by the linear programs, but the values did not make the formula trivially true
 *    0 not satisfiable
 *   -1 not supported or not linear, the solver gave up (recursion error, numerical failure), or a
 *      terminate request stopped the solve
 *   -2 the time-out signal (linsolve_alarm) stopped the solve
 *
 * Reports: "linsolve run-time error: " + text + ".\n" on standard error (the solve then returns
 * -1); "linsolve fatal error: " + text + ".\n" and exit status 1 for internal faults.
 *
 * Threads: a solve runs on one thread (the engine's worker). The solver-call counter, the
 * in-solver flag and the terminate request are atomics read and written by the driver's timer
 * thread; the terminate request also reaches a running lp_solve call. Everything else is
 * process-wide and used by one solve at a time.
 */
#ifndef LINSOLVE_H
#define LINSOLVE_H

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "listlib.h"
#include "smi_expr.h"

struct symlib_object;
struct symlib_symtab;

/* Result codes. */
enum {
  LINSOLVE_UNSAT = 0,
  LINSOLVE_SAT = 1,
  LINSOLVE_SAT_UNCHECKED = 2,
  LINSOLVE_GAVE_UP = -1,
  LINSOLVE_TIMED_OUT = -2
};

/* Kinds of variables. */
enum {
  LINSOLVE_KIND_BIT = 0,               /* SYMLIB_TYPE_BIT, 0 .. 1 */
  LINSOLVE_KIND_CONDITION = 1,         /* SYMLIB_TYPE_CONDITION, 0 .. 1 */
  LINSOLVE_KIND_INTEGER = 2,           /* SYMLIB_TYPE_INTEGER (its bounds), SYMLIB_TYPE_BIT_ARRAY */
  LINSOLVE_KIND_UNBOUNDED_INTEGER = 3, /* SYMLIB_TYPE_UNBOUNDED_INTEGER, "_linsolve_i_<n>" */
  LINSOLVE_KIND_ENUM = 4,              /* SYMLIB_TYPE_ENUM, the element's position */
  LINSOLVE_KIND_REAL = 5               /* SYMLIB_TYPE_REAL, "_linsolve_f_<n>" */
};

/* States of an entry within one case. */
enum { LINSOLVE_STATE_UNUSED = 0, LINSOLVE_STATE_USED = 1, LINSOLVE_STATE_FIXED = 2 };

/* Row types of linsolve_relation_read. */
enum { LINSOLVE_ROW_LE = 0, LINSOLVE_ROW_EQ = 1, LINSOLVE_ROW_GE = 2, LINSOLVE_ROW_NONE = -1 };

/* One variable of a formula. */
struct linsolve_var {
  std::string name;           /* the text of the identifier (smi_expr_to_string), "$$" when primed */
  int internal = 0;           /* 1 for names beginning "_linsolve_" */
  int primed = 0;             /* 1 for a primed identifier */
  SmiExpr* identifier = nullptr; /* owned copy of the identifier node with its access path */
  symlib_object* object = nullptr; /* the variable (none for internal entries) */
  int kind = 0;
  double lower = 0.0;
  double upper = 0.0;
  double coefficient = 0.0;   /* scratch while a relation is read */
  double value = 0.0;         /* current value */
  int state = LINSOLVE_STATE_UNUSED;

  linsolve_var() = default;
  linsolve_var(const linsolve_var&) = delete;
  linsolve_var& operator=(const linsolve_var&) = delete;
  ~linsolve_var();
};

/* The variable table of one formula (see above). */
struct linsolve_vartab {
  std::vector<std::unique_ptr<linsolve_var>> entries; /* entry n is entries[n - 1] */
};

linsolve_vartab* linsolve_vartab_new(void);
void linsolve_vartab_free(linsolve_vartab* table);
int linsolve_vartab_count(const linsolve_vartab* table);
/* Entry 1 .. count; null outside. */
linsolve_var* linsolve_vartab_entry(const linsolve_vartab* table, int number);
/* Inserts the entry at its place and returns its number; when an equal entry is held, the given
 * one is dropped and the held one's number returned. */
int linsolve_vartab_insert(linsolve_vartab* table, std::unique_ptr<linsolve_var> entry);
/* The number of the entry of an identifier node (by its link, else by its name), 0 when none. */
int linsolve_vartab_find(const linsolve_vartab* table, const SmiExpr* identifier);

/* ---- Normal form ---- */

/* A new listlib container of SmiExpr trees of the kind (0 list, 1 set): smi_expr_free,
 * smi_expr_copy, and a compare that tells equal trees (smi_expr_is_equal) from others. */
list_t linsolve_expr_list_new(int kind);
/* 1, after a run-time report, when the formula holds what linsolve cannot handle (a bitwise
 * operator, an identifier of an unsupported type); else 0. */
int linsolve_unsupported_check(const SmiExpr* formula);
/* The first rewriting phase (remainders, shifts, abs/max/min, quotients, truth-valued
 * variables, /=) on the tree at the place. */
void linsolve_preprocess_1st_phase(SmiExpr** place);
/* The second phase: every relation that reads as linear is rebuilt as
 * c1 * x1 + c2 * x2 + ... REL k over the table's variables, and the result simplified. */
void linsolve_preprocess(SmiExpr** place, linsolve_vartab* table);
/* Enters every identifier of the tree into the table; pass 0 clears the node links, pass 1 sets
 * them, pass 2 does both in one walk (the links then hold the numbers of the complete table). */
void linsolve_vars_collect(SmiExpr** place, linsolve_vartab* table, int pass);
/* 1 when the expression has integer values. */
int is_int_expr(const SmiExpr* e);
/* Reads a relation into the entries' coefficient fields ("_linsolve_one" collects the constant
 * part, "_linsolve_eps" gets +1 for <, -1 for >). Returns the row type, or LINSOLVE_ROW_NONE when
 * it is not linear (reported unless quiet). *rhs receives the right-hand side, *strict whether
 * the relation is strict; both may be null. */
int linsolve_relation_read(const SmiExpr* relation, linsolve_vartab* table, int quiet, double* rhs,
                           int* strict);

/* ---- Solving ---- */

/* The interpreter's entry: the solution list of the fixed variables (the caller frees it), or
 * null. The formula is not changed; the table is the one the expansion of index conditions parses
 * against. */
list_t linsolve_solve(int* code, const SmiExpr* formula, symlib_symtab* symtab);
/* The decision procedure; *count and *table receive the variable table (the caller frees it with
 * linsolve_vartab_free). */
void solve_formula(int* code, const SmiExpr* formula, symlib_symtab* symtab, int* count,
                   linsolve_vartab** table);
/* Like linsolve_solve without random solving; the list holds every non-internal variable. */
list_t linsolve_solve_all(int* code, const SmiExpr* formula, symlib_symtab* symtab);
/* The same, after entering each identifier of the list (SmiExpr trees) into the table, so that
 * variables absent from the formula appear with their initial values. */
list_t linsolve_solve_with_vars(int* code, const SmiExpr* formula, symlib_symtab* symtab,
                                list_t identifiers);
/* The solution list (SMI_EXPR_ASSIGNMENT trees) of the non-internal entries in table order, only
 * the fixed ones when fixed_only is 1; empty for a count below 1, null for a missing table. */
list_t linsolve_solution_list(int count, const linsolve_vartab* table, int fixed_only);
/* 1 when a implies b, 0 when it does not, -1 when it cannot tell. */
int linsolve_implies(const SmiExpr* a, const SmiExpr* b, symlib_symtab* symtab = nullptr);

/* The position of an ENUM_COMPONENT's element in its enumeration, or -1. */
int linsolve_enum_index(const SmiExpr* component);
/* Whether the constant side of the equality x = e fits the bounds and integrality of x's entry. */
int linsolve_value_fits(const SmiExpr* equality, const linsolve_vartab* table);

/* Substitution check of satisfiable results (initially on). */
void linsolve_set_subst_off(void);
void linsolve_set_subst_on(void);

/* Time limit in seconds (stored only; a negative value is refused with a report and result 1,
 * else 0). linsolve_alarm, installed as a signal handler, stops the running solve with -2. */
int linsolve_time_limit_set(int seconds);
int linsolve_time_limit_get(void);
void linsolve_alarm(int signal_number);

/* n >= 1: one more solver call and the in-solver flag set; 0: flag cleared; n < 0: nothing. */
void linsolve_solver_state_set(int n);

/* ---- Process-wide flags and counters (behind the engine's exports) ---- */

/* get_lininsolver: 1 while a solve enumerates its cases, else 0. */
int linsolve_lininsolver_get(void);
/* get_linnumalarmcalled: the formulas that reached the case enumeration since load. */
int linsolve_numalarmcalled_get(void);
/* set_linterminate: asks the running solve to stop (it then ends with -1, also from inside a
 * running lp_solve call); returns 1. A request made while no solve runs stops the next one. */
int linsolve_terminate_set(void);
/* setRandSolve: switches on both random-solving flags (try the random solver first, and again
 * after -1); returns 1. */
int linsolve_rand_solve_set(void);
/* The two random-solving flags one by one, kept in the engine's option record: try first (initially
 * 0) and try again after -1 (initially 1). */
void linsolve_random_first_set(int on);
void linsolve_random_retry_set(int on);
int linsolve_random_first_get(void);
int linsolve_random_retry_get(void);

/* The random solver that random solving tries: values satisfying a formula as a list of
 * SMI_EXPR_ASSIGNMENT trees (the caller frees it), or null. None is installed at load: random
 * solving then goes straight to the linear programs. The interpreter installs its own. */
typedef list_t (*linsolve_random_solver)(const SmiExpr* formula);
void linsolve_random_solver_set(linsolve_random_solver solver);
linsolve_random_solver linsolve_random_solver_get(void);

#endif
