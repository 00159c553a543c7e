/*
 * Gathers failure texts under one lock until Report joins them, empties the list and hands the
 * result to a dialog that is made once and reused. The process-wide handler and the host window
 * are bare atomic pointers outside that lock, so whoever sets them must keep the objects alive.
 */
#include "QMXErrorHandler.h"

#include "QMXErrorDlg.h"
#include "QMXTextUtil.h"

#include <atomic>

namespace {

std::atomic<QMXErrorHandler*> g_handler{nullptr};
std::atomic<qmxui::Window*> g_main_window{nullptr};

}  // namespace

QMXErrorHandler::QMXErrorHandler() = default;
// Defined here because deleting the dialog through its unique_ptr needs the complete QMXErrorDlg,
// which the header only declares.
QMXErrorHandler::~QMXErrorHandler() = default;

void QMXErrorHandler::AddError(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(text);
}

void QMXErrorHandler::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.clear();
}

void QMXErrorHandler::Report(const std::string& heading) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dialog_) {
        dialog_ = std::make_unique<QMXErrorDlg>();
        // The parent is read only at this point; a later SetHostMainWindow does not change it for
        // an existing dialog.
        dialog_->create(GetHostMainWindow());
    }
    std::string joined;
    for (const std::string& e : errors_) joined += e;
    errors_.clear();
    if (heading.empty() && joined.empty()) return;

    // Heading "A" with the texts "b\n" and "c" ends up as "A\r\n\r\nb\r\nc".
    std::string shown = heading + "\n\n" + joined;
    ReplaceAll(shown, "\n", "\r\n");
    dialog_->SetErrorText(shown);
    dialog_->set_topmost(true);
    dialog_->show();
}

std::vector<std::string> QMXErrorHandler::GetErrors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

const QMXErrorDlg* QMXErrorHandler::GetDialog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dialog_.get();
}

QMXErrorHandler* GetErrorHandler() { return g_handler.load(std::memory_order_acquire); }
void SetErrorHandler(QMXErrorHandler* handler) { g_handler.store(handler, std::memory_order_release); }

qmxui::Window* GetHostMainWindow() { return g_main_window.load(std::memory_order_acquire); }
void SetHostMainWindow(qmxui::Window* window) { g_main_window.store(window, std::memory_order_release); }
