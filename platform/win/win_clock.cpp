/*
 * Sends time reads and sleeps through one process-wide clock pointer; while it is null, the system
 * clock answers. ManualClock turns a sleep into an immediate step of its own time, and ScopedClock
 * swaps the pointer for a scope.
 */
#include "win_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qmxwin {
namespace {

class SystemClock : public Clock {
public:
    std::int64_t now_ms() override {
        using namespace std::chrono;
        // The steady clock ignores changes to the system date, so differences stay valid; the
        // value itself is no calendar time.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleep_ms(std::int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock g_system_clock;
std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& clock() {
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : g_system_clock;
}

std::int64_t clock_now_ms() { return clock().now_ms(); }
void clock_sleep_ms(std::int64_t ms) { clock().sleep_ms(ms); }
// The clock is not owned: it must outlive its installation and any reference that clock() handed
// out.
void set_clock(Clock* c) { g_clock.store(c, std::memory_order_release); }

std::int64_t ManualClock::now_ms() { return now_.load(); }
void ManualClock::sleep_ms(std::int64_t ms) {
    if (ms <= 0) return;
    now_.fetch_add(ms);
    slept_.fetch_add(ms);
}
void ManualClock::advance(std::int64_t ms) { now_.fetch_add(ms); }
std::int64_t ManualClock::slept_ms() const { return slept_.load(); }

// The old pointer is saved before the new one goes in, so nested guards must end in reverse order.
ScopedClock::ScopedClock(Clock* c) : previous_(g_clock.load()) { set_clock(c); }
ScopedClock::~ScopedClock() { set_clock(previous_); }

}  // namespace qmxwin
