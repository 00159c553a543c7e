// qmxhost's progress printer (--progress): what the add-in's progress windows show, with the time
// since the start, on standard error: every 2 s, and at once when the step or the goals reached
// change. The windows are read on the UI thread only (at each host call the add-in makes there, at
// a timer tick while the windows are served, and as a window closes, so that a run that ends
// between two ticks still shows its last count); a thread of its own prints the last reading, so
// that the time goes on while the UI thread runs a long step.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qmxhost::program {

// One progress line from what the add-in's progress windows show; "" when none is shown. UI thread.
std::string progressLine();

class ProgressPrinter {
public:
    // Starts the printing thread. UI thread.
    void start();
    // Stops the printing thread; false when it was not running. UI thread.
    bool stop();
    // Takes what the progress windows show now (on the UI thread; a host call, tick false, reads
    // at most every 200 ms; a timer tick, or a window about to close, always reads). Nothing while
    // the printer is not running.
    void read(bool tick);
    // The command that runs, shown while no progress window shows; "" between commands.
    void setCommand(std::string text);

private:
    // A progress reading without the search time, which changes every second: what a line is
    // printed at once for when it changes.
    static std::string step(std::string state);
    // Whether the reading shows the window's saving step ("Saving TestCases.").
    static bool savingStep(const std::string& state);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread printer_;
    std::string state_;    // the last reading; "" while no progress window shows
    std::string command_;  // the command that runs, shown while no progress window shows
    bool stop_ = false;
    bool changed_ = false;  // a reading whose step or goals reached differ: printed at once
    std::string pending_;   // that reading, printed even when the window has closed since
    std::int64_t start_ = 0;
    std::int64_t lastRead_ = 0;  // UI thread only
};

}  // namespace qmxhost::program
