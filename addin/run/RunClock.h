// The clock of a generation run: the seconds the run has explored, which its report states, and
// the seconds counted against its time limit.
//
// One run at a time, so one clock for the process (GetRunClock). The run starts it when the driver
// program is about to start (NotifyRunStarted, with the working folder and the time limit) and
// stops it when the driver program has ended (NotifyRunDriverEnded) or the run ends without it.
// The clock keeps its own timer on the user-interface thread, once a second. A tick counts only
// exploration: from the first tick that finds the engine's analysis over without errors (an empty
// "anaerrors.txt" in the working folder) until a stop is requested (the stop request "stop.QMX"
// exists there) or the clock is stopped. At the first tick that finds the counted seconds at the
// limit it counts no more and calls the run's limit handler (the run tells its listeners,
// NotifyRunTimeLimitReached, and the progress window then writes the stop request). The driver is
// given the same limit and ends its search itself, so a run without a window stops too.
//
// Threads: started and ticked on the user-interface thread; stopped and read on any thread. Without
// a running window system the timer never ticks and the counts stay 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qmxui {
class Window;
}

class RunClock {
public:
    RunClock();
    ~RunClock();
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    // Both counts back to 0 and the timer started, for a run in the working folder (without
    // trailing separator) with the time limit in seconds; limitReached is called at every tick
    // that finds the limit reached until a stop is requested. User-interface thread.
    void Start(const std::string& workingFolder, unsigned timeLimit, std::function<void()> limitReached);
    // No more seconds are counted; the counts stay until the next Start. Any thread.
    void Stop();
    // The seconds counted against the time limit back to 0 (the elapsed seconds go on).
    void RestartTimed() { timed_ = 0; }
    // Whether the seconds counted against the time limit have reached it.
    bool LimitReached() const { return timed_.load() >= limit_.load(); }
    int ElapsedSeconds() const { return elapsed_.load(); }
    int TimedSeconds() const { return timed_.load(); }

private:
    class Timer;
    // One second of the run (the timer's work).
    void Tick();

    std::atomic<int> elapsed_{0};
    std::atomic<int> timed_{0};
    std::atomic<int> limit_{0};
    std::atomic<bool> running_{false};
    std::mutex countMutex_;  // a tick's count against a stop on another thread
    std::atomic<bool> exploring_{false};
    std::atomic<std::uint64_t> timerHandle_{0};  // the timer's window while the clock runs
    std::string folder_;      // the working folder; user-interface thread
    std::function<void()> limitReached_;  // user-interface thread
    std::unique_ptr<Timer> timer_;
};

// The clock of the runs (one per process).
RunClock& GetRunClock();
