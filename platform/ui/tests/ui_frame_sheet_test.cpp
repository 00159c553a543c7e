// Frames, splitters, the keyboard focus and property sheets.
#include "ui_dump.h"
#include "ui_frame.h"
#include "ui_script.h"
#include "ui_sheet.h"
#include "ui_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmxui {
namespace {

// A window that records what it is told.
class SheetRecorder : public Window {
public:
    SheetRecorder(int id, std::vector<std::string>* log) : Window(id), log_(log) {}

protected:
    void on_command(int id) override { log_->push_back(std::to_string(this->id()) + " command " + std::to_string(id)); }
    void on_set_focus(Window*) override { log_->push_back(std::to_string(id()) + " set focus"); }
    void on_kill_focus(Window*) override { log_->push_back(std::to_string(id()) + " kill focus"); }
    void on_context_menu(Window* from, Point screen) override {
        log_->push_back(std::to_string(id()) + " context from " + std::to_string(from->id()) + " at " +
                        std::to_string(screen.x) + "," + std::to_string(screen.y));
    }

private:
    std::vector<std::string>* log_;
};

class TestFrame : public FrameWindow {
public:
    explicit TestFrame(std::vector<std::string>* log) : log_(log) {}
    Window* view = nullptr;
    SplitterWindow* splitter = nullptr;

protected:
    bool on_create_client() override {
        splitter = add_child(std::make_unique<SplitterWindow>(2));
        view = splitter->create_view(0, 0, std::make_unique<SheetRecorder>(7, log_), 250, 500);
        splitter->create_view(0, 1, std::make_unique<View>(), 400, 500);
        set_active_view(view);
        return true;
    }
    bool on_frame_command(int id) override {
        if (id != 100) return false;
        log_->push_back("frame command 100");
        return true;
    }

private:
    std::vector<std::string>* log_;
};

TEST(Frame, MenuBarRoutingAndSplitterPanes) {
    register_menu_resource(9100, MenuTemplate{{"&File", 0, 0, {{"&Own", 100, 0, {}}, {"&Passed", 200, 0, {}}}},
                                              {"&Edit", 0, 0, {{"&Grey", 300, kMenuGrayed, {}}}}});
    std::vector<std::string> log;
    Window owner;
    TestFrame frame(&log);
    ASSERT_TRUE(frame.create_frame(&owner, "Title", 9100, Rect{100, 50, 900, 650}));
    EXPECT_FALSE(frame.visible());
    EXPECT_FALSE(frame.choose_menu(100));  // hidden: no user action
    frame.show();
    EXPECT_TRUE(frame.choose_menu(100));
    EXPECT_TRUE(frame.choose_menu("Passed"));
    EXPECT_TRUE(frame.choose_menu("File/Own"));
    EXPECT_FALSE(frame.choose_menu(300));
    EXPECT_FALSE(frame.choose_menu("Edit/Nothing"));
    EXPECT_EQ(log, (std::vector<std::string>{"frame command 100", "7 command 200", "frame command 100"}));

    // The splitter fills the client area: the first pane its width, a 6-pixel bar, the second the rest.
    EXPECT_EQ(frame.splitter->rect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(frame.splitter->pane_rect(0, 1), (Rect{256, 0, 800, 600}));
    EXPECT_EQ(frame.view->rect(), (Rect{0, 0, 250, 600}));
    frame.move(Rect{100, 50, 700, 450});
    EXPECT_EQ(frame.splitter->pane(0, 1)->rect(), (Rect{256, 0, 600, 400}));
    EXPECT_EQ(frame.splitter->pane(1, 0), nullptr);
    EXPECT_EQ(frame.splitter->create_view(0, 0, std::make_unique<View>(), 1, 1), nullptr);

    // Points between the screen and a pane's client area.
    EXPECT_EQ(frame.splitter->pane(0, 1)->client_to_screen(Point{1, 2}), (Point{357, 52}));
    EXPECT_EQ(frame.view->screen_to_client(Point{110, 60}), (Point{10, 10}));

    // The action script chooses by id and by label.
    const ScriptResult r = run_script(owner, "menu 0 200\nmenu 0 \"File/Own\"\nmenu 0 Nothing\n");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"line 3: no enabled menu entry \"Nothing\" in frame 0"}));
    frame.destroy();
}

TEST(Frame, FocusAndContextMenu) {
    std::vector<std::string> log;
    Window top;
    SheetRecorder* a = top.add_child(std::make_unique<SheetRecorder>(1, &log));
    SheetRecorder* b = top.add_child(std::make_unique<SheetRecorder>(2, &log));
    a->set_focus();
    a->set_focus();
    b->set_focus();
    EXPECT_TRUE(b->has_focus());
    EXPECT_EQ(Window::focus(), b);
    // Destroying the holder takes the focus away first, while it still exists.
    b->destroy();
    EXPECT_EQ(Window::focus(), nullptr);
    // A child destroyed on its own leaves its parent's children (and the dump).
    EXPECT_EQ(top.children().size(), 1u);
    a->context_menu(&top, Point{3, 4});
    EXPECT_EQ(log, (std::vector<std::string>{"1 set focus", "1 kill focus", "2 set focus", "2 kill focus",
                                             "1 context from 0 at 3,4"}));
}

TEST(Frame, TreePathsMatchLabelsWithFigures) {
    TreeControl tree(1);
    const TreeItem comp = tree.insert("Comp using P::A   1/2  0/0  0/0");
    const TreeItem exact = tree.insert("Comp");
    const TreeItem conf = tree.insert("A   3/5", 0, 0, comp);
    EXPECT_EQ(tree.find_path({"Comp using P::A", "A"}), conf);
    EXPECT_EQ(tree.find_path({"Comp"}), exact);
    EXPECT_EQ(tree.find_path({"Comp using"}), nullptr);
}

// A page that records the protocol's calls and may refuse to be left.
class LogPage : public PropertyPage {
public:
    LogPage(int id, std::vector<std::string>* log) : PropertyPage(id, "page " + std::to_string(id)), log_(log) {}
    bool refuse = false;

protected:
    void on_create_controls(Window& w) override {
        w.add_child(std::make_unique<Button>(10, "OK"));
        say("controls");
    }
    bool on_init_dialog() override {
        say("init " + std::to_string(window()->rect().width()) + "x" + std::to_string(window()->rect().height()));
        return true;
    }
    bool on_set_active() override {
        say("set active");
        return true;
    }
    bool on_kill_active() override {
        say(refuse ? "kill active: refused" : "kill active");
        return !refuse;
    }

private:
    void say(const std::string& what) { log_->push_back(std::to_string(template_id()) + " " + what); }
    std::vector<std::string>* log_;
};

TEST(Sheet, ActivationProtocol) {
    std::vector<std::string> log;
    Window parent;
    PropertySheet* sheet = parent.add_child(std::make_unique<PropertySheet>());
    sheet->move(Rect{0, 0, 418, 336});
    LogPage one(1, &log), two(2, &log);
    EXPECT_TRUE(sheet->add_page(&one));
    EXPECT_FALSE(sheet->add_page(&one));
    EXPECT_EQ(sheet->active_index(), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(sheet->set_active_page(0));  // no window yet

    // Creating the window activates the first page: controls, size, init, set active.
    ASSERT_TRUE(sheet->create());
    EXPECT_EQ(log, (std::vector<std::string>{"1 controls", "1 init 400x300", "1 set active"}));
    EXPECT_EQ(one.window()->rect().left, PropertySheet::kPageLeft);
    sheet->add_page(&two);
    EXPECT_EQ(sheet->active_index(), 0);

    // The active page may refuse to be left; the tab click then changes nothing.
    log.clear();
    one.refuse = true;
    EXPECT_TRUE(sheet->tab_control()->click_tab(1));
    EXPECT_EQ(sheet->active_index(), 0);
    one.refuse = false;
    EXPECT_TRUE(sheet->set_active_page(1));
    EXPECT_FALSE(one.window()->visible());
    EXPECT_EQ(log, (std::vector<std::string>{"1 kill active: refused", "1 kill active", "2 controls", "2 init 400x300",
                                             "2 set active"}));

    // Removing the active page asks nothing; no page is active until one is activated. A page
    // added again gets a new window and its init again.
    log.clear();
    EXPECT_TRUE(sheet->remove_page(&two));
    EXPECT_EQ(two.window(), nullptr);
    EXPECT_EQ(sheet->active_index(), -1);
    EXPECT_TRUE(log.empty());
    sheet->add_page(&two);
    EXPECT_TRUE(sheet->set_active_page(1));
    EXPECT_EQ(log, (std::vector<std::string>{"2 controls", "2 init 400x300", "2 set active"}));
    EXPECT_EQ(sheet->children().size(), 3u);  // the tabs and the two pages' windows

    std::string dumped;
    sheet->tab_control()->dump_content(dumped, "", DumpOptions{});
    EXPECT_EQ(dumped, "  \"page 1\"\n* \"page 2\"\n");
    EXPECT_TRUE(run_script(parent, "tab 0 0\n").ok());
    EXPECT_EQ(sheet->active_index(), 0);

    // Destroying the sheet's window forgets the pages; deleting a page leaves its sheet.
    {
        LogPage three(3, &log);
        sheet->add_page(&three);
    }
    EXPECT_EQ(sheet->page_count(), 2);
    sheet->destroy();
    EXPECT_EQ(one.sheet(), nullptr);
    EXPECT_EQ(one.window(), nullptr);
}

// A page with a name edit that commits its text when the edit loses the focus, reading the
// control through the page's window as a real page does.
class NamePage : public PropertyPage {
public:
    explicit NamePage(bool accept) : PropertyPage(5, "name"), accept_(accept) {}
    std::string committed;
    std::vector<std::string> log;

protected:
    void on_create_controls(Window& w) override { w.add_child(std::make_unique<Edit>(20, false)); }
    void on_notify(ControlNotify& n) override {
        if (n.code != Notification::KillFocus || n.control_id != 20) return;
        auto* edit = window() != nullptr ? dynamic_cast<Edit*>(window()->child(20)) : nullptr;
        if (edit == nullptr) {
            log.push_back("no controls");
            return;
        }
        if (!edit->modified()) return;
        if (accept_) {
            committed = edit->text();
            log.push_back("committed");
        } else {
            log.push_back("refused");
        }
        edit->set_modify(false);
    }

private:
    bool accept_;
};

TEST(Sheet, RemovingAPageLetsItsFocusedEditCommit) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        Window parent;
        PropertySheet* sheet = parent.add_child(std::make_unique<PropertySheet>());
        sheet->move(Rect{0, 0, 418, 336});
        NamePage page(accept);
        sheet->add_page(&page);
        ASSERT_TRUE(sheet->create());
        auto* edit = dynamic_cast<Edit*>(page.window()->child(20));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->type("renamed"));
        ASSERT_TRUE(edit->has_focus());

        EXPECT_TRUE(sheet->remove_page(&page));
        EXPECT_EQ(page.log, (std::vector<std::string>{accept ? "committed" : "refused"}));
        EXPECT_EQ(page.committed, accept ? "renamed" : "");
        EXPECT_EQ(page.window(), nullptr);
        EXPECT_EQ(page.sheet(), nullptr);
        EXPECT_EQ(Window::focus(), nullptr);
    }
}

}  // namespace
}  // namespace qmxui
