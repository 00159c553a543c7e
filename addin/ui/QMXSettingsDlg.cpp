// The project settings dialog (QMXSettingsDlg.h): its controls, the data exchange of its members
// and the truncation switch that enables the message limit. The caller owns the dialog. UI thread
// only.
#include "QMXSettingsDlg.h"

#include "QMXMessages.h"
#include "ui_controls.h"

#include <memory>

// Creates the controls at fixed positions, replaces their built-in English texts with message
// resources and exchanges their states with the public members. The starting state of the limit
// field comes from m_bTruncate, so that member must be set before initialisation. Later clicks on
// the truncation box arrive in on_dialog_command, which keeps the member and the field in step.
QMXSettingsDlg::QMXSettingsDlg(qmxui::Window* parent) : qmxui::ModalDialog(IDD, parent) {}

bool QMXSettingsDlg::on_init_dialog() {
    struct Control {
        int id;
        const char* text;
        qmxui::Rect rect;
    };
    const Control boxes[] = {
        {IDC_WARN_NOT_ANIMATED, "Enable Warnings for not animated Model Elements", {15, 15, 395, 31}},
        {IDC_SKIP_INTRO, "Skip startup messages when exporting to SD", {15, 40, 395, 56}},
        {IDC_OBJECT_NAMES, "Use object names in arguments when exporting to SD", {15, 65, 395, 81}},
        {IDC_TRUNCATE, "Truncate Test Cases after N messages:", {15, 90, 285, 106}},
    };
    for (const Control& c : boxes)
        add_child(std::make_unique<qmxui::CheckBox>(c.id, c.text))->move(c.rect);
    // The field is 20 high and the truncation box 16, so it starts 2 higher (88 against 90) and
    // both are centred on 98.
    add_child(std::make_unique<qmxui::Edit>(IDC_MAX_MESSAGES, false))->move(qmxui::Rect{290, 88, 370, 108});
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdOk, "OK"))->move(qmxui::Rect{15, 125, 90, 148});
    add_child(std::make_unique<qmxui::Button>(qmxui::kIdCancel, "Cancel"))->move(qmxui::Rect{120, 125, 195, 148});
    move(qmxui::Rect{0, 0, 410, 190});
    qmxui::ModalDialog::on_init_dialog();

    set_text(LoadMessage(25245));
    child(IDC_WARN_NOT_ANIMATED)->set_text(LoadMessage(25246));
    child(IDC_SKIP_INTRO)->set_text(LoadMessage(25248));
    child(IDC_TRUNCATE)->set_text(LoadMessage(25250));
    child(IDC_OBJECT_NAMES)->set_text(LoadMessage(25251));
    child(qmxui::kIdOk)->set_text(LoadMessage(25349));
    child(qmxui::kIdCancel)->set_text(LoadMessage(25350));
    // The same rule as in on_dialog_command, applied once here because no click has happened yet.
    child(IDC_MAX_MESSAGES)->enable(m_bTruncate != 0);
    return true;
}

void QMXSettingsDlg::do_data_exchange(qmxui::DataExchange& dx) {
    dx.check(IDC_WARN_NOT_ANIMATED, m_bWarnNotAnimated);
    dx.check(IDC_SKIP_INTRO, m_bSkipIntro);
    dx.check(IDC_TRUNCATE, m_bTruncate);
    // The limit is exchanged whether or not truncation is checked, so a number entered earlier is
    // kept while the field is disabled.
    dx.unsigned_integer(IDC_MAX_MESSAGES, m_nMaxMessages);
    dx.check(IDC_OBJECT_NAMES, m_bObjectNames);
}

void QMXSettingsDlg::on_dialog_command(int id) {
    if (id != IDC_TRUNCATE)
        return;
    const bool checked = static_cast<qmxui::CheckBox*>(child(IDC_TRUNCATE))->checked();
    // The member follows the box at once instead of waiting for the data exchange, so after Cancel
    // it can hold the clicked state. Only the values read after OK count.
    m_bTruncate = checked ? 1 : 0;
    child(IDC_MAX_MESSAGES)->enable(checked);
}
