/*
 * Checks the qmxui toolkit with no real screen, by playing the user's part and comparing what the
 * code under test returns, shows and logs. A responder installed for a scope supplies queued
 * answers and records requests and shown windows. Without one, the tests expect the default answer
 * and a text line sent to the log sink. Window contents are compared as plain text, one line per
 * control. The control tests separate changes made by the program from acts of the user, since the
 * dialog should be notified only of the latter.
 */
#include "ui_controls.h"
#include "ui_message_box.h"
#include "ui_window.h"

#include <gtest/gtest.h>

namespace qmxui {
namespace {

// The default is Cancel while the scripts push Retry, so the answer alone shows whether it came
// from the queue or from the default.
MessageBoxRequest retry_question(const std::string& text) {
    MessageBoxRequest r;
    r.text = text;
    r.buttons = Buttons::RetryCancel;
    r.default_answer = Answer::Cancel;
    return r;
}

TEST(MessageBox, ScriptedAnswersInOrderThenTheDefault) {
    ScriptedResponder script;
    // Declared after the script it points to, so it is destroyed first and the script outlives its
    // installation.
    ScopedResponder guard(&script);
    script.push(Answer::Retry);
    script.push(Answer::Retry);
    EXPECT_EQ(message_box(retry_question("a")), Answer::Retry);
    EXPECT_EQ(message_box(retry_question("b")), Answer::Retry);
    // Both queued answers are used up by now, so this one falls back to the request's default. The
    // request is still recorded, as the third entry.
    EXPECT_EQ(message_box(retry_question("c")), Answer::Cancel);
    ASSERT_EQ(script.requests().size(), 3u);
    EXPECT_EQ(script.requests()[2].text, "c");
    EXPECT_EQ(script.pending(), 0u);
}

// No responder is installed here, which is what sends the question and the shown window to the
// log.
TEST(MessageBox, HeadlessLogsQuestionsAndShownWindows) {
    std::vector<std::string> lines;
    set_log_sink([&](const std::string& line) { lines.push_back(line); });
    MessageBoxRequest r = retry_question("File 'x' could not be opened.");
    r.caption = "Rhapsody QMX";
    EXPECT_EQ(message_box(r), Answer::Cancel);
    Dialog dlg(5);
    dlg.set_text("Report");
    dlg.add_child(std::make_unique<Edit>(3, true))->set_text("two\r\nlines");
    dlg.create(nullptr);
    dlg.show();
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns.
    set_log_sink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "message box [Retry/Cancel] Rhapsody QMX: File 'x' could not be opened. -> Cancel");
    EXPECT_EQ(lines[1], "window shown: Report\nedit 3: two\r\nlines");
}

TEST(SaveFileDialog, ScriptedPathsThenTheDefaultAnswerAndHeadlessLogs) {
    SaveFileRequest r;
    r.default_extension = "xml";
    r.initial_name = "Report.xml";
    r.filter = "xml Files (*.xml)|*.xml||";
    {
        // The inner block ends the responder's scope, so that the second half of the test runs
        // headless.
        ScriptedResponder script;
        ScopedResponder guard(&script);
        script.push_save(std::string("/tmp/out.xml"));
        // A queued nullopt is an answer in its own right, a cancelled dialog. It uses up an entry,
        // which leaves the third call with an empty queue.
        script.push_save(std::nullopt);
        EXPECT_EQ(save_file_dialog(r), std::optional<std::string>("/tmp/out.xml"));
        EXPECT_EQ(save_file_dialog(r), std::nullopt);
        EXPECT_EQ(save_file_dialog(r), std::nullopt);  // no default answer: cancelled
        ASSERT_EQ(script.save_requests().size(), 3u);
        EXPECT_EQ(script.save_requests()[0].initial_name, "Report.xml");
    }
    std::vector<std::string> lines;
    set_log_sink([&](const std::string& line) { lines.push_back(line); });
    r.default_answer = "/tmp/d.xml";
    EXPECT_EQ(save_file_dialog(r), std::optional<std::string>("/tmp/d.xml"));
    set_log_sink(nullptr);
    // Comparing the whole vector also proves that exactly one line was logged.
    EXPECT_EQ(lines, std::vector<std::string>{"save file [Report.xml] xml Files (*.xml)|*.xml|| -> /tmp/d.xml"});
}

// Builds its controls during initialisation and counts the commands that reach it, so a test can
// tell a handled click from one that went nowhere.
class TwoButtonDialog : public Dialog {
public:
    TwoButtonDialog() : Dialog(77) {}
    int commands = 0;

protected:
    bool on_init_dialog() override {
        set_text("Caption");
        add_child(std::make_unique<Edit>(10, true))->set_text("line");
        add_child(std::make_unique<Button>(kIdOk, "OK"));
        add_child(std::make_unique<Button>(11, "Other"));
        set_min_track_size(100, 50);
        return true;
    }
    void on_command(int id) override {
        ++commands;
        // The override replaces the base handler, so the call has to be forwarded; the test relies
        // on it to hide the dialog on OK.
        Dialog::on_command(id);
    }
    // Edit 10 fills the client area. The pointer is not checked, so the edit must be added before
    // any size change arrives.
    void on_size(int cx, int cy) override { child(10)->move(Rect{0, 0, cx, cy}); }
};

TEST(Dialog, ModelessLifecycleAndUserActions) {
    ScriptedResponder script;
    ScopedResponder guard(&script);
    TwoButtonDialog dlg;
    Window main_window;
    ASSERT_TRUE(dlg.create(&main_window));
    // A second create on a live dialog is refused, and the parent from the first one stays.
    EXPECT_FALSE(dlg.create(&main_window));
    EXPECT_EQ(dlg.parent(), &main_window);
    EXPECT_FALSE(dlg.visible());
    EXPECT_TRUE(script.shown().empty());

    dlg.show();
    EXPECT_TRUE(dlg.visible());
    ASSERT_EQ(script.shown().size(), 1u);
    // Caption first, then the controls in the order they were added.
    EXPECT_EQ(script.shown()[0], "Caption\nedit 10: line\nbutton 1: OK\nbutton 11: Other");

    dlg.click(11);  // other buttons leave it open
    EXPECT_TRUE(dlg.visible());
    dlg.click(99);  // no such control: nothing happens
    EXPECT_EQ(dlg.commands, 1);
    dlg.click(kIdOk);
    EXPECT_FALSE(dlg.visible());

    EXPECT_FALSE(dlg.resize(20, 300));  // a hidden window cannot be dragged
    dlg.show();
    EXPECT_TRUE(dlg.resize(20, 300));  // clamped to the minimum width
    // The requested 20 is raised to the minimum of 100, while 300 already exceeds the minimum of
    // 50 and is kept. The edit then gets the same 100 by 300 through on_size.
    EXPECT_EQ(dlg.rect().width(), 100);
    EXPECT_EQ(dlg.child(10)->rect(), (Rect{0, 0, 100, 300}));
}

// A dialog that records the notifications of its controls.
class ListDialog : public Dialog {
public:
    ListDialog() : Dialog(80) {}
    // Control id and code, in order of arrival.
    std::vector<std::pair<int, Notification>> heard;

protected:
    void on_notify(int id, Notification code) override { heard.emplace_back(id, code); }
};

// A list control that keeps its clicks to itself.
class QuietList : public ListControl {
public:
    using ListControl::ListControl;

protected:
    // Left empty so that no notification goes out; the row is still selected, as the test below
    // checks.
    void on_click() override {}
};

TEST(Controls, EditCutsWhatIsTypedBeyondItsLimit) {
    Edit e(5, false);
    e.type("abcdef");
    EXPECT_EQ(e.text(), "abcdef");  // no limit
    e.set_limit_text(4);
    e.type("abcdef");
    EXPECT_EQ(e.text(), "abcd");
    e.set_text("program text is not cut");
    EXPECT_EQ(e.text(), "program text is not cut");
}

TEST(Controls, ListBoxKeepsItemsInOrderAndTellsTheDialogOfUserSelections) {
    ListDialog dlg;
    dlg.show();  // the user acts only on a window that is shown
    // The dialog takes ownership; the returned pointer only observes the control.
    auto* list = dlg.add_child(std::make_unique<ListBox>(7));
    for (const char* item : {"b", "a", "Ab"}) list->add(item);
    EXPECT_EQ(list->items(), (std::vector<std::string>{"b", "a", "Ab"}));
    EXPECT_EQ(list->selected(), -1);
    EXPECT_EQ(list->find_exact("AB"), 2);  // letter case does not count
    EXPECT_EQ(list->find_exact("x"), -1);
    EXPECT_EQ(list->item(3), "");

    EXPECT_TRUE(list->set_selection(1));  // the program's selection: no notification
    EXPECT_TRUE(dlg.heard.empty());
    list->select(2);  // the user's
    EXPECT_EQ(list->selected(), 2);
    ASSERT_EQ(dlg.heard.size(), 1u);
    EXPECT_EQ(dlg.heard[0], std::make_pair(7, Notification::SelChange));
    // With three items, index 3 is one past the end. The call fails and also drops the earlier
    // selection of 2, leaving -1.
    EXPECT_FALSE(list->set_selection(3));
    EXPECT_EQ(list->selected(), -1);
    // Selects an item first, so that clear has a selection to reset.
    list->set_selection(0);
    list->clear();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->selected(), -1);
    // The empty caption leaves just its line break, and the empty list leaves nothing after the
    // colon.
    EXPECT_EQ(dlg.describe(), "\nlistbox 7: ");
}

TEST(Controls, ListControlRowsColumnsAndClicks) {
    ListDialog dlg;
    dlg.show();
    auto* lc = dlg.add_child(std::make_unique<ListControl>(9));
    lc->insert_column(0, "PC", 50);
    lc->insert_column(1, "Iteration", 500);
    ASSERT_EQ(lc->columns().size(), 2u);
    EXPECT_EQ(lc->columns()[1].heading, "Iteration");
    // The first argument is the mask of bits to change and the second their new values. The third
    // call therefore clears full-row select and leaves track select set.
    lc->set_extended_style(ListControl::kFullRowSelect, ListControl::kFullRowSelect);
    lc->set_extended_style(ListControl::kTrackSelect, ListControl::kTrackSelect);
    lc->set_extended_style(ListControl::kFullRowSelect, 0);
    EXPECT_EQ(lc->extended_style(), ListControl::kTrackSelect);

    EXPECT_EQ(lc->insert_row(0, "0"), 0);
    EXPECT_EQ(lc->insert_row(5, "1"), 1);  // beyond the end: appended
    EXPECT_TRUE(lc->set_cell(1, 1, "OONOP"));
    EXPECT_FALSE(lc->set_cell(2, 0, "x"));  // no such row
    EXPECT_FALSE(lc->set_cell(0, 2, "x"));  // no such column
    // Rows "0" and "1" move to 1 and 2, and the cell "OONOP" travels with its row.
    EXPECT_EQ(lc->insert_row(0, "new"), 0);  // rows in front move down
    EXPECT_EQ(lc->cell(2, 0), "1");
    EXPECT_EQ(lc->cell(2, 1), "OONOP");
    // Tabs part the cells and line breaks the rows; a cell never set appears as empty text after
    // its tab.
    EXPECT_EQ(lc->content(), "new\t\n0\t\n1\tOONOP");
    lc->ensure_visible(2);
    EXPECT_EQ(lc->last_ensured_visible(), 2);

    lc->click(1);
    EXPECT_EQ(lc->selected(), 1);
    ASSERT_EQ(dlg.heard.size(), 1u);
    EXPECT_EQ(dlg.heard[0], std::make_pair(9, Notification::Click));
    auto* quiet = dlg.add_child(std::make_unique<QuietList>(10));
    quiet->insert_row(0, "x");
    quiet->click(0);
    EXPECT_EQ(quiet->selected(), 0);
    // Still the single entry from the first list: the quiet one selected its row without telling
    // the dialog.
    EXPECT_EQ(dlg.heard.size(), 1u);

    lc->delete_all_rows();
    EXPECT_EQ(lc->row_count(), 0);
    EXPECT_EQ(lc->selected(), -1);
    // Deleting the rows resets the selection but keeps the columns, so the list can be refilled
    // without setting it up again.
    EXPECT_EQ(lc->columns().size(), 2u);
}

// Both controls share the id -1, and the description still lists each of them.
TEST(Controls, LabelsAndGroupBoxesShowTheirText) {
    Window w;
    w.add_child(std::make_unique<Static>(-1, "Depth"));
    w.add_child(std::make_unique<GroupBox>(-1, "Heap"));
    EXPECT_EQ(w.describe(), "\nstatic -1: Depth\ngroupbox -1: Heap");
}

}  // namespace
}  // namespace qmxui
