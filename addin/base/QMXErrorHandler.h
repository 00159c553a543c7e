// The error handler: collects the failure texts of one action and shows them together at the
// action's end in the error dialog.
//
// Usage: Clear at the start of an action, AddError for each failure, Report with a heading at the
// end (callers in silent mode log the heading instead). One handler per process, reached through
// GetErrorHandler. The list and the dialog are guarded by one lock, so the worker thread of a run
// and the user-interface thread may both use the handler.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qmxui {
class Window;
}
class QMXErrorDlg;

class QMXErrorHandler {
public:
    QMXErrorHandler();
    virtual ~QMXErrorHandler();
    QMXErrorHandler(const QMXErrorHandler&) = delete;
    QMXErrorHandler& operator=(const QMXErrorHandler&) = delete;

    // Appends the text exactly as given (callers end it with a line break where one is wanted).
    void AddError(const std::string& text);
    void Clear();
    // Shows the heading, two line breaks and the collected texts joined in order in the error
    // dialog (every "\n" as "\r\n"), topmost, and empties the list. With an empty heading and an
    // empty list nothing is shown. The dialog is created at the first report under the host's
    // main window and serves all later reports.
    void Report(const std::string& heading);

    // The collected texts (a copy).
    std::vector<std::string> GetErrors() const;
    // The dialog; null until the first report. Read it only while no other thread reports.
    const QMXErrorDlg* GetDialog() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
    std::unique_ptr<QMXErrorDlg> dialog_;
};

// The process-wide handler (null before the add-in's start-up and after its clean-up). The setter
// does not delete an earlier handler.
QMXErrorHandler* GetErrorHandler();
void SetErrorHandler(QMXErrorHandler* handler);

// The host's main window, recorded at plug-in initialisation: the parent of the error dialog.
qmxui::Window* GetHostMainWindow();
void SetHostMainWindow(qmxui::Window* window);
