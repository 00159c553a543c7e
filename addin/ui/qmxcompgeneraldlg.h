// The "General" page of a testing component: its name (checked on leaving), its description and
// the coverage that the test cases of all its configurations reach, in three bars: model
// elements, MCDC (code conditions) and statements.
#pragma once

#include "MyCPropertyPage.h"

class QMXComponent;

class QMXCompGeneralDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2000;

    QMXCompGeneralDlg();

    // Sets the loaded flag; then, unless the component's code-generation configuration is deleted
    // or unloaded (the figures shown stay), fills the bars and totals from its statistics.
    void UpdatePage() override;
    // The name: a modified valid name is committed (tree label rebuilt, data modified); an invalid
    // one is replaced by the stored name and, unless silent, reported (false).
    bool ApplyChanges(bool silent) override;

    // The bound component (not owned; null while none is bound).
    QMXComponent* m_pComponent = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnSize(int cx, int cy) override;
    void OnNotify(qmxui::ControlNotify& n) override;
    std::unique_ptr<qmxui::Window> CreateControl(const qmxui::ControlTemplate& entry) override;
};
