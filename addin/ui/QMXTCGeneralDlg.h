// The read-only "General" page of a generated test case: its coverage objective, its status, the
// names under which its traces are exported and the readable message sequence of its traces. For
// a statement item of the project tree the frame binds no test case and hands the page ready
// texts instead.
#pragma once

#include "MyCPropertyPage.h"

#include <string>

class QMXTestCase;

class QMXTCGeneralDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2004;

    QMXTCGeneralDlg();

    // The bound test case (not owned); null for a statement item.
    QMXTestCase* m_pTestCase = nullptr;
    // A statement item's coverage objective, export name and message sequence, and whether that
    // sequence was cut.
    std::string m_strGoal;
    std::string m_strTestCaseName;
    std::string m_strTrace;
    bool m_bTruncated = false;

protected:
    // Fills every control from the test case or the texts; the page loads nothing later.
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;

private:
    void FillFromTestCase();
    void FillFromTexts();
};
