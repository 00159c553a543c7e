/* The abstraction run's passes over the model checker's program: the transformation of the
 * thread-list form (address expressions become explicit choices over object addresses), the
 * writers of prog.txt (with .var and .retvar), progmc.txt, progmc2.txt and nones.txt, and the
 * variable cone with the restriction of the table form to it (varcone.txt).
 *
 * The writers return false when a file cannot be created or written whole; the run then ends with
 * exit code 1 naming the file.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mc_program.h"

/* ---- Transformation ---- */
void mc_transform_program();
void mc_expand_computed_addresses();
void mc_expand_index_accesses();
void mc_resolve_addresses();
void mc_collect_address_names(const SmiExpr* e, std::string& names);

/* ---- Writers ---- */
// Writes prog.txt, its work file prog.txt.tmp, prog.txt.var and prog.txt.retvar; on failure the
// path of the file that failed.
bool mc_write_prog_txt(const std::string& path, std::string& failed);
bool mc_write_return_variables(const std::string& path);
bool mc_write_program(const std::string& path);
bool mc_write_nones(const std::string& path);
bool mc_write_name_pairs(const std::string& path);
void mc_dump_copy_states(const std::string& base);

/* ---- Variable cone ---- */
extern std::vector<std::int32_t> mc_line_functions;
extern std::set<std::int32_t> mc_selected_functions;
extern std::map<std::string, std::string> mc_return_variable_names;
extern std::vector<std::int32_t> mc_cone;
extern std::vector<std::int32_t> mc_body_first_lines;
extern std::vector<std::int32_t> mc_body_last_lines;

// Returns false when varcone.txt cannot be created or written whole.
bool mc_compute_variable_cone(const std::string& lsf, const std::string& sfiMl, const std::string& varcone,
                              const std::string& fbe, const std::string& var, const std::string& retvar);
void mc_mark_cg_variables(const std::string& var);
void mc_mark_expression_variables(const SmiExpr* e);
void mc_restrict_to_cone(const std::string& varcone, const std::string& retvar);
std::int32_t mc_expression_has_topint(const SmiExpr* e);

void mc_reset_abstraction();
