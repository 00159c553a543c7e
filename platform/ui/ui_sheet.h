// Property sheets and their pages.
//
// A PropertyPage is an object that lives longer than its window: the page's window exists only
// while the page is in a sheet and has been activated once. A page is not owned by the sheet.
//
// The protocol:
// - adding a page (`add_page`) never activates it;
// - `create` makes the sheet's window (its tab control) and activates the first page when there is
//   one;
// - activating a page (by code, `set_active_page`, or by the user, a click on its tab) first asks
//   the active page's `on_kill_active`, which may refuse and keep it active; then creates the new
//   page's window when it has none (`on_create_controls`, then its size with `on_size`, then
//   `on_init_dialog`), hides the old page's window, shows the new one and calls its
//   `on_set_active`;
// - removing a page destroys its window without asking it; when the removed page was active, no
//   page is active until one is activated; a page added again makes a new window, so its
//   `on_init_dialog` runs again;
// - destroying the sheet's window destroys the pages' windows and forgets the pages; deleting a
//   page removes it from its sheet.
//
// Geometry: a page's window lies at (kPageLeft, kPageTop) of the sheet, as large as the sheet's
// rectangle less kPageInsetX in width and kPageInsetY in height; the tab control at (0, 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_window.h"

#pragma GCC visibility push(default)

namespace qmxui {

class PropertySheet;

class PropertyPage {
public:
    explicit PropertyPage(int template_id, std::string caption = {});
    virtual ~PropertyPage();
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    int template_id() const { return template_id_; }
    const std::string& caption() const { return caption_; }
    void set_caption(std::string caption);
    // The page's window while it has one, else null.
    Window* window() const { return window_; }
    // The sheet the page is in, else null.
    PropertySheet* sheet() const { return sheet_; }

protected:
    // Adds the page's controls to its new window (the template's controls).
    virtual void on_create_controls(Window& window) { (void)window; }
    virtual bool on_init_dialog() { return true; }
    // The page becomes active; its answer is not used by the sheet.
    virtual bool on_set_active() { return true; }
    // The page is to lose the activation: false refuses and keeps it active.
    virtual bool on_kill_active() { return true; }
    // The page's window got a new size.
    virtual void on_size(int cx, int cy) { (void)cx; (void)cy; }
    // Commands and notifications of the page's controls.
    virtual void on_command(int id) { (void)id; }
    virtual void on_notify(ControlNotify& n) { (void)n; }
    // WM_CONTEXTMENU at the page's window (from the window itself or a control passing it on),
    // the point in screen coordinates.
    virtual void on_context_menu(Window* from, Point screen) { (void)from; (void)screen; }

private:
    friend class PropertySheet;
    friend class PageWindow;
    int template_id_;
    std::string caption_;
    PropertySheet* sheet_ = nullptr;
    Window* window_ = nullptr;
};

// The sheet's tabs: one a page, the active one marked. A click on a tab activates its page.
class TabControl : public Window {
public:
    explicit TabControl(PropertySheet& sheet) : Window(kTabControlId), sheet_(sheet) {}
    static constexpr int kTabControlId = 0x3020;
    const char* kind() const override { return "tabs"; }
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;
    // The user clicks the tab: false when there is no such tab or the control takes no user action.
    bool click_tab(int index);

private:
    PropertySheet& sheet_;
};

class PropertySheet : public Window {
public:
    static constexpr int kPageLeft = 4;
    static constexpr int kPageTop = 22;
    static constexpr int kPageInsetX = 18;
    static constexpr int kPageInsetY = 36;

    explicit PropertySheet(int id = 0) : Window(id) {}
    ~PropertySheet() override;
    const char* kind() const override { return "sheet"; }
    void dump_content(std::string& out, const std::string& indent, const DumpOptions& options) const override;

    // Makes the sheet's window: the tab control, then the first page activated. False when it
    // exists already.
    bool create();
    bool created() const { return tabs_ != nullptr && alive(); }
    // The tab control once the window exists, else null.
    TabControl* tab_control() const { return created() ? tabs_ : nullptr; }

    // Appends the page (not owned); false when it is null or in a sheet already.
    bool add_page(PropertyPage* page);
    // Removes the page (its window destroyed, unasked); false when there is no such page.
    bool remove_page(int index);
    bool remove_page(PropertyPage* page) { return remove_page(index_of(page)); }

    int page_count() const { return static_cast<int>(pages_.size()); }
    PropertyPage* page(int index) const;
    int index_of(const PropertyPage* page) const;
    // The active page's index, -1 when none.
    int active_index() const { return active_; }
    PropertyPage* active_page() const { return page(active_); }
    // Activates the page (see the protocol above); false when there is no such page, the sheet's
    // window does not exist or the active page refuses.
    bool set_active_page(int index);

protected:
    void on_destroy() override;

private:
    void forget_pages();
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    TabControl* tabs_ = nullptr;
};

}  // namespace qmxui

#pragma GCC visibility pop
