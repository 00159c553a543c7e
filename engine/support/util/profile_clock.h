/* The one clock of the engine's profiling totals and time counters: the monotonic clock, read in
 * ticks of CLOCKS_PER_SEC a second (the unit that the profiling report prints), nanoseconds or
 * milliseconds.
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

// The monotonic clock in units of Period seconds (std::nano, std::milli, ...).
template <class Period>
inline std::int64_t profile_now() {
    using Units = std::chrono::duration<std::int64_t, Period>;
    return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Ticks of CLOCKS_PER_SEC a second: the unit of the profiling report.
inline std::int64_t profile_ticks() { return profile_now<std::ratio<1, CLOCKS_PER_SEC>>(); }
// Nanoseconds and milliseconds of the same clock, for the totals kept in those units.
inline std::int64_t profile_ns() { return profile_now<std::nano>(); }
inline std::int64_t profile_ms() { return profile_now<std::milli>(); }

// A random sample of the events, for totals of events so short and so many that a clock read for
// each would cost about as much as the events (a successor's step or its storing). A read costs 20
// to 50 ns on a virtual machine, so even one event in eight took a few per cent of a search; one in
// 64 still times thousands of the events of a search of a second. Next() gives the weight of this
// event's time in the total, 0 for an event not timed:
// - the first kWeight events after Reset() are all timed, each counting once: the totals of a run
//   that short are exact (a first event counting kWeight times would make them tens of times too
//   large);
// - after them, each run of kWeight events in a row has one event timed, counting kWeight times, at
//   a place in the run drawn at random, so that no regular shape of a search lines up with the
//   places. Every event is timed with chance 1 / kWeight: the totals are unbiased, whatever the
//   lengths of the events.
class ProfileSample {
public:
    static constexpr std::int64_t kWeight = 64;
    void Reset() {
        left_ = 0;
        exact_ = kWeight;
        place_ = 0;
        draw_ = kSeed;
    }
    // The weight of this event: 0 (not timed), 1 or kWeight.
    std::int64_t Next() {
        if (left_ > 0) {
            --left_;
            return 0;
        }
        return Timed();
    }

private:
    std::int64_t Timed() {
        if (exact_ > 0) {
            // The last exact event: the first run of kWeight begins after it.
            if (--exact_ == 0) left_ = place_ = Draw();
            return 1;
        }
        // The rest of this run and the events of the next run in front of its drawn place.
        const std::int32_t place = Draw();
        left_ = static_cast<std::int32_t>(kWeight) - 1 - place_ + place;
        place_ = place;
        return kWeight;
    }
    std::int32_t Draw() {
        draw_ ^= draw_ << 13;
        draw_ ^= draw_ >> 17;
        draw_ ^= draw_ << 5;
        return static_cast<std::int32_t>(draw_ % static_cast<std::uint32_t>(kWeight));
    }

    static constexpr std::uint32_t kSeed = 0x9E3779B9u;
    std::int32_t left_ = 0;                                     // events to pass over untimed
    std::int32_t exact_ = static_cast<std::int32_t>(kWeight);  // exact events still to come
    std::int32_t place_ = 0;                                    // the place timed in this run
    std::uint32_t draw_ = kSeed;
};

#endif
