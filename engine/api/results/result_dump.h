/* The result dump that ends every search, and the installation of the search's result writers.
 *
 * dump_results, in this order:
 *  1. the result file and the goal files (WriteResults);
 *  2. the error-goal list, when error goals are on (WriteErrorGoals);
 *  3. the developer side reports under their switches (side_reports.h);
 *  4. rand.txt in the work folder;
 *  5. with stop-after-goal-dump, nothing more;
 *  6. the interface observation rebuilt, the trace writer's dump timers set to 0;
 *  7. every solved goal of the result file replayed from its goal file and its trace written: the
 *     first replay resets the interpreter, starts the program and saves the starting state, every
 *     later one restores it. Each goal-file line "thread|value" is one StepThread, with random
 *     stream 2 seeded k + 2 before step k. With coverage on, the replay's newly covered
 *     instructions are marked with the trace's index in the trace-name table (from 2 upwards);
 *  8. with coverage on, the coverage lists (result file name + ".cov", ".pure.cov", ".sorted.cov");
 *  9. every error goal of the error-goal list (result file name + "!.err") replayed after a reset
 *     and a start, then its .cse, .cst and trace written;
 * 10. the timing report (result file name + ".ist"), 19 lines.
 *
 * Coverage lists: for every instruction marked by a trace, in pc order, its source-line text,
 * once for a run of instructions of one source entry. ".cov" holds each line of the text followed
 * by the trace file name, ".pure.cov" each line; ".sorted.cov" holds the whole texts rotated at
 * their first "|" (a|b|c gives b|c|a, x gives |x), each once, in byte order. Each ends with "END".
 *
 * Files that cannot be opened are skipped without a message; a missing goal file skips its
 * replay. Runs on the thread of the start export.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

void dump_results();

// The coverage mark of a trace file name: its index in the trace-name table, from 2 on (a new
// name is appended), and the name of a mark (empty for 0, 1 and unknown marks). The table lives
// for the process, as the marks do.
std::int32_t coverage_trace_mark(const std::string& traceFile);
const std::string& coverage_trace_name(std::int32_t mark);

// Step 8: the three coverage lists of the marks that replays left.
void write_coverage_lists(const std::string& resultFile);

// One line of a goal file: the thread before the first "|", the value after it (each as atoi
// reads it; a line without "|" is all thread, value 0).
struct GoalFileStep {
    std::int32_t thread = 0;
    std::int32_t value = 0;
};
GoalFileStep goal_file_step(std::string line);

// a|b|c -> b|c|a; x -> |x.
std::string rotate_source_text(const std::string& text);

/* The replays of recorded goals, shared by the dump (steps 7 and 9) and the instrumentation run of
 * createTraces. A record whose goal file is "NOT SOLVED" is passed over; one whose goal file
 * cannot be opened is not replayed; each other one counts as a run, its goal file lines are
 * replayed up to "END" or the file's end, and its trace is written. */

// Tick sums (profile ticks) and the count of a series of replays.
struct ReplayTotals {
    std::int32_t runs = 0;
    std::int64_t overall = 0;        // from the opening of each goal file to the end of its replay
    std::int64_t resetting = 0;      // the resets before error-goal replays
    std::int64_t startingState = 0;  // starting the program, or restoring its starting state
    std::int64_t running = 0;        // executing the choice sequences of solved goals
    std::int64_t dumping = 0;        // writing the traces of solved goals
};

struct ReplaySettings {
    bool coverageMarks = false;     // with coverage on, each solved replay marks as its trace
    bool errorSideReports = false;  // each error goal's .cse and .cst before its trace
};

// The solved goals of a result file: the first replay of the call resets the interpreter, starts
// the program and saves its starting state; every later one restores that state.
void replay_solved_goals(const std::string& resultFile, ReplayTotals& totals, const ReplaySettings& settings);
// The error goals of an error-goal list: each replay after a reset and a start of the program.
void replay_error_goals(const std::string& errorList, ReplayTotals& totals, const ReplaySettings& settings);

// The figures of the last dump's timing report (tests read the counts).
const ReplayTotals& last_dump_totals();

// A tick total as the timing reports print it: in seconds, for "%f".
double report_seconds(std::int64_t profileTicks);
// The first four lines of a timing report: the replays, then the overall, resetting and
// starting-state times.
void write_replay_report_head(std::FILE* f, const ReplayTotals& totals);

// Puts the error-goal writer, write_rss_file and dump_results behind search_result_writers.
void install_result_writers();
