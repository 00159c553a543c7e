/*
 * smitools: expansion tools for SMI expressions and guarded-command code blocks.
 *
 * The tools remove array accesses whose index is not a constant, and comparisons and assignments
 * between whole arrays, array slices and records, from SmiExpr trees and from smilib code blocks,
 * so that the linear-constraint solver sees only scalar accesses with constant indexes:
 *  - a condition over a[i] with a symbolic i becomes a disjunction over the values i can take,
 *    ((i = lo) and F[a[lo]]) or ... or ((i = hi) and F[a[hi]]): an i outside the bounds makes the
 *    condition false;
 *  - an assignment to a[i] becomes a deterministic case statement with one branch per value;
 *  - a comparison or assignment of whole arrays (records, slices) becomes one per element.
 *
 * Array bounds come from the array type of the accessed object: lo is the smaller, hi the larger
 * bound. Element lists are arrays of new trees ended by a null entry (free each tree and the
 * array). A code block is referred to by its first statement (smilib keeps that record in place).
 *
 * Errors end the process with "SMITOOLS ERROR" on standard error and the exit codes -2 (memory),
 * -3 (arguments), -4, -6 (file open) or 42; warnings ("SMITOOLS WARNING") are written at
 * verbosity levels 1 to 3. Verbosity and the file-error switch are process-wide.
 */
#ifndef SMITOOLS_H
#define SMITOOLS_H

#include <cstdio>

#include "listlib.h"
#include "smi_expr.h"
#include "smilib.h"

/* ---- Reports and settings ---- */

[[noreturn]] void smitools_error_arguments(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void smitools_error(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void smitools_error_memory(const char* format, ...) __attribute__((format(printf, 1, 2)));
void smitools_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Informative messages (levels 2 and 3) and debug messages (level 3) to standard output. */
void smitools_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void smitools_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Level 0..3, initially 1; a level above 3 is the error "Unknown verbosity level." (-4). */
void smitools_verbosity_set(int level);
int smitools_verbosity_get(void);
/* Initially set: a file that cannot be opened is fatal (-6); otherwise a warning. */
void smitools_file_errors_fatal_on(void);
void smitools_file_errors_fatal_off(void);
int smitools_file_errors_fatal_get(void);
FILE* smitools_fopen(const char* name, const char* mode);

/* A listlib list (kind 0) / set of texts: strcmp as compare (ordered), free, strdup. */
list_t smitools_text_list_new(void);
set_t smitools_text_set_new(void);
/* The other tree when one is null, else a new node of the type over both (taken over). */
SmiExpr* smitools_binary_join(SmiExpr* left, int type, SmiExpr* right);

/* ---- Expressions ---- */

/* A new tree in which every symbolic index and every array comparison is expanded, or null when
 * there was nothing to expand. The argument is not changed. */
SmiExpr* smi_expr_expand_conditions(const SmiExpr* e, symlib_symtab* symtab);
/* The same on a tree the caller owns, in place; returns 1 when anything was expanded. */
int smi_expr_expand_conditions_in_place(SmiExpr** place, symlib_symtab* symtab);
/* A new tree for the first symbolic index of the formula, or null when there is none. */
SmiExpr* smi_expr_expand_index_condition(const SmiExpr* f, symlib_symtab* symtab);
/* Finds the first INDEX with a non-constant index (node first, then left, middle, right child).
 * On 1, *instances receives copies of the tree with that index replaced by lo .. hi (null-ended),
 * *index the INDEX node inside `tree`, *array the object of the nearest identifier or select
 * above it (the indexed variable or component). 0 when there is none (outputs untouched). An index without an array variable ends the process with exit status 42. */
int smi_expr_expand_index_to_list(SmiExpr* tree, SmiExpr*** instances, int* lo, int* hi,
                                  SmiExpr** index, symlib_object** array);
/* The element-wise form of an array comparison (EQU or NEQ), or null. */
SmiExpr* smi_expr_expand_range_cond(const SmiExpr* cond, symlib_symtab* symtab);
/* Replaces every array comparison at or below the place; 1 when anything changed. */
int smi_expr_expand_range_conds(SmiExpr** place, symlib_symtab* symtab);
/* The elements of an array, slice, record, compound or shifted array, or null. The out
 * arguments (each may be null) receive the type object, the slice's range node, the bounds and
 * the count. */
SmiExpr** smi_expr_expand_to_elements(const SmiExpr* tree, symlib_object** object, const SmiExpr** range,
                                      int* lo, int* hi, int* count);
/* Expands an assignment between arrays (slices, records) into element assignments inserted after
 * the statement at *place, which is deleted; *place then names what the deletion returns. A
 * truth-valued scalar assignment gets its value's array conditions expanded in place. 1 when the
 * statement changed. */
int smi_expr_expand_range_assign(const SmiExpr* assign, smilib_statement** place, symlib_symtab* symtab);
/* Replaces an assignment with a symbolic index by a case statement over the index values. */
int smi_expr_expand_index_assign(const SmiExpr* assign, smilib_statement** place);

/* ---- Code blocks and programs ---- */

int smi_codeblock_smi_expr_expand(smilib_statement* block, symlib_symtab* symtab);
int smi_codeblock_smi_expr_index_expand(smilib_statement* block, symlib_symtab* symtab);
int smi_codeblock_compute_expressions(smilib_statement* block, symlib_symtab* symtab);
int smi_program_smi_expr_expand(smilib_statement* program, symlib_symtab* symtab);
int smi_program_index_expand(smilib_statement* program, symlib_symtab* symtab);
int smi_program_compute_expressions(smilib_statement* program, symlib_symtab* symtab);
/* The three block walks in order; returns the block. */
smilib_statement* smi_codeblock_expand_all(smilib_statement* block, symlib_symtab* symtab);
/* The three walks on the program's block, then smilib_program_clean_up; returns its result. */
smilib_statement* smi_program_expand_all(smilib_statement* program, symlib_symtab* symtab);

#endif
