// Window states: minimised with owned windows, closing and destroying, the stacking order,
// tracking limits, the enabled flag, repaint counters, the thread's main window, the wait cursor
// and the desktop.
#include "ui_message_box.h"
#include "ui_script.h"
#include "ui_system.h"
#include "ui_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmxui {
namespace {

// A dialog that records what reaches its handlers, into a log shared by several windows.
class Recorder : public Dialog {
public:
    Recorder(std::string name, std::vector<std::string>& log) : Dialog(100), name_(std::move(name)), log_(log) {}
    bool keep_minimised = false;  // on ParentOpening: show, but stay minimised
    bool refuse_close = false;
    int max_cy = 0;

protected:
    bool on_init_dialog() override {
        add_child(std::make_unique<Button>(10, "Go"));
        return true;
    }
    void on_show_window(bool show, ShowStatus status) override {
        log_.push_back(name_ + (status == ShowStatus::ParentClosing ? " parent closing" : " parent opening"));
        Dialog::on_show_window(show, status);
        if (show && keep_minimised) minimise();
    }
    void on_sys_command(int sc) override {
        log_.push_back(name_ + " syscommand " + std::to_string(sc));
        Dialog::on_sys_command(sc);
    }
    void on_close() override {
        log_.push_back(name_ + " close");
        if (!refuse_close) Dialog::on_close();
    }
    void on_destroy() override {
        log_.push_back(name_ + " destroy, child " + (child(10) != nullptr ? "present" : "gone"));
    }
    void on_get_min_max_info(MinMaxInfo& info) override {
        Dialog::on_get_min_max_info(info);
        info.max_cy = max_cy;
    }
    void on_command(int id) override { log_.push_back(name_ + " command " + std::to_string(id)); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

struct Quiet {
    Quiet() { set_log_sink([](const std::string&) {}); }
    ~Quiet() { set_log_sink(nullptr); }
};

TEST(WindowState, MinimisingAnOwnerHidesItsOwnedWindowsAndRestoringShowsThem) {
    Quiet quiet;
    std::vector<std::string> log;
    Window main_window;
    Recorder a("a", log), b("b", log), hidden("h", log);
    for (Recorder* r : {&a, &b, &hidden}) ASSERT_TRUE(r->create(&main_window));
    a.show();
    b.show();
    b.keep_minimised = true;
    EXPECT_EQ(main_window.owned(), (std::vector<Window*>{&a, &b, &hidden}));

    main_window.system_command(kScMinimize);
    EXPECT_TRUE(main_window.minimised());
    EXPECT_FALSE(a.visible());
    EXPECT_FALSE(b.visible());
    main_window.restore();
    EXPECT_TRUE(a.visible());
    EXPECT_FALSE(a.minimised());
    EXPECT_TRUE(b.visible());
    EXPECT_TRUE(b.minimised());    // its handler kept it minimised
    EXPECT_FALSE(hidden.visible());  // it was hidden before: not told, not shown
    EXPECT_EQ(log, (std::vector<std::string>{"a parent closing", "b parent closing", "a parent opening",
                                             "b parent opening"}));
}

TEST(WindowState, SystemCloseAndCloseReachTheHandlersAndDestroyingRunsTheHandlerFirst) {
    Quiet quiet;
    std::vector<std::string> log;
    Window main_window;
    Recorder stays("s", log), goes("g", log);
    ASSERT_TRUE(stays.create(&main_window));
    ASSERT_TRUE(goes.create(&main_window));
    stays.refuse_close = true;
    stays.show();
    goes.show();
    EXPECT_TRUE(stays.user_close());  // the title bar's close button
    EXPECT_TRUE(stays.alive());
    goes.close();
    EXPECT_FALSE(goes.alive());
    EXPECT_FALSE(goes.created());
    EXPECT_EQ(goes.child(10), nullptr);
    EXPECT_EQ(main_window.owned(), (std::vector<Window*>{&stays, &goes}));
    EXPECT_EQ(log, (std::vector<std::string>{"s syscommand " + std::to_string(kScClose), "s close", "g close",
                                             "g destroy, child present"}));
    // A destroyed dialog can be created again, with fresh controls.
    ASSERT_TRUE(goes.create(&main_window));
    EXPECT_NE(goes.child(10), nullptr);
    // Destroying the owner destroys its owned windows.
    log.clear();
    main_window.destroy();
    EXPECT_FALSE(stays.alive());
    EXPECT_EQ(log, (std::vector<std::string>{"s destroy, child present", "g destroy, child present"}));
}

// A responder that records the windows it is told are closing, with whether their control is there.
class ClosingWatcher : public HeadlessResponder {
public:
    void window_hiding(const Window& window) override {
        closing.push_back(window.text() + (window.child(10) != nullptr ? " with its control" : " empty"));
    }
    std::vector<std::string> closing;
};

TEST(WindowState, TheResponderSeesAShownWindowAsItHidesOrIsDestroyedButNoHiddenWindowOrControl) {
    Quiet quiet;
    ClosingWatcher watcher;
    set_responder(&watcher);
    std::vector<std::string> log;
    Window main_window;
    Recorder hides("", log), destroyed("", log), never_shown("", log);
    hides.set_text("hides");
    destroyed.set_text("destroyed");
    never_shown.set_text("never shown");
    for (Recorder* r : {&hides, &destroyed, &never_shown}) ASSERT_TRUE(r->create(&main_window));
    hides.show();
    destroyed.show();
    hides.child(10)->hide();  // a control: not a window that closes
    hides.hide();
    hides.hide();  // already hidden: told once
    destroyed.destroy();
    never_shown.destroy();
    main_window.destroy();
    set_responder(nullptr);
    EXPECT_EQ(watcher.closing, (std::vector<std::string>{"hides with its control", "destroyed with its control"}));
}

TEST(WindowState, StackingOrderOfTopLevelWindows) {
    Quiet quiet;
    std::vector<std::string> log;
    Window main_window;
    auto* control = main_window.add_child(std::make_unique<Window>(7));
    Recorder a("a", log), b("b", log), c("c", log);
    for (Recorder* r : {&a, &b, &c}) ASSERT_TRUE(r->create(&main_window));
    // Created last is on top; hidden windows are in the order but none is the top window.
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&c, &b, &a}));
    EXPECT_EQ(Window::top_window(), nullptr);

    a.show();
    b.show();
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&b, &a, &c}));
    EXPECT_EQ(Window::top_window(), &b);
    a.bring_to_top();
    EXPECT_EQ(Window::top_window(), &a);
    // A hidden window brought to the top stays hidden; the visible one below it is the top window.
    c.bring_to_top();
    EXPECT_FALSE(c.visible());
    EXPECT_EQ(Window::stacking_order().front(), &c);
    EXPECT_EQ(Window::top_window(), &a);
    control->bring_to_top();  // a control has no place in the order
    EXPECT_EQ(Window::stacking_order().size(), 3u);

    // Topmost windows stay above the others, whatever comes to the top after them.
    b.set_topmost(true);
    a.show();
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&b, &a, &c}));
    EXPECT_EQ(Window::top_window(), &b);
    c.set_topmost(true);
    c.show();
    EXPECT_EQ(Window::top_window(), &c);
    b.bring_to_top();
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&b, &c, &a}));
    // Minimised or destroyed windows are not on top; a destroyed one leaves the order.
    b.minimise();
    EXPECT_EQ(Window::top_window(), &c);
    c.destroy();
    b.bring_to_top();
    c.bring_to_top();
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&b, &a}));
    EXPECT_EQ(Window::top_window(), &a);
    {
        Recorder brief("brief", log);
        ASSERT_TRUE(brief.create(nullptr));
        EXPECT_EQ(Window::stacking_order().size(), 3u);
    }
    EXPECT_EQ(Window::stacking_order(), (std::vector<Window*>{&b, &a}));
}

TEST(WindowState, AUsersResizeStopsAtTheTrackingLimitsButCodeMovesFreely) {
    Quiet quiet;
    std::vector<std::string> log;
    Recorder d("d", log);
    ASSERT_TRUE(d.create(nullptr));
    d.set_min_track_size(200, 100);
    d.max_cy = 300;
    d.show();
    EXPECT_TRUE(d.resize(500, 800));
    EXPECT_EQ(d.rect(), (Rect{0, 0, 500, 300}));
    EXPECT_TRUE(d.resize(10, 10));
    EXPECT_EQ(d.rect(), (Rect{0, 0, 200, 100}));
    d.move(Rect{5, 5, 45, 1005});
    EXPECT_EQ(d.rect().height(), 1000);
    const MinMaxInfo limits = d.tracking_limits();
    EXPECT_EQ(limits.min_cx, 200);
    EXPECT_EQ(limits.max_cy, 300);
}

TEST(WindowState, DisabledOrHiddenControlsRefuseUserActions) {
    Quiet quiet;
    std::vector<std::string> log;
    Recorder d("d", log);
    ASSERT_TRUE(d.create(nullptr));
    d.show();
    Window* go = d.child(10);
    go->enable(false);
    EXPECT_FALSE(d.click(10));
    go->enable(true);
    go->hide();
    EXPECT_FALSE(d.click(10));
    go->show();
    d.enable(false);  // a disabled dialog disables its controls for the user
    EXPECT_FALSE(d.click(10));
    EXPECT_FALSE(d.user_close());
    d.enable(true);
    EXPECT_TRUE(d.click(10));
    EXPECT_EQ(log, (std::vector<std::string>{"d command 10"}));
    Edit e(3, false);
    e.enable(false);
    EXPECT_FALSE(e.type("x"));
    EXPECT_EQ(e.text(), "");
}

// A control is on screen only while every window up to its dialog is shown: the controls of a
// dialog not yet shown, of a hidden group, or of a dialog hidden by its minimised owner take no
// user action, and the script says so.
TEST(WindowState, ControlsOfAHiddenWindowRefuseUserActions) {
    Quiet quiet;
    std::vector<std::string> log;
    Window main_window;
    Recorder d("d", log);
    ASSERT_TRUE(d.create(&main_window));
    Window* group = d.add_child(std::make_unique<Window>(20));
    auto* edit = group->add_child(std::make_unique<Edit>(21, false));
    auto accepted = [&] { return std::make_pair(d.click(10), edit->type("x")); };
    using Both = std::pair<bool, bool>;

    EXPECT_EQ(accepted(), Both(false, false));  // created hidden
    EXPECT_FALSE(d.user_close());
    d.show();
    EXPECT_EQ(accepted(), Both(true, true));
    group->hide();
    EXPECT_EQ(accepted(), Both(true, false));
    group->show();
    main_window.minimise();
    EXPECT_EQ(accepted(), Both(false, false));
    main_window.restore();
    EXPECT_EQ(accepted(), Both(true, true));
    EXPECT_EQ(log.size(), 5u);  // two parent notices and the three clicks taken

    d.hide();
    const ScriptResult r = run_script(d, "click 10\ntype 20/21 \"y\"\n");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 1: button 10 is in a hidden window",
                                                  "line 2: edit 21 is in a hidden window"}));
    EXPECT_EQ(edit->text(), "x");
}

TEST(WindowState, RepaintCountersMainWindowWaitCursorAndDesktop) {
    WindowSystemScope ui;
    Window frame;
    auto* tree = frame.add_child(std::make_unique<Window>(5));
    frame.update_window();
    frame.invalidate(true, true);
    tree->invalidate(false, false);
    EXPECT_EQ(frame.repaint_count(), 1);
    EXPECT_EQ(frame.invalidate_count(), 1);
    EXPECT_EQ(tree->invalidate_count(), 2);
    EXPECT_EQ(tree->erase_count(), 1);

    EXPECT_EQ(thread_main_window(), nullptr);
    {
        Window host_main;
        set_thread_main_window(&host_main);
        EXPECT_EQ(thread_main_window(), &host_main);
    }
    EXPECT_EQ(thread_main_window(), nullptr);  // gone with its window

    {
        WaitCursor outer;
        begin_wait_cursor();
        EXPECT_EQ(wait_cursor_depth(), 2);
        end_wait_cursor();
        EXPECT_EQ(wait_cursor_depth(), 1);
    }
    end_wait_cursor();  // an unbalanced end does not go below zero
    EXPECT_EQ(wait_cursor_depth(), 0);
    EXPECT_EQ(wait_cursor_begins(), 2);

    Rect r;
    ASSERT_TRUE(desktop_rect(&r));
    EXPECT_EQ(r, (Rect{0, 0, 1280, 1024}));
    set_desktop_rect(Rect{0, 0, 800, 600});
    set_desktop_unreadable(true);
    EXPECT_FALSE(desktop_rect(&r));
    EXPECT_EQ(r, (Rect{0, 0, 1280, 1024}));  // untouched
    set_desktop_unreadable(false);
    ASSERT_TRUE(desktop_rect(&r));
    EXPECT_EQ(r, (Rect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace qmxui
