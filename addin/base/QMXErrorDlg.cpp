/*
 * Lays out a read-only text box above an OK button. Initialisation adds both controls, each size
 * change places them anew from the given width and height, and the text accessors reach the box by
 * its control id.
 */
#include "QMXErrorDlg.h"

#include "QMXMessages.h"

#include <memory>

namespace {

constexpr int kMinWidth = 350;
constexpr int kMinHeight = 200;
constexpr int kInitialWidth = 500;
constexpr int kInitialHeight = 320;
constexpr int kOkWidth = 70;
constexpr int kOkHeight = 23;

}  // namespace

QMXErrorDlg::QMXErrorDlg() : qmxui::Dialog(IDD) {}

bool QMXErrorDlg::on_init_dialog() {
    set_text("Rhapsody QMX");
    // Multi-line and read-only: the user may select and copy the text, not change it.
    add_child(std::make_unique<qmxui::Edit>(IDC_ERROR_TEXT, true, false, true));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, LoadMessage(25349)));
    set_min_track_size(kMinWidth, kMinHeight);
    move(qmxui::Rect{0, 0, kInitialWidth, kInitialHeight});
    return true;
}

void QMXErrorDlg::on_command(int control_id) {
    if (control_id == qmxui::kIdOk) hide();
}

void QMXErrorDlg::on_size(int cx, int cy) {
    // At 500 by 320 the box spans 20 to 480 across and 20 to 280 down, and the button 290 to 313
    // down.
    if (qmxui::Window* edit = child(IDC_ERROR_TEXT)) edit->move(qmxui::Rect{20, 20, cx - 20, cy - 40});
    if (qmxui::Window* ok = child(qmxui::kIdOk)) {
        ok->move(qmxui::Rect{20, cy - 30, 20 + kOkWidth, cy - 30 + kOkHeight});
    }
}

void QMXErrorDlg::SetErrorText(const std::string& text) {
    // Until on_init_dialog has added the box, the text has nowhere to go and is dropped.
    if (qmxui::Window* edit = child(IDC_ERROR_TEXT)) edit->set_text(text);
}

std::string QMXErrorDlg::GetErrorText() const {
    const qmxui::Window* edit = child(IDC_ERROR_TEXT);
    return edit ? edit->text() : std::string();
}
