// Modal dialogs (ui_modal.h): radio-button groups, the data exchange between controls and members
// with its refusal of bad numbers, and ModalDialog's do_modal, which asks the responder or runs a
// hidden modal loop that serves the window system's queue until end_dialog. UI thread only.
#include "ui_modal.h"

#include "ui_controls.h"
#include "ui_message_box.h"
#include "ui_system.h"

#include <cctype>
#include <climits>

namespace qmxui {

// ---- Radio buttons ------------------------------------------------------------------------------

void RadioButton::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    if (checked_) out += indent + "checked\n";
}

// A group starts at a radio button with group_start and runs to the next such button, in child
// order; other controls in between do not end it. With A(start), B, C(start), D, asking B gives A,
// B and asking D gives C, D.
std::vector<RadioButton*> RadioButton::group() const {
    std::vector<RadioButton*> members;
    const Window* p = parent();
    // Without a parent there are no siblings to scan, so the button is a group of its own.
    if (p == nullptr) return {const_cast<RadioButton*>(this)};
    bool mine = false;
    for (const auto& c : p->children()) {
        auto* radio = dynamic_cast<RadioButton*>(c.get());
        if (radio == nullptr) continue;
        if (radio->group_start()) {
            if (mine) break;
            // This button has not turned up yet, so what was collected belongs to an earlier
            // group.
            members.clear();
        }
        members.push_back(radio);
        if (radio == this) mine = true;
    }
    return members;
}

void RadioButton::check_in_group() {
    // One pass checks this button and clears the rest, so exactly one member ends up checked.
    for (RadioButton* r : group()) r->set_checked(r == this);
}

bool RadioButton::click() {
    Window* p = parent();
    if (!accepts_input() || p == nullptr) return false;
    set_focus();
    // If the focus could not be moved here, the click has no effect: nothing is checked and no
    // command is sent.
    if (!has_focus()) return false;
    check_in_group();
    // Sent after the group is updated, so the handler reads the new state.
    p->command(id());
    return true;
}

// ---- Data exchange -------------------------------------------------------------------------------

void DataExchange::fail(Window& field, const char* message) {
    MessageBoxRequest request;
    request.text = message;
    request.buttons = Buttons::Ok;
    request.icon = Icon::Warning;
    message_box(request);
    field.set_focus();
    throw Failure{};
}

// Accepts blanks, an optional sign, digits and blanks, and writes *out only on success. For " -007
// " the sign is noted, two zeros are skipped, 7 is accumulated and the result is -7.
bool DataExchange::parse(const std::string& text, bool allow_sign, std::int64_t lo, std::int64_t hi,
                         std::int64_t* out) const {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A plus is accepted even where a minus is refused.
        if (!allow_sign && text[i] == '-') return false;
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits_from = i;
    // Leading zeros add nothing; up to 18 digits after them are accumulated without overflow, and
    // more cannot fit any member.
    while (i < text.size() && text[i] == '0') ++i;
    const std::size_t significant_from = i;
    std::int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // The largest 18-digit number is just below 10^18 and fits in 64 bits. The count starts
        // after the zeros, so a long run of leading zeros is no reason to refuse.
        if (i - significant_from >= 18) return false;
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    // Compared with the start of the zeros, not of the significant digits: "0" passes, while ""
    // and "-" fail.
    if (i == digits_from) return false;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Anything left over refuses the text, as in "12 3" or "5x".
    if (i != text.size()) return false;
    if (negative) value = -value;
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

void DataExchange::text(int id, std::string& value) {
    Window* w = dialog_.child(id);
    // A missing control is skipped in both directions, leaving the member as it was.
    if (w == nullptr) return;
    if (save_) {
        value = w->text();
    } else {
        w->set_text(value);
    }
}

void DataExchange::integer(int id, int& value) {
    std::int64_t v = value;
    Window* w = dialog_.child(id);
    if (w == nullptr) return;
    if (!save_) {
        w->set_text(std::to_string(value));
        return;
    }
    // fail throws, so the assignment below is reached only with a value in range: "2147483647" is
    // stored, "2147483648" is refused.
    if (!parse(w->text(), true, INT_MIN, INT_MAX, &v)) fail(*w, "Please enter an integer.");
    value = static_cast<int>(v);
}

void DataExchange::integer(int id, std::int64_t& value) {
    Window* w = dialog_.child(id);
    if (w == nullptr) return;
    if (!save_) {
        w->set_text(std::to_string(value));
        return;
    }
    std::int64_t v = 0;
    if (!parse(w->text(), true, INT_MIN, INT_MAX, &v)) fail(*w, "Please enter an integer.");
    value = v;
}

void DataExchange::unsigned_integer(int id, unsigned& value) {
    Window* w = dialog_.child(id);
    if (w == nullptr) return;
    if (!save_) {
        w->set_text(std::to_string(value));
        return;
    }
    std::int64_t v = 0;
    // The 64-bit result holds all of the unsigned range, up to 4294967295. "-1" is refused at its
    // sign, before the range is tested.
    if (!parse(w->text(), false, 0, UINT_MAX, &v)) fail(*w, "Please enter a positive integer.");
    value = static_cast<unsigned>(v);
}

void DataExchange::check(int id, int& value) {
    // The cast gives null both for a missing control and for one of another type.
    auto* box = dynamic_cast<CheckBox*>(dialog_.child(id));
    if (box == nullptr) return;
    if (save_) {
        // Any nonzero member checks the box, but saving writes back exactly 1 or 0.
        value = box->checked() ? 1 : 0;
    } else {
        box->set_check(value != 0);
    }
}

void DataExchange::radio(int first_id, int& value) {
    auto* first = dynamic_cast<RadioButton*>(dialog_.child(first_id));
    if (first == nullptr) return;
    const std::vector<RadioButton*> members = first->group();
    if (save_) {
        // The member is an index counted from the start of the group; -1 says that no button is
        // checked.
        value = -1;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i]->checked()) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    // A value outside the group, -1 included, clears every button.
    for (std::size_t i = 0; i < members.size(); ++i) members[i]->set_checked(static_cast<int>(i) == value);
}

void DataExchange::list_text(int id, std::string& value) {
    auto* list = dynamic_cast<ListBox*>(dialog_.child(id));
    if (list == nullptr) return;
    if (save_) {
        value = list->item(list->selected());
    } else {
        // An empty member clears the selection instead of searching for an empty item.
        list->set_selection(value.empty() ? -1 : list->find_exact(value));
    }
}

// ---- Modal dialogs -------------------------------------------------------------------------------

bool ModalDialog::update_data(bool save) {
    // One do_data_exchange serves both directions; the flag tells each exchange call which way to
    // copy. Exceptions other than Failure pass through.
    DataExchange dx(*this, save);
    try {
        do_data_exchange(dx);
    } catch (const DataExchange::Failure&) {
        return false;
    }
    return true;
}

bool ModalDialog::on_init_dialog() {
    update_data(false);
    return true;
}

void ModalDialog::on_ok() {
    // After a refused field the dialog stays open with the focus on it, so the user can correct it
    // and try again.
    if (update_data(true)) end_dialog(kIdOk);
}

void ModalDialog::on_cancel() { end_dialog(kIdCancel); }

void ModalDialog::on_command(int id) {
    // The group is updated first, so on_dialog_command sees the new choice. After
    // RadioButton::click this merely repeats the same state.
    if (auto* radio = dynamic_cast<RadioButton*>(child(id))) radio->check_in_group();
    if (id == kIdOk) {
        on_ok();
    } else if (id == kIdCancel) {
        on_cancel();
    } else {
        on_dialog_command(id);
    }
}

// Records the result and hides the window without destroying it, so handlers still running on the
// dialog can finish; do_modal destroys it afterwards.
void ModalDialog::end_dialog(int code) {
    result_ = code;
    ended_ = true;
    hide();
}

int ModalDialog::do_modal() {
    // A nested call on a dialog that is already running is refused, since both would share one
    // window and one result.
    if (running_) return -1;
    // Reset before create, because the dialog may already be ended while it is being created; the
    // test after create then skips the wait.
    ended_ = false;
    result_ = -1;
    if (!create(modal_parent_)) return -1;
    running_ = true;
    if (!ended_) {
        if (shown_when_modal_) {
            show();
            responder().modal_dialog(*this);
            if (!ended_) {
                ui_log("warning: modal dialog \"" + text() + "\" left open; ended with Cancel");
                end_dialog(kIdCancel);
            }
        } else if (window_system_running() && on_ui_thread()) {
            // A window destroyed while it waits (with its owner, say) can no longer be ended.
            wait_while([this] { return !ended_ && alive(); });
            // The loop ended because the window died. The result is set directly, as end_dialog
            // would try to hide a window that no longer exists.
            if (!ended_) {
                ui_log("warning: hidden modal dialog \"" + text() + "\" destroyed while waiting; ended with Cancel");
                result_ = kIdCancel;
                ended_ = true;
            }
        } else {
            ui_log("warning: hidden modal dialog \"" + text() + "\" has no UI thread to wait on; ended with Cancel");
            end_dialog(kIdCancel);
        }
    }
    running_ = false;
    // Reached on each path once creation succeeded. The result is a member read afterwards, so the
    // dialog object must outlive its window.
    destroy();
    return result_;
}

bool ModalDialog::press_return() {
    if (!accepts_input()) return false;
    Window* f = Window::focus();
    // An edit that takes Return for itself counts only if the focus lies inside this dialog.
    if (f != nullptr && f != this && contains(f)) {
        if (auto* edit = dynamic_cast<Edit*>(f); edit != nullptr && edit->multiline() && edit->want_return())
            return edit->press_key(kVkReturn);
    }
    Window* button = child(default_button_);
    // A default button that accepts no input swallows the key: it counts as handled, but no
    // command runs. If the button does not exist, its command is still sent.
    if (button != nullptr && !button->accepts_input()) return true;
    on_command(default_button_);
    return true;
}

bool ModalDialog::press_escape() {
    if (!accepts_input()) return false;
    // Takes the same route as a Cancel button, whether or not the dialog has one.
    on_command(kIdCancel);
    return true;
}

}  // namespace qmxui
