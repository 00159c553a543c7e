// The run's clock and its timer (RunClock.h).
#include "RunClock.h"

#include "ui_system.h"
#include "ui_window.h"
#include "win_path.h"

#include <cstdio>
#include <utility>

namespace {
// The timer's id on its window, and its period.
constexpr int kClockTimer = 1;
constexpr std::int64_t kSecondMs = 1000;
}  // namespace

// A window of its own, never shown, that receives the clock's ticks on the user-interface thread.
class RunClock::Timer : public qmxui::Window {
public:
    explicit Timer(RunClock& clock) : clock_(clock) {}

protected:
    void on_timer(int timer_id) override {
        if (timer_id == kClockTimer)
            clock_.Tick();
    }

private:
    RunClock& clock_;
};

RunClock::RunClock() = default;

RunClock::~RunClock() { Stop(); }

void RunClock::Start(const std::string& workingFolder, unsigned timeLimit, std::function<void()> limitReached) {
    Stop();
    if (!timer_)
        timer_ = std::make_unique<Timer>(*this);
    folder_ = workingFolder;
    limitReached_ = std::move(limitReached);
    limit_ = static_cast<int>(timeLimit);
    elapsed_ = 0;
    timed_ = 0;
    exploring_ = false;
    running_ = true;
    timerHandle_ = timer_->handle();
    qmxui::set_timer(timer_->handle(), kClockTimer, kSecondMs);
}

void RunClock::Stop() {
    {
        // A tick that is reading the run files counts nothing once this has returned.
        std::lock_guard<std::mutex> lock(countMutex_);
        running_ = false;
    }
    if (const qmxui::Hwnd handle = timerHandle_.exchange(0))
        qmxui::kill_timer(handle, kClockTimer);
}

void RunClock::Tick() {
    if (!running_)
        return;
    // A stop has been requested: the search is ending, no time counts any more.
    if (std::FILE* stop = std::fopen(qmxwin::path_join(folder_, "stop.QMX").c_str(), "r")) {
        std::fclose(stop);
        return;
    }
    if (LimitReached()) {
        // Told at every tick until the stop is requested: a request that could not be written is
        // tried again a second later.
        if (limitReached_)
            limitReached_();
        return;
    }
    if (!exploring_) {
        std::FILE* analysis = std::fopen(qmxwin::path_join(folder_, "anaerrors.txt").c_str(), "r");
        if (analysis == nullptr)
            return;  // the engine's analysis is not over yet
        const int first = std::fgetc(analysis);
        std::fclose(analysis);
        if (first != EOF)
            return;  // the analysis reported errors: the run never times out
        exploring_ = true;
    }
    std::lock_guard<std::mutex> lock(countMutex_);
    if (!running_)
        return;  // stopped on another thread while the files were read
    ++elapsed_;
    ++timed_;
}

RunClock& GetRunClock() {
    // Never destroyed: its timer window must not outlive the window system of a closing process.
    static RunClock* clock = new RunClock;
    return *clock;
}
