// Frame windows, static splitters and views.
//
// A FrameWindow is a top-level window with a menu bar loaded from a menu resource and a client
// area that one child fills (typically a splitter). It routes commands: its own handler
// (`on_frame_command`) first, then the active view's `command`. The user reaches the menu bar
// through `choose_menu` (by command id or by label), after the frame's enabling rules
// (`on_update_command`) have enabled or greyed the entries. Closing, minimising and restoring are the
// Window's (override on_close, on_show_window, on_get_min_max_info as the platform's frame does).
//
// A SplitterWindow is a static splitter of one row and n columns. Its panes are views created
// with an initial size; the view of pane (0, c) is made with the control id pane_id(0, c)
// (kPaneFirst + c), by which paths of the action script name it. Every column but the last
// keeps its set width, a bar of kBarWidth pixels separates the columns, the last column takes
// the rest; every pane is as high as the splitter. Windows added to the splitter that are not
// panes (a property sheet placed by a view) are left where their owner puts them.
//
// A View is a plain child window of a frame; a tree view is a TreeControl subclass (the view's
// window is the control itself).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui_menu.h"
#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

class FrameWindow : public Window {
public:
    FrameWindow() : Window(0) { hide(); }
    ~FrameWindow() override;

    // Creates the frame over the owner (may be null): top-level and hidden, with the title, the
    // menu bar of the resource (none when the resource is not registered) and the rectangle; then
    // on_create_client builds the client area. False (the window destroyed) when that fails.
    bool create_frame(Window* owner, const std::string& title, int menu_resource, const Rect& rect);
    int menu_resource() const { return menu_resource_; }
    Menu* menu_bar() const { return menu_bar_.get(); }

    // The view that gets the commands the frame does not handle (may be null).
    void set_active_view(Window* view) { active_view_ = view; }
    Window* active_view() const { return active_view_; }

    // The user chooses an entry of the menu bar: by command id, or by label (the entry's text
    // without "&", anywhere in the menu; "Menu/Entry" names it by the path of labels). False when
    // there is no such enabled entry or the frame takes no user action; else the command runs.
    bool choose_menu(int command);
    bool choose_menu(const std::string& label);

    // The update-UI query: whether the frame's enabling rule lets the command run (true for a
    // command without a rule). Menus run the rules before they show (update_menu); choose_menu
    // runs them over the menu bar first.
    bool command_enabled(int id);
    // Enables or greys every command entry of the menu (submenus too) that has a rule.
    void update_menu(Menu& menu);

    // Shows the window and tells the responder.
    void show() override;
    const char* kind() const override { return "frame"; }

protected:
    // Builds the client area; false fails the creation.
    virtual bool on_create_client() { return true; }
    // The frame's own commands: true when handled; otherwise the active view gets the command.
    virtual bool on_frame_command(int id) { (void)id; return false; }
    // The enabling rule of a command (ON_UPDATE_COMMAND_UI): nothing when the frame has none.
    virtual std::optional<bool> on_update_command(int id) { (void)id; return std::nullopt; }
    void on_command(int id) final;
    // The first live child fills the client area.
    void on_size(int cx, int cy) override;

private:
    int menu_resource_ = 0;
    std::unique_ptr<Menu> menu_bar_;
    Window* active_view_ = nullptr;
};

class SplitterWindow : public Window {
public:
    static constexpr int kPaneFirst = 0xE900;
    static constexpr int kBarWidth = 6;

    explicit SplitterWindow(int columns) : Window(kPaneFirst), columns_(columns), widths_(columns, 0) {}
    static constexpr int pane_id(int row, int column) { return kPaneFirst + 16 * row + column; }
    const char* kind() const override { return "splitter"; }
    int columns() const { return columns_; }

    // Makes the view the pane of the column (taken over), with its initial size; null for a row
    // other than 0, a column out of range or a column that has its pane.
    Window* create_view(int row, int column, std::unique_ptr<Window> view, int cx, int cy);
    // The pane's view, or null.
    Window* pane(int row, int column) const;
    // The pane's rectangle in the splitter's client coordinates (empty for no such pane).
    Rect pane_rect(int row, int column) const;

protected:
    void on_size(int cx, int cy) override;

private:
    void layout();
    int columns_;
    std::vector<int> widths_;
    std::vector<Window*> panes_ = std::vector<Window*>(static_cast<std::size_t>(columns_), nullptr);
};

// A plain view: a child window that draws nothing of its own.
class View : public Window {
public:
    explicit View(int id = 0) : Window(id) {}
    const char* kind() const override { return "view"; }
};

}  // namespace qmxui

#pragma GCC visibility pop
