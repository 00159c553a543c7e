// The error dialog: a resizable modeless window that shows the failures of one action at once.
// Template 2011, caption "Rhapsody QMX", a multi-line edit control 2091 and the OK button, which
// only hides the window. Made by QMXErrorHandler::Report.
#pragma once

#include "ui_window.h"

#include <string>

class QMXErrorDlg : public qmxui::Dialog {
public:
    static constexpr int IDD = 2011;
    static constexpr int IDC_ERROR_TEXT = 2091;

    QMXErrorDlg();

    // The text of the edit control.
    void SetErrorText(const std::string& text);
    std::string GetErrorText() const;

protected:
    bool on_init_dialog() override;
    void on_command(int control_id) override;
    void on_size(int cx, int cy) override;
};
