// The bodies of Window, Edit, Button, CheckBox and the modeless Dialog (ui_window.h): handles, the
// keyboard focus, the stacking order of top-level windows (one process-wide list under a mutex),
// ownership between windows (a parent owns its attached children; owned windows are only pointed
// to), minimising, moving, sizing, closing and destroying. UI thread only.
#include "ui_window.h"

#include "ui_internal.h"
#include "ui_message_box.h"

#include <algorithm>
#include <mutex>

namespace qmxui {

namespace {

// The stacking order of the top-level windows, top first. Leaked on purpose: windows of static
// objects may be destroyed after it would have been.
struct StackingOrder {
    // Guards windows. Every access below holds it only for the list operation itself, so no window
    // handler runs under the lock.
    std::mutex m;
    std::vector<Window*> windows;
};

StackingOrder& stacking() {
    static StackingOrder* s = new StackingOrder;
    return *s;
}

void leave_stacking_order(Window* w) {
    StackingOrder& s = stacking();
    std::lock_guard<std::mutex> lock(s.m);
    s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), w), s.windows.end());
}

// Removing before inserting keeps each window in the list at most once: with [A, B, C], raising C
// gives [C, A, B]. Topmost windows get no special place here; stacking_order() sorts them out when
// it reads the list.
void put_on_top(Window* w) {
    StackingOrder& s = stacking();
    std::lock_guard<std::mutex> lock(s.m);
    s.windows.erase(std::remove(s.windows.begin(), s.windows.end(), w), s.windows.end());
    s.windows.insert(s.windows.begin(), w);
}

}  // namespace

Window::Window(int id) : id_(id) { handle_.store(detail::register_window(this), std::memory_order_release); }

// Deleting a window does not go through destroy(), so none of its destroy handlers run. Owned
// windows outlive it and lose their pointer to it here; otherwise their own detach_from_owner()
// would later reach into a freed list.
Window::~Window() {
    if (top_level_) leave_stacking_order(this);
    release_handle();
    detach_from_owner();
    for (Window* w : owned_) w->parent_ = nullptr;
}

Window* Window::from_handle(Hwnd h) { return detail::lookup_window(h); }

namespace {
// The handle of the window with the keyboard focus (UI thread only).
Hwnd g_focus = 0;
}  // namespace

// The focus is kept as a handle, not a pointer, so a holder that has died resolves to null.
Window* Window::focus() { return g_focus != 0 ? from_handle(g_focus) : nullptr; }

void Window::set_focus() {
    if (!alive() || g_focus == handle()) return;
    Window* previous = focus();
    const Hwnd self = handle();
    if (previous != nullptr) {
        // Cleared before the handler runs, so that a non-zero value afterwards can only mean the
        // handler placed the focus itself.
        g_focus = 0;
        previous->on_kill_focus(this);
        // The kill-focus handler gave the focus to another window: it stays there.
        if (g_focus != 0) return;
    }
    // The kill-focus handler may have destroyed this window.
    if (from_handle(self) != this) return;
    g_focus = self;
    on_set_focus(previous != nullptr && previous->alive() ? previous : nullptr);
}

bool Window::contains(const Window* w) const {
    // The walk ends at the first top-level window, because its parent_ is an owner and not a
    // container. A dialog therefore does not lie inside the frame that owns it.
    for (; w != nullptr; w = w->top_level_ ? nullptr : w->parent_) {
        if (w == this) return true;
    }
    return false;
}

void Window::drop_focus_within(const Window& w) {
    Window* holder = Window::focus();
    if (holder == nullptr || !w.contains(holder)) return;
    // The holder's handler already sees no focus. If it gives the focus to another window, that
    // choice stands, since nothing is written afterwards.
    g_focus = 0;
    holder->on_kill_focus(nullptr);
}

void Window::hide() {
    if (visible_ && top_level_ && alive()) responder().window_hiding(*this);
    // Must come before visible_ is cleared, so that the kill-focus handler still finds the window
    // visible.
    if (visible_) drop_focus_within(*this);
    visible_ = false;
}

Point Window::client_to_screen(Point p) const {
    // Adds each rectangle's corner up to and including the top-level window's. For a control at
    // (10, 20) in a dialog at (100, 50), the point (1, 2) becomes (11, 22) and then (111, 72).
    for (const Window* w = this; w != nullptr; w = w->top_level_ ? nullptr : w->parent_) {
        p.x += w->rect_.left;
        p.y += w->rect_.top;
    }
    return p;
}

Point Window::screen_to_client(Point p) const {
    const Point origin = client_to_screen(Point{0, 0});
    return Point{p.x - origin.x, p.y - origin.y};
}

void Window::release_handle() {
    // The exchange lets only the first call see the handle, so a destroyed window that is later
    // deleted is unregistered once.
    const Hwnd h = handle_.exchange(0, std::memory_order_acq_rel);
    if (h != 0) detail::unregister_window(h);
}

// A new life gets a new handle, so handles kept from the previous one do not reach it. The
// children of that previous life are freed here. A dialog created for the first time still has its
// constructor's handle and returns at once.
void Window::revive() {
    if (alive()) return;
    destroyed_children_.clear();
    handle_.store(detail::register_window(this), std::memory_order_release);
}

void Window::detach_from_owner() {
    if (top_level_ && parent_ != nullptr) {
        auto& list = parent_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Window::set_owner(Window* owner) {
    // Has to run while top_level_ and parent_ still describe the old owner. It also keeps a dialog
    // that is created again from being listed twice.
    detach_from_owner();
    top_level_ = true;
    parent_ = owner;
    if (owner != nullptr) owner->owned_.push_back(this);
    bring_to_top();
}

void Window::show() {
    visible_ = true;
    // An explicit show cancels the pending reappearance, so the owner's restore() will not
    // announce this window again.
    hidden_by_owner_ = false;
    bring_to_top();
}

void Window::set_topmost(bool on) {
    topmost_ = on;
    if (on) bring_to_top();
}

void Window::bring_to_top() {
    if (top_level_ && alive()) put_on_top(this);
}

std::vector<Window*> Window::stacking_order() {
    StackingOrder& s = stacking();
    std::vector<Window*> order;
    {
        // The list is copied under the lock, so callers can walk the result while windows are
        // raised or destroyed.
        std::lock_guard<std::mutex> lock(s.m);
        order = s.windows;
    }
    // Being stable, this keeps the order within both bands: with B and D topmost, [A, B, C, D]
    // reads as [B, D, A, C].
    std::stable_partition(order.begin(), order.end(), [](const Window* w) { return w->topmost_; });
    return order;
}

Window* Window::top_window() {
    for (Window* w : stacking_order()) {
        if (w->visible_ && !w->minimised_) return w;
    }
    return nullptr;
}

bool Window::accepts_input() const {
    if (!alive()) return false;
    // A control is on screen only while its parents up to the top-level window are: a hidden or
    // disabled parent takes the user's actions away from all its controls.
    for (const Window* w = this; w != nullptr; w = w->top_level_ ? nullptr : w->parent_) {
        if (!w->visible_ || !w->enabled_) return false;
    }
    return true;
}

void Window::minimise() {
    if (minimised_) return;
    minimised_ = true;
    // A copy, because the handlers called below may change owned_.
    const std::vector<Window*> owned = owned_;
    for (Window* w : owned) {
        // A destroyed dialog stays in owned_ until it is deleted or given an owner again, hence
        // the alive() test.
        if (w->alive() && w->visible_) {
            w->on_show_window(false, ShowStatus::ParentClosing);
            // Marks only windows that this call really hid. One that was hidden before, or whose
            // handler kept it visible, is left alone by restore().
            if (!w->visible_) w->hidden_by_owner_ = true;
        }
    }
}

void Window::restore() {
    if (!minimised_) return;
    minimised_ = false;
    const std::vector<Window*> owned = owned_;
    for (Window* w : owned) {
        if (w->alive() && w->hidden_by_owner_) {
            w->hidden_by_owner_ = false;
            w->on_show_window(true, ShowStatus::ParentOpening);
        }
    }
}

// Writes the flag directly instead of calling hide() or show(), so the responder is not told and
// the stacking order does not change.
void Window::on_show_window(bool show, ShowStatus status) {
    (void)status;
    visible_ = show;
}

void Window::on_sys_command(int sc) {
    switch (sc) {
        case kScClose: close(); break;
        case kScMinimize: minimise(); break;
        case kScRestore: restore(); break;
        default: break;
    }
}

// True means the close command was delivered, not that the window is gone: a handler may keep it
// open.
bool Window::user_close() {
    if (!accepts_input()) return false;
    system_command(kScClose);
    return true;
}

void Window::move(const Rect& r) {
    const bool resized = r.width() != rect_.width() || r.height() != rect_.height();
    // Stored before on_size, so the handler reads the new rectangle. A move that keeps the size
    // does not call it.
    rect_ = r;
    if (resized) on_size(r.width(), r.height());
}

MinMaxInfo Window::tracking_limits() {
    MinMaxInfo info;
    on_get_min_max_info(info);
    return info;
}

bool Window::resize(int cx, int cy) {
    if (!accepts_input()) return false;
    const MinMaxInfo info = tracking_limits();
    // The minimum is applied first, so a smaller maximum wins over it. With limits 200 and 400, a
    // width of 100 becomes 200 and 900 becomes 400.
    cx = std::max(cx, info.min_cx);
    cy = std::max(cy, info.min_cy);
    if (info.max_cx > 0) cx = std::min(cx, info.max_cx);
    if (info.max_cy > 0) cy = std::min(cy, info.max_cy);
    move(Rect{rect_.left, rect_.top, rect_.left + cx, rect_.top + cy});
    return true;
}

void Window::invalidate(bool erase, bool children) {
    ++invalidate_count_;
    if (erase) ++erase_count_;
    if (!children) return;
    for (const auto& c : children_) c->invalidate(erase, true);
}

void Window::destroy() {
    if (!alive()) return;
    if (visible_ && top_level_) responder().window_hiding(*this);
    // The responder, and below it the kill-focus handler, may already have destroyed this window.
    // The nested call then did all the work, and going on would run the handlers twice.
    if (!alive()) return;
    drop_focus_within(*this);
    if (!alive()) return;
    on_destroy();
    // Owned windows go first, then the children; their handlers run after this one's.
    const std::vector<Window*> owned = owned_;
    for (Window* w : owned) w->destroy();
    // While this is set, a dying child does not call retire_child(), which would erase from
    // children_ in the middle of the loop.
    destroying_children_ = true;
    for (auto& c : children_) c->destroy();
    destroying_children_ = false;
    // The children leave the list before on_nc_destroy(), which therefore sees none, though their
    // objects still exist.
    for (auto& c : children_) destroyed_children_.push_back(std::move(c));
    children_.clear();
    on_nc_destroy();
    visible_ = false;
    if (top_level_) leave_stacking_order(this);
    // The handle goes after all the handlers, so from_handle() still finds the window while they
    // run.
    release_handle();
    // A child destroyed on its own leaves its parent's list of children at once.
    if (!top_level_ && parent_ != nullptr && !parent_->destroying_children_) parent_->retire_child(this);
}

void Window::retire_child(Window* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            destroyed_children_.push_back(std::move(*it));
            children_.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

Window* Window::child(int id) const {
    for (const auto& c : children_) {
        // With duplicate ids the first live child added wins. Children already destroyed, but
        // still listed while their parent is being destroyed, are skipped.
        if (c->id() == id && c->alive()) return c.get();
    }
    return nullptr;
}

void Window::attach(std::unique_ptr<Window> child) {
    child->set_parent(this);
    children_.push_back(std::move(child));
}

// Recursive, so nested children appear as well. A dialog with the text "Login" and an OK button of
// id 1 gives "Login", then "button 1: OK" on the next line.
std::string Window::describe() const {
    std::string out = content();
    for (const auto& c : children_) {
        out += '\n';
        out += c->kind();
        out += ' ';
        out += std::to_string(c->id());
        out += ": ";
        out += c->describe();
    }
    return out;
}

void Window::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)out;
    (void)indent;
    (void)options;
}

void Edit::set_text(std::string text) {
    Window::set_text(std::move(text));
    modified_ = false;
}

void Edit::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    if (modified_) out += indent + "modified\n";
    if (read_only_) out += indent + "read-only\n";
}

bool Edit::type(std::string text) {
    if (!accepts_input() || read_only_) return false;
    set_focus();
    if (!has_focus()) return false;
    if (number_only_) {
        // Filtering comes before the cut, so rejected characters do not use up the limit: "a1b23"
        // with a limit of 2 gives "12".
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    }
    if (limit_ > 0 && text.size() > limit_) text.resize(limit_);
    // The base version is called on purpose: the edit's own set_text() would treat this as a
    // change by the program.
    Window::set_text(std::move(text));
    modified_ = true;
    return true;
}

bool Edit::press_key(int vk) {
    if (!accepts_input()) return false;
    set_focus();
    if (!has_focus()) return false;
    if (on_key_down(vk)) return true;
    if (vk == kVkReturn && multiline_ && want_return_ && !read_only_) {
        Window::set_text(text() + "\r\n");
        modified_ = true;
    }
    // True says the key reached the field, even when it changed nothing, as with Return in a
    // single-line edit.
    return true;
}

void Edit::on_kill_focus(Window* next) {
    (void)next;
    if (Window* p = parent()) {
        ControlNotify n;
        n.from = this;
        n.control_id = id();
        n.code = Notification::KillFocus;
        p->notify_parent_of(n);
    }
}

bool Button::click() {
    Window* p = parent();
    if (!accepts_input() || p == nullptr) return false;
    set_focus();
    // The previous holder's kill-focus handler may have taken the focus back, for instance after
    // rejecting its input; the command is then not sent.
    if (!has_focus()) return false;
    p->command(id());
    return true;
}

bool CheckBox::click() {
    Window* p = parent();
    if (!accepts_input() || p == nullptr) return false;
    set_focus();
    if (!has_focus()) return false;
    // Toggled before the command goes out, so the parent's handler reads the new state.
    checked_ = !checked_;
    p->command(id());
    return true;
}

void CheckBox::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    out += indent + (checked_ ? "checked\n" : "unchecked\n");
}

// The window is not yet top-level here, so hiding it does not notify the responder.
Dialog::Dialog(int template_id) : Window(0), template_id_(template_id) { hide(); }

bool Dialog::create(Window* parent) {
    if (created()) return false;
    revive();
    set_owner(parent);
    hide();
    // Set before on_init_dialog(), so that created() already holds inside it. A failure takes it
    // back, and create() may then be called again.
    created_ = true;
    if (!on_init_dialog()) {
        created_ = false;
        return false;
    }
    return true;
}

void Dialog::show() {
    // The window is made visible and raised first, so the responder sees it in its final state.
    Window::show();
    responder().window_shown(*this);
}

void Dialog::set_min_track_size(int cx, int cy) {
    min_cx_ = cx;
    min_cy_ = cy;
}

void Dialog::on_get_min_max_info(MinMaxInfo& info) {
    // Only ever raises the minimum, so a larger value already in info survives.
    info.min_cx = std::max(info.min_cx, min_cx_);
    info.min_cy = std::max(info.min_cy, min_cy_);
}

bool Dialog::click(int control_id) {
    Window* c = child(control_id);
    if (c == nullptr || !c->accepts_input()) return false;
    // A check box has to go through its own click() to toggle. For other controls the dialog gives
    // the focus and runs its own on_command() directly, without calling the control's click().
    if (auto* box = dynamic_cast<CheckBox*>(c)) return box->click();
    c->set_focus();
    if (!c->has_focus()) return false;
    on_command(control_id);
    return true;
}

void Dialog::on_command(int control_id) {
    // Both buttons only hide the dialog. Its handle and controls stay alive, so it can be shown
    // again without create().
    if (control_id == kIdOk || control_id == kIdCancel) hide();
}

}  // namespace qmxui
