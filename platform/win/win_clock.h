// The clock seam: wall-clock milliseconds and sleeping. Everything in the system that waits or
// measures time goes through here, so that tests can replace the clock and make waits instant.
#pragma once

#include <atomic>
#include <cstdint>

namespace qmxwin {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual std::int64_t now_ms() = 0;
    virtual void sleep_ms(std::int64_t ms) = 0;
};

// The clock in force: the system clock unless a test installed another one.
Clock& clock();

std::int64_t clock_now_ms();
void clock_sleep_ms(std::int64_t ms);

// Installs a clock (not owned) for the whole process; null restores the system clock.
void set_clock(Clock* c);

// A clock for tests: time moves only when someone sleeps or advances it.
class ManualClock : public Clock {
public:
    std::int64_t now_ms() override;
    void sleep_ms(std::int64_t ms) override;
    void advance(std::int64_t ms);
    // Total time slept through this clock.
    std::int64_t slept_ms() const;

private:
    // A worker sleeps through the clock while the UI thread reads and moves it.
    std::atomic<std::int64_t> now_{0};
    std::atomic<std::int64_t> slept_{0};
};

// Installs a clock for the lifetime of the guard, then restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock* c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace qmxwin
