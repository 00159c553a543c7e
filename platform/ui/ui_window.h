// A headless model of windows, controls and modeless dialogs.
//
// A Window keeps what a user would see of it: its text (caption or content), whether it is
// visible, enabled, minimised and topmost, and its rectangle in its parent's client coordinates.
// A window owns its child controls, which are found by their control id. A top-level window
// (a Dialog, later a frame) may have an owner: the window it was created over. The owner keeps a
// list of its owned windows (not owning them) so that minimising the owner hides them.
//
// Stacking. The top-level windows of the process lie in one stacking order. A window comes to the
// top when it is created, shown, made topmost or brought to the top; the topmost windows stay
// above all others. Hiding leaves a window where it is; destroying takes it out.
//
// Handles. Every live window has a handle (`Hwnd`), a number that is never reused. Other threads
// keep handles, never pointers: a call posted or sent to a handle whose window is gone is dropped
// (ui_system.h). `Window::from_handle` turns a handle back into the window on the UI thread.
//
// Life. A control lives from its construction; a Dialog from `create` on. `destroy()` ends a
// window the way the platform does: the window's `on_destroy` runs first, then its owned windows
// and its children are destroyed (children's handlers after the parent's), then its timers stop
// and its handle dies. The C++ objects of destroyed children stay allocated until the parent
// object is deleted or re-created, so a handler on the stack of a destroyed child never runs on
// freed memory; they are no longer listed among the children.
//
// Messages. The platform's messages are virtual handlers (`on_command`, `on_timer`,
// `on_sys_command`, `on_close`, `on_destroy`, `on_show_window`, `on_get_min_max_info`,
// `on_control_notify`) and the calls that deliver them are public (`command`, `timer_tick`,
// `system_command`, `close`, `destroy`, `minimise`, `restore`), as are the user's actions, which
// answer false when the window refuses them: a window that is disabled or hidden, or lies under a
// disabled or hidden parent, takes no user action.
//
// Threads: every window belongs to the UI thread (ui_system.h). Only the handle may be read from
// another thread; everything else is called on the UI thread, or through post/send.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace qmxui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// System commands (the window menu's commands).
inline constexpr int kScClose = 0xF060;
inline constexpr int kScMinimize = 0xF020;
inline constexpr int kScRestore = 0xF120;

// A window's handle: 0 names no window. Handles are never reused within a process.
using Hwnd = std::uint64_t;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The tracking limits a top-level window's handler fills in; 0 means no limit.
struct MinMaxInfo {
    int min_cx = 0;
    int min_cy = 0;
    int max_cx = 0;
    int max_cy = 0;
};

// Why a window is shown or hidden: by a call of its own, or because its owner was minimised
// (ParentClosing) or restored (ParentOpening).
enum class ShowStatus { Direct, ParentClosing, ParentOpening };

// What a control tells its parent about a user action.
enum class Notification {
    SelChange,     // list box selection changed
    Click,         // list control row clicked; tree item clicked (NM_CLICK)
    SelChanging,   // tree: TVN_SELCHANGING (a non-zero result refuses the change)
    SelChanged,    // tree: TVN_SELCHANGED
    DblClk,        // tree: NM_DBLCLK (a non-zero result suppresses the default toggle)
    RClick,        // tree: NM_RCLICK (a non-zero result suppresses the default handling)
    KillFocus,     // edit, combo box: EN_KILLFOCUS / CBN_KILLFOCUS (the control lost the focus)
    EditChange,    // combo box: CBN_EDITCHANGE (the user typed into the editable field)
    DropDown,      // combo box: CBN_DROPDOWN (the list is about to show)
};
// A combo box's CBN_SELCHANGE is SelChange.

// The full notification a control sends: the short code and control id that Dialog::on_notify
// receives, plus what the tree's notifications carry. `result` is the handler's answer.
class Window;

struct ControlNotify {
    Window* from = nullptr;
    int control_id = 0;
    Notification code = Notification::Click;
    // Tree notifications: the item losing and the item gaining the selection, or the item acted on
    // (in item_new); and whether the user (true) or the program caused the change.
    void* item_old = nullptr;
    void* item_new = nullptr;
    bool by_user = false;
    long result = 0;
};

class Menu;

// How a dump prints (ui_dump.h): with or without the rectangles, and how data words read (no data
// words unless a formatter is given, so that a dump never holds an address).
struct DumpOptions {
    bool geometry = true;
    std::string (*format_data)(std::uintptr_t data) = nullptr;
};

class Window {
public:
    explicit Window(int id = 0);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int id() const { return id_; }
    // The parent of a control, or the owner of a top-level window.
    Window* parent() const { return parent_; }
    // Whether the window is top-level (a dialog or frame: its parent() is its owner).
    bool top_level() const { return top_level_; }

    // The handle; 0 once the window is destroyed. May be read from any thread.
    Hwnd handle() const { return handle_.load(std::memory_order_acquire); }
    bool alive() const { return handle() != 0; }
    // The live window with that handle, or null. UI thread only.
    static Window* from_handle(Hwnd h);

    const std::string& text() const { return text_; }
    // The program sets the text (an edit's modification flag is cleared).
    virtual void set_text(std::string text) { text_ = std::move(text); }

    bool visible() const { return visible_; }
    virtual void show();
    // Hides the window; when it or a window inside it holds the focus, the focus first moves away
    // (to no window: the holder's on_kill_focus runs while everything still exists).
    void hide();

    bool enabled() const { return enabled_; }
    void enable(bool on) { enabled_ = on; }
    // Whether the window takes a user action: alive, and visible and enabled with all its parents.
    bool accepts_input() const;

    bool topmost() const { return topmost_; }
    // Turning topmost on also brings the window to the top.
    void set_topmost(bool on);

    // Brings a top-level window to the top of its band of the stacking order (the topmost windows,
    // or the others) without showing it; nothing for a control or a destroyed window.
    void bring_to_top();
    // The live top-level windows, top first: the topmost ones, then the others. UI thread.
    static std::vector<Window*> stacking_order();
    // The highest visible, not minimised top-level window, or null. UI thread.
    static Window* top_window();

    // Minimised state. Minimising hides the visible owned windows (each told ParentClosing);
    // restoring shows those again (each told ParentOpening).
    bool minimised() const { return minimised_; }
    void minimise();
    void restore();

    const Rect& rect() const { return rect_; }
    // Moves and sizes the window from code (not clamped to the tracking limits); a change of
    // size calls on_size with the new client size.
    void move(const Rect& r);
    // The user drags the window to a new size: clamped to the tracking limits of
    // on_get_min_max_info. False when the window refuses user actions.
    bool resize(int cx, int cy);
    // The tracking limits in force (what on_get_min_max_info fills in).
    MinMaxInfo tracking_limits();

    // Repaint requests, counted per window: "repaint at once" (UpdateWindow, RDW_UPDATENOW) and
    // "invalidate" (with erase, optionally the children too: each child is counted as well).
    void update_window() { ++repaint_count_; }
    void invalidate(bool erase = true, bool children = false);
    int repaint_count() const { return repaint_count_; }
    int invalidate_count() const { return invalidate_count_; }
    int erase_count() const { return erase_count_; }

    // The window's menu (a frame's menu bar, not owned), shown in the dump.
    Menu* menu() const { return menu_; }
    void set_menu(Menu* m) { menu_ = m; }

    // Adds a child control (owned) and returns it.
    template <typename T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child));
        return raw;
    }
    // The live child with the control id, or null.
    Window* child(int id) const;
    const std::vector<std::unique_ptr<Window>>& children() const { return children_; }
    // The top-level windows created over this one, in creation order.
    const std::vector<Window*>& owned() const { return owned_; }

    // The kind of window ("window", "edit", "button", "dialog", "listbox", ...).
    virtual const char* kind() const { return "window"; }
    // What a user reads in the window: its text (or, for a list, its rows), then each child's
    // description on its own line.
    std::string describe() const;
    // What a user reads in the window itself, without its children: its text unless overridden.
    virtual std::string content() const { return text_; }
    // Appends the dump's content lines of this window (after its own line), each line starting
    // with `indent`. The dump options' data formatter is passed for data words. Nothing unless
    // overridden.
    virtual void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const;

    // Message delivery (the platform sending the window a message).
    void command(int id) { on_command(id); }
    void timer_tick(int timer_id) { on_timer(timer_id); }
    // WM_SYSCOMMAND: SC_CLOSE closes, SC_MINIMIZE minimises, SC_RESTORE restores unless the
    // handler does otherwise.
    void system_command(int sc) { on_sys_command(sc); }
    // WM_CLOSE: destroys the window unless the handler does otherwise.
    void close() { on_close(); }
    // Destroys the window (see the life rules above); nothing when already destroyed.
    void destroy();
    // A control reports a notification to this window.
    void notify_parent_of(ControlNotify& n) { on_control_notify(n); }

    // The user closes the window from its title bar (the system close command). False when the
    // window refuses user actions.
    bool user_close();

    // WM_CONTEXTMENU: `from` is the window the message comes from (the window itself or a parent
    // passing it on), `screen` the point in screen coordinates.
    void context_menu(Window* from, Point screen) { on_context_menu(from, screen); }

    // Coordinates. A top-level window's rectangle is in screen coordinates, a child's in its
    // parent's client coordinates; the client area is the whole rectangle (no frame or menu bar
    // is modelled), so the client rectangle is (0, 0, width, height).
    Rect client_rect() const { return Rect{0, 0, rect_.width(), rect_.height()}; }
    Point client_to_screen(Point p) const;
    Point screen_to_client(Point p) const;

    // Keyboard focus: one window of the process holds it (UI thread). Giving it to a window tells
    // the previous holder first (on_kill_focus), then the new one (on_set_focus); nothing when the
    // window holds it already or is destroyed. Hiding or destroying the holder, or a window it lies
    // in, first takes the focus away (the holder's on_kill_focus with no next window). A user's
    // pointer action on a control (click, typing, choosing) first gives the control the focus, so
    // the kill-focus handler of the previous holder runs before the action; a handler that puts the
    // focus back elsewhere cancels the action.
    void set_focus();
    // Whether `w` is this window or lies inside it (up to this window's top-level window).
    bool contains(const Window* w) const;
    bool has_focus() const { return focus() == this; }
    // The window with the focus, or null.
    static Window* focus();

protected:
    void set_parent(Window* parent) { parent_ = parent; }
    // Registers a new handle for a window that was destroyed (a dialog created again).
    void revive();
    // Makes the window top-level (hidden until shown) and records it under its owner.
    void set_owner(Window* owner);

    virtual void on_size(int cx, int cy) { (void)cx; (void)cy; }
    virtual void on_command(int id) { (void)id; }
    virtual void on_timer(int timer_id) { (void)timer_id; }
    virtual void on_sys_command(int sc);
    virtual void on_close() { destroy(); }
    // Called first when the window is destroyed, while its children still exist.
    virtual void on_destroy() {}
    // Called last when the window is destroyed, after its children: controls drop their state.
    virtual void on_nc_destroy() {}
    // Shown or hidden because of the owner (ParentClosing / ParentOpening). The default hides or
    // shows the window; a handler may keep it as it is instead.
    virtual void on_show_window(bool show, ShowStatus status);
    virtual void on_get_min_max_info(MinMaxInfo& info) { (void)info; }
    // A notification from a child control; ignored unless overridden.
    virtual void on_control_notify(ControlNotify& n) { (void)n; }
    // WM_CONTEXTMENU; ignored unless overridden.
    virtual void on_context_menu(Window* from, Point screen) { (void)from; (void)screen; }
    // The focus comes to this window from `previous`, or goes from it to `next` (either may be null).
    virtual void on_set_focus(Window* previous) { (void)previous; }
    virtual void on_kill_focus(Window* next) { (void)next; }

private:
    // Takes the focus away when it lies in `w`: the holder hears of it while it still exists.
    static void drop_focus_within(const Window& w);
    void attach(std::unique_ptr<Window> child);
    void retire_child(Window* child);
    void release_handle();
    void detach_from_owner();

    int id_;
    std::atomic<Hwnd> handle_{0};
    Window* parent_ = nullptr;
    bool top_level_ = false;
    std::string text_;
    bool visible_ = true;
    bool enabled_ = true;
    bool topmost_ = false;
    bool minimised_ = false;
    bool hidden_by_owner_ = false;
    bool destroying_children_ = false;
    Rect rect_;
    int repaint_count_ = 0;
    int invalidate_count_ = 0;
    int erase_count_ = 0;
    Menu* menu_ = nullptr;
    std::vector<std::unique_ptr<Window>> children_;
    std::vector<std::unique_ptr<Window>> destroyed_children_;
    std::vector<Window*> owned_;
};

// Virtual key codes of the keys the model presses.
inline constexpr int kVkReturn = 13;

// An edit field. Its modification flag (EM_GETMODIFY / EM_SETMODIFY) is set by the user's typing
// and cleared whenever the program sets the text. A read-only edit takes no typing. A multi-line
// edit with want-return starts a new line ("\r\n", at the end) on Return; other edits ignore
// Return unless a subclass takes the key (on_key_down). Losing the focus sends the parent
// KillFocus (EN_KILLFOCUS).
class Edit : public Window {
public:
    Edit(int id, bool multiline, bool want_return = false, bool read_only = false)
        : Window(id), multiline_(multiline), want_return_(want_return), read_only_(read_only) {}
    bool multiline() const { return multiline_; }
    bool want_return() const { return want_return_; }
    const char* kind() const override { return "edit"; }
    // "modified" and "read-only" lines when they hold.
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    void set_text(std::string text) override;
    bool modified() const { return modified_; }
    void set_modify(bool on) { modified_ = on; }
    bool read_only() const { return read_only_; }
    void set_read_only(bool on) { read_only_ = on; }
    // Digits only (ES_NUMBER): the user's typing keeps only its digits.
    bool number_only() const { return number_only_; }
    void set_number_only(bool on) { number_only_ = on; }

    // The most characters the user can type (0: no limit). The program's own set_text is not cut.
    void set_limit_text(std::size_t limit) { limit_ = limit; }
    std::size_t limit_text() const { return limit_; }
    // The user clicks into the field and replaces its content by typing the text; what goes beyond
    // the limit is cut; the field is then modified. False (nothing typed) when the field refuses
    // user actions, is read-only, or does not hold the focus after the click.
    bool type(std::string text);
    // The user presses a key in the field (it takes the focus first). False when the field refuses
    // user actions or does not get the focus.
    bool press_key(int vk);

protected:
    // A key-down in the field: true when the handler took the key (no default processing).
    virtual bool on_key_down(int vk) { (void)vk; return false; }
    void on_kill_focus(Window* next) override;

private:
    bool multiline_;
    bool want_return_;
    bool read_only_;
    bool number_only_ = false;
    bool modified_ = false;
    std::size_t limit_ = 0;
};

class Button : public Window {
public:
    Button(int id, std::string label) : Window(id) { set_text(std::move(label)); }
    const char* kind() const override { return "button"; }
    // The user presses the button: it takes the focus, then its parent gets the command of its id
    // (BN_CLICKED). False when it refuses user actions, has no parent or loses the focus again.
    virtual bool click();
};

// An automatic check box: a click toggles its check state (BM_GETCHECK / BM_SETCHECK), then the
// parent gets the command of its id.
class CheckBox : public Button {
public:
    CheckBox(int id, std::string label) : Button(id, std::move(label)) {}
    const char* kind() const override { return "checkbox"; }
    // "checked" or "unchecked".
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;
    bool checked() const { return checked_; }
    void set_check(bool on) { checked_ = on; }
    bool click() override;

private:
    bool checked_ = false;
};

class Dialog : public Window {
public:
    explicit Dialog(int template_id);

    int template_id() const { return template_id_; }
    bool created() const { return created_ && alive(); }

    // Creates the dialog's window modelessly under the given owner (may be null): builds the
    // controls with on_init_dialog and leaves the window hidden. Returns false when it already
    // exists or on_init_dialog fails. A destroyed dialog may be created again.
    bool create(Window* parent);

    // Shows the window and tells the responder.
    void show() override;

    // The smallest size the user can drag the window to (the default tracking limits).
    void set_min_track_size(int cx, int cy);
    int min_track_width() const { return min_cx_; }
    int min_track_height() const { return min_cy_; }

    // The user presses the control with that id: false when there is no such control or it
    // refuses user actions (disabled or hidden), else the dialog's on_command runs.
    bool click(int control_id);
    // A control of this dialog reports a user action (list selection changed, row clicked).
    void notify(int control_id, Notification code) { on_notify(control_id, code); }

    const char* kind() const override { return "dialog"; }

protected:
    virtual bool on_init_dialog() { return true; }
    // A command from a control; OK and Cancel hide the dialog unless overridden.
    void on_command(int control_id) override;
    // A notification from a control; ignored unless overridden.
    virtual void on_notify(int control_id, Notification code) { (void)control_id; (void)code; }
    // Forwards the short form to on_notify.
    void on_control_notify(ControlNotify& n) override { on_notify(n.control_id, n.code); }
    void on_get_min_max_info(MinMaxInfo& info) override;

private:
    int template_id_;
    bool created_ = false;
    int min_cx_ = 0;
    int min_cy_ = 0;
};

}  // namespace qmxui

#pragma GCC visibility pop
