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

// A random sample of about one event in kWeight, for totals of events so short and so many that a
// clock read for each would cost about as much as the events (a successor's step or its storing):
// only the events drawn are timed, and each counts for kWeight. A read costs 20 to 50 ns on a
// virtual machine, so even one in eight took a few per cent of a search; one in 64 still times
// thousands of the events of a search of a second. The gaps between them are drawn
// at random from 0 .. 2 * kWeight - 2, so that no regular shape of a search lines up with them;
// the first event after Reset() is always timed.
class ProfileSample {
public:
    static constexpr std::int64_t kWeight = 64;
    void Reset() {
        left_ = 0;
        draw_ = kSeed;
    }
    // True when this event is timed.
    bool Next() {
        if (left_ > 0) {
            --left_;
            return false;
        }
        draw_ ^= draw_ << 13;
        draw_ ^= draw_ >> 17;
        draw_ ^= draw_ << 5;
        left_ = static_cast<std::int32_t>(draw_ % (2 * kWeight - 1));
        return true;
    }

private:
    static constexpr std::uint32_t kSeed = 0x9E3779B9u;
    std::int32_t left_ = 0;
    std::uint32_t draw_ = kSeed;
};

#endif
