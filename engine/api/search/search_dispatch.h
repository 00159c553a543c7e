/* The search exports' work: the strategy chosen by the search type, the goals read from the goals
 * file, the result files written afterwards.
 *
 * Search type 0 and every value but 1..4: breadth first; 1 random; 2 random beam; 3 heuristic;
 * 4 depth first. Every search runs with a visited-state table of kSearchTableSize slots and the
 * user depth limit. Goals: the lines of the goals file before "END" (or its end), each once,
 * ascending; an absent option or a file that cannot be opened gives no goal, and the search then
 * ends after its first expansion. The heuristic goal: the first line of the heuristic goal file;
 * when that file cannot be opened (or the option is absent) no heuristic search runs, and the
 * result files are written all the same.
 *
 * The result writers (error goals, the .rss file, the result dump) are reached through
 * search_result_writers; a null member writes nothing.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>

inline constexpr std::int32_t kSearchTableSize = 11111111;

struct SearchResultWriters {
    void (*errorGoals)() = nullptr;  // OOVMInterpreter::WriteErrorGoals
    void (*rssFile)() = nullptr;     // write_rss_file
    void (*results)() = nullptr;     // dump_results
};
extern SearchResultWriters search_result_writers;

// True once start_test_generation's search has ended, while its results are written and after;
// false before and while it searches.
bool search_has_ended();
// Why the latest search of the three starts was cut by the engine itself, fixed when its search
// ended: 0 not cut (it ended, or a stop was asked for), 1 the visited-state store reached its
// limit, 2 the search could get no more memory (in the store or anywhere else), 3 the search
// failed on an unexpected error (kSearchErrorMessage and its text in the error container), 4 it
// had nothing left to expand but states at its depth limit. 0 while a search runs.
inline constexpr std::int32_t kSearchCutByError = 3;
inline constexpr std::int32_t kSearchCutByDepthLimit = 4;
inline constexpr const char* kSearchDepthLimitMessage =
    "The search reached its depth limit: states at that depth were not expanded.";
inline constexpr const char* kSearchErrorMessage = "The search ended on an unexpected error: ";
// Said in the error container when a result writer ran out of memory.
inline constexpr const char* kResultsOutOfMemoryMessage =
    "There was not enough memory to write all the results of the search.";
std::int32_t search_cut_reason();
// Whether a stop request ended the latest search, fixed when it ended: 0 no, else the reason its
// caller gave (sarnol::StopReason), or kSearchStoppedWithoutReason.
inline constexpr std::int32_t kSearchStoppedWithoutReason = -1;
std::int32_t search_stop_reason();
// Records why a caller is about to ask the running search to stop (sarnol::StopReason): the first
// reason given since the search started counts. False when a reason was given before, or the
// number is no reason.
bool search_give_stop_reason(std::int32_t reason);
// The text of the latest search's unexpected error (kSearchErrorMessage and what failed), or "".
const std::string& search_error_text();

// What the last search of a start export found, taken when its search ended and before its results
// are written (their replays reset the interpreter and the goal tables). Written by the searching
// thread before search_has_ended() turns true; read it after that.
//   storedStates   distinct states stored (the initial one among them)
//   reachedStates  states generated: the stored ones and the duplicates found
//   transitions    successors generated: reachedStates less the initial state
//   goals          the goals the search looked for
//   errors[k]      error states found (each program location once, as the error-goal list has
//                  them), by kind k (SearchErrorKind); errors[0] is their total.
enum SearchErrorKind : std::int32_t {
    kAllErrors = 0,
    kDeadlockError = 1,
    kNullPointerError = 2,
    kLivelockError = 3,
    kDivisionByZeroError = 4,
    kArrayBoundsError = 5,
    kAssertionError = 6,
    kConstraintError = 7,
    kOtherError = 8,
};
inline constexpr std::int32_t kSearchErrorKinds = 9;  // kAllErrors .. kOtherError
struct SearchTotals {
    std::int32_t storedStates = 0;
    std::int32_t reachedStates = 0;
    std::int32_t transitions = 0;
    std::int32_t goals = 0;
    std::int32_t errors[kSearchErrorKinds] = {};
};
const SearchTotals& last_search_totals();
// The kind of a run-time error code of the program's machine layout.
SearchErrorKind search_error_kind(std::int32_t code);

// The goals file's goals (none when the option is absent or the file cannot be opened).
std::set<std::string> read_search_goals();

// The search steps, one per strategy.
struct OOVMGlobal {
    static void DoBFSSearch();
    static void DoDFSSearch();
    static void DoRandomSearch();
    static void DoBeamSearch();
    static void DoHeuristicSearch();
    static void DoSpecificBFSSearch(const std::string& goal);
};

// The step of a search type.
using SearchStep = void (*)();
SearchStep search_step(std::int32_t searchType);

// The work of the three start exports; each returns 1.
std::int32_t start_test_generation();
std::int32_t start_specific_test_generation();
std::int32_t start_specific_bfs_test_generation(const char* goal);
