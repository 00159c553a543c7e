/* The files that a finished search leaves for the add-in: the result file, the goal files and the
 * error-goal list.
 *
 * Trace number: a goal's position in the goal table (texts in byte order), counted from 0 over all
 * goals, solved or not. Its goal file is <result folder>/G_<n>.txt, its trace file
 * <result folder>/T_<n>.txt.
 *
 * Result file (the result file option), one three-line record per goal in table order: the goal
 * text, then the goal and the trace file names when the goal is solved, else "NOT SOLVED" twice;
 * then "END". With multi-coverage a second pass adds, for each solved goal, a record for every
 * other trace whose path passes through a state in which the goal held, each (goal, trace) pair
 * once.
 *
 * Goal file: one line "thread|choice" per step from the first step to the state, then "END". The
 * goal file of the initial state holds only "END".
 *
 * Error-goal list (the result file name followed by "!.err"): one five-line record per error
 * state that the search listed, in the order found: kind ("DLE", "NPE", "LLE", "DZE", "ABE",
 * "AVE", "CSE" or "UNE"), program counter, source line (on one line: line ends become blanks,
 * and a text longer than one piece of read_line is cut to one),
 * goal file name <result folder>/G_<KK>_<i>.txt and trace file name <result folder>/T_<KK>_<i>.txt
 * (KK the kind's two letters, i the error's position); then "END". The trace files are written by
 * the result dump's replays, not here.
 *
 * Files that cannot be opened are skipped silently, and nothing is written while no result file is
 * named. Everything here reads the stored states, so
 * it must run before anything resets the interpreter. Runs on the interpreter's thread.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

struct OOVMStateRecord;
struct SmiExpr;

// The goal and trace file of a trace number.
std::string goal_file_name(std::int32_t traceNumber);
std::string trace_file_name(std::int32_t traceNumber);

// Writes the result file and the goal file of every solved goal.
void WriteResults();

// Writes the goal file of the path to the state. With multi-coverage and a trace number other than
// -1, every state on the path (the initial state excepted) records the trace number.
void WriteGoalPath(std::string fileName, std::int32_t state, std::int32_t traceNumber);

// The trace numbers recorded for a state since the last WriteResults began (ascending).
const std::set<std::int32_t>& state_trace_numbers(std::int32_t state);

// A final step to append after a path; nothing in the engine sets it (thread 0, value 0).
struct PendingFinalStep {
    std::int32_t thread = 0;
    std::int32_t value = 0;
    std::int32_t state = 0;
};
extern PendingFinalStep pending_final_step;

// The goal file of the path without the trace numbers, where a state whose choice is -2 gives no
// line, followed by the pending final step unless its value is -2.
void WritePathWithPendingStep(std::string fileName, std::int32_t state);

// One line per leaf of the state tree below the state: the prefix followed, for each step down to
// the leaf, by " -> (T: thread,choice) number". Below a leaf the prefix alone.
void WriteAllPaths(std::FILE* file, std::string prefix, std::int32_t state);

// From the state up to (not including) the initial state: the distinct sub-expressions of the
// symbolic changes of each state, one text a line; registered path conditions and what lies below
// them, identifiers and constants are left out. No "END".
void WritePathExpressions(std::string fileName, std::int32_t state);

// Marks the record released (parent -2), drops its change arrays and zeroes its step; the release
// also gathers the unregistered sub-expressions of its path condition and symbolic changes into the
// set, for the caller to free. Both act on the given record only: a record read from the store
// (StateRecord) is a copy, and the store keeps its own.
void ReleaseStateRecord(OOVMStateRecord& record, std::set<SmiExpr*>& expressions);
void ClearStateRecord(OOVMStateRecord& record);

// The kind of an error code: its kind line and its two-letter file prefix.
struct ErrorKind {
    const char* line;
    const char* prefix;
};
ErrorKind classify_error(std::int32_t code);

// The error-goal list's name: the result file name followed by "!.err".
std::string error_goal_list_name();
// The goal and trace file of the error at position i of the error list.
std::string error_goal_file_name(const ErrorKind& kind, std::int32_t i);
std::string error_trace_file_name(const ErrorKind& kind, std::int32_t i);

// Writes the error-goal list and the goal file of every listed error state.
void WriteErrorGoals();
