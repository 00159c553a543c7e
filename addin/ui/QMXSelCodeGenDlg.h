// The choice of the model's code-generation configuration for a new testing component: a
// resizable modal dialog listing the configurations by their full path names, in the given order.
// OK is enabled only while an entry is selected; after OK the selected name holds its text.
#pragma once

#include "QMX2RhapsodyInterface.h"
#include "ui_modal.h"

#include <string>

class QMXSelCodeGenDlg : public qmxui::ModalDialog {
public:
    static constexpr int IDD = 2010;
    static constexpr int IDC_LIST = 2087;
    static constexpr int IDC_PROMPT = 2089;
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 140;

    // The list is not owned: the caller keeps it until the dialog has ended.
    QMXSelCodeGenDlg(const QMXConfigurationList& configurations, qmxui::Window* parent);

    // On OK: the text of the selected entry (empty before).
    std::string m_strSelectedName;
    // The text of label 2089, set before the dialog is shown.
    std::string m_strPrompt;

protected:
    bool on_init_dialog() override;
    void do_data_exchange(qmxui::DataExchange& dx) override;
    void on_notify(int control_id, qmxui::Notification code) override;
    void on_get_min_max_info(qmxui::MinMaxInfo& info) override;
    void on_size(int cx, int cy) override;

private:
    const QMXConfigurationList& configurations_;
};
