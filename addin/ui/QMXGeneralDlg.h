// The "General" page of the project tree's grouping items (combined test cases, class, event,
// instance and goal-kind nodes): an information text and up to three coverage bars with their
// totals. It has no project object: the frame fills its fields from the chosen tree item before
// adding it.
#pragma once

#include "MyCPropertyPage.h"

#include <string>

class QMXGeneralDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2015;

    QMXGeneralDlg();

    // The bars, the totals and the texts from the fields; the code-coverage rows shown only with
    // m_bCodeCoverage.
    void UpdatePage() override;

    bool m_bCodeCoverage = false;
    int m_nGoals = 0;
    int m_nCodeGoals = 0;
    int m_nStatements = 0;
    int m_nSolvedGoals = 0;
    int m_nSolvedCodeGoals = 0;
    int m_nReachedStatements = 0;
    // Shown in the information field and as the first row's title.
    std::string m_strInfo;
    std::string m_strCoverage;

protected:
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
};
