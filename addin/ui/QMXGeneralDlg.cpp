// The "General" page of the project tree's grouping items (QMXGeneralDlg.h): its template, and the
// information text and coverage bars the frame fills in before adding it. UI thread only.
#include "QMXGeneralDlg.h"

#include "QMXMessages.h"

namespace {

// These ids tie together the template, the texts and the layout: a new control needs a row in
// RegisterTemplate and a place in OnSize, and one that belongs to the code-coverage rows also an
// entry in the list that UpdatePage shows or hides.
enum : int {
    kInfoGroup = 2145,
    kInfoText = 2146,
    kCoverageGroup = 2143,
    kGoalTitle = 2138,
    kGoalTotal = 2142,
    kGoalBar = 2144,
    kCodeTitle = 2177,
    kCodeTotal = 2178,
    kCodeBar = 2179,
    kStatementTitle = 2038,
    kStatementTotal = 2039,
    kStatementBar = 2037,
};

// The initializer of the static runs at the first call only, so the template is registered once
// however many pages are made.
void RegisterTemplate() {
    static const bool once = [] {
        using qmxui::ControlKind;
        qmxui::register_dialog_template({QMXGeneralDlg::kTemplateId,
                                         "General",
                                         {{kInfoGroup, ControlKind::GroupBox, "Information", 0},
                                          {kInfoText, ControlKind::Static, "", 0},
                                          {kCoverageGroup, ControlKind::GroupBox, "Coverage Summary", 0},
                                          {kGoalTitle, ControlKind::Static, "Coverage", 0},
                                          {kGoalTotal, ControlKind::Static, "100", qmxui::kSsRight},
                                          {kGoalBar, ControlKind::Progress, "", 0},
                                          {kCodeTitle, ControlKind::Static, "MCDC Coverage", 0},
                                          {kCodeTotal, ControlKind::Static, "100", qmxui::kSsRight},
                                          {kCodeBar, ControlKind::Progress, "", 0},
                                          {kStatementTitle, ControlKind::Static, "Statement Coverage", 0},
                                          {kStatementTotal, ControlKind::Static, "100", qmxui::kSsRight},
                                          {kStatementBar, ControlKind::Progress, "", 0}}});
        return true;
    }();
    (void)once;
}

}  // namespace

// The base constructor runs before RegisterTemplate and gets no more than the ids; the template is
// in place by the time the constructor ends, before the page's window can be made from it.
QMXGeneralDlg::QMXGeneralDlg() : MyCPropertyPage(kTemplateId, 25290) { RegisterTemplate(); }

// The bars are set up before UpdatePage gives them their first values.
bool QMXGeneralDlg::OnInitDialog() {
    SetDlgItemText(kInfoGroup, LoadResourceString(25325));
    SetDlgItemText(kCoverageGroup, LoadResourceString(25294));
    SetDlgItemText(kGoalTitle, LoadMessage(25356));
    SetDlgItemText(kCodeTitle, LoadMessage(25357));
    SetDlgItemText(kStatementTitle, LoadMessage(25358));
    for (int bar : {kGoalBar, kCodeBar, kStatementBar})
        SetUpCoverageBar(GetControl<qmxui::CProgressCtrlX>(bar));
    UpdatePage();
    return true;
}

// Copies the fields into the controls and computes nothing back, so a change of a field shows only
// after another call. The code and statement rows are filled even while they are hidden.
void QMXGeneralDlg::UpdatePage() {
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(kGoalBar), GetDlgItem(kGoalTotal), m_nGoals, m_nSolvedGoals);
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(kCodeBar), GetDlgItem(kCodeTotal), m_nCodeGoals, m_nSolvedCodeGoals);
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(kStatementBar), GetDlgItem(kStatementTotal), m_nStatements,
                 m_nReachedStatements);
    SetDlgItemText(kInfoText, m_strInfo);
    // This replaces the title that OnInitDialog took from the messages, so m_strCoverage has to be
    // filled before the page is shown.
    SetDlgItemText(kGoalTitle, m_strCoverage);
    for (int id : {kCodeTitle, kCodeTotal, kCodeBar, kStatementTitle, kStatementTotal, kStatementBar})
        ShowDlgItem(id, m_bCodeCoverage);
}

// Only the two groups grow with the page; the rows keep their size and move with a third of the
// height. For cy = 400 the third is 133: the information group covers 5 to 153, the coverage group
// 173 to 356, and the last bar ends at 333. From cy = 330 on the last bar lies within its group.
void QMXGeneralDlg::OnSize(int cx, int cy) {
    const int third = cy / 3;
    MoveControl(kInfoGroup, 10, 5, cx - 20, third + 15);
    MoveControl(kInfoText, 20, 30, cx - 40, 70);
    MoveControl(kCoverageGroup, 10, third + 40, cx - 20, third + 50);
    MoveControl(kGoalTitle, 20, third + 70, 191, 20);
    MoveControl(kGoalTotal, 211, third + 70, 38, 20);
    MoveControl(kGoalBar, 20, third + 90, 230, 20);
    MoveControl(kCodeTitle, 20, third + 115, 191, 20);
    MoveControl(kCodeTotal, 211, third + 115, 38, 20);
    MoveControl(kCodeBar, 20, third + 135, 230, 20);
    MoveControl(kStatementTitle, 20, third + 160, 191, 20);
    MoveControl(kStatementTotal, 211, third + 160, 38, 20);
    MoveControl(kStatementBar, 20, third + 180, 230, 20);
}
