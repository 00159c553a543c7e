// Modal dialogs: the responder's run, the hidden modal loop, the data exchange with its refusals,
// radio groups, the dialog keys and the action script's dialog answers.
#include "ui_controls.h"
#include "ui_message_box.h"
#include "ui_modal.h"
#include "ui_script.h"
#include "ui_system.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace qmxui;

// A dialog with one field of each exchanged kind.
class FieldsDialog : public ModalDialog {
public:
    // The dialog number 700 opens the responder's record of this dialog, which a test below
    // compares as "700 Fields". There is no owner window.
    FieldsDialog() : ModalDialog(700, nullptr) {}
    // These starting values matter to the tests: strategy 1 must check the second button of its
    // group, and pick "b" must find the list entry "B". A cancelled dialog is expected to still
    // hold count 3 and limit 7.
    std::string name = "n";
    int count = 3;
    unsigned limit = 7;
    int flag = 1;
    int strategy = 1;
    std::string pick = "b";
    int other_commands = 0;

protected:
    // The controls are created before the base call, so each id that do_data_exchange names
    // already has its control when the base handler runs.
    bool on_init_dialog() override {
        set_text("Fields");
        add_child(std::make_unique<Edit>(10, false));
        add_child(std::make_unique<Edit>(11, false));
        add_child(std::make_unique<Edit>(12, false));
        add_child(std::make_unique<CheckBox>(13, "flag"));
        // The true argument starts a radio group, so 20 and 21 form one and 30 begins the next.
        // The exchanged value is the position within the group: strategy 1 means button 21, and 0
        // means button 20.
        add_child(std::make_unique<RadioButton>(20, "first", true));
        add_child(std::make_unique<RadioButton>(21, "second"));
        add_child(std::make_unique<RadioButton>(30, "other group", true));
        auto* list = add_child(std::make_unique<ListBox>(14));
        list->add("a");
        list->add("B");
        add_child(std::make_unique<Button>(kIdOk, "OK"));
        add_child(std::make_unique<Button>(kIdCancel, "Cancel"));
        return ModalDialog::on_init_dialog();
    }
    // One list serves both directions: the members fill the controls before the responder runs,
    // and OK reads the controls back into the members. A number that cannot be read stops OK and
    // leaves the dialog open.
    void do_data_exchange(DataExchange& dx) override {
        dx.text(10, name);
        dx.integer(11, count);
        dx.unsigned_integer(12, limit);
        dx.check(13, flag);
        dx.radio(20, strategy);
        dx.list_text(14, pick);
    }
    // Counts the commands that get past the base class. Clicks on the check box and the radio
    // button arrive here, but the click on OK does not.
    void on_dialog_command(int id) override {
        (void)id;
        ++other_commands;
    }
};

class ModalTest : public ::testing::Test {
protected:
    // Declaration order matters here. Each scope object points at the member declared before it,
    // and members are destroyed in reverse, so a scope ends before the clock or responder it
    // refers to.
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock clockScope{&clock};
    WindowSystemScope windows;
    ScriptedResponder user;
    ScopedResponder responderScope{&user};
};

TEST_F(ModalTest, TheResponderFillsAndEndsTheLiveDialog) {
    FieldsDialog dlg;
    // The answer is queued first and runs inside do_modal() below, while the dialog's controls
    // exist.
    user.push_dialog([](Dialog& d) {
        // The controls show the members.
        EXPECT_EQ(d.child(10)->text(), "n");
        EXPECT_EQ(d.child(11)->text(), "3");
        EXPECT_TRUE(static_cast<CheckBox*>(d.child(13))->checked());
        EXPECT_TRUE(static_cast<RadioButton*>(d.child(21))->checked());
        EXPECT_EQ(static_cast<ListBox*>(d.child(14))->selected(), 1);  // "b" found without regard to case
        // Typing replaces the old content: "n" becomes "new", not "nnew".
        static_cast<Edit*>(d.child(10))->type("new");
        // Blanks around a number are accepted, so this reads back as -12.
        static_cast<Edit*>(d.child(11))->type(" -12 ");
        // 4000000000 is above the largest int, 2147483647, but fits in 32 unsigned bits, so a
        // signed conversion on the way would show up here.
        static_cast<Edit*>(d.child(12))->type("4000000000");
        // The box starts checked because flag is 1, so one click brings flag to 0.
        d.click(13);
        d.click(20);
        static_cast<ListBox*>(d.child(14))->select(0);
        d.click(kIdOk);
    });
    // The window is gone once do_modal() returns, but the dialog object is a local here, so its
    // members can still be read.
    EXPECT_EQ(dlg.do_modal(), kIdOk);
    EXPECT_FALSE(dlg.alive());
    EXPECT_EQ(dlg.name, "new");
    EXPECT_EQ(dlg.count, -12);
    EXPECT_EQ(dlg.limit, 4000000000u);
    EXPECT_EQ(dlg.flag, 0);
    EXPECT_EQ(dlg.strategy, 0);
    EXPECT_EQ(dlg.pick, "a");
    // The radio button's click reached the dialog's own handler after its group was updated.
    EXPECT_EQ(dlg.other_commands, 2);
    ASSERT_EQ(user.dialog_requests().size(), 1u);
    EXPECT_EQ(user.dialog_requests()[0].substr(0, 11), "700 Fields\n");
}

TEST_F(ModalTest, ANumberFieldRefusesTextAndTheDialogStaysOpen) {
    struct Case {
        int field;
        const char* text;
        const char* message;  // null: accepted
    };
    // The numbers sit at the edges: 99999999999 is too big for an int, 4294967296 is one more than
    // 32 unsigned bits hold, and 9999999999999999999 exceeds even a signed 64-bit value. The long
    // runs of zeros show that the value decides, not the count of digits.
    const Case cases[] = {
        {11, "abc", "Please enter an integer."},    {11, "", "Please enter an integer."},
        {11, "1 2", "Please enter an integer."},    {11, "99999999999", "Please enter an integer."},
        {12, "-1", "Please enter a positive integer."}, {12, "4294967296", "Please enter a positive integer."},
        {12, "12abc", "Please enter a positive integer."}, {11, "+5", nullptr},
        {12, "0", nullptr}, {11, "-0000000000000000000042", nullptr},
        {11, "0000000000000000000000000000000", nullptr}, {12, "9999999999999999999", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // A fresh responder for each case stands in for the fixture's one, so the count of message
        // boxes starts at zero every time.
        ScriptedResponder local;
        ScopedResponder scope(&local);
        FieldsDialog dlg;
        bool stayedOpen = false;
        bool focused = false;
        local.push_dialog([&](Dialog& d) {
            static_cast<Edit*>(d.child(c.field))->type(c.text);
            d.click(kIdOk);
            // After an accepted number OK has already ended the dialog, so Cancel is clicked only
            // where the refusal kept it open.
            stayedOpen = d.visible() && d.alive();
            focused = Window::focus() == d.child(c.field);
            if (stayedOpen) d.click(kIdCancel);
        });
        const int code = dlg.do_modal();
        if (c.message == nullptr) {
            EXPECT_EQ(code, kIdOk);
            EXPECT_TRUE(local.requests().empty());
        } else {
            EXPECT_EQ(code, kIdCancel);
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(focused);
            ASSERT_EQ(local.requests().size(), 1u);
            EXPECT_EQ(local.requests()[0].text, c.message);
            // Cancel after a refusal keeps the members.
            EXPECT_EQ(dlg.count, 3);
            EXPECT_EQ(dlg.limit, 7u);
        }
    }
}

TEST_F(ModalTest, ADialogLeftOpenEndsWithCancelAndAHiddenOneRunsItsOwnLoop) {
    std::vector<std::string> log;
    // The sink writes into a local vector, so it has to be removed before this function returns.
    set_log_sink([&](const std::string& line) { log.push_back(line); });
    FieldsDialog open;
    // No answer is queued for this dialog, so nothing clicks a button; do_modal() still returns,
    // with Cancel and a line in the log.
    EXPECT_EQ(open.do_modal(), kIdCancel);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("left open"), std::string::npos);
    set_log_sink({});

    // A hidden dialog waits in its loop for a timer that ends it.
    class Waiting : public ModalDialog {
    public:
        Waiting() : ModalDialog(701, nullptr) {}
        int ticks = 0;

    protected:
        bool on_init_dialog() override {
            set_shown_when_modal(false);
            set_timer(*this, 1, 100);
            return ModalDialog::on_init_dialog();
        }
        void on_timer(int) override {
            // Ending the dialog from the timer handler must also stop the ticks, since the test
            // expects exactly 3 afterwards.
            if (++ticks == 3) end_dialog(kIdOk);
        }
    } waiting;
    // Instant mode covers this one loop and is switched off again, so the dialog further down runs
    // without it.
    set_instant(true);
    EXPECT_EQ(waiting.do_modal(), kIdOk);
    set_instant(false);
    EXPECT_EQ(waiting.ticks, 3);
    // Only the shown dialog went to the responder.
    EXPECT_EQ(user.dialog_requests().size(), 1u);

    // A hidden dialog whose owner is destroyed while it waits ends with Cancel.
    class Orphaned : public ModalDialog {
    public:
        explicit Orphaned(Window* owner) : ModalDialog(702, owner), owner_(owner) {}

    protected:
        bool on_init_dialog() override {
            set_shown_when_modal(false);
            // Posting delays the destruction until the loop handles it, after initialisation has
            // finished. Nothing calls end_dialog() here, so the Cancel result comes from the loss
            // of the owner.
            post([this] { owner_->destroy(); });
            return ModalDialog::on_init_dialog();
        }

    private:
        Window* owner_;
    };
    Window owner;
    owner.set_text("owner");
    Orphaned orphaned(&owner);
    EXPECT_EQ(orphaned.do_modal(), kIdCancel);
    EXPECT_FALSE(orphaned.alive());
}

TEST_F(ModalTest, ReturnPressesTheDefaultButtonUnlessAnEditWantsItAndEscapeCancels) {
    class Editor : public ModalDialog {
    public:
        explicit Editor(bool wantReturn) : ModalDialog(702, nullptr), wantReturn_(wantReturn) {}
        std::string text;

    protected:
        bool on_init_dialog() override {
            // The edit holds the focus when Return is pressed, so its last argument decides
            // whether the key stays with the edit or presses OK.
            add_child(std::make_unique<Edit>(5, true, wantReturn_))->set_focus();
            add_child(std::make_unique<Button>(kIdOk, "OK"));
            return ModalDialog::on_init_dialog();
        }
        void do_data_exchange(DataExchange& dx) override { dx.text(5, text); }

    private:
        bool wantReturn_;
    };
    Editor plain(false);
    user.push_dialog([](Dialog& d) {
        static_cast<Edit*>(d.child(5))->type("x");
        static_cast<ModalDialog&>(d).press_return();
    });
    EXPECT_EQ(plain.do_modal(), kIdOk);
    // Return takes the same path as a click on OK, data exchange included.
    EXPECT_EQ(plain.text, "x");

    Editor lines(true);
    user.push_dialog([](Dialog& d) {
        static_cast<Edit*>(d.child(5))->type("x");
        auto& m = static_cast<ModalDialog&>(d);
        // This edit wants Return, so the dialog must stay open. Escape then cancels, and the typed
        // "x" never reaches the member, which stays empty.
        m.press_return();
        EXPECT_TRUE(d.visible());
        m.press_escape();
    });
    EXPECT_EQ(lines.do_modal(), kIdCancel);
    EXPECT_EQ(lines.text, "");
}

TEST_F(ModalTest, TheScriptAnswersNestedDialogsAndReportsTheirErrors) {
    // A dialog whose button 40 opens a second one.
    class Outer : public ModalDialog {
    public:
        Outer() : ModalDialog(703, nullptr) {}
        int innerCode = 0;

    protected:
        bool on_init_dialog() override {
            add_child(std::make_unique<Button>(40, "..."));
            add_child(std::make_unique<Button>(kIdOk, "OK"));
            return ModalDialog::on_init_dialog();
        }
        void on_dialog_command(int id) override {
            // The inner dialog runs its whole modal life inside the outer one's command handler,
            // so its answer must be queued before button 40 is clicked.
            if (id == 40) innerCode = FieldsDialog().do_modal();
        }
    };
    // A window whose command 7 opens the outer dialog.
    class Opener : public Window {
    public:
        int code = 0;
        int inner = 0;

    protected:
        void on_command(int id) override {
            if (id != 7) return;
            Outer outer;
            code = outer.do_modal();
            // The inner code is copied out here because the outer dialog is destroyed when this
            // handler returns.
            inner = outer.innerCode;
        }
    } root;
    // The block up to "end" is stored as the answer for the outer dialog, and its first line
    // queues the inner one's: type "x" into the integer field, get refused by OK, leave with
    // Escape. "click 99" fails, yet "click 1" still runs and closes the outer dialog. The command
    // comes last because it opens everything.
    const ScriptResult r = run_script(root,
                                      "answer dialog\n"
                                      "  answer dialog \"type 11 x\" \"click 1\" \"dialog-key . escape\"\n"
                                      "  click 40\n"
                                      "  click 99\n"
                                      "  click 1\n"
                                      "end\n"
                                      "command . 7\n",
                                      ScriptOptions{&user, nullptr});
    EXPECT_EQ(root.code, kIdOk);
    EXPECT_EQ(root.inner, kIdCancel);
    // The refusal's box went to the same responder.
    ASSERT_EQ(user.requests().size(), 1u);
    EXPECT_EQ(user.requests()[0].text, "Please enter an integer.");
    // The failing action inside the dialog is reported at the line that opened it.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "line 7: in dialog 703: line 3: no window 99");
    const ScriptResult unclosed = run_script(root, "answer dialog\nclick 1\n");
    ASSERT_EQ(unclosed.errors.size(), 1u);
    EXPECT_EQ(unclosed.errors[0], "line 1: \"answer dialog\" without \"end\"");
}

}  // namespace
