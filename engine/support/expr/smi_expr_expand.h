/*
 * Expansion of SMI variables and initial values of types.
 *
 * A variable of structured type (array, record, union) stands for many scalar variables. These
 * operations expand an access path into the access paths of its elements or components (one level
 * or down to the scalars), expand an array access restricted by a range, extend an access path by
 * one index, and build the default initial value of a type as an SmiExpr tree. Types are read
 * from the symbol table (array bounds, components, type references).
 *
 * Expansion results are null-terminated arrays of new trees (one slot more than their count); the
 * caller frees each tree (smi_expr_free) and the array (free). Input paths are not changed, except
 * that smi_expr_expand_array_range folds the bounds of the given range in place.
 *
 * Errors end the process through the general error exit of smi_expr with code -4 (naming the
 * operation); failed allocations take the memory exit.
 */
#ifndef SMI_EXPR_EXPAND_H
#define SMI_EXPR_EXPAND_H

#include "smi_expr.h"

struct smilib_statement;

/* The access paths of the next level below the variable; null with *count 0 for scalars. */
SmiExpr** smi_expr_var_level_expand(const SmiExpr* path, int* count);
/* All scalar access paths below the variable, breadth first; null when it is itself scalar. */
SmiExpr** smi_expr_var_expand(const SmiExpr* path);
/* One access path per index of the array, from the smaller to the larger bound. */
SmiExpr** smi_expr_expand_array(const SmiExpr* path, symlib_object* array_type, int* count);
/* The path ends in `range` (a RANGE node inside the path); one access path per index of the
 * range. The range's bounds are folded in place; they must be constant and within the array. */
SmiExpr** smi_expr_expand_array_range(SmiExpr* path, symlib_object* array_type, SmiExpr* range,
                                      int* count);
/* One access path per component of the record (or union), in component order. */
SmiExpr** smi_expr_expand_record(const SmiExpr* path, symlib_object* record_type, int* count);

/* A copy of the path with an INDEX (right: INTEGER index) appended at its end, bound to the
 * element type when the last step is bound. */
SmiExpr* smi_expr_var_index_append(const SmiExpr* path, int index);
/* The same; the last step must be bound. */
SmiExpr* smi_expr_var_index_append_int(const SmiExpr* path, int index);
/* The same with the given tree as the index (taken over). */
SmiExpr* smi_expr_var_index_append_expr(const SmiExpr* path, SmiExpr* index);
/* A copy of the path without its final RANGE. */
SmiExpr* smi_expr_var_range_strip(const SmiExpr* path);

/* The default initial value of a type (a new tree). */
SmiExpr* smi_expr_initexpr_for_type_get(symlib_object* type, symlib_symtab* symtab);
/* The object's own initial value (parsed against the table), or the default of its type. */
SmiExpr* smi_expr_object_initexpr_get(symlib_object* obj, symlib_symtab* symtab);

/* A new PARENTHESES node over the tree (taken over). */
SmiExpr* smi_expr_parentheses_wrap(SmiExpr* e);
/* b when a is null, a when b is null, else a new node of the type over a and b (taken over). */
SmiExpr* smi_expr_binary_join(SmiExpr* a, int type, SmiExpr* b);
/* A new PARENTHESES node over a new node of the type over a and b (taken over). */
SmiExpr* smi_expr_binary_parenthesized(SmiExpr* a, int type, SmiExpr* b);

/* Guarded-command helpers (built in the smitools module, which links smilib). */
/* A new assignment statement "@[target,value]". */
struct smilib_statement* smi_assignment_from_texts(const char* target, const char* value);
/* Inserts such an assignment after the statement and returns the statement's next; frees both
 * texts. */
struct smilib_statement* smi_codeblock_assignment_insert(struct smilib_statement* s, char* target,
                                                         char* value);

#endif
