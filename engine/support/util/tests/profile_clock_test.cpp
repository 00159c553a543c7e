// The profiling clock is the monotonic clock counted in CLOCKS_PER_SEC ticks a second, as the
// profiling report expects, with nanoseconds and milliseconds of the same clock.
#include "profile_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ratio>
#include <set>

namespace {

template <class Period>
std::int64_t steady_in() {
    using Units = std::chrono::duration<std::int64_t, Period>;
    return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Each reading lies between two readings of the monotonic clock in the same unit: a CPU-time
// clock, or a unit other than the one named, would fall outside.
TEST(ProfileClock, ReadsTheMonotonicClockInEachUnit) {
    using Ticks = std::ratio<1, CLOCKS_PER_SEC>;
    const std::int64_t ticks_before = steady_in<Ticks>();
    const std::int64_t ticks = profile_ticks();
    const std::int64_t ticks_after = steady_in<Ticks>();
    EXPECT_LE(ticks_before, ticks);
    EXPECT_LE(ticks, ticks_after);

    const std::int64_t ns_before = steady_in<std::nano>();
    const std::int64_t ns = profile_ns();
    const std::int64_t ns_after = steady_in<std::nano>();
    EXPECT_LE(ns_before, ns);
    EXPECT_LE(ns, ns_after);

    const std::int64_t ms_before = steady_in<std::milli>();
    const std::int64_t ms = profile_ms();
    const std::int64_t ms_after = steady_in<std::milli>();
    EXPECT_LE(ms_before, ms);
    EXPECT_LE(ms, ms_after);

    EXPECT_LE(ticks, profile_ticks());
}

// The weights that a sample gives its events add up to the events: the first kWeight after a reset
// count once each (a short run's totals are exact), and then every run of kWeight events in a row
// has one event of weight kWeight, at places that vary from run to run. A first event counting
// kWeight times would make a short run's totals kWeight times too large.
TEST(ProfileSample, TheWeightsAddUpToTheEvents) {
    constexpr std::int64_t kWeight = ProfileSample::kWeight;
    ProfileSample sample;
    for (int round = 0; round < 2; ++round) {
        for (std::int64_t k = 0; k < kWeight; ++k) ASSERT_EQ(sample.Next(), 1) << round << " " << k;
        std::set<std::int64_t> places;
        for (int run = 0; run < 200; ++run) {
            std::int64_t weights = 0;
            for (std::int64_t k = 0; k < kWeight; ++k) {
                const std::int64_t w = sample.Next();
                EXPECT_TRUE(w == 0 || w == kWeight) << w;
                if (w != 0) places.insert(k);
                weights += w;
            }
            ASSERT_EQ(weights, kWeight) << round << " " << run;
        }
        EXPECT_GT(places.size(), static_cast<std::size_t>(kWeight / 2)) << round;
        sample.Reset();
    }
}
