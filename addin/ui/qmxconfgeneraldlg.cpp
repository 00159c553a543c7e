// The "General" page of a test-generation configuration (qmxconfgeneraldlg.h): its template, the
// name and the time-out checked on leaving, the export options and package written at once, and the
// coverage bars. The page points to its configuration without owning it. UI thread only.
#include "qmxconfgeneraldlg.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXConfiguration.h"
#include "QMXMessages.h"
#include "ui_message_box.h"

#include <algorithm>

namespace {

// Each id ties a control's template entry to its text in OnInitDialog, its place in OnSize and its
// handler, so a new control has to be entered in each of those that concern it.
enum : int {
    kSettingsGroup = 2050,
    kNameLabel = 2055,
    kName = 2019,
    kTimeoutLabel = 2056,
    kTimeout = 2018,
    kAddDependencies = 2533,
    kDeleteSDs = 2027,
    kRecordMultiple = 3041,
    kExactTimers = 3042,
    kMinimize = 2029,
    kExportLabel = 2098,
    kExportPackage = 2096,
    kCoverageGroup = 2052,
    kModelTitle = 2030,
    kModelTotal = 2033,
    kModelBar = 2103,
    kCodeTitle = 2032,
    kCodeTotal = 2042,
    kCodeBar = 2104,
    kStatementTitle = 2046,
    kStatementTotal = 2048,
    kStatementBar = 2108,
    kDescriptionGroup = 2054,
    kDescription = 2079,
};

// Inclusive, and checked on the minutes alone: "20000:59" is accepted, "20001" is not.
constexpr std::uint32_t kMaxTimeoutMinutes = 20000;

// The static local runs the lambda on the first call only, so constructing further pages does not
// register the template again.
void RegisterTemplate() {
    static const bool once = [] {
        using qmxui::ControlKind;
        // The label texts are only defaults, since OnInitDialog replaces them, and the "100"
        // totals stand until ShowGoalStatistics writes real ones. The export box is an editable
        // drop-down, so its text need not be one of its list entries.
        qmxui::register_dialog_template(
            {QMXConfGeneralDlg::kTemplateId,
             "General",
             {{kSettingsGroup, ControlKind::GroupBox, "Settings", 0},
              {kNameLabel, ControlKind::Static, "Name:", 0},
              {kName, ControlKind::Edit, "", 0},
              {kTimeoutLabel, ControlKind::Static, "Test Case Generation Timeout (min)", 0},
              {kTimeout, ControlKind::Edit, "", 0},
              {kAddDependencies, ControlKind::CheckBox, "Add dependencies to fulfilled requirements when exporting", 0},
              {kDeleteSDs, ControlKind::CheckBox, "Delete existing SDs/Tests when exporting", 0},
              {kRecordMultiple, ControlKind::CheckBox, "Record multiple coverage", 0},
              {kExactTimers, ControlKind::CheckBox, "Represent model timers exactly when exporting", 0},
              {kMinimize, ControlKind::CheckBox, "Minimize SDs/Tests when exporting", 0},
              {kExportLabel, ControlKind::Static, "Export to:", 0},
              {kExportPackage, ControlKind::ComboBox, "", qmxui::kCbsDropDown | qmxui::kCbsSort | qmxui::kWsHScroll},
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

// The check boxes and the settings they stand for.
bool* CheckBoxSetting(QMXConfiguration& c, int id) {
    // Returning the address lets one mapping serve both directions: OnInitDialog reads the setting
    // through it and OnCommand writes it. Null marks an id that is no such check box, which
    // OnCommand uses to ignore it.
    switch (id) {
    case kAddDependencies:
        return &c.ADD_DEPENDENCIES_TO_REQS;
    case kDeleteSDs:
        return &c.DELSDS;
    case kRecordMultiple:
        return &c.RECORD_MULTIPLE_COVERAGE;
    case kExactTimers:
        return &c.EXACT_MODEL_TIMERS;
    case kMinimize:
        return &c.MINIMIZE_EXPORT;
    default:
        return nullptr;
    }
}

// OnInitDialog dereferences the result of CheckBoxSetting for these ids without a test, so each
// one listed here must have a case there.
constexpr int kCheckBoxes[] = {kAddDependencies, kDeleteSDs, kRecordMultiple, kExactTimers, kMinimize};
// The rows that UpdatePage shows or hides together. The model row is not among them because it is
// shown whether or not code coverage is measured.
constexpr int kCodeRows[] = {kCodeTitle, kCodeTotal, kCodeBar, kStatementTitle, kStatementTotal, kStatementBar};

// Reads a run of digits, false when it is empty or its value exceeds the limit.
bool ReadNumber(const std::string& digits, std::uint32_t limit, std::uint32_t& value) {
    // An empty run would otherwise pass as 0, and a text such as ":30" would be taken as zero
    // minutes.
    if (digits.empty())
        return false;
    // The characters are not checked here; the caller must pass digits only. Testing the limit
    // after each digit ends the loop long before 64 bits could overflow, however long the text:
    // with the limit 20000, v never exceeds 200009.
    std::uint64_t v = 0;
    for (char c : digits) {
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > limit)
            return false;
    }
    // Written on success only; the value fits because it is at most the 32-bit limit.
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

std::string FormatTimeout(std::uint32_t minutes, std::uint32_t seconds) {
    std::string text = std::to_string(minutes);
    // The zero is needed for seconds below ten: 5 gives ":05" and 30 gives ":30". Zero seconds add
    // nothing, so a whole number of minutes shows without a colon.
    if (seconds != 0)
        text += (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
    return text;
}

bool ReadTimeout(const std::string& text, std::uint32_t& minutes, std::uint32_t& seconds) {
    // This leaves only digits on either side of at most one colon, which is what ReadNumber relies
    // on.
    if (text.find_first_not_of("0123456789:") != std::string::npos || std::count(text.begin(), text.end(), ':') > 1)
        return false;
    // Without a colon this is npos, and substr(0, npos) then yields the whole text as the minutes.
    const std::size_t colon = text.find(':');
    std::uint32_t m = 0, s = 0;
    if (!ReadNumber(text.substr(0, colon), kMaxTimeoutMinutes, m))
        return false;
    // The size test lets "5:" through with s still 0. "5:7" gives 7 seconds, the same as "5:07",
    // while "5:60" is refused.
    if (colon != std::string::npos && colon + 1 < text.size() && !ReadNumber(text.substr(colon + 1), 59, s))
        return false;
    // The results are stored only after both parts have passed, so a refused text leaves the
    // caller's variables as they were.
    minutes = m;
    seconds = s;
    return true;
}

// Registering in the constructor puts the template in place before a window can be created for
// this page.
QMXConfGeneralDlg::QMXConfGeneralDlg() : MyCPropertyPage(kTemplateId, 25290) { RegisterTemplate(); }

// Only the two fields that ApplyChanges validates get the special edit class; null is returned for
// every other entry.
std::unique_ptr<qmxui::Window> QMXConfGeneralDlg::CreateControl(const qmxui::ControlTemplate& entry) {
    if (entry.id == kName || entry.id == kTimeout)
        return std::make_unique<MyCEdit>(entry.id);
    return nullptr;
}

// Sets the labels, then the values of the bound configuration, and lets UpdatePage fill the
// coverage part last. A page without a configuration gets its labels only.
bool QMXConfGeneralDlg::OnInitDialog() {
    SetDlgItemText(kSettingsGroup, LoadResourceString(25291));
    SetDlgItemText(kNameLabel, LoadResourceString(25292));
    SetDlgItemText(kTimeoutLabel, LoadResourceString(25313));
    SetDlgItemText(kAddDependencies, LoadResourceString(25400));
    SetDlgItemText(kDeleteSDs, LoadResourceString(25314));
    SetDlgItemText(kRecordMultiple, LoadResourceString(25328));
    SetDlgItemText(kExactTimers, LoadResourceString(25379));
    SetDlgItemText(kMinimize, LoadResourceString(25315));
    SetDlgItemText(kExportLabel, LoadResourceString(25316));
    SetDlgItemText(kCoverageGroup, LoadResourceString(25294));
    SetDlgItemText(kModelTitle, LoadMessage(25356));
    SetDlgItemText(kCodeTitle, LoadMessage(25357));
    SetDlgItemText(kStatementTitle, LoadMessage(25358));
    SetDlgItemText(kDescriptionGroup, LoadResourceString(25298));
    // The bars are prepared before UpdatePage, at the end of this method, puts figures into them.
    for (int bar : {kModelBar, kCodeBar, kStatementBar})
        SetUpCoverageBar(GetControl<qmxui::CProgressCtrlX>(bar));
    if (QMXConfiguration* c = m_pConfiguration) {
        SetDlgItemText(kName, c->NAME);
        SetDlgItemText(kTimeout, FormatTimeout(c->GetTimeoutMinutes(true), c->GetTimeoutSeconds()));
        for (int id : kCheckBoxes)
            if (auto* box = GetControl<qmxui::CheckBox>(id))
                box->set_check(*CheckBoxSetting(*c, id));
        // Must stay inside the null check: FillExportPackages uses m_pConfiguration without
        // testing it.
        FillExportPackages();
        SetDlgItemText(kDescription, c->DESCRIPTION);
    }
    UpdatePage();
    return true;
}

// Builds the first list from the default package and the packages of the model, then selects an
// entry. It only sets up the box and does not change the stored package. The caller guarantees a
// bound configuration.
void QMXConfGeneralDlg::FillExportPackages() {
    auto* box = GetControl<qmxui::ComboBox>(kExportPackage);
    if (box == nullptr)
        return;
    // The default goes in first, whether or not the model has it, and the loop below skips it so
    // that it is not listed twice.
    const std::string defaultPackage = m_pConfiguration->GetDefaultSDExportPackage();
    box->add_string(defaultPackage);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade != nullptr) {
        for (const RPModelElementPtr& package : facade->GetPackages()) {
            const std::string path = facade->GetFullPathName(package);
            if (!path.empty() && path != defaultPackage)
                box->add_string(path);
        }
    }
    const std::string current = m_pConfiguration->GetSDExportPackage();
    // Without a project facade nothing can be looked up, so the stored package counts as absent
    // and the default is selected instead.
    const bool inModel = facade != nullptr && facade->FindElementByKey("Package|" + current) != nullptr;
    box->set_cur_sel(box->find_string_exact(-1, inModel ? current : defaultPackage));
}

// Rebuilds the list each time it is dropped down, so that it follows the packages the model has
// now. Unlike the first filling it takes GetUserPackages, and it keeps what stands in the field.
void QMXConfGeneralDlg::RefillExportPackages() {
    auto* box = GetControl<qmxui::ComboBox>(kExportPackage);
    if (box == nullptr || m_pConfiguration == nullptr)
        return;
    // Emptying the list empties the field too: the text the user sees is kept.
    const std::string shown = box->text();
    box->reset_content();
    if (QMX2RhapsodyInterface* facade = GetProjectFacade()) {
        for (const RPModelElementPtr& package : facade->GetUserPackages()) {
            const std::string path = facade->GetFullPathName(package);
            if (!path.empty())
                box->add_string(path);
        }
    }
    // Added last and only if the model's packages did not already bring it in, so the default can
    // be chosen even when no such package exists yet.
    const std::string defaultPackage = m_pConfiguration->GetDefaultSDExportPackage();
    if (box->find_string_exact(-1, defaultPackage) < 0)
        box->add_string(defaultPackage);
    // A stored package that is in the list becomes the selection. Otherwise, as with a path typed
    // by hand that names no listed package, the saved text is put back into the field.
    const int at = box->find_string_exact(-1, m_pConfiguration->GetSDExportPackage());
    if (at >= 0)
        box->set_cur_sel(at);
    else
        box->set_text(shown);
    // The scroll range follows the widest entry plus one average character as a margin, so the end
    // of a long path can be scrolled into view.
    int extent = 0;
    for (const std::string& entry : box->items())
        extent = std::max(extent, qmxui::text_width(entry) + qmxui::average_char_width());
    box->set_horizontal_extent(extent);
}

void QMXConfGeneralDlg::UpdatePage() {
    QMXConfiguration* c = m_pConfiguration;
    if (c == nullptr)
        return;
    // Set before the state is tested, so a page whose code-generation configuration is not
    // available still counts as loaded and OnSetActive does not call again for that reason alone.
    m_bLoaded = true;
    if (c->GetRhapsodyConfigurationState() != 0)
        return;
    // Updated only when the figures are really shown. After the early return above, a changed
    // CODE_COVERAGE still differs from this field, and the next OnSetActive tries again.
    m_bShownCodeCoverage = c->CODE_COVERAGE;
    // The ids go in pairs of bar and total, in the order model, code, statement.
    ShowGoalStatistics(c->goalStatistics,
                       {kModelBar, kModelTotal, kCodeBar, kCodeTotal, kStatementBar, kStatementTotal});
    for (int id : kCodeRows)
        ShowDlgItem(id, c->CODE_COVERAGE);
}

// Refreshes only if code coverage was switched since the last display or the page is not loaded;
// new statistics alone do not trigger it.
bool QMXConfGeneralDlg::OnSetActive() {
    if (m_pConfiguration != nullptr && (m_pConfiguration->CODE_COVERAGE != m_bShownCodeCoverage || !m_bLoaded))
        UpdatePage();
    return true;
}

// The check is interactive, so a refused name or time-out is reported and makes the result false.
bool QMXConfGeneralDlg::OnKillActive() { return ApplyChanges(false); }

// Commits the name and the time-out, each only if the user modified it. An invalid entry is
// replaced by the stored value in either mode; an interactive call then reports it and stops,
// whereas a silent call carries on and ends with true.
bool QMXConfGeneralDlg::ApplyChanges(bool silent) {
    QMXConfiguration* c = m_pConfiguration;
    if (c == nullptr)
        return true;
    auto* name = GetControl<qmxui::Edit>(kName);
    if (name != nullptr && name->modified()) {
        if (IsValidQMXName(name->text())) {
            // Both values have to be read before SetName, because the default package is asked for
            // again under the new name and may then differ.
            const std::string oldDefault = c->GetDefaultSDExportPackage();
            const std::string oldPackage = c->GetSDExportPackage();
            c->SetName(name->text());
            // A package that still equalled the old default follows the renaming; one that the
            // user chose differently is left alone.
            if (oldPackage == oldDefault) {
                c->PKG_FOR_SD_EXPORT = c->GetDefaultSDExportPackage();
                if (auto* box = GetControl<qmxui::ComboBox>(kExportPackage)) {
                    // The selected entry is replaced in place: delete, insert at the same index,
                    // select again. With no selection, for instance while the field holds typed
                    // text, the list stays as it is.
                    const int at = box->cur_sel();
                    if (at >= 0) {
                        box->delete_string(at);
                        box->insert_string(at, c->PKG_FOR_SD_EXPORT);
                        box->set_cur_sel(at);
                    }
                }
            }
            // Without this the same name would be committed again on the next check and the data
            // marked modified once more.
            name->set_modify(false);
            SetDataModified();
        } else {
            // The stored name is back in the field before the message appears. In silent mode the
            // typed text is dropped without a word and the time-out is still examined.
            name->set_text(c->NAME);
            if (!silent) {
                ReportRefusedInput(25223, "QMXConfGeneralDlg");
                return false;
            }
        }
    }
    auto* timeout = GetControl<qmxui::Edit>(kTimeout);
    if (timeout != nullptr && timeout->modified()) {
        std::uint32_t minutes = 0, seconds = 0;
        // ReadTimeout yields both parts or neither, so minutes and seconds are stored together.
        if (ReadTimeout(timeout->text(), minutes, seconds)) {
            c->timeoutMinutes = minutes;
            c->timeoutSeconds = seconds;
            timeout->set_modify(false);
            SetDataModified();
        } else {
            // The field returns to the stored time-out in the form that ReadTimeout understands.
            timeout->set_text(FormatTimeout(c->GetTimeoutMinutes(true), c->GetTimeoutSeconds()));
            if (!silent) {
                ReportRefusedInput(25224, "QMXConfGeneralDlg");
                return false;
            }
        }
    }
    // Reached in silent mode even after a refusal, so true does not tell a silent caller that the
    // typed values were accepted.
    return true;
}

// Check boxes take effect at once, without waiting for the page to be left. Commands from other
// controls, and any while no configuration is bound, are ignored.
void QMXConfGeneralDlg::OnCommand(int id) {
    QMXConfiguration* c = m_pConfiguration;
    auto* box = GetControl<qmxui::CheckBox>(id);
    if (c == nullptr || box == nullptr)
        return;
    if (bool* setting = CheckBoxSetting(*c, id)) {
        *setting = box->checked();
        SetDataModified();
    }
}

// Handles the export box first, with all its events, and then the edits, for which only the loss
// of focus counts.
void QMXConfGeneralDlg::OnNotify(qmxui::ControlNotify& n) {
    QMXConfiguration* c = m_pConfiguration;
    if (n.control_id == kExportPackage) {
        auto* box = dynamic_cast<qmxui::ComboBox*>(n.from);
        if (box == nullptr || c == nullptr)
            return;
        switch (n.code) {
        // The package is taken from the chosen list entry by its index, not from the field's text;
        // typed text arrives through EditChange instead.
        case qmxui::Notification::SelChange:
            if (box->cur_sel() >= 0) {
                c->PKG_FOR_SD_EXPORT = box->item(box->cur_sel());
                SetDataModified();
            }
            break;
        // Each change of the text is stored at once, even a half-typed path. Its form is checked
        // only when the box loses the focus.
        case qmxui::Notification::EditChange:
            c->PKG_FOR_SD_EXPORT = box->text();
            SetDataModified();
            break;
        case qmxui::Notification::DropDown:
            RefillExportPackages();
            break;
        // An invalid path is only reported: the text stays in the box and the stored package is
        // not reset.
        case qmxui::Notification::KillFocus:
            if (!QMX2RhapsodyInterface::IsValidPathName(box->text())) {
                // Shown whatever the user-interaction level: the user typed the path here.
                qmxui::MessageBoxRequest request;
                request.text = LoadMessage(26011, "", "", "", box->text());
                qmxui::message_box(request);
            }
            break;
        default:
            break;
        }
        // Keeps the box's own KillFocus from falling through to the handling of the edits below.
        return;
    }
    if (n.code != qmxui::Notification::KillFocus)
        return;
    // An edit that was merely visited is skipped, so passing through a field does not mark the
    // data modified.
    auto* edit = dynamic_cast<qmxui::Edit*>(n.from);
    if (edit == nullptr || !edit->modified())
        return;
    // The description takes any text and is committed only here, since ApplyChanges does not look
    // at it. The configuration is tested here because, unlike the branch below, nothing else would
    // do it.
    if (n.control_id == kDescription) {
        if (c == nullptr)
            return;
        c->DESCRIPTION = edit->text();
        edit->set_modify(false);
        SetDataModified();
    } else if (n.control_id == kName || n.control_id == kTimeout) {
        // ApplyChanges examines both fields, whichever one is being left. After a refusal the
        // focus returns to the edit just left, provided that its window still exists once the
        // message has been dealt with.
        if (!ApplyChanges(false) && edit->alive())
            edit->set_focus();
    }
}

// Splits the height into thirds and hangs the three groups on them. With cy = 600, a is 200 and b
// is 400: the settings run from 5 to 315, the coverage from 320 to 480 and the description from
// 490 to 595. The controls inside the first two groups keep fixed heights and offsets.
void QMXConfGeneralDlg::OnSize(int cx, int cy) {
    const int a = cy / 3;
    const int b = 2 * cy / 3;
    MoveControl(kSettingsGroup, 10, 5, cx - 20, a + 110);
    MoveControl(kNameLabel, 20, 20, 80, 20);
    MoveControl(kName, 100, 20, 205, 20);
    MoveControl(kTimeoutLabel, 20, 45, 232, 20);
    MoveControl(kTimeout, 277, 45, 28, 20);
    MoveControl(kAddDependencies, 20, 70, 240, 30);
    MoveControl(kDeleteSDs, 20, 105, 240, 30);
    MoveControl(kRecordMultiple, 20, 140, 240, 20);
    MoveControl(kExactTimers, 20, 165, 240, 30);
    MoveControl(kMinimize, 20, 200, 240, 30);
    MoveControl(kExportLabel, 20, 235, 240, 15);
    // The box grows with the page but is never narrower than the check boxes: cx = 700 gives 360,
    // and any cx up to 580 gives 240.
    MoveControl(kExportPackage, 20, 250, std::max(cx - 340, 240), 20);
    MoveControl(kCoverageGroup, 10, a + 120, cx - 20, a - 40);
    MoveControl(kModelTitle, 20, a + 140, 200, 15);
    MoveControl(kModelTotal, 220, a + 140, 40, 15);
    MoveControl(kModelBar, 20, a + 155, 240, 15);
    // The code and statement rows are placed even while hidden, so they are in position when
    // UpdatePage shows them.
    MoveControl(kCodeTitle, 20, a + 170, 200, 15);
    MoveControl(kCodeTotal, 220, a + 170, 40, 15);
    MoveControl(kCodeBar, 20, a + 185, 240, 15);
    MoveControl(kStatementTitle, 20, a + 200, 200, 15);
    MoveControl(kStatementTotal, 220, a + 200, 40, 15);
    MoveControl(kStatementBar, 20, a + 215, 240, 15);
    // Both description controls take their height from a third of the page, so the edit grows and
    // shrinks with its frame.
    MoveControl(kDescriptionGroup, 10, b + 90, cx - 20, a - 95);
    MoveControl(kDescription, 20, b + 105, cx - 40, a - 120);
}
