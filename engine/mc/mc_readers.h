/* The model checker's readers.
 *
 * mc_read_cg_program reads stmcg.txt into the thread-list form, giving every name of its
 * expressions a short name (a kind prefix and the number of a counter shared by all short names:
 * "T<t>_" for a local of thread t, "S_" shared, "I_" an access through a pointer, "C_" a computed
 * address, "A_" an address constant, "D_"), and then reads the object bounds from stmcg.txt.tnm.
 * mc_read_program reads prog.txt/progmc2.txt into the numbered table form and the per-command
 * source texts (pairs of a key line and a text line; "UNKNOWN" repeats the text before).
 * mc_read_goal_lines reads command numbers, mc_read_goals equalities "variable = expression".
 *
 * Every reader stops at a line "END" and at the end of the file; a file that cannot be opened
 * leaves its tables as they were (mc_read_program still makes its tables, empty).
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "mc_program.h"

// The next line of a program file however long, or "END" at the end of the file: a long command
// line stays one command.
std::string mc_next_line(std::FILE* file);

void mc_read_cg_program(const std::string& fileName);
// False when the program file cannot be opened (the tables are made all the same).
bool mc_read_program(const std::string& programFile, const std::string& sourceInfoFile);
void mc_read_goal_lines(const std::string& fileName);
void mc_read_goals(const std::string& fileName);

// The assignment chain of a text "target=value|target=value|..." (null for an empty text).
McCommand* mc_parse_cg_assignments(std::int32_t thread, std::string text);
SmiExpr* mc_cg_expression(const std::string& text);
std::string mc_shorten_names(const std::string& text);

// Record builders of the thread-list form (the thread number is not used).
McCommand* mc_cg_none(std::int32_t thread, const std::string& text);
McCommand* mc_cg_label(std::int32_t thread, const std::string& text);
McCommand* mc_cg_jump(std::int32_t thread, std::string rest);
McCommand* mc_cg_wait(std::int32_t thread, std::string rest);
McCommand* mc_cg_assign(std::int32_t thread, const std::string& target, const std::string& value);

void mc_reset_readers();
