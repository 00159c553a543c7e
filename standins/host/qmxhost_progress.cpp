// qmxhost's progress printer (qmxhost_progress.h).
#include "qmxhost_progress.h"

#include "qmxhost_program.h"
#include "qmxhost_windows.h"

#include "ui_system.h"
#include "ui_tree.h"
#include "win_clock.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qmxhost::program {

std::string progressLine() {
    if (qmxui::Window* preparing = showing(kPreparingStep))
        return "preparing: " + plain(preparing->child(kPreparingStep)->text());
    qmxui::Window* progress = showing(kProgressStatus);
    if (progress == nullptr)
        return "";
    // The status line's last line, without the turning mark the window animates it with.
    std::string status = plain(progress->child(kProgressStatus)->text());
    status = status.substr(status.find_last_of('\n') + 1);
    const size_t mark = status.find_last_of(' ');
    if (mark != std::string::npos &&
        status.find_first_not_of("-/|\\", mark + 1) == std::string::npos)
        status = plain(status.substr(0, mark));
    std::vector<std::string> details;
    if (qmxui::Window* time = progress->child(kProgressTime))
        details.push_back("search time " + time->content());
    // The goal tree's root shows the goals reached of their total first: "NAME   3/17  0/0  0/0".
    if (auto* tree = dynamic_cast<qmxui::TreeControl*>(progress->child(kProgressGoals))) {
        const std::string root = tree->item_text(tree->root_item());
        const size_t counts = root.find("   ");
        const size_t slash = root.find('/', counts == std::string::npos ? root.size() : counts);
        if (counts != std::string::npos && slash != std::string::npos) {
            const std::string reached = plain(root.substr(counts, slash - counts));
            const std::string total = root.substr(slash + 1, root.find(' ', slash) - slash - 1);
            details.push_back("goals reached " + reached + " of " + total);
        }
    }
    std::string line = status;
    for (size_t k = 0; k < details.size(); ++k)
        line += (k == 0 ? " (" : ", ") + details[k];
    return details.empty() ? line : line + ")";
}

void ProgressPrinter::start() {
    start_ = qmxwin::clock_now_ms();
    printer_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, std::chrono::seconds(2), [this] { return stop_ || changed_; });
            // A change is printed as it was read, even when a later reading (a window that has
            // closed since) or the stop came first.
            std::string line;
            if (changed_)
                line = pending_;
            else if (stop_)
                break;
            else
                line = state_.empty() ? command_ : state_;
            changed_ = false;
            // After a stop signal nothing is saved: a saving step that the window showed before
            // the run saw the stop is not printed.
            if (line.empty() || (stopRequested() && savingStep(line)))
                continue;
            const std::int64_t seconds = (qmxwin::clock_now_ms() - start_) / 1000;
            std::fprintf(stderr, "qmxhost: progress: %lld:%02lld %s\n", static_cast<long long>(seconds / 60),
                         static_cast<long long>(seconds % 60), line.c_str());
            std::fflush(stderr);
        }
    });
}

bool ProgressPrinter::stop() {
    if (!printer_.joinable())
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    printer_.join();
    return true;
}

void ProgressPrinter::read(bool tick) {
    // The add-in's worker threads enter here too; only the UI thread, which starts and joins
    // the printer, may look at it.
    if (!qmxui::on_ui_thread() || !printer_.joinable())
        return;
    const std::int64_t now = qmxwin::clock_now_ms();
    if (!tick && now - lastRead_ < 200)
        return;
    lastRead_ = now;
    std::string state = progressLine();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!state.empty() && step(state) != step(state_)) {
        changed_ = true;
        pending_ = state;
        wake_.notify_all();
    }
    state_ = std::move(state);
}

void ProgressPrinter::setCommand(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    command_ = std::move(text);
}

bool ProgressPrinter::savingStep(const std::string& state) {
    return state.starts_with("Saving TestCases.");
}

std::string ProgressPrinter::step(std::string state) {
    const size_t time = state.find("search time ");
    if (time != std::string::npos)
        state.erase(time, state.find_first_of(",)", time) - time);
    return state;
}

}  // namespace qmxhost::program
