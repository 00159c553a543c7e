// The small text editor: a resizable modal dialog with one multi-line edit. The caller sets the
// text, shows the dialog and on OK reads the text back. Return presses OK.
#pragma once

#include "ui_modal.h"

#include <string>

class EditDialog : public qmxui::ModalDialog {
public:
    static constexpr int IDD = 2014;
    static constexpr int IDC_TEXT = 2116;
    static constexpr int kMinWidth = 350;
    static constexpr int kMinHeight = 200;

    explicit EditDialog(qmxui::Window* parent) : qmxui::ModalDialog(IDD, parent) {}

    std::string m_strText;

protected:
    bool on_init_dialog() override;
    void do_data_exchange(qmxui::DataExchange& dx) override { dx.text(IDC_TEXT, m_strText); }
    void on_get_min_max_info(qmxui::MinMaxInfo& info) override;
    void on_size(int cx, int cy) override;
};
