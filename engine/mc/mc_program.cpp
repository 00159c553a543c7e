// The model checker's records, name tables, command texts and expression evaluation.
#include "mc_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lookup2_hash.h"
#include "mc_abstraction.h"
#include "mc_explore.h"
#include "mc_readers.h"

/* ---- McNameTable ---- */

McNameTable::McNameTable(std::int32_t capacity_, std::int32_t mode_) : mode(mode_), capacity(capacity_) {}

McNameTable::~McNameTable() { Clear(); }

// Frees the key copies, and in mode 0 the text copies as well, so mode must still be the one under
// which the entries were stored. A free slot holds a null key, and mode 0 keeps a null text as 0;
// free accepts both. The capacity stays as large as growth has made it, and the next Insert makes
// a new array of that size.
void McNameTable::Clear() {
    for (Slot& slot : slots_) {
        std::free(slot.key);
        if (mode == 0) std::free(reinterpret_cast<char*>(slot.value));
    }
    slots_.clear();
    entries = 0;
}

std::int32_t McNameTable::Find(std::string_view key, bool& found) const {
    // The start slot is the hash modulo the current capacity, so a slot number is only good until
    // the table grows.
    const std::uint32_t h = lookup2_bytes(key.data(), key.size(), 0);
    std::int32_t slot = static_cast<std::int32_t>(h % static_cast<std::uint32_t>(capacity));
    found = false;
    // Before the first insertion there is no array to probe. The start slot is still returned, but
    // with found false it must not be used as an index.
    if (slots_.empty()) return slot;
    while (slots_[slot].key != nullptr) {
        const char* k = slots_[slot].key;
        // The length is compared first, so that a key which is merely a prefix of a stored one
        // does not match, and memcmp stays within both texts.
        if (std::strlen(k) == key.size() && std::memcmp(k, key.data(), key.size()) == 0) {
            found = true;
            return slot;
        }
        slot = slot + 1 == capacity ? 0 : slot + 1;
    }
    return slot;
}

// Fills a slot that Find reported as free and takes its own copy of the key, since the caller's
// view may not outlive the call and has no terminating null. It does not look for duplicates;
// Insert has done that.
void McNameTable::Store(Slot& slot, std::string_view key, std::intptr_t value) {
    char* copy = static_cast<char*>(std::malloc(key.size() + 1));
    std::memcpy(copy, key.data(), key.size());
    copy[key.size()] = '\0';
    slot.key = copy;
    if (mode == 0) {
        // In mode 0 the value word is read as a pointer to text, so a plain number stored in this
        // mode would be followed as an address.
        const char* text = reinterpret_cast<const char*>(value);
        slot.value = text == nullptr ? 0 : reinterpret_cast<std::intptr_t>(strdup(text));
    } else if (mode == 1) {
        slot.value = value;
    } else {
        slot.value = 0;
    }
    ++entries;
}

// Moves every entry into an array of twice the size. The slot structs are copied as they are, so
// the key and text pointers change place without a new allocation, and the old vector goes away
// without freeing them.
void McNameTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    capacity *= 2;
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.key == nullptr) continue;
        bool found = false;
        // The home slot depends on the capacity, so each entry is searched for anew. The keys are
        // distinct, hence Find ends at a free slot.
        const std::int32_t slot = Find(s.key, found);
        slots_[slot] = s;
    }
}

void McNameTable::Insert(std::string_view key, std::intptr_t value) {
    if (slots_.empty()) slots_.assign(capacity, Slot{});
    bool found = false;
    std::int32_t slot = Find(key, found);
    if (found) return;
    // The test counts the entry about to be added. With capacity 100000 the 75000th entry still
    // fits (300000 > 300000 is false), while the 75001st gives 300004 and doubles the table to
    // 200000. The 64-bit products keep the comparison from overflowing.
    if (static_cast<std::int64_t>(entries + 1) * 4 > static_cast<std::int64_t>(capacity) * 3) {
        Grow();
        // The slot found before Grow belongs to the old layout, so the search is repeated.
        slot = Find(key, found);
    }
    Store(slots_[slot], key, value);
}

void McNameTable::InsertText(std::string_view key, std::string_view text) {
    // The local string supplies the terminating null that strdup needs. Its pointer is dead after
    // the return, so this method relies on mode 0, where Store makes a copy of the text.
    const std::string copy(text);
    Insert(key, reinterpret_cast<std::intptr_t>(copy.c_str()));
}

std::intptr_t McNameTable::Value(std::string_view key) const {
    bool found = false;
    const std::int32_t slot = Find(key, found);
    // A stored 0 looks the same as an absent key. The variable and label tables avoid this by
    // numbering from 1, which lets their readers take 0 as "unknown name".
    return found ? slots_[slot].value : 0;
}

const char* McNameTable::Text(std::string_view key) const {
    return mode == 0 ? reinterpret_cast<const char*>(Value(key)) : nullptr;
}

/* ---- The tables ---- */

std::map<std::int32_t, std::vector<McCommand*>> mc_threads;
McNameTable mc_long_to_short;
McNameTable mc_short_to_long;
// One counter serves all prefixes of short names, so no number is used twice between two resets.
std::int32_t mc_short_name_counter = 0;
std::string mc_thread_prefix;
std::set<std::string> mc_assigned_names;

std::vector<McCommand*> mc_commands;
std::int32_t mc_next_command_number = 1;
std::int32_t mc_thread_count = 0;
// Entry 0 is a filler, so that thread t is found at index t. mc_initial_pcs holds the same numbers
// without the filler, with thread 1 at index 0.
std::vector<std::int32_t> mc_thread_first_commands(1, 0);
std::int32_t mc_variable_count = 0;
// Entry 0 is an empty filler here too, because variable number 0 stands for an unknown name.
std::vector<std::string> mc_variable_names(1);
McNameTable mc_variable_table;
McNameTable mc_label_table;
std::vector<std::int32_t> mc_initial_pcs;
std::vector<std::string> mc_source_texts;
std::vector<unsigned char> mc_goal_line_flags;
std::set<std::int32_t> mc_goal_lines;
std::vector<std::int32_t> mc_watched_vars;
std::vector<SmiExpr*> mc_goals;
std::vector<unsigned char> mc_goal_open;
std::int32_t mc_goal_count = 0;
std::set<std::int32_t> mc_cg_variables;
std::set<std::string> mc_none_names;

std::vector<std::int32_t> mc_current_state;
std::vector<std::int32_t> mc_parent_state;

namespace {
// Never destroyed, so that what it holds stays reachable until the process ends.
std::vector<const void*>& retained = *new std::vector<const void*>;
}  // namespace

McCommand* mc_new_command(std::int32_t kind) {
    auto* c = new McCommand;
    c->kind = kind;
    retained.push_back(c);
    return c;
}

SmiExpr* mc_retain(SmiExpr* e) {
    if (e != nullptr) retained.push_back(e);
    return e;
}

void mc_reset() {
    mc_threads.clear();
    mc_long_to_short.Clear();
    mc_short_to_long.Clear();
    mc_short_name_counter = 0;
    mc_thread_prefix.clear();
    mc_assigned_names.clear();
    mc_commands.clear();
    mc_next_command_number = 1;
    mc_thread_count = 0;
    mc_thread_first_commands.assign(1, 0);
    mc_variable_count = 0;
    mc_variable_names.assign(1, std::string());
    // The table is cleared before its mode changes. In the other order Clear would take the stored
    // variable numbers for text pointers and free them. The label table below needs the same
    // order.
    mc_variable_table.Clear();
    mc_variable_table.mode = 0;
    mc_label_table.Clear();
    mc_label_table.mode = 0;
    mc_initial_pcs.clear();
    mc_source_texts.clear();
    mc_goal_line_flags.clear();
    mc_goal_lines.clear();
    mc_watched_vars.clear();
    mc_goals.clear();
    mc_goal_open.clear();
    mc_goal_count = 0;
    mc_cg_variables.clear();
    mc_none_names.clear();
    mc_current_state.clear();
    mc_parent_state.clear();
    mc_reset_readers();
    mc_reset_exploration();
    mc_reset_abstraction();
}

/* ---- Command texts ---- */

std::string mc_expr_text(const SmiExpr* e) {
    if (e == nullptr) return {};
    char* text = smi_expr_to_string(e);
    std::string result = text == nullptr ? std::string() : std::string(text);
    // The text from smi_expr_to_string belongs to the caller, so it is copied and then freed here.
    std::free(text);
    return result;
}

namespace {

std::string table_target_text(const McCommand& r) {
    // The two markers are bound to 345678 and 876543, which are not positions in
    // mc_variable_names, so they are turned back into their names before the range test. A target
    // with var 0 falls through to the name kept in its label.
    if (r.var == MC_TOPINT) return "TOPINT";
    if (r.var == MC_TOPADR) return "TOPADR";
    if (r.var > 0 && r.var < static_cast<std::int32_t>(mc_variable_names.size())) return mc_variable_names[r.var];
    return r.label;
}

// Writes the records as target=value joined by '|', for example x=1|y=2. The naming of a target is
// passed in, because one program form keeps it as an expression and the other as a variable
// number. A null chain writes nothing.
template <class TargetText>
void append_chain(std::string& out, const McCommand* r, TargetText targetText) {
    for (bool first = true; r != nullptr; r = r->next, first = false) {
        if (!first) out += '|';
        out += targetText(*r);
        out += '=';
        out += mc_expr_text(r->value);
    }
}

template <class TargetText>
std::string command_text(const McCommand& c, TargetText targetText) {
    std::string out;
    switch (c.kind) {
    case MC_ASS:
        out = "ASS|";
        // An ASS command is itself the first record of its chain, whereas a WAIT carries only the
        // condition and its chain starts at next. A WAIT without assignments therefore ends in a
        // '|' with nothing after it.
        append_chain(out, &c, targetText);
        break;
    case MC_WAIT:
        out = "WAIT|" + mc_expr_text(c.target) + "|";
        append_chain(out, c.next, targetText);
        break;
    case MC_JMP: out = "JMP|" + mc_expr_text(c.target) + "|" + c.label; break;
    case MC_LABEL: out = "LABEL|" + c.label; break;
    case MC_NONE: out = "NONE|" + c.label; break;
    case MC_SKIP: out = "SKIP"; break;
    default: break;
    }
    return out;
}

}  // namespace

std::string mc_cg_command_text(const McCommand& command) {
    const bool isAss = command.kind == MC_ASS;
    return command_text(command, [isAss](const McCommand& r) {
        std::string t = mc_expr_text(r.target);
        // Writing the text also records the assigned name, so a caller that needs
        // mc_assigned_names must have the commands written first. Targets inside a WAIT are
        // written but not recorded.
        if (isAss) mc_assigned_names.insert(t);
        return t;
    });
}

std::string mc_command_text(const McCommand& command) { return command_text(command, table_target_text); }

/* ---- Binding ---- */

namespace {

void make_topint(SmiExpr* e) {
    smi_expr_str_set(e, strdup("TOPINT"));
    // The number comes from the variable table, so TOPINT must have been inserted there before any
    // name is bound. mc_read_program does this ahead of the first declared variable.
    mc_data_word_set(e, static_cast<std::int32_t>(mc_variable_table.Value("TOPINT")));
}

// Applies rule to each identifier of the tree. It recurses into left and middle but loops along
// right, so a long right-leaning chain does not deepen the stack. A null tree is accepted.
template <class Rule>
void walk_identifiers(SmiExpr* e, Rule rule) {
    while (e != nullptr) {
        if (smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER) {
            rule(e);
            return;
        }
        if (e->left != nullptr) walk_identifiers(e->left, rule);
        if (e->middle != nullptr) walk_identifiers(e->middle, rule);
        e = e->right;
    }
}

}  // namespace

void mc_bind_names(SmiExpr* e) {
    walk_identifiers(e, [](SmiExpr* id) {
        const char* name = smi_expr_str_get(id);
        // TOPINT and TOPADR are entries of the table themselves and come back with their own
        // numbers, so only names with no entry give 0.
        const std::int32_t n = name == nullptr ? 0 : static_cast<std::int32_t>(mc_variable_table.Value(name));
        if (n != 0) {
            mc_data_word_set(id, n);
        } else {
            make_topint(id);
        }
    });
}

void mc_abstract_outside_cone(SmiExpr* e) {
    walk_identifiers(e, [](SmiExpr* id) {
        const std::int32_t d = mc_data_word(id);
        // The markers are let through first, as their numbers are not meant as positions in
        // mc_keep. While mc_keep is empty the next test fails for every other identifier, and all
        // of them become TOPINT.
        if (d == MC_TOPINT || d == MC_TOPADR) return;
        if (d >= 0 && d < static_cast<std::int32_t>(mc_keep.size()) && mc_keep[d] != 0) return;
        make_topint(id);
    });
}

SmiExpr* mc_topint_expr() {
    SmiExpr* e = mc_retain(smi_expr_parse("TOPINT", 2, nullptr));
    // The number is set directly and not looked up, so the result is bound even when the variable
    // table is still empty.
    mc_data_word_set(e, MC_TOPINT);
    return e;
}

SmiExpr* mc_parse_expression(const std::string& text, const std::string& file, std::int32_t line) {
    SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
    if (e != nullptr) return mc_retain(e);
    std::fprintf(stderr, "%s:%d: expression \"%s\" not understood, read as TOPINT\n", file.c_str(), line, text.c_str());
    return mc_topint_expr();
}

/* ---- Evaluation ---- */

std::int32_t mc_evaluate(const SmiExpr* e) {
    constexpr std::int32_t U = MC_TOPINT;
    switch (smi_expr_type_get(e)) {
    case SMI_EXPR_IDENTIFIER: {
        const std::int32_t d = mc_data_word(e);
        // The markers are their own values. Without this test they would be used as an index far
        // beyond a normal state vector.
        if (d == U || d == MC_TOPADR) return d;
        return mc_current_state[d > 0 ? d : 0];
    }
    case SMI_EXPR_INTEGER: return e->value.i;
    case SMI_EXPR_NOT: {
        const std::int32_t v = mc_evaluate(e->left);
        // Any known nonzero value counts as true, so the negation of 5 is 0, just as that of 1.
        return v == U ? U : (v == 0 ? 1 : 0);
    }
    case SMI_EXPR_UMINUS: {
        const std::int32_t v = mc_evaluate(e->left);
        // The negation is done unsigned, because negating the smallest 32-bit integer as a signed
        // value would overflow.
        return v == U ? U : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
    }
    case SMI_EXPR_EQU:
    case SMI_EXPR_NEQ:
    case SMI_EXPR_LES:
    case SMI_EXPR_LEQ:
    case SMI_EXPR_GRE:
    case SMI_EXPR_GEQ: {
        const std::int32_t a = mc_evaluate(e->left);
        if (a == U) return U;
        const std::int32_t b = mc_evaluate(e->right);
        if (b == U) return U;
        switch (smi_expr_type_get(e)) {
        case SMI_EXPR_EQU: return a == b;
        case SMI_EXPR_NEQ: return a != b;
        case SMI_EXPR_LES: return a < b;
        case SMI_EXPR_LEQ: return a <= b;
        case SMI_EXPR_GRE: return a > b;
        default: return a >= b;
        }
    }
    case SMI_EXPR_ADD:
    case SMI_EXPR_SUB:
    case SMI_EXPR_CONCAT:
    // Arithmetic is not computed: even 1 + 2 gives the unknown value, and the operands are not
    // visited.
    case SMI_EXPR_MUL: return U;
    case SMI_EXPR_AND: {
        const std::int32_t a = mc_evaluate(e->left);
        // An unknown operand decides the result even where the other side would settle it: 0 and
        // TOPINT is unknown, not 0. OR below treats 1 or TOPINT the same way.
        if (a == U) return U;
        const std::int32_t b = mc_evaluate(e->right);
        if (b == U) return U;
        return a != 0 && b != 0 ? 1 : 0;
    }
    case SMI_EXPR_OR: {
        const std::int32_t a = mc_evaluate(e->left);
        if (a == U) return U;
        const std::int32_t b = mc_evaluate(e->right);
        if (b == U) return U;
        return a == 0 && b == 0 ? 0 : 1;
    }
    case SMI_EXPR_ITE: {
        const std::int32_t c = mc_evaluate(e->left);
        if (c == U) return U;
        // The condition is matched against exactly 1 and 0, unlike AND and OR, which take any
        // nonzero value as true. A condition of 2 selects neither branch and gives 0.
        if (c == 1) return mc_evaluate(e->middle);
        if (c == 0) return mc_evaluate(e->right);
        return 0;
    }
    default: return 0;
    }
}

namespace {

// Adds op(a, b) for every pair; stops at an unknown operand value.
template <class Op>
void pairwise(const SmiExpr* e, std::set<std::int32_t>& out, Op op) {
    // The operands go into sets of their own, since out may already hold values from elsewhere
    // that must not be paired. An operand without values leaves no pairs, so nothing is added.
    std::set<std::int32_t> left;
    std::set<std::int32_t> right;
    mc_evaluate_set(e->left, left);
    mc_evaluate_set(e->right, right);
    for (const std::int32_t a : left) {
        for (const std::int32_t b : right) {
            if (a == MC_TOPINT || b == MC_TOPINT) {
                out.insert(MC_TOPINT);
                return;
            }
            out.insert(op(a, b));
        }
    }
}

// Adds the values of a branch; stops at an unknown one.
void add_branch(const SmiExpr* e, std::set<std::int32_t>& out) {
    // The branch is collected apart from out, so that the search for the unknown value looks at
    // this branch alone.
    std::set<std::int32_t> values;
    mc_evaluate_set(e, values);
    for (const std::int32_t v : values) {
        if (v == MC_TOPINT) {
            out.insert(MC_TOPINT);
            return;
        }
        out.insert(v);
    }
}

}  // namespace

void mc_evaluate_set(const SmiExpr* e, std::set<std::int32_t>& out) {
    if (e == nullptr) return;
    constexpr std::int32_t U = MC_TOPINT;
    const int type = smi_expr_type_get(e);
    switch (type) {
    // An identifier adds the one value it has in mc_current_state, so the result belongs to the
    // current state only.
    case SMI_EXPR_IDENTIFIER: out.insert(mc_evaluate(e)); return;
    case SMI_EXPR_INTEGER: out.insert(e->value.i); return;
    case SMI_EXPR_NOT:
    case SMI_EXPR_UMINUS: {
        std::set<std::int32_t> operand;
        mc_evaluate_set(e->left, operand);
        for (const std::int32_t v : operand) {
            if (v == U) {
                out.insert(U);
                return;
            }
            if (type == SMI_EXPR_NOT) {
                out.insert(v == 0 ? 1 : 0);
            } else {
                out.insert(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)));
            }
        }
        return;
    }
    case SMI_EXPR_EQU: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a == b ? 1 : 0; }); return;
    case SMI_EXPR_NEQ: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a != b ? 1 : 0; }); return;
    case SMI_EXPR_LES: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a < b ? 1 : 0; }); return;
    case SMI_EXPR_LEQ: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a <= b ? 1 : 0; }); return;
    case SMI_EXPR_GRE: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a > b ? 1 : 0; }); return;
    case SMI_EXPR_GEQ: pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a >= b ? 1 : 0; }); return;
    case SMI_EXPR_AND:
        pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a != 0 && b != 0 ? 1 : 0; });
        return;
    case SMI_EXPR_OR:
        pairwise(e, out, [](std::int32_t a, std::int32_t b) { return a == 0 && b == 0 ? 0 : 1; });
        return;
    case SMI_EXPR_ADD:
    case SMI_EXPR_SUB:
    case SMI_EXPR_CONCAT:
    case SMI_EXPR_MUL: out.insert(U); return;
    case SMI_EXPR_ITE: {
        std::set<std::int32_t> condition;
        mc_evaluate_set(e->left, condition);
        // An unknown condition adds nothing, neither a branch nor MC_TOPINT, whereas mc_evaluate
        // returns MC_TOPINT here. A comparison around such an expression then has an empty operand
        // and adds nothing either.
        if (condition.count(U) != 0) return;
        if (condition.count(1) != 0) add_branch(e->middle, out);
        if (condition.count(0) != 0) add_branch(e->right, out);
        return;
    }
    default: return;
    }
}
