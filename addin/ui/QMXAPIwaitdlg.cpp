#include "QMXAPIwaitdlg.h"

#include "CPPInterface.h"
#include "QMXApp.h"
#include "ui_system.h"

#include <memory>

QMXAPIwaitdlg::QMXAPIwaitdlg() : qmxui::Dialog(kTemplate) {
    set_text("Dialog");
    // 186 by 95 dialog units.
    move(qmxui::Rect{0, 0, 279, 154});
}

bool QMXAPIwaitdlg::on_init_dialog() {
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, "OK"));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdCancel, "Cancel"));
    timer_ = qmxui::set_timer(handle(), kTimerId, kPeriodMs);
    return true;
}

void QMXAPIwaitdlg::on_timer(int timer_id) {
    if (timer_id != timer_ || ended_)
        return;
    CQMX4RhapsodyApp* app = GetQMXApp();
    CPPInterface* driver = app->GetGenerationDriver();
    QMXSearchDlg* progress = driver != nullptr ? driver->m_pSearchDlg.get() : nullptr;
    if (progress != nullptr && app->IsRunInProgress())
        return;
    qmxui::kill_timer(handle(), timer_);
    const qmxui::Hwnd self = handle();
    qmxui::post(self, [self] {
        if (qmxui::Window* window = qmxui::Window::from_handle(self))
            window->command(qmxui::kIdOk);
    });
    if (progress != nullptr)
        progress->CloseSearch(true);
}

void QMXAPIwaitdlg::on_command(int control_id) {
    if (control_id != qmxui::kIdOk && control_id != qmxui::kIdCancel)
        return;
    result_ = control_id;
    ended_ = true;
}

int QMXAPIwaitdlg::DoModalHidden(qmxui::Window* owner) {
    ended_ = false;
    result_ = 0;
    if (!create(owner))
        return -1;
    // The modal loop: the window stays hidden, the thread serves its queue and timers.
    qmxui::wait_while([this] { return !ended_ && alive(); });
    if (alive())
        destroy();
    return result_;
}
