// The small text editor (EditDialog.h): its one multi-line edit, sized with the dialog, and its
// least size. The caller owns the dialog and reads the text back after OK. UI thread only.
#include "EditDialog.h"

#include "QMXMessages.h"

#include <memory>

bool EditDialog::on_init_dialog() {
    // Multi-line with a border and a horizontal scroll bar, without want-return: Return reaches
    // the default button.
    add_child(std::make_unique<qmxui::Edit>(IDC_TEXT, true));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, "OK"));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdCancel, "Cancel"));
    move(qmxui::Rect{0, 0, 420, 260});
    qmxui::ModalDialog::on_init_dialog();
    set_text(LoadMessage(25226));
    child(qmxui::kIdOk)->set_text(LoadMessage(25349));
    child(qmxui::kIdCancel)->set_text(LoadMessage(25350));
    child(IDC_TEXT)->set_focus();
    return true;
}

void EditDialog::on_get_min_max_info(qmxui::MinMaxInfo& info) {
    info.min_cx = kMinWidth;
    info.min_cy = kMinHeight;
}

void EditDialog::on_size(int cx, int cy) {
    if (qmxui::Window* edit = child(IDC_TEXT))
        edit->move(qmxui::Rect{20, 20, cx - 20, cy - 40});
    if (qmxui::Window* ok = child(qmxui::kIdOk))
        ok->move(qmxui::Rect{20, cy - 30, 90, cy - 7});
    if (qmxui::Window* cancel = child(qmxui::kIdCancel))
        cancel->move(qmxui::Rect{100, cy - 30, 170, cy - 7});
}
