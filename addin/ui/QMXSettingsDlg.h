// The project settings that govern the export of test cases as sequence diagrams and the
// truncation of long traces: a fixed-size modal dialog. The caller fills the members before and
// reads them back after OK. The maximum number of messages can be edited only while truncation is
// checked; a text there that is not an unsigned number is refused by the data exchange.
#pragma once

#include "ui_modal.h"

class QMXSettingsDlg : public qmxui::ModalDialog {
public:
    static constexpr int IDD = 2017;
    static constexpr int IDC_WARN_NOT_ANIMATED = 2028;
    static constexpr int IDC_SKIP_INTRO = 2041;
    static constexpr int IDC_OBJECT_NAMES = 2043;
    static constexpr int IDC_TRUNCATE = 3028;
    static constexpr int IDC_MAX_MESSAGES = 3029;

    explicit QMXSettingsDlg(qmxui::Window* parent);

    int m_bWarnNotAnimated = 0;
    // Not shown: returned as it came.
    int m_bReturnValues = 1;
    int m_bSkipIntro = 0;
    int m_bTruncate = 0;
    unsigned m_nMaxMessages = 0;
    int m_bObjectNames = 1;

protected:
    bool on_init_dialog() override;
    void do_data_exchange(qmxui::DataExchange& dx) override;
    void on_dialog_command(int id) override;
};
