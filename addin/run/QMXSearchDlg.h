// The progress window of a generation run, as far as the add-in's entry needs it: the stop
// request, the announcement of the run's end and closing. The window itself (its controls, the
// timer that follows the run, the preparing window) is built on this class.
//
// Threads: the run's worker hides the window at an end without results; the user-interface thread
// does everything else. The states are atomics.
#pragma once

#include <atomic>

class QMXSearchDlg {
public:
    QMXSearchDlg() = default;
    virtual ~QMXSearchDlg() = default;
    QMXSearchDlg(const QMXSearchDlg&) = delete;
    QMXSearchDlg& operator=(const QMXSearchDlg&) = delete;

    // Shown when a run starts.
    void Show();
    // Writes the stop request, an empty file "stop.QMX" in the project's working folder, which
    // the exploration driver program watches and obeys.
    void InterruptSearching();
    // The run has ended with results: the window announces it (Close enabled); closing it later
    // shows the main window.
    void SearchFinished();
    // Hides the window and, when asked, shows the main window.
    void CloseSearch(bool showMainWindow);

    bool IsVisible() const { return visible_.load(); }
    bool IsFinished() const { return finished_.load(); }

private:
    std::atomic<bool> visible_{false};
    std::atomic<bool> finished_{false};
};
