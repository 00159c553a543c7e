// The dump (against golden files) and the action script.
//
// Golden files lie in tests/data. A normal run never writes them: run the test with
// QMX_UPDATE_GOLDEN=1 in the environment to rewrite them from the current output.
#include "ui_controls.h"
#include "ui_dump.h"
#include "ui_menu.h"
#include "ui_progress.h"
#include "ui_script.h"
#include "ui_system.h"
#include "ui_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qmxui {
namespace {

// getline drops each newline and gives no empty line after a final one, so "a\nb\n" and "a\nb"
// both yield two lines. Texts that differ only in that last newline therefore fail in
// matches_golden with no diff lines under the heading.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Compares the text with the golden file; on a difference, a line diff (- golden, + actual).
::testing::AssertionResult matches_golden(const std::string& file, const std::string& actual) {
    const std::string path = std::string(QMX_TEST_DATA) + "/" + file;
    const char* update = std::getenv("QMX_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites; unset or any other value goes on to the comparison. A
    // rewrite returns success without comparing, so such a run checks only the facts spelled out
    // in the test itself.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    // Binary here and in the write above, so that no newline translation comes between the file
    // and the exact comparison.
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    if (golden.str() == actual) return ::testing::AssertionSuccess();
    const std::vector<std::string> want = lines_of(golden.str());
    const std::vector<std::string> got = lines_of(actual);
    auto failure = ::testing::AssertionFailure();
    failure << file << " differs:\n";
    // Lines are paired by index, not realigned, and a null pointer marks the side that has ended.
    // Golden a, b against actual a, x, b prints "- b", "+ x", "+ b": one inserted line can make
    // all later lines show as changed.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w != nullptr && g != nullptr && *w == *g) continue;
        if (w != nullptr) failure << "- " << *w << "\n";
        if (g != nullptr) failure << "+ " << *g << "\n";
    }
    return failure;
}

// The scripts below spell these ids out as figures (1001, 2001, 3000), and so do the expected
// texts, so a changed constant must be changed there too.
constexpr int kTree = 1001, kBar = 2081, kStop = 2001, kList = 3000, kLabel = 2147;

// A small goal window: a label, a goal tree with images, a progress bar, a list, OK and a
// disabled Stop button, and a popup menu as its menu.
class GoalsDialog : public Dialog {
public:
    GoalsDialog() : Dialog(2008) {}
    // Null until on_init_dialog has run, so use it only after create() has succeeded. The control
    // itself is handed to the dialog through add_child.
    TreeControl* tree = nullptr;
    std::vector<std::string> log;
    // The tree is given the address of the image list and the dialog that of the menu, so both are
    // members; as locals of on_init_dialog they would be gone when it returned.
    ImageList images;
    Menu menu;

protected:
    bool on_init_dialog() override {
        // The quotes here, and the newline, tab and backslash in the label below, make the dump
        // escape its texts.
        set_text("Goals \"all\"");
        // Rect takes left, top, right, bottom, while the dump prints position and size:
        // 10,20,410,320 becomes [10,20 400x300].
        move(Rect{10, 20, 410, 320});
        add_child(std::make_unique<Static>(kLabel, "Line 1\nLine 2\tend\\"))->move(Rect{5, 5, 200, 20});
        tree = add_child(std::make_unique<TreeControl>(kTree));
        tree->move(Rect{5, 25, 395, 200});
        images.create(16, 16, 0xFF00FF, 4, 4);
        images.add(310, 4);
        images.set_overlay_image(3, 1);
        tree->set_image_list(&images);
        const TreeItem states = tree->insert("States", 0, 1);
        // The other items keep the default, which the dump prints as data=0; 7 gives one item a
        // value that differs.
        tree->set_data(states, 7);
        tree->insert("Idle", 2, 2, states);
        const TreeItem busy = tree->insert("Busy", 2, 2, states);
        tree->set_overlay(busy, 1);
        const TreeItem events = tree->insert("Events", 0, 1);
        tree->insert("evGo", 2, 2, events);
        // Events also has a child but stays collapsed, so the dump has both an open item and a
        // closed one, marked with "+".
        tree->expand(states, Expand::Expand);
        auto* bar = add_child(std::make_unique<CProgressCtrlX>(kBar));
        bar->move(Rect{5, 205, 395, 225});
        bar->SetTextFormat("%d%%", PBS_SHOW_PERCENT);
        // Position 1 in 0..3 is 33.3 percent, shown as the whole number 33; the doubled percent
        // sign in the format gives the literal one in "33%".
        bar->SetRange32(0, 3);
        bar->SetPos(1);
        auto* list = add_child(std::make_unique<ListBox>(kList));
        list->move(Rect{5, 230, 395, 260});
        list->add("first");
        list->add("second");
        list->set_selection(1);
        add_child(std::make_unique<Button>(kIdOk, "OK"))->move(Rect{5, 270, 80, 293});
        auto* stop = add_child(std::make_unique<Button>(kStop, "Stop"));
        stop->move(Rect{90, 270, 165, 293});
        // Gives the dump a disabled control and the script tests a button whose click has to fail.
        stop->enable(false);
        menu.create_popup();
        menu.append(101, "Copy");
        menu.append(102, "Paste", kMenuGrayed);
        menu.append_separator();
        set_menu(&menu);
        return true;
    }
    void on_command(int id) override { log.push_back("command " + std::to_string(id)); }
    void on_notify(int id, Notification code) override {
        // The tree is asked for its selection inside the notification, so the "selected Busy"
        // expected below also shows that the new item is already in place when the handler runs.
        if (code == Notification::SelChanged) log.push_back("selected " + tree->item_text(tree->selected()));
        (void)id;
    }
};

// Passed to the dump as the formatter for item data; without a formatter the dump leaves out the
// data= part altogether.
std::string data_word(std::uintptr_t d) { return std::to_string(d); }

TEST(Dump, AGoalDialogWithATreeAProgressBarAndAMenu) {
    GoalsDialog dlg;
    ASSERT_TRUE(dlg.create(nullptr));
    dlg.show();
    // Selected before either dump is taken, as the " sel" mark on Busy is among the facts checked.
    dlg.tree->select(dlg.tree->find_path({"States", "Busy"}));
    DumpOptions with_data;
    with_data.format_data = &data_word;
    const std::string full = dump(dlg, with_data);
    DumpOptions bare;
    bare.geometry = false;
    const std::string plain = dump(dlg, bare);
    // Both golden checks are EXPECT, so a mismatch in one still lets the other and the key facts
    // run.
    EXPECT_TRUE(matches_golden("goals_dialog.txt", full));
    EXPECT_TRUE(matches_golden("goals_dialog_nogeom.txt", plain));
    // The key facts, so that a golden file never hides why this fails.
    const std::vector<std::string> lines = lines_of(full);
    // This has to stop the test, because lines[0] is read next and would be out of bounds on an
    // empty dump.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "dialog 0 \"Goals \\\"all\\\"\" [10,20 400x300]");
    EXPECT_NE(full.find("  static 2147 \"Line 1\\nLine 2\\tend\\\\\" [5,5 195x15]\n"), std::string::npos);
    EXPECT_NE(full.find("      - \"Busy\" img=2/2 ovl=1 data=0 sel\n"), std::string::npos);
    EXPECT_NE(full.find("    + \"Events\" img=0/1 data=0\n"), std::string::npos);
    EXPECT_NE(full.find("    range 0..3 pos 1 text \"33%\"\n"), std::string::npos);
    EXPECT_NE(full.find("  button 2001 \"Stop\" [90,270 75x23] disabled\n"), std::string::npos);
    EXPECT_NE(full.find("    item 102 \"Paste\" greyed\n"), std::string::npos);
    // None of the dialog's own texts contains a bracket, so finding one would mean that a position
    // was printed.
    EXPECT_EQ(plain.find('['), std::string::npos);
    EXPECT_EQ(plain.find("data="), std::string::npos);
}

TEST(Script, SelectsATreeItemPressesAButtonAndDumps) {
    GoalsDialog dlg;
    ASSERT_TRUE(dlg.create(nullptr));
    dlg.show();
    const ScriptResult r = run_script(dlg,
                                      "# select the busy state, then press OK\n"
                                      "tree-select 1001 States/Busy\n"
                                      "click 1\n"
                                      "dump 1001 nogeom\n");
    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list of a successful run.
    EXPECT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"selected Busy", "command 1"}));
    EXPECT_EQ(r.output.substr(0, r.output.find('\n')), "tree 1001 \"\"");
    // "sel" follows "ovl=1" directly: the script's dump has no data formatter, so there is no
    // data= between them.
    EXPECT_NE(r.output.find("\"Busy\" img=2/2 ovl=1 sel"), std::string::npos);
}

TEST(Script, EachFailingLineSaysWhyAndTheRestRuns) {
    GoalsDialog dlg;
    ASSERT_TRUE(dlg.create(nullptr));
    dlg.show();
    ScriptedResponder script;
    const ScriptResult r = run_script(dlg,
                                      "frobnicate 1\n"
                                      "click 2001\n"
                                      "click 77\n"
                                      "tree-select 1001 States/Nowhere\n"
                                      "tree-select 1 States\n"
                                      "select 3000 0\n"
                                      "answer yes\n"
                                      "answer menu \"Copy\"\n"
                                      "answer maybe\n"
                                      "type 3000 \"unterminated\n",
                                      ScriptOptions{&script, nullptr});
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "line 1: unknown verb \"frobnicate\"",
                            "line 2: button 2001 is disabled",
                            "line 3: no window 77",
                            "line 4: no tree item \"States/Nowhere\" in tree 1001",
                            "line 5: button 1 is not a tree",
                            "line 9: unknown answer \"maybe\"",
                            "line 10: unterminated quote",
                        }));
    EXPECT_TRUE(dlg.log.empty());
    EXPECT_EQ(script.pending(), 1u);
    // The queued menu choice answers the next tracked menu.
    Window owner;
    // The script run has not left its responder installed, so the menu returns 0 and the queued
    // answer stays for the call under the guard.
    EXPECT_EQ(track_popup_menu(dlg.menu, kTrackReturnCmd, Point{0, 0}, &owner), 0);  // not installed
    ScopedResponder guard(&script);
    // The answer names the entry by its label, "Copy", and the call returns that entry's id, 101.
    EXPECT_EQ(track_popup_menu(dlg.menu, kTrackReturnCmd, Point{0, 0}, &owner), 101);
}

TEST(Script, WindowVerbsCloseMinimiseAndRestoreOwnedWindows) {
    WindowSystemScope ui;
    Window host;
    host.set_text("Host");
    GoalsDialog dlg;
    ASSERT_TRUE(dlg.create(&host));
    dlg.show();
    // The dot stands for the window the script runs on, the host. Host and dialog both have id 0,
    // yet "close 0" reaches the dialog, which the resize line addresses by its caption instead.
    const ScriptResult r = run_script(host,
                                      "minimise .\n"
                                      "dump . nogeom\n"
                                      "restore .\n"
                                      "resize \"=Goals \\\"all\\\"\" 10 10\n"
                                      "close 0\n"
                                      "dump . nogeom\n");
    EXPECT_TRUE(r.ok()) << r.errors.front();
    EXPECT_NE(r.output.find("window 0 \"Host\" minimised\n  owned dialog 0 \"Goals \\\"all\\\"\" hidden\n"),
              std::string::npos);
    EXPECT_FALSE(dlg.alive());
    // rfind finds the start of the second dump, so the comparison covers all of it: the host is no
    // longer minimised and has no owned dialog left.
    EXPECT_EQ(r.output.substr(r.output.rfind("window 0")), "window 0 \"Host\"\n");
}

}  // namespace
}  // namespace qmxui
