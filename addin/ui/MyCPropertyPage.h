// The base of the main window's property pages, the edit that commits on leaving, the name rule
// and the coverage bars the pages share.
//
// The page protocol between the frame and a page:
// - The frame binds the page to its project object (a member of the derived page, not owned) and
//   then adds it to the sheet. A page bound to nothing shows empty controls, writes nothing and
//   accepts every deactivation.
// - When the sheet makes the page's window, the controls of the page's dialog template are built
//   (CreateControl lets a page make its own kind of control for an entry), then OnSize lays them
//   out and OnInitDialog fills them; it ends with UpdatePage.
// - UpdatePage shows the object's current figures and sets the loaded flag; OnSetActive of the
//   editing pages reloads only while the flag is false; ResetPage clears it, so the next
//   activation loads again.
// - ApplyChanges(silent) commits the edits that are checked on leaving (names, the time-out): a
//   valid text is written, an invalid one is replaced by the stored value; `silent` false reports
//   a refusal (ReportRefusedInput) and answers false, `silent` true drops it without a word and
//   answers true. OnKillActive of the editing pages answers ApplyChanges(false).
// - Other changes (check boxes, combo boxes, descriptions) are written into the object at once
//   by the page's handlers, each setting the application's data-modified flag.
#pragma once

#include "ui_controls.h"
#include "ui_progress.h"
#include "ui_sheet.h"
#include "ui_template.h"

#include <cstdint>
#include <memory>
#include <string>

class QMXMainDlg;

class MyCPropertyPage : public qmxui::PropertyPage {
public:
    // A page of the dialog template with the caption of the string id (the string table's text).
    MyCPropertyPage(int templateId, int captionId);
    // A page of the dialog template with the caption text.
    explicit MyCPropertyPage(int templateId, std::string caption = {});

    // Commits or refuses the edits checked on leaving; true when the page may be left.
    virtual bool ApplyChanges(bool silent);
    // Shows the bound object's data anew (the base does nothing).
    virtual void UpdatePage();
    // Clears the loaded flag.
    virtual void ResetPage();

    bool IsLoaded() const { return m_bLoaded; }

    // The page's control of the id while the window exists, else null.
    qmxui::Window* GetDlgItem(int id) const;
    template <typename T>
    T* GetControl(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    // Sets a control's text; nothing when the page has no such control.
    void SetDlgItemText(int id, const std::string& text);
    // Shows or hides a control; nothing when the page has no such control.
    void ShowDlgItem(int id, bool show);

    // The page's three coverage bars, each with the label of its total.
    struct CoverageControls {
        int modelBar, modelTotal, codeBar, codeTotal, statementBar, statementTotal;
    };
    // Shows a component's or configuration's goal statistics (QMXAbstractCC::goalStatistics) on
    // the bars: model goals solved, code goals solved, statements reached of all statements.
    void ShowGoalStatistics(const std::uint64_t* statistics, const CoverageControls& controls);

    // Reports a refused input: a message box with the text of the message id while the
    // user-interaction level is above 0, else a log record (ERROR, HIGH, USER, id 0) from the
    // module and the function "ApplyChanges".
    static void ReportRefusedInput(int messageId, const char* module);
    // Sets the application's data-modified flag.
    static void SetDataModified();

protected:
    // The class library's handlers, as the pages override them. The base's OnInitDialog,
    // OnSetActive and OnKillActive do nothing and answer true.
    virtual bool OnInitDialog() { return true; }
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    // WM_SIZE, after the default processing, with the client size.
    virtual void OnSize(int cx, int cy) { (void)cx; (void)cy; }
    // A command of a control (a button or check box click).
    virtual void OnCommand(int id) { (void)id; }
    // A control's notification (kill focus, selection and text changes, drop-down).
    virtual void OnNotify(qmxui::ControlNotify& n) { (void)n; }
    // The control for a template entry; null takes the platform's control of its kind.
    virtual std::unique_ptr<qmxui::Window> CreateControl(const qmxui::ControlTemplate& entry) {
        (void)entry;
        return nullptr;
    }
    // Moves a control to (x, y) with the size, keeping its z-order; nothing when the template
    // lacks it.
    void MoveControl(int id, int x, int y, int cx, int cy);
    // The main frame whose page pane holds the page, or null.
    QMXMainDlg* GetFrame() const;

    // True once UpdatePage filled the controls; false after construction and ResetPage.
    bool m_bLoaded = false;

private:
    void on_create_controls(qmxui::Window& window) override;
    bool on_init_dialog() override { return OnInitDialog(); }
    bool on_set_active() override { return OnSetActive(); }
    bool on_kill_active() override { return OnKillActive(); }
    void on_size(int cx, int cy) override { OnSize(cx, cy); }
    void on_command(int id) override { OnCommand(id); }
    void on_notify(qmxui::ControlNotify& n) override { OnNotify(n); }
};

// An edit whose text the page checks when it loses the focus (names, the time-out): Return gives
// the focus to the page, which makes the edit send its kill-focus notification, so Return commits
// the text without closing anything.
class MyCEdit : public qmxui::Edit {
public:
    explicit MyCEdit(int id) : qmxui::Edit(id, false) {}

protected:
    bool on_key_down(int vk) override;
};

// The name rule of components and configurations: only a-z, A-Z, 0-9 and "_", with at least one
// letter or "_" (so "1abc" is a name, "123" and "" are not).
bool IsValidQMXName(const std::string& text);

// Sets up a coverage bar: step 1, borders of 2 pixels, grey background, an orange-to-green
// gradient and the percentage as its text.
void SetUpCoverageBar(qmxui::CProgressCtrlX* bar);
// Shows a coverage figure: the bar's range 0 .. total (full 32-bit range) and position `reached`,
// the label the total in decimal. A missing bar or label is skipped.
void ShowCoverage(qmxui::CProgressCtrlX* bar, qmxui::Window* totalLabel, int total, int reached);
