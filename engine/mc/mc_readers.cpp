// The readers of stmcg.txt, prog.txt/progmc2.txt with stmcg.txt.sil, glines.txt and goals.txt.
#include "mc_readers.h"

#include <cstdio>

#include "mc_name_map.h"
#include "read_line.h"
#include "record_tokens.h"

namespace {

// Threads are numbered by the order of their header lines. The count runs on over several reads
// until mc_reset_readers, as do the commands gathered in mc_command_list.
std::int32_t mc_cg_thread_counter = 0;
std::vector<McCommand*> mc_command_list;

// Where the expression being parsed stands, for the message about a text the parser rejects.
std::string parse_file = "the transformed program";
std::int32_t parse_line = 0;

McCommand* new_record(std::int32_t kind) { return mc_new_command(kind); }

// Tells the tokens that mc_shorten_names must leave alone. The words matter most: without this
// test "and" would be shortened as a name starting with 'a', and "if" as one starting with 'i'.
bool is_operator(const std::string& token) {
    static const char* const operators[] = {"+",  "-",  "*",   "/",  "<",    "<=",   "=",    "/=", ">=",
                                            ">",  "and", "or", "not", "if", "then", "else", "fi"};
    for (const char* op : operators) {
        if (token == op) return true;
    }
    return false;
}

// The short name of key, made with the prefix when the key has none yet.
std::string short_name(const std::string& key, const std::string& prefix) {
    // A known key keeps its first short name, whatever prefix is passed now.
    if (const char* known = mc_long_to_short.Text(key)) return known;
    ++mc_short_name_counter;
    const std::string name = prefix + std::to_string(mc_short_name_counter);
    // Both directions are stored together, so that a short name can be turned back into its long
    // one. With a fresh counter the first two names could be T1_1 and S_2: the number is shared,
    // not counted per prefix.
    mc_long_to_short.InsertText(key, name);
    mc_short_to_long.InsertText(name, key);
    return name;
}

std::string shorten_token(const std::string& token) {
    switch (token[0]) {
    // Names starting with 'f' are local to a thread. The thread prefix goes into the key, so the
    // same name in threads 1 and 2 gets two short names, while names handled without the prefix
    // are shared by all threads.
    case 'f': return short_name(mc_thread_prefix + token, mc_thread_prefix);
    case 'S': return short_name(token, "S_");
    case 'i':
        // Position 6 is the first character after "index$". In thread 2, index$f3 is looked up as
        // index$T2_f3, which keeps the index of a thread-local name separate for each thread.
        if (token.size() >= 7 && token[6] == 'f') return short_name("index$" + mc_thread_prefix + token.substr(6), "I_");
        return short_name(token, "I_");
    case 'c': return short_name(token, "C_");
    case 'a':
        if (token.size() >= 5 && token[3] == '$' && token[4] == 'f') {
            // The local itself is named before its address, even if only the address occurs in the
            // text. In thread 2 with a fresh counter, adr$f3 enters T2_f3 as T2_1 and then
            // adr$T2_f3 as A_2.
            short_name(mc_thread_prefix + token.substr(4), mc_thread_prefix);
            return short_name("adr$" + mc_thread_prefix + token.substr(4), "A_");
        }
        return short_name(token, "A_");
    case 'd': return short_name(token, "D_");
    default: return token;
    }
}

SmiExpr* program_expression(const std::string& text, const std::string& file, std::int32_t line) {
    SmiExpr* e = mc_parse_expression(text, file, line);
    // Names are bound right after parsing, so the variables must already be in the table. A name
    // that is missing at this point becomes TOPINT for good.
    mc_bind_names(e);
    return e;
}

// The assignments of a table-form text after the first record: fills first (already made),
// counting on counter.
void read_table_assignments(McCommand* first, std::string rest, std::int32_t& counter, const std::string& file,
                            std::int32_t line) {
    McCommand* r = first;
    for (;;) {
        std::string assignment = cut_token(rest, "|");
        const std::string target = cut_token(assignment, "=");
        // An unknown target gives var 0, whose slot in the state vector takes such assignments,
        // and the name is kept in the label for writing the command back.
        r->var = static_cast<std::int32_t>(mc_variable_table.Value(target));
        if (r->var == 0) r->label = target;
        r->value = program_expression(assignment, file, line);
        if (rest.empty()) break;
        // The caller has counted the first record, so the counter rises only for further ones. For
        // x=1|y=2 it goes from 1 to 2 as the record for y is linked on.
        ++counter;
        r->next = new_record(MC_ASS);
        r = r->next;
    }
}

McCommand* read_table_command(std::string text, const std::string& file, std::int32_t line) {
    // The field before the kind is dropped unread. A command gets its number from its position in
    // the file, not from this text.
    cut_token(text, "|");
    const std::string kind = cut_token(text, "|");
    std::string& rest = text;
    if (kind == "ASS") {
        McCommand* c = new_record(MC_ASS);
        c->count = 1;
        read_table_assignments(c, rest, c->count, file, line);
        return c;
    }
    if (kind == "SKIP") return new_record(MC_SKIP);
    if (kind == "LABEL") {
        McCommand* c = new_record(MC_LABEL);
        c->label = rest;
        // The label is entered under the number this very command will get, since the caller
        // raises mc_next_command_number only after the return. If a label occurs twice, the table
        // keeps the first place.
        mc_label_table.Insert(rest, mc_next_command_number);
        return c;
    }
    if (kind == "JMP") {
        McCommand* c = new_record(MC_JMP);
        c->target = program_expression(cut_token(rest, "|"), file, line);
        c->label = rest;
        return c;
    }
    if (kind == "NONE") {
        McCommand* c = new_record(MC_NONE);
        c->label = rest;
        mc_none_names.insert(rest);
        return c;
    }
    if (kind == "WAIT") {
        McCommand* c = new_record(MC_WAIT);
        const std::string condition = cut_token(rest, "|");
        // An empty condition leaves target null, so code that handles a WAIT must allow for that.
        if (!condition.empty()) c->target = program_expression(condition, file, line);
        if (!rest.empty()) {
            c->next = new_record(MC_ASS);
            // The count of a WAIT covers its chain alone, not the WAIT itself. It stays 0 when
            // there are no assignments.
            c->count = 1;
            read_table_assignments(c->next, rest, c->count, file, line);
        }
        return c;
    }
    // No writer makes another kind: the line keeps its number as a statement without model.
    return new_record(MC_NONE);
}

}  // namespace

std::string mc_next_line(std::FILE* file) {
    std::string line;
    // The end of the file is reported as the text "END", so a line with that text ends the reading
    // in the same way.
    return read_whole_line(file, line) ? line : "END";
}

void mc_reset_readers() {
    mc_cg_thread_counter = 0;
    mc_command_list.clear();
}

// Rebuilds the text token by token, with operators set between blanks and the rest joined
// directly. In thread 1 with a fresh counter, "f1 + f2" becomes "T1_1 + T1_2". Repeated blanks
// give empty tokens, which are skipped. The result depends on mc_thread_prefix, so that must
// already name the right thread.
std::string mc_shorten_names(const std::string& text) {
    std::string out;
    std::string rest = text;
    while (!rest.empty()) {
        const std::string token = cut_token(rest, " ");
        if (is_operator(token)) {
            out += ' ';
            out += token;
            out += ' ';
        } else if (!token.empty()) {
            out += shorten_token(token);
        }
    }
    return out;
}

SmiExpr* mc_cg_expression(const std::string& text) {
    return mc_parse_expression(mc_shorten_names(text), parse_file, parse_line);
}

// Builds the chain in text order and returns its first record, or null for an empty text.
McCommand* mc_parse_cg_assignments(std::int32_t, std::string text) {
    McCommand* first = nullptr;
    McCommand* last = nullptr;
    while (!text.empty()) {
        std::string value = cut_token(text, "|");
        const std::string target = cut_token(value, "=");
        McCommand* r = new_record(MC_ASS);
        // The character is taken from the long text, before shortening replaces it: a value
        // starting with 'f' would otherwise show the 'T' of its short name.
        r->value_char = value.empty() ? '\0' : value[0];
        r->target = mc_cg_expression(target);
        r->value = mc_cg_expression(value);
        if (first == nullptr) {
            first = r;
            first->count = 1;
        } else {
            last->next = r;
            // Only the first record carries the length of the chain; the count of the later ones
            // stays 0.
            ++first->count;
        }
        last = r;
    }
    return first;
}

McCommand* mc_cg_none(std::int32_t, const std::string& text) {
    McCommand* c = new_record(MC_NONE);
    c->label = text;
    return c;
}

McCommand* mc_cg_label(std::int32_t, const std::string& text) {
    McCommand* c = new_record(MC_LABEL);
    c->label = text;
    return c;
}

McCommand* mc_cg_jump(std::int32_t, std::string rest) {
    McCommand* c = new_record(MC_JMP);
    c->target = mc_cg_expression(cut_token(rest, "|"));
    c->label = rest;
    return c;
}

McCommand* mc_cg_wait(std::int32_t thread, std::string rest) {
    McCommand* c = new_record(MC_WAIT);
    c->target = mc_cg_expression(cut_token(rest, "|"));
    // With nothing after the condition the parser returns null, which leaves the WAIT without a
    // chain.
    c->next = mc_parse_cg_assignments(thread, rest);
    return c;
}

McCommand* mc_cg_assign(std::int32_t, const std::string& target, const std::string& value) {
    McCommand* c = new_record(MC_ASS);
    c->count = 1;
    c->value_char = value.empty() ? '\0' : value[0];
    c->target = mc_cg_expression(target);
    c->value = mc_cg_expression(value);
    return c;
}

void mc_read_cg_program(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) return;
    parse_file = fileName;
    std::vector<McCommand*>* current = nullptr;
    std::int32_t commandLine = 0;
    for (std::string line = mc_next_line(file); line != "END"; line = mc_next_line(file)) {
        if (line.empty()) continue;
        if (line[0] == 'T') {
            ++mc_cg_thread_counter;
            // The thread's list is made here even if no command follows. The pointer stays valid
            // when later threads are added, because inserting into a std::map does not move its
            // other elements.
            current = &mc_threads[mc_cg_thread_counter];
            mc_thread_prefix = "T" + std::to_string(mc_cg_thread_counter) + "_";
            continue;
        }
        // Only command lines are counted, not blank lines or thread headers, and the count runs on
        // from one thread to the next. A header, a command, a blank line and a command give
        // numbers 1 and 2.
        ++commandLine;
        parse_line = commandLine;
        // A command line before the first thread line has no thread to go to.
        if (current == nullptr) continue;
        // Drops the text up to ':' and then up to the next 'C', so that the kind starts directly
        // after that letter.
        cut_token(line, ":");
        cut_token(line, "C");
        const std::string kind = cut_token(line, "|");
        std::string& rest = line;
        McCommand* record = nullptr;
        if (kind == "GASS") {
            // An assignment line without assignments becomes a NONE record. The parser would
            // return null for it, and the command would then be left out of the thread.
            record = rest.empty() ? mc_cg_none(mc_cg_thread_counter, "") : mc_parse_cg_assignments(mc_cg_thread_counter, rest);
        } else if (kind == "GNONE" || kind == "GCAST") {
            record = mc_cg_none(mc_cg_thread_counter, rest);
        } else if (kind == "GWAIT") {
            record = mc_cg_wait(mc_cg_thread_counter, rest);
        } else if (kind == "GJMP") {
            record = mc_cg_jump(mc_cg_thread_counter, rest);
        } else if (kind == "GLABEL") {
            record = mc_cg_label(mc_cg_thread_counter, rest);
        }
        // A line of another kind adds no record but has used up its number, so the numbers in a
        // thread can have gaps.
        if (record == nullptr) continue;
        record->line = commandLine;
        current->push_back(record);
    }
    std::fclose(file);
    // mc_cg_expression can also be called outside this reader, so the place named in its messages
    // is set back.
    parse_file = "the transformed program";
    parse_line = 0;
    mc_read_name_map(fileName + ".tnm", mc_class_object_counts);
}

bool mc_read_program(const std::string& programFile, const std::string& sourceInfoFile) {
    // Both tables hold numbers, so the mode is set before the first insertion; in mode 0 Store
    // would take a number for a text pointer. The tables must be empty here, as they are after
    // mc_reset.
    mc_variable_table.mode = 1;
    mc_label_table.mode = 1;
    std::FILE* file = std::fopen(programFile.c_str(), "r");
    const bool opened = file != nullptr;
    if (file != nullptr) {
        std::int32_t lineNumber = 2;
        // The first line is read and dropped, which is why the line count starts at 2.
        mc_next_line(file);
        std::string line = mc_next_line(file);
        // The markers go in ahead of the declared names. Insert keeps the value of a present key,
        // so a declaration of the same name could not replace their numbers.
        mc_variable_table.Insert("TOPINT", MC_TOPINT);
        mc_variable_table.Insert("TOPADR", MC_TOPADR);
        for (; line != "VARSEND" && line != "END"; line = mc_next_line(file), ++lineNumber) {
            ++mc_variable_count;
            mc_variable_table.Insert(line, mc_variable_count);
            mc_variable_names.push_back(line);
            if (line.size() >= 4 && line.find("^cg_") != std::string::npos) mc_cg_variables.insert(mc_variable_count);
        }
        if (line != "END") {
            line = mc_next_line(file);
            ++lineNumber;
        }
        while (line != "END") {
            ++mc_thread_count;
            mc_initial_pcs.push_back(mc_next_command_number);
            mc_thread_first_commands.push_back(mc_next_command_number);
            line = mc_next_line(file);
            ++lineNumber;
            for (; line != "THREADEND" && line != "END"; line = mc_next_line(file), ++lineNumber) {
                mc_command_list.push_back(read_table_command(line, programFile, lineNumber));
                ++mc_next_command_number;
            }
            // A file that ends inside a thread keeps the commands read so far.
            if (line == "END") break;
            line = mc_next_line(file);
            ++lineNumber;
        }
        std::fclose(file);
    }

    // The next free number is one above the last command, so it is also the size needed with the
    // null entry 0. Three commands give size 4, with list entries 0 to 2 placed at 1 to 3.
    mc_commands.assign(mc_next_command_number, nullptr);
    for (std::size_t i = 0; i < mc_command_list.size() && i + 1 < mc_commands.size(); ++i) {
        mc_commands[i + 1] = mc_command_list[i];
    }
    // Jumps are resolved only after all commands are read, because a label may stand after the
    // jump that names it. A label that is not found leaves line at 0.
    for (McCommand* c : mc_commands) {
        if (c == nullptr || c->kind != MC_JMP) continue;
        const std::int32_t target = static_cast<std::int32_t>(mc_label_table.Value(c->label));
        if (target != 0) c->line = target;
    }

    if (!sourceInfoFile.empty()) {
        if (std::FILE* sil = std::fopen(sourceInfoFile.c_str(), "r")) {
            mc_source_texts.assign(mc_next_command_number + 1, std::string());
            std::string current;
            std::int32_t command = 1;
            for (std::string key = mc_next_line(sil); key != "END"; key = mc_next_line(sil), ++command) {
                const std::string text = mc_next_line(sil);
                // UNKNOWN repeats the last known text, so the texts a, UNKNOWN, b give commands 1
                // to 3 the texts a, a, b. Commands ahead of the first known text stay empty. The
                // key line is not used; pairs are matched to commands by order.
                if (text != "UNKNOWN") current = text;
                // Pairs beyond the commands are passed over.
                if (command < mc_next_command_number) mc_source_texts[command] = current;
                if (text == "END") break;
            }
            std::fclose(sil);
        }
    }

    // These two are sized even when the file could not be opened. mc_read_goal_lines and
    // mc_read_goals index into them, so both must run after this function.
    mc_goal_line_flags.assign(mc_next_command_number + 1, 0);
    mc_watched_vars.assign(mc_variable_count + 1, 0);
    return opened;
}

void mc_read_goal_lines(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) return;
    for (std::string line = mc_next_line(file); line != "END"; line = mc_next_line(file)) {
        const std::int32_t n = oovm_atoi(line);
        // Numbers outside the commands are passed over.
        if (n < 1 || n >= mc_next_command_number) continue;
        mc_goal_lines.insert(n);
        mc_goal_line_flags[n] = 1;
    }
    std::fclose(file);
}

void mc_read_goals(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) return;
    for (std::string line = mc_next_line(file); line != "END"; line = mc_next_line(file)) {
        // Parsed directly and not through mc_parse_expression, so that a line the parser rejects
        // is dropped and does not turn into a goal on TOPINT.
        SmiExpr* goal = smi_expr_parse(line.c_str(), 2, nullptr);
        if (goal == nullptr) continue;
        bool kept = false;
        // A goal is kept only if it is an equation with an identifier on its left, since that
        // variable has to be marked as watched.
        if (smi_expr_type_get(goal) == SMI_EXPR_EQU && goal->left != nullptr &&
            smi_expr_type_get(goal->left) == SMI_EXPR_IDENTIFIER) {
            const char* name = smi_expr_str_get(goal->left);
            const std::int32_t v = name == nullptr ? 0 : static_cast<std::int32_t>(mc_variable_table.Value(name));
            // The range leaves out 0 for an unknown name, and keeps the index within
            // mc_watched_vars.
            if (v >= 1 && v <= mc_variable_count) {
                mc_watched_vars[v] = 1;
                // Binding comes after the check, because it would rename an unknown left side to
                // TOPINT. Unknown names elsewhere in a kept goal do become TOPINT.
                mc_bind_names(goal);
                mc_goals.push_back(mc_retain(goal));
                // Goal and open flag are added together, so the same index serves both vectors.
                mc_goal_open.push_back(1);
                ++mc_goal_count;
                kept = true;
            }
        }
        // Only trees that were not handed to mc_retain are freed; a kept goal is still referred to
        // by mc_goals.
        if (!kept) smi_expr_free(goal);
    }
    std::fclose(file);
}
