/* The model checker's program: its command records, its name tables, the two forms of the program
 * (the thread list read from stmcg.txt and the numbered table read from prog.txt/progmc2.txt), the
 * state vector, and the evaluation of expressions on that vector.
 *
 * Every table is process-wide: a model-checking run reads its program once and ends the process.
 * mc_reset empties them all, so that tests can run several programs in one process.
 *
 * The state vector of the table form has V + 1 slots (V = mc_variable_count): slot 0 takes the
 * assignments to unknown names, slots 1..T are the threads' program counters, slot T + 1 is
 * S_ATOMIC (the thread that runs alone, 0 for none), the rest the variables by number.
 *
 * Unknown values: the identifiers TOPINT (345678) and TOPADR (876543) stand for an unknown integer
 * and an unknown address; the numbers are at once their variable numbers and their values.
 * 345678 means unknown wherever it stands.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "smi_expr.h"

inline constexpr std::int32_t MC_TOPINT = 345678;
inline constexpr std::int32_t MC_TOPADR = 876543;

enum McKind : std::int32_t {
    MC_ASS = 0,    // the chain's assignments one after the other, then on
    MC_WAIT = 1,   // blocks until the condition is 1, then its assignments, then on
    MC_JMP = 2,    // condition 1: to the target; 0: on; unknown: a choice
    MC_LABEL = 3,  // nothing; on
    MC_NONE = 4,   // nothing; on (stands for a statement without model)
    MC_SKIP = 5,   // nothing; on
};

struct McCommand {
    std::int32_t kind = 0;
    // Thread-list form: the command's line number in stmcg.txt. Table form: for a JMP the target
    // command number (0 while unresolved), else 0.
    std::int32_t line = 0;
    McCommand* next = nullptr;  // ASS: next assignment of the chain; WAIT: its first assignment
    // Assignments of a chain: on an ASS command (table form) itself included, on a WAIT its
    // records; in the thread-list form on the first record of each chain.
    std::int32_t count = 0;
    SmiExpr* target = nullptr;  // WAIT/JMP: the condition; thread-list ASS: the assigned identifier
    SmiExpr* value = nullptr;   // ASS: the assigned value
    // JMP: the target label; LABEL: its name; NONE: the statement's text. A table-form assignment
    // whose target name is unknown (var 0) keeps the name here, so that it is written back.
    std::string label;
    char value_char = 0;    // thread-list form: first character of the value's long text
    std::int32_t var = 0;   // table form: number of the assigned variable (0: unknown name)
};

/* An open-addressing table from texts to values (lookup2 hash, linear probing, wrapping). Value
 * mode 0 stores a copy of a text value, 1 the value word itself, any other mode no value. The slot
 * array is made at the first insertion; the table doubles before it is three-quarters full, so a
 * search for an absent key always meets a free slot. Entries are never removed. */
class McNameTable {
public:
    struct Slot {
        char* key = nullptr;    // null: free
        std::intptr_t value = 0;  // mode 0: a char* copy of the text; mode 1: the value
    };
    explicit McNameTable(std::int32_t capacity = 100000, std::int32_t mode = 0);
    McNameTable(const McNameTable&) = delete;
    McNameTable& operator=(const McNameTable&) = delete;
    ~McNameTable();

    // The slot that holds key (found true) or the free slot where it would go.
    std::int32_t Find(std::string_view key, bool& found) const;
    // Stores key and value when key is absent (mode 0: value is a const char* text, copied);
    // a present key keeps its old value.
    void Insert(std::string_view key, std::intptr_t value);
    void InsertText(std::string_view key, std::string_view text);
    // The value word of key, 0 when absent.
    std::intptr_t Value(std::string_view key) const;
    // Mode 0: the text value of key, null when absent.
    const char* Text(std::string_view key) const;
    void Clear();

    std::int32_t mode;
    std::int32_t entries = 0;
    std::int32_t capacity;
    const std::vector<Slot>& slots() const { return slots_; }

private:
    void Grow();
    void Store(Slot& slot, std::string_view key, std::intptr_t value);
    std::vector<Slot> slots_;
};

/* ---- The thread-list form (stmcg.txt, prog.txt) ---- */
extern std::map<std::int32_t, std::vector<McCommand*>> mc_threads;
extern McNameTable mc_long_to_short;
extern McNameTable mc_short_to_long;
extern std::int32_t mc_short_name_counter;
extern std::string mc_thread_prefix;
extern std::set<std::string> mc_assigned_names;

/* ---- The table form (prog.txt, progmc.txt, progmc2.txt) ---- */
extern std::vector<McCommand*> mc_commands;  // by command number; entry 0 is null
extern std::int32_t mc_next_command_number;
extern std::int32_t mc_thread_count;
extern std::vector<std::int32_t> mc_thread_first_commands;  // by thread number 1..T
extern std::int32_t mc_variable_count;
extern std::vector<std::string> mc_variable_names;  // by variable number 1..V
extern McNameTable mc_variable_table;
extern McNameTable mc_label_table;
extern std::vector<std::int32_t> mc_initial_pcs;
extern std::vector<std::string> mc_source_texts;  // by command number; empty: no text
extern std::vector<unsigned char> mc_goal_line_flags;
extern std::set<std::int32_t> mc_goal_lines;
extern std::vector<std::int32_t> mc_watched_vars;
// The kept goals in the order of their lines in goals.txt; a goal is open until it is satisfied.
extern std::vector<SmiExpr*> mc_goals;
extern std::vector<unsigned char> mc_goal_open;
extern std::int32_t mc_goal_count;
extern std::set<std::int32_t> mc_cg_variables;
extern std::set<std::string> mc_none_names;

/* ---- The state vector ---- */
extern std::vector<std::int32_t> mc_current_state;
extern std::vector<std::int32_t> mc_parent_state;

// Empties every table of the model checker (the program, the exploration and its reports).
void mc_reset();

// Records and expression trees are never freed: each run reads its program once and ends the
// process. They stay registered here, also across mc_reset, so that none is lost.
McCommand* mc_new_command(std::int32_t kind);
SmiExpr* mc_retain(SmiExpr* e);

// The text of a thread-list record; adds every ASS target to mc_assigned_names.
std::string mc_cg_command_text(const McCommand& command);
// The text of a table-form command (targets by variable number).
std::string mc_command_text(const McCommand& command);
// smi_expr_to_string as a std::string ("" for null).
std::string mc_expr_text(const SmiExpr* e);

/* ---- Evaluation ---- */

inline std::int32_t mc_data_word(const SmiExpr* e) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(e->additional_data));
}
inline void mc_data_word_set(SmiExpr* e, std::int32_t n) {
    e->additional_data = reinterpret_cast<smi_expr_additional_data>(static_cast<std::intptr_t>(n));
}

// Binds every identifier to its variable number; an unknown name becomes TOPINT.
void mc_bind_names(SmiExpr* e);
// Turns every identifier outside the kept variables (mc_keep) into TOPINT; TOPINT and TOPADR stay.
void mc_abstract_outside_cone(SmiExpr* e);
// Three-valued evaluation on mc_current_state: MC_TOPINT is the unknown value.
std::int32_t mc_evaluate(const SmiExpr* e);
// Adds the possible values of e to the set.
void mc_evaluate_set(const SmiExpr* e, std::set<std::int32_t>& values);

// The identifier TOPINT, bound.
SmiExpr* mc_topint_expr();
// Parses an expression of a program file (start 2, no symbol table). A text that the parser
// rejects becomes TOPINT, with one line on standard error naming the file and line.
SmiExpr* mc_parse_expression(const std::string& text, const std::string& file, std::int32_t line);

// Variable marks of the cone (engine/mc/mc_abstraction.h): 1 for a kept variable; empty until the
// restriction has run.
extern std::vector<std::int32_t> mc_keep;
extern std::vector<std::int32_t> mc_return_variable_marks;

/* Functions without callers in the runs, on the current command of thread t or on a tree. */
std::int32_t mc_is_return_variable(std::int32_t n);
std::int32_t mc_wait_may_pass(std::int32_t t);
std::int32_t mc_is_topint(const SmiExpr* e);
std::int32_t mc_backjump_not_taken(std::int32_t t);
std::int32_t mc_is_single_valued(std::int32_t t);
std::int32_t mc_jump_unknown(std::int32_t t);
void mc_run_deterministic_sets();
