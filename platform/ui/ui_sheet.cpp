// Property sheets and pages (ui_sheet.h): the page's window, made when the sheet first activates
// the page and handing its messages to it, the tab control, and the activation protocol in which
// the active page may refuse to be left. The sheet does not own its pages; their owners delete
// them. UI thread only.
#include "ui_sheet.h"

#include "ui_dump.h"

#include <algorithm>

namespace qmxui {

// The window of a page: a child of its sheet that hands its messages to the page.
class PageWindow : public Window {
public:
    explicit PageWindow(PropertyPage& page) : Window(page.template_id()), page_(&page) { set_text(page.caption()); }
    const char* kind() const override { return "page"; }

protected:
    void on_size(int cx, int cy) override {
        if (page_ != nullptr) page_->on_size(cx, cy);
    }
    void on_command(int id) override {
        if (page_ != nullptr) page_->on_command(id);
    }
    void on_control_notify(ControlNotify& n) override {
        if (page_ != nullptr) page_->on_notify(n);
    }
    void on_context_menu(Window* from, Point screen) override {
        if (page_ != nullptr) page_->on_context_menu(from, screen);
    }
    void on_destroy() override {
        if (page_ != nullptr && page_->window_ == this) page_->window_ = nullptr;
        page_ = nullptr;
    }

private:
    PropertyPage* page_;
};

PropertyPage::PropertyPage(int template_id, std::string caption)
    : template_id_(template_id), caption_(std::move(caption)) {}

PropertyPage::~PropertyPage() {
    if (sheet_ != nullptr) sheet_->remove_page(this);
}

void PropertyPage::set_caption(std::string caption) {
    caption_ = std::move(caption);
    if (window_ != nullptr) window_->set_text(caption_);
}

void TabControl::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    for (int i = 0; i < sheet_.page_count(); ++i) {
        out += indent + (i == sheet_.active_index() ? "* " : "  ") + quote_text(sheet_.page(i)->caption()) + "\n";
    }
}

bool TabControl::click_tab(int index) {
    if (!accepts_input() || index < 0 || index >= sheet_.page_count()) return false;
    // The tab control takes the focus first: the kill-focus handler of the page's control runs
    // before the page is asked to go; when it keeps the focus, the click ends there.
    set_focus();
    if (has_focus()) sheet_.set_active_page(index);
    return true;
}

PropertySheet::~PropertySheet() { forget_pages(); }

void PropertySheet::dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const {
    (void)options;
    out += indent + "pages " + std::to_string(page_count()) + ", active " + std::to_string(active_) + "\n";
}

bool PropertySheet::create() {
    if (created()) return false;
    tabs_ = add_child(std::make_unique<TabControl>(*this));
    tabs_->move(Rect{0, 0, rect().width(), rect().height()});
    if (!pages_.empty()) set_active_page(0);
    return true;
}

bool PropertySheet::add_page(PropertyPage* page) {
    if (page == nullptr || page->sheet_ != nullptr) return false;
    page->sheet_ = this;
    pages_.push_back(page);
    return true;
}

bool PropertySheet::remove_page(int index) {
    PropertyPage* p = page(index);
    if (p == nullptr) return false;
    pages_.erase(pages_.begin() + index);
    if (active_ == index) {
        active_ = -1;
    } else if (active_ > index) {
        --active_;
    }
    p->sheet_ = nullptr;
    // The window clears the page's pointer itself (on_destroy). Destroying it takes the focus
    // away first, and the kill-focus handler of a control on the page must still reach the
    // page's controls through window() to commit or refuse what the user typed.
    if (Window* w = p->window_) w->destroy();
    return true;
}

PropertyPage* PropertySheet::page(int index) const {
    return index >= 0 && index < page_count() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int PropertySheet::index_of(const PropertyPage* p) const {
    auto it = std::find(pages_.begin(), pages_.end(), p);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

bool PropertySheet::set_active_page(int index) {
    PropertyPage* next = page(index);
    if (next == nullptr || !created()) return false;
    if (index == active_) return true;
    const Hwnd self = handle();
    if (PropertyPage* current = active_page()) {
        if (!current->on_kill_active()) return false;
        if (Window::from_handle(self) != this) return false;
        if (current->window_ != nullptr) current->window_->hide();
    }
    // The handler may have removed the page meanwhile.
    index = index_of(next);
    if (index < 0) return false;
    if (next->window_ == nullptr) {
        Window* w = add_child(std::make_unique<PageWindow>(*next));
        next->window_ = w;
        next->on_create_controls(*w);
        const int cx = std::max(rect().width() - kPageInsetX, 0);
        const int cy = std::max(rect().height() - kPageInsetY, 0);
        w->move(Rect{kPageLeft, kPageTop, kPageLeft + cx, kPageTop + cy});
        if (cx == 0 && cy == 0) next->on_size(0, 0);
        next->on_init_dialog();
        if (Window::from_handle(self) != this || index_of(next) < 0) return false;
    }
    active_ = index_of(next);
    if (next->window_ != nullptr) next->window_->show();
    next->on_set_active();
    return true;
}

void PropertySheet::on_destroy() { forget_pages(); }

void PropertySheet::forget_pages() {
    for (PropertyPage* p : pages_) {
        p->sheet_ = nullptr;
        p->window_ = nullptr;
    }
    pages_.clear();
    active_ = -1;
}

}  // namespace qmxui
