// The profiling clock counts CLOCKS_PER_SEC ticks a second, as the profiling report expects.
#include "profile_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(ProfileClock, CountsClockTicksOfElapsedTime) {
    const std::int64_t start = profile_ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::int64_t elapsed = profile_ticks() - start;
    // Sleeping uses no CPU time: a CPU clock would show almost nothing.
    EXPECT_GE(elapsed, CLOCKS_PER_SEC / 20);
    EXPECT_LT(elapsed, CLOCKS_PER_SEC * 10);
}
