// Modal dialogs, their data exchange, and radio buttons.
//
// A ModalDialog is a Dialog that `do_modal` creates, shows and ends with a code:
//   - a dialog shown to the user goes to the responder (ui_message_box.h: Responder::modal_dialog),
//     which acts on the live dialog like a user and then presses OK or Cancel; a responder that
//     leaves it open ends it with kIdCancel and a warning in the UI log, so a run without a user
//     never hangs;
//   - a dialog that asks to stay hidden (set_shown_when_modal(false), a wait dialog) runs its own
//     modal loop on the UI thread, serving the queue and the timers, until `end_dialog`, which a
//     timer handler or a posted call makes.
// `do_modal` destroys the window before it returns the code; the C++ object and its members
// stay, so the caller reads the exchanged values afterwards.
//
// Data exchange: a dialog lists its fields once in `do_data_exchange`; `update_data(false)` fills
// the controls from the members (on_init_dialog does it), `update_data(true)` reads them back (OK
// does it). A field whose text is not a number refuses the exchange: the platform's own message
// ("Please enter an integer." / "Please enter a positive integer.") goes to the responder, the
// focus goes to the field, update_data answers false and the dialog stays open. A number that
// does not fit the member is refused the same way.
//
// Radio buttons form groups: a group runs from a button marked as group start to the next group
// start among the parent's children, in child order. When the user clicks one in a ModalDialog, it
// is checked and the rest of its group unchecked before the dialog's command handler runs.
//
// Keys: Return goes first to the focused control when it is a multi-line edit with want-return
// (a new line), else presses the default button (OK unless set); Escape presses Cancel (kIdCancel is sent even when the dialog has
// no such button, as the platform does).
//
// Threads: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

class RadioButton : public Button {
public:
    RadioButton(int id, std::string label, bool group_start = false)
        : Button(id, std::move(label)), group_start_(group_start) {}
    const char* kind() const override { return "radio"; }
    // The user clicks the button: it is checked and the rest of its group unchecked, then the
    // parent gets the command of its id.
    bool click() override;
    // "checked" on a line of its own when checked.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    bool checked() const { return checked_; }
    void set_checked(bool on) { checked_ = on; }
    bool group_start() const { return group_start_; }
    // The buttons of this button's group, in child order (this one included).
    std::vector<RadioButton*> group() const;
    // Checks this button and unchecks every other button of its group.
    void check_in_group();

private:
    bool group_start_;
    bool checked_ = false;
};

class ModalDialog;

// One exchange between a dialog's members and its controls (see above). A field whose control is
// missing is skipped.
class DataExchange {
public:
    DataExchange(ModalDialog& dialog, bool save) : dialog_(dialog), save_(save) {}
    bool saving() const { return save_; }

    void text(int id, std::string& value);
    void integer(int id, int& value);
    void integer(int id, std::int64_t& value);
    void unsigned_integer(int id, unsigned& value);
    // A check box's state as 0 or 1.
    void check(int id, int& value);
    // The group that starts at the radio button `first_id`: the index of its checked button, -1
    // for none. Loading -1 unchecks the whole group.
    void radio(int first_id, int& value);
    // A list box's selected entry text ("" without a selection); loading selects the first entry
    // equal to the text without regard to case, or none.
    void list_text(int id, std::string& value);

    // Thrown by a refused field; update_data catches it.
    struct Failure {};

private:
    // Reads a whole signed or unsigned number (blanks around it allowed) within the bounds.
    bool parse(const std::string& text, bool allow_sign, std::int64_t lo, std::int64_t hi, std::int64_t* out) const;
    [[noreturn]] void fail(Window& field, const char* message);

    ModalDialog& dialog_;
    bool save_;
};

class ModalDialog : public Dialog {
public:
    ModalDialog(int template_id, Window* parent) : Dialog(template_id), modal_parent_(parent) {}

    // Creates, shows and runs the dialog (see above); the end code, -1 when it could not be created.
    int do_modal();
    // Ends the modal run with the code (hides the window); outside a run it only hides it.
    void end_dialog(int code);
    bool in_modal_run() const { return running_; }

    // Fills the controls (save false) or reads them back (save true); false when a field refused.
    bool update_data(bool save);

    // A dialog that stays hidden runs its own loop instead of going to the responder.
    void set_shown_when_modal(bool on) { shown_when_modal_ = on; }
    // The button that Return presses (kIdOk unless set).
    void set_default_button(int id) { default_button_ = id; }
    int default_button() const { return default_button_; }

    // The user presses Return or Escape in the dialog. False when the dialog takes no input.
    bool press_return();
    bool press_escape();

protected:
    virtual void do_data_exchange(DataExchange& dx) { (void)dx; }
    // Fills the controls; a derived dialog builds its controls first, then calls this.
    bool on_init_dialog() override;
    // OK: reads the controls back and ends with kIdOk when they were accepted.
    virtual void on_ok();
    // Cancel: ends with kIdCancel.
    virtual void on_cancel();
    // Commands of other controls (buttons, radio buttons after their group was updated).
    virtual void on_dialog_command(int id) { (void)id; }
    void on_command(int id) final;

private:
    Window* modal_parent_;
    bool shown_when_modal_ = true;
    bool running_ = false;
    bool ended_ = false;
    int result_ = -1;
    int default_button_ = kIdOk;
};

}  // namespace qmxui

#pragma GCC visibility pop
