// The clock of a generation run: the seconds the run has explored, which its report states, and
// the seconds counted against its time limit.
//
// One run at a time, so one clock for the process (GetRunClock). The run starts it when the driver
// program is about to start (NotifyRunStarted, with the time limit); the follower of the run files
// ticks it once for each second of exploration (from the end of the engine's analysis until the
// stop is requested), and asks it whether the time limit is reached; the run reads the seconds
// for its report once the driver program has ended.
//
// Threads: ticked and restarted on the user-interface thread, read on any thread.
#pragma once

#include <atomic>

class RunClock {
public:
    // Both counts back to 0, with the time limit in seconds.
    void Start(unsigned timeLimit) {
        SetTimeLimit(timeLimit);
        Restart();
    }
    // Both counts back to 0; the time limit stays.
    void Restart() {
        elapsed_ = 0;
        timed_ = 0;
    }
    void SetTimeLimit(unsigned timeLimit) { limit_ = static_cast<int>(timeLimit); }
    // The seconds counted against the time limit back to 0 (the elapsed seconds go on).
    void RestartTimed() { timed_ = 0; }
    // One second of exploration.
    void Tick() {
        ++elapsed_;
        ++timed_;
    }
    // Whether the seconds counted against the time limit have reached it.
    bool LimitReached() const { return timed_.load() >= limit_.load(); }
    int ElapsedSeconds() const { return elapsed_.load(); }
    int TimedSeconds() const { return timed_.load(); }

private:
    std::atomic<int> elapsed_{0};
    std::atomic<int> timed_{0};
    std::atomic<int> limit_{0};
};

// The clock of the runs (one per process).
RunClock& GetRunClock();
