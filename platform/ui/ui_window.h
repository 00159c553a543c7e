// A headless model of windows, controls and modeless dialogs.
//
// A Window keeps what a user would see of it: its text (caption or content), whether it is
// visible and topmost, and its rectangle in its parent's client coordinates. A window owns its
// child controls, which are found by their control id. A Dialog is a top-level window made from a
// template id: create() builds its controls (on_init_dialog) and leaves it hidden; tests act as
// the user through click() and resize(), and read back texts and rectangles. Showing a dialog
// tells the responder in force (ui_message_box.h), so a headless run logs what it showed.
// Windows are not thread-safe: their owner serialises access.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qmxui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

class Window {
public:
    explicit Window(int id = 0);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int id() const { return id_; }
    Window* parent() const { return parent_; }

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    bool visible() const { return visible_; }
    virtual void show();
    void hide() { visible_ = false; }

    bool topmost() const { return topmost_; }
    void set_topmost(bool on) { topmost_ = on; }

    const Rect& rect() const { return rect_; }
    // Moves and sizes the window; a change of size calls on_size with the new client size.
    void move(const Rect& r);

    // Adds a child control (owned) and returns it.
    template <typename T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child));
        return raw;
    }
    // The child with the control id, or null.
    Window* child(int id) const;
    const std::vector<std::unique_ptr<Window>>& children() const { return children_; }

    // The kind of window ("window", "edit", "button", "dialog", "listbox", ...).
    virtual const char* kind() const { return "window"; }
    // What a user reads in the window: its text (or, for a list, its rows), then each child's
    // description on its own line.
    std::string describe() const;
    // What a user reads in the window itself, without its children: its text unless overridden.
    virtual std::string content() const { return text_; }

protected:
    void set_parent(Window* parent) { parent_ = parent; }
    virtual void on_size(int cx, int cy) { (void)cx; (void)cy; }

private:
    void attach(std::unique_ptr<Window> child);

    int id_;
    Window* parent_ = nullptr;
    std::string text_;
    bool visible_ = false;
    bool topmost_ = false;
    Rect rect_;
    std::vector<std::unique_ptr<Window>> children_;
};

class Edit : public Window {
public:
    Edit(int id, bool multiline) : Window(id), multiline_(multiline) {}
    bool multiline() const { return multiline_; }
    const char* kind() const override { return "edit"; }

    // The most characters the user can type (0: no limit). The program's own set_text is not cut.
    void set_limit_text(std::size_t limit) { limit_ = limit; }
    std::size_t limit_text() const { return limit_; }
    // The user replaces the field's content by typing the text; what goes beyond the limit is cut.
    void type(std::string text);

private:
    bool multiline_;
    std::size_t limit_ = 0;
};

class Button : public Window {
public:
    Button(int id, std::string label) : Window(id) { set_text(std::move(label)); }
    const char* kind() const override { return "button"; }
};

// What a control tells its dialog about a user action.
enum class Notification { SelChange, Click };

class Dialog : public Window {
public:
    explicit Dialog(int template_id);

    int template_id() const { return template_id_; }
    bool created() const { return created_; }

    // Creates the dialog's window modelessly under the given parent (may be null): builds the
    // controls with on_init_dialog and leaves the window hidden. Returns false when it already
    // exists or on_init_dialog fails.
    bool create(Window* parent);

    // Shows the window and tells the responder.
    void show() override;

    // The smallest size the user can drag the window to.
    void set_min_track_size(int cx, int cy);
    int min_track_width() const { return min_cx_; }
    int min_track_height() const { return min_cy_; }

    // The user drags the window to a new size (clamped to the minimum tracking size).
    void resize(int cx, int cy);
    // The user presses the control with that id.
    void click(int control_id);
    // A control of this dialog reports a user action (list selection changed, row clicked).
    void notify(int control_id, Notification code) { on_notify(control_id, code); }

    const char* kind() const override { return "dialog"; }

protected:
    virtual bool on_init_dialog() { return true; }
    // A command from a control; OK and Cancel hide the dialog unless overridden.
    virtual void on_command(int control_id);
    // A notification from a control; ignored unless overridden.
    virtual void on_notify(int control_id, Notification code) { (void)control_id; (void)code; }

private:
    int template_id_;
    bool created_ = false;
    int min_cx_ = 0;
    int min_cy_ = 0;
};

}  // namespace qmxui
