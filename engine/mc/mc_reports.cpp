// The goal states of the exploration and its reports (states.txt), with the path replays.
#include <cstdio>

#include "engine_errors.h"
#include "mc_explore.h"
#include "win_path.h"

// Keeps the states in which goals, deadlocks and interleavings were found and reports them with
// the commands that lead there. mc_record_goal_states files pending hits under a state number, and
// the report writers turn that number into a list of moves by climbing parent links. The moves are
// then replayed from mc_start_state with the real command executor, so printing a path overwrites
// mc_current_state and must not happen while the exploration still needs it. Move lists run from
// the start state towards the goal. A second group of functions works in the same way on
// mc_copy_state_table.
std::map<std::int32_t, std::int32_t> mc_solved_goal_lines;
std::map<std::int32_t, std::int32_t> mc_deadlock_states;
std::map<std::int32_t, std::int32_t> mc_interleaving_states;
std::map<std::int32_t, std::int32_t> mc_solved_goals;
// For a goal hit in the course of a move: the state the move starts from and the move's label.
// goal_path prefers such an entry to the stored state number.
std::map<std::int32_t, McMove> mc_goal_line_moves;
std::map<std::int32_t, McMove> mc_goal_moves;
// mc_write_statistics switches the trace on for its path sections only; the short report never
// sets these two.
std::int32_t mc_trace_assignments = 0;
std::FILE* mc_trace_file = nullptr;

namespace {

const char* const kSeparator =
    "\n*************************************************************\n"
    "*************************************************************\n";

const char* source_text(std::int32_t pc) {
    // A counter outside the table prints as an empty text. The pointer belongs to mc_source_texts
    // and lasts only as long as that table is unchanged.
    return pc >= 0 && pc < static_cast<std::int32_t>(mc_source_texts.size()) ? mc_source_texts[pc].c_str() : "";
}

std::string goal_text(std::int32_t g) { return mc_expr_text(mc_goals[g]); }

// The moves of a goal's path: those of its state, or of the state its move starts from and the move.
std::vector<std::int32_t> goal_path(std::int32_t key, std::int32_t s, const std::map<std::int32_t, McMove>& moves) {
    std::vector<std::int32_t> path;
    // If state 7 is reached by the moves 1 and 23, and the goal has an entry with from 7 and label
    // 2, the path is 1, 23, 2. Without an entry it is simply the path of s.
    const auto it = moves.find(key);
    if (it == moves.end()) {
        mc_path_moves(path, s);
    } else {
        mc_path_moves(path, it->second.from);
        path.push_back(it->second.label);
    }
    return path;
}

void print_moves(std::FILE* file, const std::vector<std::int32_t>& moves);

// Counts, depth and the path sections shared by the full and the short report.
void write_counts(std::FILE* f) {
    std::fprintf(f, "Number of stored states:             %d\n", mc_state_table.states);
    std::fprintf(f, "Number of detected duplicates:       %d\n", mc_state_table.duplicates);
    // The depth is reported counting the start as 1, as the DEPTH lines of the replay do; an empty
    // table reports 0.
    std::fprintf(f, "Reached search depth:                %d\n",
                 mc_state_table.states == 0 ? 0 : mc_state_table.max_depth + 1);
}

void write_path_sections(std::FILE* f) {
    std::fprintf(f, "Thread interleavings: \n");
    for (const auto& [line, s] : mc_interleaving_states) {
        std::fprintf(f, "%s  Interleaving at line %d\n  Path %d\n", kSeparator, line, s);
        // Each path is replayed from a fresh start state, so the sections do not depend on what an
        // earlier one left in mc_current_state.
        mc_print_path(f, s);
    }
    std::fprintf(f, "Number of deadlocks:                 %d\n", static_cast<std::int32_t>(mc_deadlock_states.size()));
    for (const auto& [line, s] : mc_deadlock_states) {
        std::fprintf(f, "%s  Deadlock at line %d\n  Path %d\n", kSeparator, line, s);
        mc_print_path(f, s);
    }
    std::fprintf(f, "Solved Line Goals:\n");
    for (const auto& [line, s] : mc_solved_goal_lines) {
        std::fprintf(f, "%s  Line %d --> %d\n  Path %d\n", kSeparator, line, s, s);
        // Line goals go through goal_path because a line may have its own final move;
        // interleavings and deadlocks have no such map and use the state's path alone.
        print_moves(f, goal_path(line, s, mc_goal_line_moves));
    }
    std::fprintf(f, "Unsolved Line Goals:\n");
    for (const std::int32_t line : mc_goal_lines) {
        // A line whose flag is 0 is left out here even if it was never solved.
        if (mc_goal_line_flags[line] != 0 && mc_solved_goal_lines.count(line) == 0) std::fprintf(f, "  Line %d\n", line);
    }
}

// Replays a list of moves from the start state, announcing each, with the given run between them.
template <class Run>
void replay_moves(std::FILE* f, const std::vector<std::int32_t>& moves, Run run, bool namedChoices) {
    // The commands before the first move are not in the list. They must be run first, or the first
    // move would be applied to the wrong state.
    run(f);
    std::fprintf(f, "   --- DEPTH: %d ---\n", 1);
    std::int32_t d = 2;
    for (const std::int32_t m : moves) {
        // A move below 10 is the number of the thread whose command is executed. A larger one is
        // ten times the choice plus the thread: 23 means choice 2 for thread 3. The encoding
        // therefore holds only while thread numbers have one digit.
        if (m < 10) {
            std::fprintf(f, mc_is_back_jump(m) == 1 ? "+++ BACKJUMP +++\n" : "+++ THREAD CHANGE +++\n");
            mc_execute_command(m);
        } else {
            const std::int32_t t = m % 10;
            if (namedChoices) {
                std::fprintf(f, "+++ NONDET ");
                // The command has to be looked up before mc_apply_choice, which may move the
                // thread's counter on.
                const std::int32_t pc = mc_current_state[t];
                const McCommand* c = pc >= 1 && pc < static_cast<std::int32_t>(mc_commands.size()) ? mc_commands[pc] : nullptr;
                if (c != nullptr && c->kind == MC_JMP) std::fprintf(f, "JMP +++\n");
                if (c != nullptr && c->kind == MC_ASS) std::fprintf(f, "ASS +++\n");
            } else {
                std::fprintf(f, "+++ NONDET +++\n");
            }
            mc_apply_choice(t, m / 10);
        }
        run(f);
        std::fprintf(f, "   --- DEPTH: %d ---\n", d++);
    }
}

std::int32_t copy_depth(std::int32_t s) {
    std::int32_t depth = 0;
    // Counts parent links up to an entry without a parent: with 5 below 3 and 3 below 1, entry 5
    // has depth 2 and entry 1 has depth 0.
    while (s > 0 && mc_copy_state_table.entries[s].parent > 0) {
        s = mc_copy_state_table.entries[s].parent;
        ++depth;
    }
    return depth;
}

}  // namespace

void mc_reset_reports() {
    mc_solved_goal_lines.clear();
    mc_deadlock_states.clear();
    mc_interleaving_states.clear();
    mc_solved_goals.clear();
    mc_goal_line_moves.clear();
    mc_goal_moves.clear();
    mc_trace_assignments = 0;
    // Only the pointer is dropped; the report writer that opened the stream closes it.
    mc_trace_file = nullptr;
}

// A later state replaces an earlier one for the same line or goal. Each pending list is emptied
// once filed, or the next call would file the same hits under another state.
void mc_record_goal_states(std::int32_t s) {
    for (const std::int32_t line : mc_passed_goal_lines) mc_solved_goal_lines[line] = s;
    mc_passed_goal_lines.clear();
    for (const std::int32_t line : mc_deadlock_lines) mc_deadlock_states[line] = s;
    mc_deadlock_lines.clear();
    for (const std::int32_t g : mc_satisfied_goals) {
        mc_solved_goals[g] = s;
        mc_goal_open[g] = 0;
    }
    mc_satisfied_goals.clear();
    // Without an interleaving the exploration goes on; with one, this call never returns normally.
    if (mc_interleaving_lines.empty()) return;
    for (const std::int32_t line : mc_interleaving_lines) mc_interleaving_states[line] = s;
    mc_interleaving_lines.clear();
    const std::string path = qmxwin::path_join(engine_working_dir(), "states.txt");
    if (!mc_write_short_statistics(path)) throw McRunEnd{1, "The exploration report is not written: cannot create " + path};
    // Thrown so that the whole exploration unwinds at once; mc_run_model_check catches it and
    // returns it as the result, with exit code 0.
    throw McRunEnd{0, {}};
}

// Lays out the state vector: index 0 is unused, 1 to the thread count hold the program counters,
// the next slot holds the thread count, and the rest start at 0. With two threads and five
// variables, slots 1 and 2 are counters, slot 3 is 2, and slots 4 and 5 are 0.
void mc_start_state() {
    const std::int32_t V = mc_variable_count;
    mc_current_state.assign(V + 1, 0);
    for (std::int32_t t = 1; t <= mc_thread_count && t <= V; ++t) mc_current_state[t] = mc_initial_pcs[t - 1];
    if (mc_thread_count + 1 <= V) mc_current_state[mc_thread_count + 1] = mc_thread_count;
    mc_parent_state = mc_current_state;
}

// Runs commands as long as exactly one thread is enabled and nothing has to be decided. It has to
// stop where the recorded moves begin, because replay_moves applies the next move at that very
// point.
void mc_print_run(std::FILE* file) {
    while (mc_enabled_threads() == 1) {
        const std::int32_t t = mc_enabled[1];
        if (mc_is_choice(t) == 1 || mc_is_back_jump(t) == 1 || mc_stays(t) == 1) return;
        const std::int32_t pc = mc_current_state[t];
        // Printed before the execution, which changes the state that pc was read from.
        std::fprintf(file, "%d %s\n", pc, source_text(pc));
        mc_execute_command(t);
    }
}

void mc_print_run_goals(std::FILE* file) {
    while (mc_enabled_threads() == 1) {
        const std::int32_t t = mc_enabled[1];
        const std::int32_t pc = mc_current_state[t];
        const McCommand* c = mc_commands[pc];
        // Tests for a jump with an undetermined target itself instead of asking mc_is_choice, so a
        // nondeterministic assignment is no reason to stop here.
        if ((c->kind == MC_JMP && c->target != nullptr && mc_evaluate(c->target) == MC_TOPINT) ||
            mc_is_back_jump(t) == 1 || mc_stays(t) == 1) {
            return;
        }
        std::fprintf(file, "%d %s\n", pc, source_text(pc));
        mc_execute_command(t);
        for (const std::int32_t g : mc_satisfied_goals) {
            std::fprintf(file, "TRUEGOAL: %s VALUE %d\n", goal_text(g).c_str(), mc_evaluate(mc_goals[g]));
        }
        // Emptied after each command, so that a goal is printed only under the command that
        // satisfied it.
        mc_satisfied_goals.clear();
    }
}

// Climbs from s and puts the labels in front of moves in reverse order. The state with parent 0 is
// the start and adds no label: for 7 below 4 below 1, the result is the label of 4, then that of
// 7.
void mc_path_moves(std::vector<std::int32_t>& moves, std::int32_t s) {
    std::vector<std::int32_t> up;
    for (; s > 0 && mc_state_table.Used(s) && mc_state_table.Parent(s) != 0; s = mc_state_table.Parent(s)) {
        up.push_back(mc_state_table.Label(s));
    }
    moves.insert(moves.begin(), up.rbegin(), up.rend());
}

void mc_copy_path_moves(std::vector<std::int32_t>& moves, std::int32_t s) {
    std::vector<std::int32_t> up;
    // An unused entry or one without a parent gives an empty list, and the replay then shows just
    // the run from the start.
    for (; mc_copy_state_table.Used(s) && mc_copy_state_table.entries[s].parent > 0;
         s = mc_copy_state_table.entries[s].parent) {
        up.push_back(mc_copy_state_table.entries[s].label);
    }
    moves.insert(moves.begin(), up.rbegin(), up.rend());
}

namespace {
void print_moves(std::FILE* file, const std::vector<std::int32_t>& moves) {
    mc_start_state();
    replay_moves(file, moves, [](std::FILE* f) { mc_print_run(f); }, true);
}
}  // namespace

void mc_print_path(std::FILE* file, std::int32_t s) {
    std::vector<std::int32_t> moves;
    mc_path_moves(moves, s);
    print_moves(file, moves);
}

void mc_print_copy_path(std::FILE* file, std::int32_t s) {
    std::vector<std::int32_t> moves;
    mc_copy_path_moves(moves, s);
    mc_start_state();
    replay_moves(file, moves, [](std::FILE* f) { mc_print_run_goals(f); }, false);
}

// Writes the full report. False means that the file could not be opened or that some write to it
// failed.
bool mc_write_statistics(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    write_counts(f);
    const auto solvedHeading = [f]() {
        std::fprintf(f, "Solved Goals: %d/%d\n", static_cast<std::int32_t>(mc_solved_goals.size()), mc_goal_count);
    };
    solvedHeading();
    for (const auto& [g, s] : mc_solved_goals) std::fprintf(f, "  Goal %s --> %d\n  Path %d\n", goal_text(g).c_str(), s, s);
    std::fprintf(f, "Unsolved Goals:\n");
    for (std::size_t g = 0; g < mc_goals.size(); ++g) {
        if (mc_solved_goals.count(static_cast<std::int32_t>(g)) == 0) {
            // An unsolved goal shows 0 where a solved one shows its state.
            std::fprintf(f, "  Goal %s --> %d\n", goal_text(static_cast<std::int32_t>(g)).c_str(), 0);
        }
    }
    std::fprintf(f, "Minimal distance to solved goals from start state:\n");
    for (const auto& [g, s] : mc_solved_goals) {
        // The distance counts moves, not commands: whatever runs between two moves without a
        // decision costs nothing.
        const std::vector<std::int32_t> moves = goal_path(g, s, mc_goal_moves);
        std::fprintf(f, "   Goal %s --> %d\n", goal_text(g).c_str(), static_cast<std::int32_t>(moves.size()));
    }
    // Tracing starts only now, after the summary, and covers the replays below.
    mc_trace_file = f;
    mc_trace_assignments = 1;
    std::fprintf(f, "All Paths\n");
    solvedHeading();
    for (const auto& [g, s] : mc_solved_goals) {
        std::fprintf(f, "%s  Goal %s --> %d\n  Path %d\n", kSeparator, goal_text(g).c_str(), s, s);
        print_moves(f, goal_path(g, s, mc_goal_moves));
    }
    write_path_sections(f);
    // Cleared before the stream is closed, so that no later command can trace into a closed file.
    mc_trace_file = nullptr;
    // The error flag must be read while the stream is open. Closing flushes the buffer and can
    // fail too, so both results count, and fclose comes first in the condition so that it always
    // runs.
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written;
}

bool mc_write_short_statistics(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    write_counts(f);
    write_path_sections(f);
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written;
}

/* ---- Variants without a caller ---- */

std::int32_t mc_longest_path(std::int32_t& length) {
    std::int32_t best = 0;
    // Starting at -1 lets a state of depth 0 win. Ties keep the first slot met, and an empty table
    // gives state 0 with length 0.
    length = -1;
    for (const std::int32_t s : mc_state_table.Slots()) {
        if (mc_state_table.Depth(s) > length) {
            length = mc_state_table.Depth(s);
            best = s;
        }
    }
    if (length < 0) length = 0;
    return best;
}

std::int32_t mc_longest_copy_path(std::int32_t& length) {
    std::int32_t best = 0;
    length = -1;
    for (std::int32_t s = 1; s < static_cast<std::int32_t>(mc_copy_state_table.entries.size()); ++s) {
        if (!mc_copy_state_table.Used(s)) continue;
        // The copy table's depth is climbed anew for each entry, so the cost grows with entries
        // times path length.
        const std::int32_t d = copy_depth(s);
        if (d > length) {
            length = d;
            best = s;
        }
    }
    if (length < 0) length = 0;
    return best;
}

std::int32_t mc_highest_copy_counter(std::int32_t& value) {
    std::int32_t best = 0;
    bool any = false;
    value = 0;
    for (std::int32_t s = 1; s < static_cast<std::int32_t>(mc_copy_state_table.entries.size()); ++s) {
        // Only copy[3] is compared, so entries with fewer than four values are passed over.
        if (!mc_copy_state_table.Used(s) || mc_copy_state_table.entries[s].copy.size() <= 3) continue;
        const std::int32_t v = mc_copy_state_table.entries[s].copy[3];
        // The flag makes the first candidate count even when its value is 0 or negative; value
        // alone could not tell that from no candidate.
        if (!any || v > value) {
            any = true;
            value = v;
            best = s;
        }
    }
    return best;
}

// Prints one line per entry from s back towards the start, the reverse of the replay order. The
// entry without a parent is not printed.
void mc_print_copy_path_counters(std::FILE* file, std::int32_t s) {
    for (; mc_copy_state_table.Used(s) && mc_copy_state_table.entries[s].parent > 0; s = mc_copy_state_table.entries[s].parent) {
        for (std::int32_t t = 1; t <= mc_thread_count; ++t) std::fprintf(file, "%d,", mc_copy_state_table.entries[s].copy[t]);
        std::fprintf(file, "\n");
    }
}

void mc_print_copy_path_sources(std::FILE* file, std::int32_t s) {
    for (; mc_copy_state_table.Used(s) && mc_copy_state_table.entries[s].parent > 0; s = mc_copy_state_table.entries[s].parent) {
        for (std::int32_t t = 1; t <= mc_thread_count; ++t) {
            std::fprintf(file, "%s,", source_text(mc_copy_state_table.entries[s].copy[t]));
        }
        std::fprintf(file, "\n");
    }
}

void mc_write_path_report(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "Number of stored states:             %d\n", mc_copy_state_table.states);
    std::fprintf(f, "Number of detected duplicates:       %d\n", mc_copy_state_table.duplicates);
    std::int32_t length = 0;
    std::fprintf(f, "Longest Path:\n");
    mc_print_copy_path(f, mc_longest_copy_path(length));
    std::int32_t value = 0;
    std::fprintf(f, "Highest PC Path:\n");
    mc_print_copy_path_counters(f, mc_highest_copy_counter(value));
    std::fclose(f);
}

void mc_start_print_run(std::FILE* file) {
    mc_start_state();
    mc_print_run(file);
}

void mc_start_print_run_goals(std::FILE* file) {
    mc_start_state();
    mc_print_run_goals(file);
}

std::set<std::int32_t> mc_true_goals() {
    std::set<std::int32_t> goals;
    for (std::size_t g = 0; g < mc_goals.size(); ++g) {
        // Evaluated in the current state; only the exact value 1 counts as true.
        if (mc_evaluate(mc_goals[g]) == 1) goals.insert(static_cast<std::int32_t>(g));
    }
    return goals;
}
