/* The clock of the engine's profiling totals: ticks of CLOCKS_PER_SEC a second, the unit that the
 * profiling report prints, read from the monotonic clock.
 *
 * clock() would give the same unit, but on Linux it asks the kernel for the process's CPU time on
 * every call, which costs more than the quick branch decision it measures; the monotonic clock is
 * read without a system call. The totals so measure elapsed time, as clock() does on Windows.
 */
#ifndef PROFILE_CLOCK_H
#define PROFILE_CLOCK_H

#include <chrono>
#include <cstdint>
#include <ctime>
#include <ratio>

inline std::int64_t profile_ticks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, CLOCKS_PER_SEC>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

#endif
