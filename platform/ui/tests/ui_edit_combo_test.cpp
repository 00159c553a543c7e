// Edits with their modification flag, the order of focus changes around user actions, check
// boxes, combo boxes, dialog templates and the script verbs that drive them.
#include "ui_controls.h"
#include "ui_dump.h"
#include "ui_script.h"
#include "ui_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmxui {
namespace {

// A parent that records the commands and notifications of its controls, and may take the focus
// back to a control on a kill-focus notification.
class Parent : public Window {
public:
    std::vector<std::string> log;
    // Null leaves focus changes alone. When set, the handler calls set_focus on this window from
    // inside the kill-focus notification, before the user action that caused it goes on.
    Window* keep_focus_in = nullptr;

protected:
    void on_command(int id) override { log.push_back("command " + std::to_string(id)); }
    void on_control_notify(ControlNotify& n) override {
        // Indexed by the numeric value of Notification, so the names must stay in the order of the
        // enumerators, and a new one needs its name here before this class can receive it.
        static const char* names[] = {"selchange", "click", "selchanging", "selchanged", "dblclk",
                                      "rclick", "killfocus", "editchange", "dropdown"};
        std::string line = std::string(names[static_cast<int>(n.code)]) + " " + std::to_string(n.control_id);
        // The text is read while the notification is being handled, so the log shows whether the
        // field was updated before or after the parent was told.
        if (n.code == Notification::SelChange || n.code == Notification::DropDown || n.code == Notification::EditChange)
            line += " \"" + n.from->text() + "\"";
        // Records whether the list is open at this moment; " closed" in the expected logs proves
        // that the notification comes before the list opens.
        if (auto* box = dynamic_cast<ComboBox*>(n.from); box != nullptr && n.code == Notification::DropDown)
            line += box->dropped() ? " dropped" : " closed";
        log.push_back(line);
        // Logged first, so the entry stands even when the focus is put back and the action is
        // cancelled.
        if (n.code == Notification::KillFocus && keep_focus_in != nullptr) keep_focus_in->set_focus();
    }
};

TEST(EditTest, TypingModifiesAndTheProgramsTextClears) {
    Parent p;
    auto* e = p.add_child(std::make_unique<Edit>(10, false));
    e->set_text("old");
    EXPECT_FALSE(e->modified());
    // type() replaces the whole text instead of adding to it, and gives the edit the focus.
    ASSERT_TRUE(e->type("new"));
    EXPECT_TRUE(e->modified());
    EXPECT_TRUE(e->has_focus());
    EXPECT_EQ(dump(*e, {false, nullptr}), "edit 10 \"new\"\n  modified\n");
    e->set_text("again");
    EXPECT_FALSE(e->modified());
    e->set_modify(true);
    EXPECT_TRUE(e->modified());

    // Read-only: no typing; Return in a single-line edit does nothing.
    e->set_read_only(true);
    EXPECT_FALSE(e->type("x"));
    EXPECT_EQ(e->text(), "again");
    e->set_read_only(false);
    e->set_number_only(true);
    // Characters other than digits are dropped and the rest is accepted, so "1a2 3" leaves "123"
    // and the call still succeeds.
    EXPECT_TRUE(e->type("1a2 3"));
    EXPECT_EQ(e->text(), "123");
    e->set_number_only(false);
    e->set_text("one");
    // The key counts as handled although nothing changes: the text stays "one" and the
    // modification flag stays clear.
    EXPECT_TRUE(e->press_key(kVkReturn));
    EXPECT_EQ(e->text(), "one");
    EXPECT_FALSE(e->modified());

    // Multi-line with want-return: Return starts a new line.
    auto* m = p.add_child(std::make_unique<Edit>(11, true, true));
    m->set_text("a");
    EXPECT_TRUE(m->press_key(kVkReturn));
    EXPECT_EQ(m->text(), "a\r\n");
    EXPECT_TRUE(m->modified());
}

TEST(FocusTest, APointerActionTakesTheFocusFirstAndAHandlerCanKeepIt) {
    Parent p;
    auto* name = p.add_child(std::make_unique<Edit>(1, false));
    auto* other = p.add_child(std::make_unique<Edit>(2, false));
    auto* box = p.add_child(std::make_unique<CheckBox>(3, "Box"));
    auto* button = p.add_child(std::make_unique<Button>(4, "Go"));
    // Gives the first edit the focus, so that the click below has a holder to take it from.
    ASSERT_TRUE(name->type("n"));
    // The check box's click: first the edit's kill focus, then the toggle and the command.
    ASSERT_TRUE(box->click());
    EXPECT_TRUE(box->checked());
    ASSERT_TRUE(button->click());
    // Only the edit's loss of focus is logged; the check box losing it to the button adds no
    // entry.
    EXPECT_EQ(p.log, (std::vector<std::string>{"killfocus 1", "command 3", "command 4"}));

    // A kill-focus handler that puts the focus back cancels the action.
    p.log.clear();
    ASSERT_TRUE(name->type("n2"));
    p.keep_focus_in = name;
    // The click moves the focus, the handler puts it back, and the click gives up before toggling,
    // so the box keeps the check from its first click.
    EXPECT_FALSE(box->click());
    EXPECT_FALSE(other->type("x"));
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(other->text(), "");
    EXPECT_TRUE(name->has_focus());
    // One entry for each of the two cancelled actions, and no command from either.
    EXPECT_EQ(p.log, (std::vector<std::string>{"killfocus 1", "killfocus 1"}));
}

TEST(FocusTest, HidingOrDestroyingTheHolderTakesTheFocusAwayWhileItExists) {
    Parent p;
    // The page is a Parent too, so the edit's notification lands in the page's own log and not in
    // that of p.
    auto* page = p.add_child(std::make_unique<Parent>());
    auto* e = page->add_child(std::make_unique<Edit>(5, true));
    ASSERT_TRUE(e->type("text"));
    // The edit's notification reaches its parent before the page goes.
    page->hide();
    EXPECT_EQ(page->log, (std::vector<std::string>{"killfocus 5"}));
    EXPECT_EQ(Window::focus(), nullptr);

    page->show();
    // Typing gives the edit the focus again, so that destroying the page has a holder to take it
    // from.
    ASSERT_TRUE(e->type("more"));
    page->destroy();
    EXPECT_EQ(page->log, (std::vector<std::string>{"killfocus 5", "killfocus 5"}));
    EXPECT_EQ(Window::focus(), nullptr);
}

TEST(ComboBoxTest, SortedListExactFindAndTheUsersActions) {
    Parent p;
    auto* box = p.add_child(std::make_unique<ComboBox>(20, true));
    // The result is the sorted position at the time of the call: "Alpha" goes in at 0 and pushes
    // "beta" to 1, "gamma" lands at 2, then "alpha2" at 1 between "Alpha" and "beta".
    EXPECT_EQ(box->add_string("beta"), 0);
    EXPECT_EQ(box->add_string("Alpha"), 0);
    EXPECT_EQ(box->add_string("gamma"), 2);
    EXPECT_EQ(box->add_string("alpha2"), 1);
    EXPECT_EQ(box->items(), (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma"}));
    // The search ignores case but needs the whole text, so "alp" finds nothing. It starts after
    // the given index, and -1 starts it at the first entry.
    EXPECT_EQ(box->find_string_exact(-1, "ALPHA"), 0);
    EXPECT_EQ(box->find_string_exact(-1, "alp"), -1);
    EXPECT_EQ(box->find_string_exact(0, "alpha"), 0);  // wraps round to the start

    // Choosing sets the field before the notification; typing leaves no entry selected.
    ASSERT_TRUE(box->choose(2));
    EXPECT_EQ(box->cur_sel(), 2);
    ASSERT_TRUE(box->type("typed"));
    EXPECT_EQ(box->cur_sel(), -1);
    // The list opens after its drop-down notification.
    ASSERT_TRUE(box->drop_down());
    EXPECT_TRUE(box->dropped());
    box->set_horizontal_extent(77);
    // A selection made by the program changes the field to "alpha2" but sends no selchange, so the
    // log below has none for it.
    box->set_cur_sel(1);
    auto* e = p.add_child(std::make_unique<Edit>(21, false));
    // Typing here takes the focus from the combo box, which gives the last entry of the log,
    // "killfocus 20".
    ASSERT_TRUE(e->type("x"));
    EXPECT_EQ(p.log, (std::vector<std::string>{"selchange 20 \"beta\"", "editchange 20 \"typed\"",
                                               "dropdown 20 \"typed\" closed", "killfocus 20"}));
    EXPECT_EQ(dump(*box, {false, nullptr}),
              "combobox 20 \"alpha2\"\n    \"Alpha\"\n  * \"alpha2\"\n    \"beta\"\n    \"gamma\"\n  extent 77\n");

    // Inserting before the selection keeps it on its entry; deleting it selects nothing.
    box->insert_string(0, "first");
    EXPECT_EQ(box->item(box->cur_sel()), "alpha2");
    box->delete_string(box->cur_sel());
    EXPECT_EQ(box->cur_sel(), -1);
    box->reset_content();
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(text_width("abc") + average_char_width(), 28);
}

TEST(TemplateTest, ControlsAreMadeFromTheRegisteredTemplate) {
    // Each control is given as id, kind, text and style bits; the bits must come out as the
    // properties checked on the finished controls.
    register_dialog_template({9901,
                              "Caption",
                              {{1, ControlKind::GroupBox, "Group", 0},
                               {2, ControlKind::Edit, "", kEsMultiline | kEsWantReturn | kEsReadOnly},
                               {3, ControlKind::CheckBox, "Check", 0},
                               {4, ControlKind::ComboBox, "", kCbsDropDown | kCbsSort}}});
    const DialogTemplate* t = find_dialog_template(9901);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(find_dialog_template(9902), nullptr);
    EXPECT_EQ(t->find(3)->text, "Check");
    EXPECT_EQ(t->find(5), nullptr);
    Parent p;
    // make_control's result goes straight to the parent, which owns the control from then on; the
    // lookups below find it by its template id.
    for (const ControlTemplate& c : t->controls) p.add_child(make_control(c));
    // The cast gives null for a control of another class, so it checks the kind made as well as
    // the id.
    auto* e = dynamic_cast<Edit*>(p.child(2));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->multiline() && e->want_return() && e->read_only());
    EXPECT_TRUE(dynamic_cast<CheckBox*>(p.child(3)) != nullptr);
    auto* box = dynamic_cast<ComboBox*>(p.child(4));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->sorted());
}

TEST(ScriptTest, VerbsForEditsCheckBoxesAndComboBoxes) {
    Parent p;
    p.add_child(std::make_unique<Edit>(1, false));
    p.add_child(std::make_unique<Edit>(2, true, true));
    p.add_child(std::make_unique<CheckBox>(3, "Box"));
    // The box is sorted, so "b" and "a" are stored as a, b, and "#0" in the script, an index and
    // not a text, chooses "a".
    auto* box = p.add_child(std::make_unique<ComboBox>(4, true));
    box->add_string("b");
    box->add_string("a");
    // The second "check 3 on" finds the box checked already and sends no command, so "command 3"
    // is logged once. The failed "choose 4 zz" comes after "focus 1" and does not take the focus,
    // as no second "killfocus 1" follows.
    const ScriptResult r = run_script(p,
                                      "type 1 name\n"
                                      "key 2 return\n"
                                      "check 3 on\n"
                                      "check 3 on\n"
                                      "dropdown 4\n"
                                      "choose 4 b\n"
                                      "choose 4 #0\n"
                                      "type 4 c::d\n"
                                      "focus 1\n"
                                      "choose 4 zz\n"
                                      "key 1 tab\n"
                                      "dump . nogeom\n");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 10: no entry \"zz\" in combobox 4", "line 11: unknown key \"tab\""}));
    EXPECT_EQ(p.log, (std::vector<std::string>{"killfocus 1", "killfocus 2", "command 3", "dropdown 4 \"\" closed",
                                               "selchange 4 \"b\"", "selchange 4 \"a\"", "editchange 4 \"c::d\"",
                                               "killfocus 4"}));
    // No entry of the combo box has a star, because typing "c::d" cleared the selection that "#0"
    // had made.
    EXPECT_EQ(r.output,
              "window 0 \"\"\n"
              "  edit 1 \"name\"\n    modified\n"
              "  edit 2 \"\\r\\n\"\n    modified\n"
              "  checkbox 3 \"Box\"\n    checked\n"
              "  combobox 4 \"c::d\"\n      \"a\"\n      \"b\"\n");
}

}  // namespace
}  // namespace qmxui
