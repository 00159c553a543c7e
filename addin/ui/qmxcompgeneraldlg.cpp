// The "General" page of a testing component (qmxcompgeneraldlg.h): its template, the name checked
// on leaving, the description written at once, and the coverage bars over all its configurations.
// The page points to its component without owning it. UI thread only.
#include "qmxcompgeneraldlg.h"

#include "QMXComponent.h"
#include "QMXMessages.h"

namespace {

// These numbers tie the template, the layout in OnSize and the id list given to ShowGoalStatistics
// together; a control added here needs its place in each that concerns it.
enum : int {
    kSettingsGroup = 2044,
    kNameLabel = 2040,
    kName = 2180,
    kCoverageGroup = 2047,
    kModelTitle = 2020,
    kModelTotal = 2021,
    kModelBar = 2106,
    kCodeTitle = 2176,
    kCodeTotal = 2174,
    kCodeBar = 2175,
    kStatementTitle = 2051,
    kStatementTotal = 2053,
    kStatementBar = 2110,
    kDescriptionGroup = 2049,
    kDescription = 2077,
};

// The static's initializer runs once per process, so the template is registered a single time
// however many pages are built.
void RegisterTemplate() {
    static const bool once = [] {
        using qmxui::ControlKind;
        // The template holds no positions, which come from OnSize. The group and label captions
        // are replaced from the resources in OnInitDialog; the "100" totals stand until statistics
        // are shown.
        qmxui::register_dialog_template(
            {QMXCompGeneralDlg::kTemplateId,
             "General",
             {{kSettingsGroup, ControlKind::GroupBox, "Settings", 0},
              {kNameLabel, ControlKind::Static, "Name:", 0},
              {kName, ControlKind::Edit, "", 0},
              {kCoverageGroup, ControlKind::GroupBox, "Coverage Summary", 0},
              {kModelTitle, ControlKind::Static, "Coverage", 0},
              {kModelTotal, ControlKind::Static, "100", qmxui::kSsRight},
              {kModelBar, ControlKind::Progress, "", 0},
              {kCodeTitle, ControlKind::Static, "MCDC Coverage", 0},
              {kCodeTotal, ControlKind::Static, "100", qmxui::kSsRight},
              {kCodeBar, ControlKind::Progress, "", 0},
              {kStatementTitle, ControlKind::Static, "Statement Coverage", 0},
              {kStatementTotal, ControlKind::Static, "100", qmxui::kSsRight},
              {kStatementBar, ControlKind::Progress, "", 0},
              {kDescriptionGroup, ControlKind::GroupBox, "Description", 0},
              {kDescription, ControlKind::Edit, "", qmxui::kEsMultiline | qmxui::kEsWantReturn}}});
        return true;
    }();
    (void)once;
}

}  // namespace

// Registration happens after the base constructor but before the page can be opened, which is when
// the template is needed.
QMXCompGeneralDlg::QMXCompGeneralDlg() : MyCPropertyPage(kTemplateId, 25290) { RegisterTemplate(); }

// Only the name field gets the add-in's own edit class; null for the other entries asks for no
// special control.
std::unique_ptr<qmxui::Window> QMXCompGeneralDlg::CreateControl(const qmxui::ControlTemplate& entry) {
    if (entry.id == kName)
        return std::make_unique<MyCEdit>(entry.id);
    return nullptr;
}

// The bars are set up before UpdatePage, which may fill them. Without a component the captions are
// still set, but both fields stay empty.
bool QMXCompGeneralDlg::OnInitDialog() {
    SetDlgItemText(kSettingsGroup, LoadResourceString(25291));
    SetDlgItemText(kNameLabel, LoadResourceString(25292));
    SetDlgItemText(kCoverageGroup, LoadResourceString(25294));
    SetDlgItemText(kModelTitle, LoadMessage(25356));
    SetDlgItemText(kCodeTitle, LoadMessage(25357));
    SetDlgItemText(kStatementTitle, LoadMessage(25358));
    SetDlgItemText(kDescriptionGroup, LoadResourceString(25298));
    for (int bar : {kModelBar, kCodeBar, kStatementBar})
        SetUpCoverageBar(GetControl<qmxui::CProgressCtrlX>(bar));
    if (m_pComponent != nullptr) {
        SetDlgItemText(kName, m_pComponent->NAME);
        SetDlgItemText(kDescription, m_pComponent->DESCRIPTION);
    }
    UpdatePage();
    return true;
}

void QMXCompGeneralDlg::UpdatePage() {
    if (m_pComponent == nullptr)
        return;
    // Set before the state test, so a page whose statistics are held back still counts as loaded.
    // With no component it stays false, and OnSetActive tries again.
    m_bLoaded = true;
    if (m_pComponent->GetRhapsodyConfigurationState() != 0)
        return;
    // The ids go in pairs, bar before total, for model, code and statement coverage.
    ShowGoalStatistics(m_pComponent->goalStatistics,
                       {kModelBar, kModelTotal, kCodeBar, kCodeTotal, kStatementBar, kStatementTotal});
}

// Fills the page only if no earlier update found a component; later activations leave the bars as
// they are.
bool QMXCompGeneralDlg::OnSetActive() {
    if (!m_bLoaded)
        UpdatePage();
    return true;
}

// Passes on the false of a refused name, which keeps the user on this page.
bool QMXCompGeneralDlg::OnKillActive() { return ApplyChanges(false); }

// True means that the page may be left: nothing was edited, the name was stored, or a refusal was
// silent. False comes only from a refused name with silent off, after the message.
bool QMXCompGeneralDlg::ApplyChanges(bool silent) {
    auto* edit = GetControl<qmxui::Edit>(kName);
    if (m_pComponent == nullptr || edit == nullptr || !edit->modified())
        return true;
    if (IsValidQMXName(edit->text())) {
        m_pComponent->SetName(edit->text());
        // Cleared so that the next call, for example OnKillActive right after the field lost the
        // focus, does not store the same name again.
        edit->set_modify(false);
        SetDataModified();
        return true;
    }
    // A refused name is replaced by the component's current one in silent mode too, so the field
    // does not go on showing a name that was not taken.
    edit->set_text(m_pComponent->NAME);
    if (silent)
        return true;
    ReportRefusedInput(25225, "QMXCompGeneralDlg");
    return false;
}

void QMXCompGeneralDlg::OnNotify(qmxui::ControlNotify& n) {
    // Edits are taken when a field loses the focus, not at each key.
    if (n.code != qmxui::Notification::KillFocus)
        return;
    auto* edit = dynamic_cast<qmxui::Edit*>(n.from);
    if (edit == nullptr || !edit->modified())
        return;
    // The description is stored unchecked, while the name goes through ApplyChanges and its
    // validity test.
    if (n.control_id == kDescription) {
        if (m_pComponent == nullptr)
            return;
        m_pComponent->DESCRIPTION = edit->text();
        edit->set_modify(false);
        SetDataModified();
    } else if (n.control_id == kName) {
        // The focus returns to the name after a refusal. The field is tested first, as it may have
        // been closed while the message was up.
        if (!ApplyChanges(false) && edit->alive())
            edit->set_focus();
    }
}

// Divides the height into thirds and hangs the groups on the two borders. With cy = 300, a is 100
// and b is 200: the settings group spans 5 to 45, the coverage group 55 to 200 and the description
// group 210 to 290. The groups and the description follow the width; the name field and the bars
// keep theirs.
void QMXCompGeneralDlg::OnSize(int cx, int cy) {
    const int a = cy / 3;
    const int b = 2 * cy / 3;
    MoveControl(kSettingsGroup, 10, 5, cx - 20, a - 60);
    MoveControl(kNameLabel, 20, 25, 76, 20);
    MoveControl(kName, 96, 25, 153, 20);
    MoveControl(kCoverageGroup, 10, a - 45, cx - 20, a + 45);
    MoveControl(kModelTitle, 20, a - 20, 191, 20);
    MoveControl(kModelTotal, 211, a - 20, 38, 20);
    MoveControl(kModelBar, 20, a, 230, 20);
    MoveControl(kCodeTitle, 20, a + 25, 191, 20);
    MoveControl(kCodeTotal, 211, a + 25, 38, 20);
    MoveControl(kCodeBar, 20, a + 45, 230, 20);
    MoveControl(kStatementTitle, 20, a + 70, 191, 20);
    MoveControl(kStatementTotal, 211, a + 70, 38, 20);
    MoveControl(kStatementBar, 20, a + 90, 230, 20);
    MoveControl(kDescriptionGroup, 10, b + 10, cx - 20, a - 20);
    MoveControl(kDescription, 20, b + 30, cx - 40, a - 50);
}
