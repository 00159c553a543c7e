// The bodies of FrameWindow (the menu bar loaded from a resource, the enabling of its commands, the
// routing of a chosen command to the active view, choose_menu by id or by label path) and of the
// static SplitterWindow, which owns its pane views and lays them out. UI thread only.
#include "ui_frame.h"

#include "ui_message_box.h"

#include <algorithm>

namespace qmxui {
namespace {

std::string without_ampersands(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// The command of the enabled entry found by its label (anywhere) or its path of labels.
const Menu::Entry* find_by_label(const Menu& menu, const std::vector<std::string>& path, std::size_t at) {
    // Depth first in menu order, first match wins. The path {"File", "Open"} needs "File" in the
    // top menu and "Open" directly in it, while a single label is sought in all submenus. A
    // submenu itself is never returned, and whether the entry is enabled is left to choose_menu.
    for (const Menu::Entry& e : menu.entries()) {
        if (e.separator()) continue;
        const bool match = without_ampersands(e.text) == path[at];
        if (e.sub) {
            if (match && at + 1 < path.size()) {
                if (const Menu::Entry* found = find_by_label(*e.sub, path, at + 1)) return found;
            }
            if (path.size() == 1) {
                if (const Menu::Entry* found = find_by_label(*e.sub, path, at)) return found;
            }
        } else if (match && at + 1 == path.size()) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

// Members are destroyed before the base class, so the Window must let go of its raw menu pointer
// before menu_bar_ frees the menu.
FrameWindow::~FrameWindow() { set_menu(nullptr); }

bool FrameWindow::create_frame(Window* owner, const std::string& title, int menu_resource, const Rect& rect) {
    revive();
    set_owner(owner);
    hide();
    set_text(title);
    menu_resource_ = menu_resource;
    menu_bar_ = std::make_unique<Menu>();
    // A failed load is no error: the frame goes on without a menu bar, and both forms of
    // choose_menu then return false.
    if (!menu_bar_->load(menu_resource)) menu_bar_.reset();
    set_menu(menu_bar_.get());
    move(rect);
    if (!on_create_client()) {
        destroy();
        return false;
    }
    // The client area takes the frame's size now that it exists.
    on_size(rect.width(), rect.height());
    return true;
}

bool FrameWindow::command_enabled(int id) {
    const std::optional<bool> rule = on_update_command(id);
    // No rule and a rule that says false are different answers: only the latter disables the
    // command.
    return !rule || *rule;
}

void FrameWindow::update_menu(Menu& menu) {
    for (int position = 0; position < menu.count(); ++position) {
        if (Menu* sub = menu.sub_menu(position)) {
            update_menu(*sub);
            continue;
        }
        const int id = menu.item_id(position);
        if (id <= 0) continue;
        // An entry without a rule keeps the state it had, so it is not enabled by force.
        if (const std::optional<bool> rule = on_update_command(id)) menu.enable_command(id, *rule);
    }
}

bool FrameWindow::choose_menu(int command) {
    if (!accepts_input() || menu_bar_ == nullptr) return false;
    // The rules run first so that the enabled() test below reflects the frame's present state, not
    // that of the last update.
    update_menu(*menu_bar_);
    const Menu::Entry* e = menu_bar_->find_command(command);
    if (e == nullptr || !e->enabled()) return false;
    // The parameter hides the method of the same name, hence the explicit this.
    this->command(command);
    return true;
}

bool FrameWindow::choose_menu(const std::string& label) {
    if (!accepts_input() || menu_bar_ == nullptr) return false;
    update_menu(*menu_bar_);
    std::vector<std::string> path;
    std::string cur;
    for (char c : label) {
        if (c == '/') {
            path.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part has no slash behind it and is added here, so "File/Open" gives {"File",
    // "Open"}. The path always has at least one part, which find_by_label relies on when it reads
    // path[0].
    path.push_back(cur);
    const Menu::Entry* e = find_by_label(*menu_bar_, path, 0);
    if (e == nullptr || !e->enabled()) return false;
    command(e->id);
    return true;
}

void FrameWindow::show() {
    Window::show();
    responder().window_shown(*this);
}

void FrameWindow::on_command(int id) {
    if (on_frame_command(id)) return;
    // The view is held by a raw pointer and not owned. A destroyed view gets nothing and the
    // command is dropped, but the object must still exist for alive() to be asked.
    if (active_view_ != nullptr && active_view_->alive()) active_view_->command(id);
}

void FrameWindow::on_size(int cx, int cy) {
    for (const auto& c : children()) {
        if (c->alive()) {
            c->move(Rect{0, 0, cx, cy});
            // Only one child fills the frame; later children keep their rectangles.
            return;
        }
    }
}

Window* SplitterWindow::create_view(int row, int column, std::unique_ptr<Window> view, int cx, int cy) {
    (void)cy;
    if (row != 0 || column < 0 || column >= columns_ || panes_[column] != nullptr || view == nullptr)
        return nullptr;
    // add_child takes ownership, and panes_ merely remembers the pointer. A view refused above is
    // destroyed with the argument.
    Window* w = add_child(std::move(view));
    panes_[column] = w;
    widths_[column] = std::max(cx, 0);
    layout();
    return w;
}

Window* SplitterWindow::pane(int row, int column) const {
    if (row != 0 || column < 0 || column >= columns_) return nullptr;
    Window* w = panes_[column];
    return w != nullptr && w->alive() ? w : nullptr;
}

Rect SplitterWindow::pane_rect(int row, int column) const {
    if (row != 0 || column < 0 || column >= columns_) return Rect{};
    const int height = rect().height();
    int x = 0;
    for (int c = 0; c < columns_; ++c) {
        const bool last = c == columns_ - 1;
        // The width set for the last column is ignored in favour of what remains, never below 0.
        // With widths 100 and 150 in a splitter 400 wide, three panes start at 0, 106 and 262, and
        // the last is 138 wide.
        const int width = last ? std::max(rect().width() - x, 0) : widths_[c];
        if (c == column) return Rect{x, 0, x + width, height};
        x += width + kBarWidth;
    }
    return Rect{};
}

void SplitterWindow::on_size(int cx, int cy) {
    (void)cx;
    (void)cy;
    // layout works from rect(), not from the arguments, so the new size must already be stored
    // when this is called.
    layout();
}

void SplitterWindow::layout() {
    for (int c = 0; c < columns_; ++c) {
        // A column without a live pane is skipped, yet its width and bar still count in the
        // positions of the columns after it.
        if (Window* w = pane(0, c)) w->move(pane_rect(0, c));
    }
}

}  // namespace qmxui
