/*
 * Simplification of SMI expressions.
 *
 * The simplifier rewrites an SmiExpr tree into an equivalent, smaller and more regular tree: it
 * folds constants (named constants read through their initial values), normalises arithmetic
 * (constants first, sums of products, division signs), pushes negations into comparisons, removes
 * trivially true and false parts and turns if-then-else over truth values into and/or.
 *
 * Ownership: every smi_expr_simplify* operation takes its tree arguments over (the caller must not
 * use or free them afterwards) and returns the result, which may reuse the arguments' nodes.
 *
 * Truth values: IDENTIFIER nodes bound to the objects "true" and "false" of the truth symbol table
 * when one is set and holds those names, else INTEGER 1 and 0.
 *
 * The settings (junction flattening, negated comparisons, boolean if-then-else), the truth table
 * and the context sets are process-wide and unlocked: one simplification at a time.
 */
#ifndef SMI_EXPR_SIMPLIFY_H
#define SMI_EXPR_SIMPLIFY_H

#include "smi_expr.h"

SmiExpr* smi_expr_simplify(SmiExpr* e);

/* Arithmetic. */
SmiExpr* smi_expr_simplify_add(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_mul(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_div(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_mod(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_max(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_min(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_neg(SmiExpr* a);
SmiExpr* smi_expr_simplify_abs(SmiExpr* a);
SmiExpr* smi_expr_simplify_asl(SmiExpr* a);
SmiExpr* smi_expr_simplify_asr(SmiExpr* a);

/* Truth-valued operations. */
SmiExpr* smi_expr_simplify_and(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_or(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_xor(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_xnor(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_not(SmiExpr* a);
SmiExpr* smi_expr_simplify_equ(SmiExpr* a, SmiExpr* b);

/* Bitwise operations (the A_ node types). */
SmiExpr* smi_expr_simplify_a_and(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_or(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_not(SmiExpr* a);
SmiExpr* smi_expr_simplify_a_xor(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_xnor(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_imp(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_nand(SmiExpr* a, SmiExpr* b);
SmiExpr* smi_expr_simplify_a_nor(SmiExpr* a, SmiExpr* b);

/* The simplified choice; null when any argument is null (the others are freed). */
SmiExpr* smi_expr_simplify_ite(SmiExpr* c, SmiExpr* t, SmiExpr* e);
/* Flattens, deduplicates and sorts a chain of AND, OR, A_AND or A_OR (`type`). */
SmiExpr* smi_expr_junction_normalize(SmiExpr* e, int type);

/* Truth tests; the tree is not changed. */
int smi_expr_is_true(const SmiExpr* e);
int smi_expr_is_false(const SmiExpr* e);
int smi_expr_is_truth_const(const SmiExpr* e);
SmiExpr* smi_expr_true_new(void);
SmiExpr* smi_expr_false_new(void);

/* The constant view: the tree with named constants replaced by their values. */
int smi_expr_const_type_get(const SmiExpr* e);
int smi_expr_const_val_get(const SmiExpr* e);
double smi_expr_const_dbl_get(const SmiExpr* e);
int smi_expr_is_zero(const SmiExpr* e);
int smi_expr_is_one(const SmiExpr* e);
int smi_expr_is_minus_one(const SmiExpr* e);
/* A negative INTEGER or FLOAT constant, or an UMINUS node. */
int smi_expr_is_negative(const SmiExpr* e);

SmiExpr* smi_expr_new_integer(int value);
SmiExpr* smi_expr_new_float(double value);
/* A copy of the node without its children. */
SmiExpr* smi_expr_node_copy(const SmiExpr* e);

/* Settings. */
void smi_expr_simplify_junctions_on(void);
void smi_expr_simplify_junctions_off(void);
void smi_expr_simplify_negate_cmp_on(void);
void smi_expr_simplify_negate_cmp_off(void);
void smi_expr_simplify_bool_ite_on(void);
void smi_expr_simplify_bool_ite_off(void);
void smi_expr_truth_symtab_set(symlib_symtab* symtab);
symlib_symtab* smi_expr_truth_symtab_get(void);
/* Known-true / known-false sets used inside the branches of an ITE. */
void smi_expr_simplify_context_new(void);
void smi_expr_simplify_context_free(void);

/* E[ite(c, a, b)] -> (c and E[a]) or (not c and E[b]), repeatedly; 1 when anything changed. */
int smi_expr_ite_lift_bool(SmiExpr** place);
/* E[ite(c, a, b)] -> ite(c, E[a], E[b]); 1 when anything changed. */
int smi_expr_ite_lift(SmiExpr** place);

#endif
