/*
 * Helpers shared by the smitools sources: formatting, text of trees, parsing with a fallback to
 * unbound names when no symbol table is given, and the texts of range checks.
 */
#ifndef SMITOOLS_INTERNAL_H
#define SMITOOLS_INTERNAL_H

#include <string>

#include "smi_expr.h"

namespace smitools_detail {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string text(const SmiExpr* e);
/* Mode 1 without a symbol table parses in mode 2. */
SmiExpr* parse(const std::string& text, int mode, symlib_symtab* symtab);
/* Frees the trees of a null-ended list and the list. */
void free_list(SmiExpr** list);
/* The check parsed without a symbol table and simplified is trivially false / true. */
bool check_is_false(const std::string& check);
bool check_is_true(const std::string& check);
/* Identifiers, enumeration components, constants and signed operands. */
bool scalar_operand(const SmiExpr* e);
/* "s+k <= e" ("s-k >= e" for downto). */
std::string slice_check(const SmiExpr* range, int k);
/* "s<=k and k<=e" (">=" for downto). */
std::string index_in_slice(const SmiExpr* range, int k);

}  // namespace smitools_detail

#endif
