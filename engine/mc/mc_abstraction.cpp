// The program writers, the variable cone and the restriction of the table form to it.
#include "mc_abstraction.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mc_explore.h"
#include "mc_readers.h"
#include "read_line.h"
#include "record_tokens.h"

// Writes the model checker's program as text and cuts its table form down to the variables that
// matter. mc_compute_variable_cone marks the variables used by the commands of the selected
// functions, writes their names to a file and collects the line ranges of the expanded bodies.
// mc_restrict_to_cone reads that file back, turns assignments to other variables into SKIP and
// then simplifies the bodies and branches this leaves without effect, so it has to run second.
// After it, mc_write_program lists only the kept variables. The steps share the global tables
// below, most of them indexed by variable number.
std::vector<std::int32_t> mc_keep;
std::vector<std::int32_t> mc_return_variable_marks;
std::vector<std::int32_t> mc_line_functions;
std::set<std::int32_t> mc_selected_functions;
// Goes from short name to long name, the opposite direction of mc_long_to_short, because the
// function index can be read only from the long name.
std::map<std::string, std::string> mc_return_variable_names;
std::vector<std::int32_t> mc_cone;
// Runs in parallel with mc_body_last_lines: entry b of both describes one expanded body, first and
// last line included.
std::vector<std::int32_t> mc_body_first_lines;
std::vector<std::int32_t> mc_body_last_lines;

// Needed between programs: the selected functions and the body ranges are added to, not replaced,
// so a second cone would otherwise work with those of the first. An empty mc_keep also tells
// mc_write_program that no restriction has taken place.
void mc_reset_abstraction() {
    mc_keep.clear();
    mc_return_variable_marks.clear();
    mc_line_functions.clear();
    mc_selected_functions.clear();
    mc_return_variable_names.clear();
    mc_cone.clear();
    mc_body_first_lines.clear();
    mc_body_last_lines.clear();
}

namespace {

// Closes a written file: false when a write or the close failed.
bool close_written(std::FILE* f) {
    const bool written = std::ferror(f) == 0;
    // fclose stands to the left of &&, so the file is closed even when an earlier write failed.
    return std::fclose(f) == 0 && written;
}

// Writes two lines for each name, long then short, in the order in which read_return_variables
// takes them. Empty slots of the name table have a null key and are passed over; with returnsOnly
// a long name must contain _ret.
bool write_pairs(const std::string& path, bool returnsOnly) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (const McNameTable::Slot& slot : mc_long_to_short.slots()) {
        if (slot.key == nullptr) continue;
        if (returnsOnly && std::strstr(slot.key, "_ret") == nullptr) continue;
        std::fprintf(f, "%s\n%s\n", slot.key, reinterpret_cast<const char*>(slot.value));
    }
    std::fprintf(f, "END\n");
    return close_written(f);
}

// Commands are numbered from 1, so a next number of 11 means that the last command is 10.
std::int32_t N() { return mc_next_command_number - 1; }

// Gives null for number 0 and for anything past the table, so callers can walk line ranges read
// from a file and need test only for null.
McCommand* command(std::int32_t i) {
    return i >= 1 && i < static_cast<std::int32_t>(mc_commands.size()) ? mc_commands[i] : nullptr;
}

// Variable 0 is outside the range, so a name lookup that yields 0 marks nothing.
bool in_range(std::int32_t v) { return v >= 1 && v <= mc_variable_count; }

// Reads the pairs (long name, short name) of prog.txt.retvar into the return-variable marks.
void read_return_variables(std::FILE* f) {
    mc_return_variable_marks.assign(mc_variable_count + 1, 0);
    for (std::string longName = mc_next_line(f); longName != "END"; longName = mc_next_line(f)) {
        const std::string shortName = mc_next_line(f);
        mc_return_variable_names[shortName] = longName;
        const auto v = static_cast<std::int32_t>(mc_variable_table.Value(shortName));
        if (v >= 0 && v <= mc_variable_count) mc_return_variable_marks[v] = 1;
    }
}

bool is_return_variable(std::int32_t v) {
    return v >= 0 && v < static_cast<std::int32_t>(mc_return_variable_marks.size()) && mc_return_variable_marks[v] == 1;
}

void mark(std::int32_t v) {
    if (in_range(v)) mc_cone[v] = 1;
}

// The assigned variable goes into the cone in every case. The value's variables follow, unless the
// value is just the return variable of a function that was not selected; then the call's result is
// left out and the cone does not spread into that function.
void mark_assignment(const McCommand& r) {
    mark(r.var);
    const SmiExpr* value = r.value;
    if (value != nullptr && smi_expr_type_get(value) == SMI_EXPR_IDENTIFIER && is_return_variable(mc_data_word(value))) {
        // The return variable of a function outside the selection stays out of the cone.
        std::string longName = mc_return_variable_names[mc_variable_names[mc_data_word(value)]];
        // Two fields of the long name are dropped and the third is read as the function index:
        // a_b_12_ret gives 12.
        cut_token(longName, "_");
        cut_token(longName, "_");
        const std::int32_t function = oovm_atoi(cut_token(longName, "_"));
        if (mc_selected_functions.count(function) == 0) return;
    }
    mc_mark_expression_variables(value);
}

// The two unknown values TOPINT and TOPADR are variables by number but are not kept, even if their
// names stand in the cone file.
bool kept(std::int32_t var) {
    return var != MC_TOPINT && var != MC_TOPADR && var >= 0 && var < static_cast<std::int32_t>(mc_keep.size()) &&
           mc_keep[var] == 1;
}

// Turns the chain's assignments outside the cone into SKIP, restricts the others' values, and
// returns the chain of the records still ASS (null when none is left).
McCommand* restrict_chain(McCommand* first, std::int32_t& count) {
    McCommand* head = nullptr;
    McCommand* tail = nullptr;
    count = 0;
    for (McCommand* r = first; r != nullptr;) {
        McCommand* next = r->next;
        // For a chain a, b, c with b outside the cone, b becomes SKIP, a is linked to c, and count
        // is 2.
        if (!kept(r->var)) {
            r->kind = MC_SKIP;
        } else {
            mc_abstract_outside_cone(r->value);
            if (head == nullptr) {
                head = r;
            } else {
                tail->next = r;
            }
            tail = r;
            ++count;
        }
        r = next;
    }
    // The last kept record may still point to a dropped one, so the chain has to be ended here.
    if (tail != nullptr) tail->next = nullptr;
    return head;
}

bool is_topint_to_return_variable(const McCommand& c) {
    return c.kind == MC_ASS && c.value != nullptr && smi_expr_type_get(c.value) == SMI_EXPR_IDENTIFIER &&
           mc_data_word(c.value) == MC_TOPINT && is_return_variable(c.var);
}

// Works in two passes. The first only judges: a wait, or an assignment other than TOPINT to a
// return variable, ends the function with the body untouched. Only then does the second pass
// change anything, so a body is never left half collapsed.
void collapse_body(std::int32_t first, std::int32_t last) {
    bool returnsTopint = false;
    for (std::int32_t i = first; i <= last; ++i) {
        const McCommand* c = command(i);
        if (c == nullptr) continue;
        if (c->kind == MC_WAIT) return;
        if (c->kind == MC_ASS) {
            if (!is_topint_to_return_variable(*c)) return;
            returnsTopint = true;
        }
    }
    for (std::int32_t i = first; i <= last; ++i) {
        McCommand* c = command(i);
        // Labels stay as they are, and so does an assignment of TOPINT to the return variable: the
        // caller still has to see that the result is unknown.
        if (c == nullptr || c->kind == MC_LABEL) continue;
        if (returnsTopint && c->kind == MC_ASS) continue;
        c->kind = MC_SKIP;
    }
}

// For a jump whose condition is unknown. If neither an assignment nor a wait lies between it and
// the end of the branch, both ways lead to the same variable values, and the jumps in between can
// become SKIP.
void drop_undecidable_branch(std::int32_t i) {
    const McCommand* jump = command(i);
    std::string rest = jump->label;
    // cut_token removes the head from rest, so the end label is found by changing the head alone:
    // else_f_7_1 is looked up as endif_f_7_1. A result of 0 leaves the branch as it is.
    std::string head = cut_token(rest, "_");
    if (head == "else") head = "endif";
    const auto t = static_cast<std::int32_t>(mc_label_table.Value(head + "_" + rest));
    if (t == 0) return;
    for (std::int32_t k = i; k <= t; ++k) {
        const McCommand* c = command(k);
        if (c == nullptr) continue;
        if (c->kind == MC_ASS || c->kind == MC_WAIT) return;
        if (c->kind == MC_JMP && c->line > t) return;
    }
    for (std::int32_t k = i; k <= t; ++k) {
        McCommand* c = command(k);
        if (c != nullptr && c->kind == MC_JMP) c->kind = MC_SKIP;
    }
}

}  // namespace

/* ---- Writers ---- */

bool mc_write_prog_txt(const std::string& path, std::string& failed) {
    const std::string work = path + ".tmp";
    std::FILE* tmp = std::fopen(work.c_str(), "w");
    if (tmp == nullptr) {
        failed = work;
        return false;
    }
    // The variable list must stand before the commands, but the assigned names are known only once
    // the command texts have been made. The names are therefore cleared here, the commands go to a
    // work file, and the final file takes the list first and the commands after it.
    mc_assigned_names.clear();
    for (const auto& [t, list] : mc_threads) {
        std::fprintf(tmp, "THREADBEGIN\n");
        for (const McCommand* r : list) std::fprintf(tmp, "%d:  |%s\n", r->line, mc_cg_command_text(*r).c_str());
        std::fprintf(tmp, "THREADEND\n");
    }
    std::fprintf(tmp, "END\n");
    if (!close_written(tmp)) {
        failed = work;
        return false;
    }

    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        failed = path;
        return false;
    }
    std::fprintf(f, "VARSBEGIN\n");
    for (const auto& entry : mc_threads) std::fprintf(f, "PC_%d\n", entry.first);
    // S_ATOMIC is placed straight after the program counters if it has a short name, and the loop
    // then leaves it out so that it is not listed twice.
    const char* atomic = mc_long_to_short.Text("S_ATOMIC");
    if (atomic != nullptr) std::fprintf(f, "%s\n", atomic);
    for (const std::string& name : mc_assigned_names) {
        if (atomic == nullptr || name != atomic) std::fprintf(f, "%s\n", name.c_str());
    }
    std::fprintf(f, "VARSEND\n");
    if (std::FILE* in = std::fopen(work.c_str(), "r")) {
        // The copy stops at the work file's END without writing it; the final file gets its own
        // below.
        for (std::string line = mc_next_line(in); line != "END"; line = mc_next_line(in)) std::fprintf(f, "%s\n", line.c_str());
        std::fclose(in);
    }
    std::fprintf(f, "END\n");
    if (!close_written(f)) {
        failed = path;
        return false;
    }
    if (!write_pairs(path + ".var", false)) {
        failed = path + ".var";
        return false;
    }
    if (!mc_write_return_variables(path + ".retvar")) {
        failed = path + ".retvar";
        return false;
    }
    return true;
}

bool mc_write_return_variables(const std::string& path) { return write_pairs(path, true); }

bool mc_write_name_pairs(const std::string& path) { return write_pairs(path, false); }

bool mc_write_program(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fprintf(f, "VARSBEGIN\n");
    for (std::int32_t t = 1; t <= mc_thread_count; ++t) std::fprintf(f, "PC_%d\n", t);
    for (std::int32_t v = 0; v <= mc_variable_count; ++v) {
        // Without a restriction every variable with a name is listed; after mc_restrict_to_cone
        // the marks in mc_keep decide.
        const bool listed = mc_keep.empty() ? !mc_variable_names[v].empty()
                                            : v < static_cast<std::int32_t>(mc_keep.size()) && mc_keep[v] == 1;
        if (listed) std::fprintf(f, "%s\n", mc_variable_names[v].c_str());
    }
    std::fprintf(f, "VARSEND\n");
    for (std::int32_t t = 1; t <= mc_thread_count; ++t) {
        // A thread's commands end where the next thread's begin. With first commands 1 and 41 and
        // a next number of 90, thread 1 has 1 to 40 and thread 2 has 41 to 89.
        const std::int32_t end = t < mc_thread_count ? mc_thread_first_commands[t + 1] : mc_next_command_number;
        std::fprintf(f, "THREADBEGIN\n");
        for (std::int32_t i = mc_thread_first_commands[t]; i < end; ++i) {
            std::fprintf(f, "%d:  |%s\n", i, mc_command_text(*mc_commands[i]).c_str());
        }
        std::fprintf(f, "THREADEND\n");
    }
    std::fprintf(f, "END\n");
    return close_written(f);
}

bool mc_write_nones(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (const std::string& text : mc_none_names) std::fprintf(f, "%s\n", text.c_str());
    return close_written(f);
}

void mc_dump_copy_states(const std::string& base) {
    for (std::size_t k = 0; k < mc_copy_state_table.entries.size(); ++k) {
        const McCopyStateTable::Entry& e = mc_copy_state_table.entries[k];
        if (e.copy.empty()) continue;
        // The file number is the position in the table, not a running count, so entries with an
        // empty copy leave gaps in the numbering.
        const std::string path = base + "_" + std::to_string(k) + ".txt";
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr) continue;
        for (std::int32_t v = 1; v <= mc_variable_count && v < static_cast<std::int32_t>(e.copy.size()); ++v) {
            std::fprintf(f, "%d ", e.copy[v]);
        }
        std::fclose(f);
    }
}

/* ---- Variable cone ---- */

void mc_mark_expression_variables(const SmiExpr* e) {
    if (e == nullptr) return;
    if (smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER) {
        mark(mc_data_word(e));
        return;
    }
    mc_mark_expression_variables(e->left);
    mc_mark_expression_variables(e->middle);
    mc_mark_expression_variables(e->right);
}

std::int32_t mc_expression_has_topint(const SmiExpr* e) {
    if (e == nullptr) return 0;
    if (smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER) return mc_data_word(e) == MC_TOPINT ? 1 : 0;
    // The results are 0 or 1, so joining them with | gives 1 as soon as one operand holds TOPINT;
    // missing operands add 0.
    return mc_expression_has_topint(e->left) | mc_expression_has_topint(e->middle) | mc_expression_has_topint(e->right);
}

void mc_mark_cg_variables(const std::string& var) {
    if (std::FILE* f = std::fopen(var.c_str(), "r")) {
        for (std::string longName = mc_next_line(f); longName != "END"; longName = mc_next_line(f)) {
            const std::string shortName = mc_next_line(f);
            if (longName.find("_cg_") != std::string::npos) mark(static_cast<std::int32_t>(mc_variable_table.Value(shortName)));
        }
        std::fclose(f);
    }
    for (const std::int32_t v : mc_cg_variables) mark(v);
}

bool mc_compute_variable_cone(const std::string& lsf, const std::string& sfiMl, const std::string& varcone,
                              const std::string& fbe, const std::string& var, const std::string& retvar) {
    std::FILE* lines = std::fopen(lsf.c_str(), "r");
    std::FILE* selection = std::fopen(sfiMl.c_str(), "r");
    // When one of these two inputs cannot be opened there is no cone to compute, which counts as
    // success: false is kept for a cone file that was not written whole.
    if (lines == nullptr || selection == nullptr) {
        if (lines != nullptr) std::fclose(lines);
        if (selection != nullptr) std::fclose(selection);
        return true;
    }
    const std::int32_t n = N();
    mc_line_functions.assign(n + 2, 0);
    std::int32_t i = 1;
    for (std::string line = mc_next_line(lines); line != "END"; line = mc_next_line(lines), ++i) {
        cut_token(line, "|");
        // Lines beyond the commands are passed over.
        if (i <= n + 1) mc_line_functions[i] = oovm_atoi(line);
    }
    std::fclose(lines);
    for (std::string signature = mc_next_line(selection); signature != "END"; signature = mc_next_line(selection)) {
        mc_selected_functions.insert(oovm_atoi(mc_next_line(selection)));
    }
    std::fclose(selection);

    // Cleared even if the .retvar file cannot be opened; no variable then counts as a return
    // variable, and the values of all assignments are marked in full.
    mc_return_variable_marks.assign(mc_variable_count + 1, 0);
    if (std::FILE* f = std::fopen(retvar.c_str(), "r")) {
        read_return_variables(f);
        std::fclose(f);
    }

    // Must come before the marking, since mark tests the variable number but not the size of the
    // vector.
    mc_cone.assign(mc_variable_count + 1, 0);
    mc_mark_cg_variables(var);
    for (std::int32_t k = 1; k <= n; ++k) {
        const McCommand* c = command(k);
        // Commands of functions outside the selection add nothing, even when they assign a
        // variable of the cone: this is one pass over the commands, not a closure over
        // dependencies.
        if (c == nullptr || mc_selected_functions.count(mc_line_functions[k]) == 0) continue;
        if (c->kind == MC_ASS) {
            for (const McCommand* r = c; r != nullptr; r = r->next) mark_assignment(*r);
        } else if (c->kind == MC_WAIT) {
            // A wait gives its guard and the assignments made on waking. Their values are marked
            // in full, without the exception that mark_assignment makes for return variables.
            mc_mark_expression_variables(c->target);
            for (const McCommand* r = c->next; r != nullptr; r = r->next) {
                mark(r->var);
                mc_mark_expression_variables(r->value);
            }
        } else if (c->kind == MC_JMP) {
            mc_mark_expression_variables(c->target);
        }
    }

    bool written = true;
    if (std::FILE* out = std::fopen(varcone.c_str(), "w")) {
        for (std::int32_t v = 0; v <= mc_variable_count; ++v) {
            if (mc_cone[v] == 1) std::fprintf(out, "%s\n", mc_variable_names[v].c_str());
        }
        std::fprintf(out, "END\n");
        written = close_written(out);
    } else {
        written = false;
    }

    if (std::FILE* f = std::fopen(fbe.c_str(), "r")) {
        // The first record of a function opens a body and the next one closes it. This pairing
        // works because the program writer does not expand a function inside its own expansion.
        // Records 5 at 10, 8 at 12, 8 at 15 and 5 at 20 give the bodies 12 to 15 and 10 to 20, the
        // inner one first.
        std::map<std::int32_t, std::int32_t> open;
        for (std::string signature = mc_next_line(f); signature != "END"; signature = mc_next_line(f)) {
            const std::int32_t function = oovm_atoi(mc_next_line(f));
            const std::int32_t line = oovm_atoi(mc_next_line(f));
            const auto it = open.find(function);
            if (it == open.end()) {
                open[function] = line;
            } else {
                mc_body_first_lines.push_back(it->second);
                mc_body_last_lines.push_back(line);
                open.erase(it);
            }
        }
        std::fclose(f);
    }
    return written;
}

void mc_restrict_to_cone(const std::string& varcone, const std::string& retvar) {
    std::FILE* names = std::fopen(varcone.c_str(), "r");
    std::FILE* returns = std::fopen(retvar.c_str(), "r");
    // Both files are needed. If one is missing the program stays unrestricted, and mc_keep keeps
    // its earlier content.
    if (names == nullptr || returns == nullptr) {
        if (names != nullptr) std::fclose(names);
        if (returns != nullptr) std::fclose(returns);
        return;
    }
    mc_keep.assign(mc_variable_count + 1, 0);
    for (std::string name = mc_next_line(names); name != "END"; name = mc_next_line(names)) {
        const auto v = static_cast<std::int32_t>(mc_variable_table.Value(name));
        if (in_range(v)) mc_keep[v] = 1;
    }
    std::fclose(names);
    read_return_variables(returns);
    std::fclose(returns);

    const std::int32_t n = N();
    for (std::int32_t i = 1; i <= n; ++i) {
        McCommand* c = command(i);
        if (c == nullptr) continue;
        if (c->kind == MC_JMP) {
            mc_abstract_outside_cone(c->target);
        } else if (c->kind == MC_WAIT) {
            if (c->target != nullptr) mc_abstract_outside_cone(c->target);
            // The wait itself stays even if all its assignments are dropped; its count is then 0.
            c->next = restrict_chain(c->next, c->count);
        } else if (c->kind == MC_ASS) {
            std::int32_t count = 0;
            // If the first assignment is dropped but a later one is kept, the later record takes
            // over the place in the command table. If none is kept, the old head stays there as a
            // SKIP with its chain cut off.
            McCommand* chain = restrict_chain(c, count);
            if (chain != nullptr) {
                chain->count = count;
                mc_commands[i] = chain;
            } else {
                c->next = nullptr;
            }
        }
    }

    // Comes after the assignments have been restricted, since the bodies worth collapsing are
    // those whose assignments have just become SKIP. Inner bodies stand before the outer ones that
    // contain them, so an outer body is judged on inner ones already collapsed.
    for (std::size_t b = 0; b < mc_body_first_lines.size() && b < mc_body_last_lines.size(); ++b) {
        collapse_body(mc_body_first_lines[b], mc_body_last_lines[b]);
    }

    // Runs last, because the earlier steps remove the assignments that would keep a branch. Only
    // jumps whose condition contains TOPINT and whose label starts with e are tried.
    for (std::int32_t i = 1; i <= n; ++i) {
        const McCommand* c = command(i);
        if (c != nullptr && c->kind == MC_JMP && mc_expression_has_topint(c->target) == 1 && !c->label.empty() &&
            c->label[0] == 'e') {
            drop_undecidable_branch(i);
        }
    }
}
