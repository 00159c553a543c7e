// The hidden wait of a non-interactive generation run (QMXAPIwaitdlg.h): its timer looks at the run
// and ends the modal loop once the run is over or the driver has gone. UI thread only; the caller
// owns the dialog.
#include "QMXAPIwaitdlg.h"

#include "CPPInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXApp.h"
#include "QMXSearchDlg.h"
#include "ui_system.h"

#include <memory>

QMXAPIwaitdlg::QMXAPIwaitdlg(qmxui::Window* owner) : qmxui::ModalDialog(kTemplate, owner) {
    set_text("Dialog");
    set_shown_when_modal(false);
    // 186 by 95 dialog units.
    move(qmxui::Rect{0, 0, 279, 154});
}

bool QMXAPIwaitdlg::on_init_dialog() {
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, "OK"));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdCancel, "Cancel"));
    timer_ = qmxui::set_timer(handle(), kTimerId, kPeriodMs);
    return qmxui::ModalDialog::on_init_dialog();
}

void QMXAPIwaitdlg::on_timer(int timer_id) {
    if (timer_id != timer_ || timer_ == 0)
        return;
    CQMX4RhapsodyApp* app = GetQMXApp();
    CQMX4RhapsodyEntry* entry = GetQMXEntry();
    QMXSearchDlg* progress = entry->GetGenerationDriver() != nullptr ? entry->GetProgressWindow() : nullptr;
    if (progress != nullptr && app->IsRunInProgress())
        return;
    qmxui::kill_timer(handle(), timer_);
    timer_ = 0;
    const qmxui::Hwnd self = handle();
    qmxui::post(self, [self] {
        if (qmxui::Window* window = qmxui::Window::from_handle(self))
            window->command(qmxui::kIdOk);
    });
    if (progress != nullptr)
        progress->CloseSearch(true);
}

void QMXAPIwaitdlg::on_destroy() {
    if (in_modal_run())
        end_dialog(qmxui::kIdCancel);
}
