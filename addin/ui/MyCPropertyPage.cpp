// The shared base of the main window's property pages (MyCPropertyPage.h): control access and
// layout, the way a page reaches the frame, the report of refused input, the edit
// that commits on leaving, the name rule and the coverage bars. A page is owned by the frame and
// points to its project object without owning it. UI thread only.
#include "MyCPropertyPage.h"

#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "qmxmaindlg.h"
#include "ui_message_box.h"

// Gives the property pages null-tolerant access to their controls, builds those controls from the
// dialog template, and holds the helpers the pages share. The text, show and move helpers go
// through GetDlgItem, so they do nothing while the page has no window or lacks the control. The
// base versions of ApplyChanges and UpdatePage are neutral, and derived pages override what they
// need. Statistics flow from ShowGoalStatistics through ShowCoverage to a bar and its label.
MyCPropertyPage::MyCPropertyPage(int templateId, int captionId)
    : qmxui::PropertyPage(templateId, LoadResourceString(captionId)) {}

MyCPropertyPage::MyCPropertyPage(int templateId, std::string caption)
    : qmxui::PropertyPage(templateId, std::move(caption)) {}

bool MyCPropertyPage::ApplyChanges(bool silent) {
    (void)silent;
    return true;
}

void MyCPropertyPage::UpdatePage() {}

// Only the flag changes: the controls keep what they show until the page is loaded again.
void MyCPropertyPage::ResetPage() { m_bLoaded = false; }

qmxui::Window* MyCPropertyPage::GetDlgItem(int id) const {
    qmxui::Window* w = window();
    return w != nullptr ? w->child(id) : nullptr;
}

void MyCPropertyPage::SetDlgItemText(int id, const std::string& text) {
    if (qmxui::Window* c = GetDlgItem(id))
        c->set_text(text);
}

void MyCPropertyPage::ShowDlgItem(int id, bool show) {
    if (qmxui::Window* c = GetDlgItem(id)) {
        if (show)
            c->show();
        else
            c->hide();
    }
}

// Takes a size, while Rect takes edges: x 20 with cx 100 gives a right edge of 120.
void MyCPropertyPage::MoveControl(int id, int x, int y, int cx, int cy) {
    if (qmxui::Window* c = GetDlgItem(id))
        c->move(qmxui::Rect{x, y, x + cx, y + cy});
}

QMXMainDlg* MyCPropertyPage::GetFrame() const {
    // The walk starts at the page's own window and tests for the frame before testing for top
    // level, so a frame that is itself a top-level window is still found.
    for (qmxui::Window* w = window(); w != nullptr; w = w->parent()) {
        if (auto* frame = dynamic_cast<QMXMainDlg*>(w))
            return frame;
        if (w->top_level())
            break;
    }
    return nullptr;
}

void MyCPropertyPage::on_create_controls(qmxui::Window& window) {
    const qmxui::DialogTemplate* t = qmxui::find_dialog_template(template_id());
    if (t == nullptr)
        return;
    // A page's own control wins over the platform's. It gets the template's text only when its own
    // is empty, so a text set in CreateControl survives. An entry for which neither way yields a
    // control is skipped.
    for (const qmxui::ControlTemplate& entry : t->controls) {
        std::unique_ptr<qmxui::Window> control = CreateControl(entry);
        if (control == nullptr)
            control = qmxui::make_control(entry);
        else if (control->text().empty())
            control->set_text(entry.text);
        if (control != nullptr)
            window.add_child(std::move(control));
    }
}

void MyCPropertyPage::ReportRefusedInput(int messageId, const char* module) {
    const std::string text = LoadMessage(messageId);
    if (GetUserInteractionLevel() > 0) {
        qmxui::MessageBoxRequest request;
        request.text = text;
        request.buttons = qmxui::Buttons::Ok;
        qmxui::message_box(request);
        // A refusal is either boxed or logged, not both.
        return;
    }
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, module, "ApplyChanges",
                                     0, "", MessageVisibility::USER, 0));
}

void MyCPropertyPage::SetDataModified() {
    if (CQMX4RhapsodyApp* app = GetQMXApp())
        app->SetDataModified(true);
}

bool MyCEdit::on_key_down(int vk) {
    if (vk != qmxui::kVkReturn)
        return false;
    if (qmxui::Window* page = parent())
        page->set_focus();
    // Return counts as handled even when the edit has no parent to take the focus.
    return true;
}

// The ranges are plain ASCII, so an accented letter or a space refuses the whole text at once. The
// empty text skips the loop and fails for want of a letter.
bool IsValidQMXName(const std::string& text) {
    bool hasLetter = false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            return false;
        hasLetter = hasLetter || letter;
    }
    return hasLetter;
}

void SetUpCoverageBar(qmxui::CProgressCtrlX* bar) {
    if (bar == nullptr)
        return;
    bar->SetStep(1);
    bar->SetBorders(qmxui::Rect{2, 2, 2, 2});
    bar->SetBkColor(qmxui::rgb(192, 192, 192));
    bar->SetGradientColors(qmxui::rgb(255, 127, 0), qmxui::rgb(0, 255, 0));
    // The doubled percent sign prints a single one, as in "75%".
    bar->SetTextFormat("%d%%", qmxui::PBS_SHOW_PERCENT);
}

void ShowCoverage(qmxui::CProgressCtrlX* bar, qmxui::Window* totalLabel, int total, int reached) {
    if (bar != nullptr) {
        // The full 32-bit range: the 16-bit range message would cut totals above 65535.
        bar->SetRange32(0, total);
        bar->SetPos(reached);
    }
    if (totalLabel != nullptr)
        totalLabel->set_text(std::to_string(total));
}

// The array is read without a null check, so the caller must pass one that covers the indexes used
// here.
void MyCPropertyPage::ShowGoalStatistics(const std::uint64_t* statistics, const CoverageControls& controls) {
    const auto figure = [statistics](QMXAbstractCC::GoalStatistic which) {
        // The bars take int, so a figure has to fit 32 bits signed.
        return static_cast<int>(statistics[which]);
    };
    const std::uint64_t reached = statistics[QMXAbstractCC::kStatReachedStatements];
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(controls.modelBar), GetDlgItem(controls.modelTotal),
                 figure(QMXAbstractCC::kStatGoals), figure(QMXAbstractCC::kStatSolvedGoals));
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(controls.codeBar), GetDlgItem(controls.codeTotal),
                 figure(QMXAbstractCC::kStatCodeGoals), figure(QMXAbstractCC::kStatSolvedCodeGoals));
    // The total is added up in 64 bits before narrowing: 30 reached and 10 unreached give a range
    // of 0 to 40, position 30 and the label "40".
    ShowCoverage(GetControl<qmxui::CProgressCtrlX>(controls.statementBar), GetDlgItem(controls.statementTotal),
                 static_cast<int>(reached + statistics[QMXAbstractCC::kStatUnreachedStatements]),
                 static_cast<int>(reached));
}
