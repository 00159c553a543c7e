#include "ui_window.h"

#include "ui_message_box.h"

#include <algorithm>

namespace qmxui {

Window::Window(int id) : id_(id) {}
Window::~Window() = default;

void Window::show() { visible_ = true; }

void Window::move(const Rect& r) {
    const bool resized = r.width() != rect_.width() || r.height() != rect_.height();
    rect_ = r;
    if (resized) on_size(r.width(), r.height());
}

Window* Window::child(int id) const {
    for (const auto& c : children_) {
        if (c->id() == id) return c.get();
    }
    return nullptr;
}

void Window::attach(std::unique_ptr<Window> child) {
    child->set_parent(this);
    children_.push_back(std::move(child));
}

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

void Edit::type(std::string text) {
    if (limit_ > 0 && text.size() > limit_) text.resize(limit_);
    set_text(std::move(text));
}

Dialog::Dialog(int template_id) : Window(0), template_id_(template_id) {}

bool Dialog::create(Window* parent) {
    if (created_) return false;
    set_parent(parent);
    created_ = true;
    if (!on_init_dialog()) {
        created_ = false;
        return false;
    }
    return true;
}

void Dialog::show() {
    Window::show();
    responder().window_shown(*this);
}

void Dialog::set_min_track_size(int cx, int cy) {
    min_cx_ = cx;
    min_cy_ = cy;
}

void Dialog::resize(int cx, int cy) {
    const Rect& r = rect();
    move(Rect{r.left, r.top, r.left + std::max(cx, min_cx_), r.top + std::max(cy, min_cy_)});
}

void Dialog::click(int control_id) {
    if (child(control_id) != nullptr) on_command(control_id);
}

void Dialog::on_command(int control_id) {
    if (control_id == kIdOk || control_id == kIdCancel) hide();
}

}  // namespace qmxui
