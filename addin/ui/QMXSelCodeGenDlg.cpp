// The choice of a code-generation configuration for a new testing component (QMXSelCodeGenDlg.h):
// the list of configurations, the OK button enabled by a selection, and the layout. The caller owns
// the dialog and the list. UI thread only.
#include "QMXSelCodeGenDlg.h"

#include "QMXAbstractCC.h"
#include "QMXMessages.h"
#include "ui_controls.h"

#include <memory>

// Creates its controls in code, labels them from message resources and places them again whenever
// the size changes. on_init_dialog adds the children first, then runs the base initialisation, and
// only then fills the list and disables OK. A selection change arriving in on_notify is what
// enables OK, while do_data_exchange links the prompt and the selected text to the public members.
// The configurations are kept by reference, so a temporary list must not be passed.
QMXSelCodeGenDlg::QMXSelCodeGenDlg(const QMXConfigurationList& configurations, qmxui::Window* parent)
    : qmxui::ModalDialog(IDD, parent), configurations_(configurations) {}

bool QMXSelCodeGenDlg::on_init_dialog() {
    add_child(std::make_unique<qmxui::Static>(IDC_PROMPT, ""));
    add_child(std::make_unique<qmxui::ListBox>(IDC_LIST));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, "OK"));
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdCancel, "Cancel"));
    for (int id : {qmxui::kIdOk, qmxui::kIdCancel})
        child(id)->move(qmxui::Rect{0, 0, 75, 23});
    move(qmxui::Rect{0, 0, 420, 300});
    qmxui::ModalDialog::on_init_dialog();

    set_text(LoadMessage(25227));
    auto* list = static_cast<qmxui::ListBox*>(child(IDC_LIST));
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // Every configuration gets a row, with an empty text when there is no facade, so the number of
    // rows matches configurations_.
    for (const RPConfigurationPtr& configuration : configurations_)
        list->add(facade != nullptr ? facade->GetFullPathName(configuration) : std::string());
    child(qmxui::kIdOk)->set_text(LoadMessage(25349));
    child(qmxui::kIdOk)->enable(false);
    child(qmxui::kIdCancel)->set_text(LoadMessage(25350));
    return true;
}

void QMXSelCodeGenDlg::do_data_exchange(qmxui::DataExchange& dx) {
    dx.list_text(IDC_LIST, m_strSelectedName);
    dx.text(IDC_PROMPT, m_strPrompt);
}

void QMXSelCodeGenDlg::on_notify(int control_id, qmxui::Notification code) {
    if (control_id != IDC_LIST || code != qmxui::Notification::SelChange)
        return;
    const auto* list = static_cast<qmxui::ListBox*>(child(IDC_LIST));
    // A negative index means that no row is selected, so losing the selection disables OK again.
    child(qmxui::kIdOk)->enable(list->selected() >= 0);
}

void QMXSelCodeGenDlg::on_get_min_max_info(qmxui::MinMaxInfo& info) {
    info.min_cx = kMinWidth;
    info.min_cy = kMinHeight;
}

void QMXSelCodeGenDlg::on_size(int cx, int cy) {
    if (qmxui::Window* prompt = child(IDC_PROMPT)) {
        prompt->hide();
        prompt->move(qmxui::Rect{20, 20, cx - 20, 50});
        prompt->show();
    }
    // Rect takes edges, not a size: with cx 420 and cy 300 the list spans 20,60 to 400,260, above
    // the buttons at 270.
    if (qmxui::Window* list = child(IDC_LIST))
        list->move(qmxui::Rect{20, 60, cx - 20, cy - 40});
    // The buttons keep their size.
    for (auto [id, x] : {std::pair{qmxui::kIdOk, 20}, std::pair{qmxui::kIdCancel, 120}}) {
        if (qmxui::Window* button = child(id)) {
            const qmxui::Rect& r = button->rect();
            // The new Rect is complete before move receives it, so reading the old size through
            // the reference r is sound. With cy 300, a 75 by 23 OK button lands at 20,270 to
            // 95,293.
            button->move(qmxui::Rect{x, cy - 30, x + r.width(), cy - 30 + r.height()});
        }
    }
}
