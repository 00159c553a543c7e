// qmxhost's windows: the host's main window and its user, and what the add-in's windows show
// (the controls a user reads). On the UI thread only.
#pragma once

#include "qmxhost_program.h"

#include "ui_message_box.h"
#include "ui_window.h"

#include <functional>
#include <string>

namespace qmxhost::program {

// The user of a host without one: answers queued by "ui answer" come first; without one, the
// question is logged and takes its default answer, as a headless run does.
class HostResponder final : public qmxui::ScriptedResponder {
public:
    qmxui::Answer answer(const qmxui::MessageBoxRequest& request) override {
        if (request.icon == qmxui::Icon::Error)
            ++errorBoxes;
        if (pending() > 0)
            return ScriptedResponder::answer(request);
        return headless_.answer(request);
    }
    void window_shown(const qmxui::Window& window) override { headless_.window_shown(window); }
    void window_hiding(const qmxui::Window& window) override {
        if (onHiding)
            onHiding(window);
    }
    // Told as a shown window is about to close (the progress printer's last reading of it).
    std::function<void(const qmxui::Window&)> onHiding;
    // The error messages shown so far (message boxes with the error icon).
    int errorBoxes = 0;

private:
    qmxui::HeadlessResponder headless_;
};

// The host's main window: the thread's main window, under which the add-in's windows live.
class HostMainWindow final : public qmxui::Window {
public:
    HostMainWindow() { set_text("Rhapsody"); }
    const char* kind() const override { return "host"; }
    void on_timer(int timer_id) override {
        if (timer_id == kProgressTimer && onProgress)
            onProgress();
        if (timer_id == kStopTimer && stopRequested() && onStop)
            onStop();
    }
    static constexpr int kProgressTimer = 1;
    static constexpr int kStopTimer = 2;
    std::function<void()> onProgress;
    std::function<void()> onStop;
};

// The controls of the add-in's windows that a user reads (ids of its dialog templates): the
// preparing window's step, the progress window's status line, time bar and goal tree; the main
// frame's project tree (in the splitter) and page sheet; the test case page with its goal, status,
// test cases and message sequence.
enum AddinControl {
    kPreparingStep = 2147,
    kProgressStatus = 2065,
    kProgressTime = 2070,
    kProgressGoals = 2095,
    kFrameSplitter = 59648,
    kFrameTree = 59648,
    kFrameSheet = 0,
    kTestCasePage = 2004,
    kPageObjective = 2025,
    kPageStatus = 2023,
    kPageTestCases = 2024,
    kPageSequence = 2093,
};

// Whether the window (visible) or a visible window inside or over it shows the text.
bool showsText(const qmxui::Window& window, const std::string& text);

// The top visible top-level window that has a child of that id (the add-in's windows need not be
// owned by the host's: the preparing window has no owner).
qmxui::Window* showing(int childId);

// A text without carriage returns and without blanks at its ends.
std::string plain(std::string text);

// A tree item's label without the counts the tree shows after three blanks.
std::string itemLabel(const std::string& text);

}  // namespace qmxhost::program
