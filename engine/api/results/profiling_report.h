/* The profiling report of a search (the .rss file beside the program file).
 *
 * Every total is printed in milliseconds ("CLOCK TICKS PER SEC: 1000"): a "clock ticks" line as an
 * integer, its "time" line in seconds ("%f" of the milliseconds / 1000.0). The totals are kept in
 * the units of their own clocks (profile ticks, steady-clock nanoseconds, milliseconds) and
 * converted here. The branching factors are (generated states) and (different states) raised to
 * 1 / reached depth in floating point: at depth 0 the exponent is infinite (1 state gives 1.0,
 * more states print as the C library prints infinity).
 *
 * After the counters: the goals of the goal table, solved ("solved in state" its first reached
 * state; path1.txt in the work folder is rewritten with that state's goal file, so it ends
 * holding the last solved goal's path) or not; then the error states, with the kind texts
 * DEADLOCK and NULL POINTER DEREFERENCE (the null-pointer code tested second) or an empty text.
 * A report that cannot be opened writes nothing, path1.txt included.
 */
#pragma once

#include <cstdint>
#include <string>

void WriteProfilingInfo(std::string fileName);

// The program file name followed by ".rss", written by WriteProfilingInfo.
void write_rss_file();

// (states) ^ (1 / depth), in double precision.
double branching_factor(std::int64_t states, std::int32_t depth);
// Milliseconds of a total in profile ticks (CLOCKS_PER_SEC a second) and in nanoseconds.
std::int64_t ms_of_profile_ticks(std::int64_t ticks);
std::int64_t ms_of_ns(std::int64_t ns);
