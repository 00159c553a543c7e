// The "General" page of a test-generation configuration: its name and time-out (both checked on
// leaving), the options for exporting test cases as sequence diagrams, the package that receives
// them, its description and its coverage in three bars. The MCDC and statement rows show only
// while the configuration measures code coverage.
#pragma once

#include "MyCPropertyPage.h"

#include <cstdint>
#include <string>

class QMXConfiguration;

class QMXConfGeneralDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2001;

    QMXConfGeneralDlg();

    // Sets the loaded flag; then, unless the component's code-generation configuration is deleted
    // or unloaded (what is shown stays), fills the bars and totals and shows the code-coverage
    // rows as CODE_COVERAGE says.
    void UpdatePage() override;
    // The name, then the time-out (an interactive check stops at a refused name; a silent one
    // goes on).
    bool ApplyChanges(bool silent) override;

    // The bound configuration (not owned; null while none is bound).
    QMXConfiguration* m_pConfiguration = nullptr;
    // CODE_COVERAGE as the last UpdatePage showed it.
    bool m_bShownCodeCoverage = false;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnSize(int cx, int cy) override;
    void OnCommand(int id) override;
    void OnNotify(qmxui::ControlNotify& n) override;
    std::unique_ptr<qmxui::Window> CreateControl(const qmxui::ControlTemplate& entry) override;

private:
    void FillExportPackages();
    void RefillExportPackages();
};

// The time-out as the page shows it: the minutes, then ":" and two-digit seconds unless they are 0
// ("1", "2:05").
std::string FormatTimeout(std::uint32_t minutes, std::uint32_t seconds);
// Reads a time-out text: minutes, or minutes ":" seconds (nothing after ":" is 0 seconds), of the
// characters "0123456789:" only. False for another form, a text without a minutes number, a number
// too large to hold, more than 20000 minutes or more than 59 seconds.
bool ReadTimeout(const std::string& text, std::uint32_t& minutes, std::uint32_t& seconds);
