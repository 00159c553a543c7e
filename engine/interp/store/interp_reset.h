/* Set-up, full reset, starting state, search preparation and the start of runs.
 *
 * The operations themselves are static members of StoreOps (store_ops.h, section "Set-up, reset
 * and starting state"); this header holds what they ask of the engine API above:
 * the goal tables of a search, which the API builds and destroys (installed at initialisation).
 *
 * The full reset waits for the solved-goals writer (the driver's timer calls it every 2 seconds)
 * so that the goals of the run just ended reach the goals-result file: always kResetMinWaitMs,
 * and longer only while the writer can still catch up (a goals-result file is set and fewer goals
 * were written than solved), at most kResetMaxWaitMs in all. Waiting goes through the clock seam.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int64_t kResetMinWaitMs = 2000;
inline constexpr std::int64_t kResetMaxWaitMs = 10000;
inline constexpr std::int64_t kResetPollMs = 50;

struct GoalTableHooks {
    // Compiles the goal texts and builds the tables of the goal checks.
    void (*prepare)(const std::vector<std::string>& goalTexts) = nullptr;
    // Destroys the goal records and empties the tables.
    void (*release)() = nullptr;
};
extern GoalTableHooks goal_table_hooks;

// The full reset without the wait for the solved-goals writer, which keeps the solved goals: the
// interpreter's hook of a program load (reset_program), so that no record, table or cache of the interpreter keeps
// pointing into the program that the load frees.
void reset_interpreter_for_load();
