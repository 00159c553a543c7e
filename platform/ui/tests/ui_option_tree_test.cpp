// The option-tree kit: items and rows, pending edits and their notifications, the user's actions,
// the context menu, the dump and the script verbs.
#include "ui_dump.h"
#include "ui_option_tree.h"
#include "ui_script.h"
#include "ui_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qmxui {
namespace {

// The page under the tree: records the notifications (with the item's state as the handler sees
// it) and the context menus it is sent.
class Page : public Window {
public:
    Page() : Window(2035) {}
    std::vector<std::string> log;
    std::function<void(COptionTreeItem*)> on_changed;

protected:
    void on_control_notify(ControlNotify& n) override {
        COptionTreeItem* item = COptionTree::NotifiedItem(n);
        if (item == nullptr) return;
        std::string line = "changed " + item->GetLabelText() + " from " + std::to_string(n.control_id);
        if (item->GetItemType() == kOptionItemEdit) {
            auto* e = static_cast<COptionTreeItemEdit*>(item);
            line += " text=" + e->GetWindowText() + (e->GetModify() ? " modified" : "");
        } else if (item->GetItemType() == kOptionItemCheckBox) {
            line += static_cast<COptionTreeItemCheckBox*>(item)->GetCheck() ? " checked" : " unchecked";
        }
        log.push_back(line);
        if (on_changed) on_changed(item);
    }
    void on_context_menu(Window* from, Point screen) override {
        log.push_back("context from " + std::to_string(from->id()) + " at " + std::to_string(screen.x) + "," +
                      std::to_string(screen.y));
    }
};

// Root "In" (expanded) with class edit "A" holding check box "A::f()" with edit argument "int x",
// then root "Out" (collapsed) with a check box "g()"; the tree lies at (10, 10) of a page at
// (100, 200) in screen coordinates.
struct Fixture : ::testing::Test {
    Page page;
    COptionTree tree;
    COptionTreeItem* in = nullptr;
    COptionTreeItemEdit* cls = nullptr;
    COptionTreeItemCheckBox* routine = nullptr;
    COptionTreeItemEdit* arg = nullptr;
    COptionTreeItem* out = nullptr;
    COptionTreeItemCheckBox* g = nullptr;

    void SetUp() override {
        page.move(Rect{100, 200, 500, 600});
        ASSERT_TRUE(tree.Create(0x56000000, Rect{10, 10, 390, 390}, &page, 24, 2034));
        tree.SetNotify(&page);
        in = tree.Insert<COptionTreeItem>();
        in->SetLabelText("In");
        cls = tree.Insert<COptionTreeItemEdit>(in);
        cls->SetLabelText("A");
        cls->SetInfoText("CLASS|::A");
        cls->CreateEditItem(0, 0);
        routine = tree.Insert<COptionTreeItemCheckBox>(cls);
        routine->SetLabelText("A::f()");
        routine->CreateCheckBoxItem(false, kOptionCheckNoText);
        arg = tree.Insert<COptionTreeItemEdit>(routine);
        arg->SetLabelText("int x");
        arg->CreateEditItem(0, 0);
        out = tree.Insert<COptionTreeItem>();
        out->SetLabelText("Out");
        g = tree.Insert<COptionTreeItemCheckBox>(out);
        g->SetLabelText("g()");
        tree.ExpandItem(in);
    }
};

TEST_F(Fixture, NavigationRowsAndSelection) {
    EXPECT_EQ(tree.GetCount(), 6u);
    EXPECT_EQ(tree.GetRootItem(), in);
    EXPECT_EQ(tree.GetChildItem(nullptr), in);
    EXPECT_EQ(tree.GetNextSiblingItem(in), out);
    EXPECT_EQ(tree.GetNextSiblingItem(out), nullptr);
    EXPECT_EQ(tree.GetChildItem(cls), routine);
    EXPECT_EQ(tree.GetParentItem(arg), routine);
    EXPECT_TRUE(tree.IsItemRootLevel(out));
    EXPECT_FALSE(tree.IsItemRootLevel(cls));
    EXPECT_EQ(tree.FindPath({"In", "A", "A::f()", "int x"}), arg);
    EXPECT_EQ(tree.FindPath({"In", "B"}), nullptr);

    // Rows: In, A (collapsed: its routine is not a row), Out.
    EXPECT_EQ(tree.FindItemAtY(0), in);
    EXPECT_EQ(tree.FindItemAtY(17), in);
    EXPECT_EQ(tree.FindItemAtY(18), cls);
    EXPECT_EQ(tree.FindItemAtY(36), out);
    EXPECT_EQ(tree.FindItemAtY(54), nullptr);
    EXPECT_EQ(tree.FindItemAtY(-1), nullptr);

    // Selecting a hidden item expands its parents and scrolls it into view.
    tree.SelectItem(arg);
    EXPECT_EQ(tree.GetSelectedItem(), arg);
    EXPECT_EQ(tree.GetLastEnsuredVisible(), arg);
    EXPECT_TRUE(cls->IsExpanded());
    EXPECT_TRUE(routine->IsExpanded());
    EXPECT_EQ(tree.RowOf(arg), 3);
    EXPECT_EQ(tree.FindItemAtY(3 * 18 + 5), arg);
    tree.SelectItem(nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);

    tree.SelectItem(g);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(Fixture, TypedTextIsPendingUntilCommitted) {
    page.show();
    // Return commits: text set, modified, then the notification.
    ASSERT_TRUE(tree.TypeText(cls, "0-3"));
    EXPECT_TRUE(page.log.empty());
    EXPECT_EQ(cls->GetWindowText(), "");
    EXPECT_TRUE(tree.PressReturn());
    ASSERT_EQ(page.log.size(), 1u);
    EXPECT_EQ(page.log[0], "changed A from 2034 text=0-3 modified");
    EXPECT_FALSE(tree.PressReturn());  // nothing pending any more

    // Selecting another item commits what was typed.
    page.log.clear();
    ASSERT_TRUE(tree.TypeText(arg, "5"));
    tree.SelectItem(cls);
    EXPECT_EQ(page.log, std::vector<std::string>{"changed int x from 2034 text=5 modified"});

    // Losing the focus commits too.
    page.log.clear();
    Window* other = page.add_child(std::make_unique<Window>(77));
    ASSERT_TRUE(tree.TypeText(cls, "*"));
    other->set_focus();
    EXPECT_EQ(page.log, std::vector<std::string>{"changed A from 2034 text=* modified"});

    // The program's text drops a pending one and clears the modified flag.
    ASSERT_TRUE(tree.TypeText(cls, "9"));
    cls->SetWindowText("1");
    EXPECT_FALSE(cls->GetModify());
    EXPECT_FALSE(cls->HasPendingText());
    page.log.clear();
    EXPECT_FALSE(tree.CommitChanges());
    EXPECT_TRUE(page.log.empty());
}

TEST_F(Fixture, CheckBoxesToggleAndReadOnlyItemsRefuseTheUser) {
    page.show();
    EXPECT_TRUE(tree.ToggleCheck(routine));
    EXPECT_TRUE(tree.ToggleCheck(routine));
    EXPECT_EQ(page.log, (std::vector<std::string>{"changed A::f() from 2034 checked",
                                                  "changed A::f() from 2034 unchecked"}));
    page.log.clear();

    routine->ReadOnly(true);
    cls->ReadOnly(true);
    EXPECT_FALSE(tree.ToggleCheck(routine));
    EXPECT_FALSE(tree.TypeText(cls, "1"));
    EXPECT_FALSE(tree.ToggleCheck(arg));       // not a check box
    EXPECT_FALSE(tree.TypeText(routine, "1"));  // not an edit
    EXPECT_FALSE(routine->GetCheck());
    // The program still sets what it likes.
    routine->SetCheck(true);
    EXPECT_TRUE(routine->GetCheck());
    // A disabled tree takes nothing from the user.
    tree.GetWindow()->enable(false);
    EXPECT_FALSE(tree.ToggleCheck(g));
    EXPECT_TRUE(page.log.empty());
}

TEST(OptionTree, WithoutWindowItemsWorkButTheUserCannotAct) {
    COptionTree tree;
    auto* e = tree.Insert<COptionTreeItemEdit>();
    e->SetLabelText("x");
    EXPECT_FALSE(tree.TypeText(e, "1"));
    EXPECT_FALSE(tree.RightClick(nullptr));
    tree.NotifyItemChanged(e);  // nowhere to go: nothing happens
    e->SetWindowText("2");
    EXPECT_EQ(e->GetWindowText(), "2");
}

TEST(OptionTree, ItemChangedIsMatchedByTheFullAndTheShortCode) {
    struct Case {
        int code;
        bool matches;
    };
    for (const Case c : {Case{-1105, true}, Case{64431, true}, Case{static_cast<int>(0xFFFFFBAF), true},
                         Case{-1106, false}, Case{0, false}}) {
        ControlNotify n;
        n.code = static_cast<Notification>(c.code);
        EXPECT_EQ(COptionTree::IsItemChangedNotify(n), c.matches) << c.code;
    }
}

TEST_F(Fixture, RightClickSendsTheContextMenuToTheParent) {
    page.show();
    // Row 1 (A) of the tree at (10, 10) of the page at (100, 200): y = 200 + 10 + 18 + 9.
    ASSERT_TRUE(tree.RightClick(cls));
    // Empty space: below the three rows.
    ASSERT_TRUE(tree.RightClick(nullptr));
    EXPECT_EQ(page.log, (std::vector<std::string>{"context from 2034 at 130,237", "context from 2034 at 130,273"}));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);  // the page decides what the click selects
    EXPECT_FALSE(tree.RightClick(g));           // not a visible row
}

TEST_F(Fixture, DumpShowsValuesStatesAndColours) {
    cls->SetWindowText("0");
    cls->SetIconIndex(6);
    routine->SetCheck(true);
    routine->ReadOnly(true);
    routine->SetLabelBackgroundColor(Rgb(192, 192, 192));
    routine->SetTextBackgroundColor(Rgb(192, 192, 192));
    arg->SetTextBackgroundColor(Rgb(255, 150, 100));
    arg->SetLabelBackgroundColor(Rgb(1, 2, 3));
    tree.SelectItem(arg);
    tree.SetHighlight(arg, true);
    page.show();
    ASSERT_TRUE(tree.TypeText(cls, "*"));
    const std::string expected =
        "window 2035 \"\"\n"
        "  optiontree 2034 \"\"\n"
        "    - \"In\" bg=white/white\n"
        "      - \"A\" = \"0\" typing \"*\" bg=white/white icon=6 sel\n"
        "        - \"A::f()\" [x] ro bg=grey/grey\n"
        "          - \"int x\" = \"\" bg=rgb(1,2,3)/orange hl\n"
        "    + \"Out\" bg=white/white\n"
        "      - \"g()\" [ ] bg=white/white\n";
    EXPECT_EQ(dump(page, DumpOptions{false, nullptr}), expected);
}

TEST_F(Fixture, AHandlerThatRebuildsTheTreeDuringACommitIsSafe) {
    page.show();
    page.on_changed = [this](COptionTreeItem*) { tree.DeleteAllItems(); };
    ASSERT_TRUE(tree.TypeText(cls, "1"));
    // The commit's handler deletes every item, the routine among them: nothing is selected then.
    EXPECT_FALSE(tree.ToggleCheck(routine));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(OptionTree, WindowAndTreeMayGoInEitherOrder) {
    Page page;
    {
        COptionTree tree;
        ASSERT_TRUE(tree.Create(0, Rect{0, 0, 50, 50}, &page, 24, 2034));
        tree.Insert<COptionTreeItem>()->SetLabelText("r");
        EXPECT_FALSE(tree.Create(0, Rect{}, &page, 24, 2035));
    }
    // The tree is gone: its window shows nothing and takes no verb.
    EXPECT_EQ(dump(page, DumpOptions{false, nullptr}), "window 2035 \"\"\n  optiontree 2034 \"\"\n");
    EXPECT_EQ(COptionTree::FromWindow(page.child(2034)), nullptr);

    Page other;
    COptionTree tree;
    ASSERT_TRUE(tree.Create(0, Rect{0, 0, 50, 50}, &other, 24, 2034));
    other.child(2034)->destroy();
    EXPECT_EQ(tree.GetWindow(), nullptr);
    tree.Insert<COptionTreeItem>();
    EXPECT_EQ(tree.GetCount(), 1u);

    // The parent object deleted without destroying its windows first.
    COptionTree kept;
    {
        Page gone;
        ASSERT_TRUE(kept.Create(0, Rect{0, 0, 50, 50}, &gone, 24, 2034));
    }
    EXPECT_EQ(kept.GetWindow(), nullptr);
}

TEST_F(Fixture, ScriptVerbs) {
    page.show();
    const ScriptResult r = run_script(page,
                                      "option-type 2034 \"In/A\" 2\n"
                                      "option-commit 2034\n"
                                      "option-toggle 2034 In/A/A::f()\n"
                                      "option-select 2034 Out\n"
                                      "option-rclick 2034 -\n"
                                      "option-toggle 2034 In/B\n"
                                      "option-type 2034 In/A/A::f() 3\n"
                                      "option-commit 77\n");
    EXPECT_EQ(page.log, (std::vector<std::string>{"changed A from 2034 text=2 modified",
                                                  "changed A::f() from 2034 checked",
                                                  "context from 2034 at 130,291"}));  // A expanded: 4 rows
    EXPECT_EQ(tree.GetSelectedItem(), out);
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0], "line 6: no option item \"In/B\" in optiontree 2034");
    EXPECT_EQ(r.errors[1], "line 7: option item \"In/A/A::f()\" refuses type");
    EXPECT_EQ(r.errors[2], "line 8: no window 77");
}

// A page that embeds a tree: a right-click in the tree reaches the page, and so do its
// notifications.
class TreePage : public PropertyPage {
public:
    TreePage() : PropertyPage(2035, "T") {}
    COptionTree tree;
    std::vector<std::string> log;

protected:
    bool on_init_dialog() override {
        tree.Create(0, Rect{10, 10, 200, 200}, window(), 24, 2034);
        tree.SetNotify(window());
        tree.Insert<COptionTreeItemCheckBox>()->SetLabelText("r");
        return true;
    }
    void on_notify(ControlNotify& n) override {
        if (COptionTree::IsItemChangedNotify(n)) log.push_back("changed " + std::to_string(n.control_id));
    }
    void on_context_menu(Window* from, Point screen) override {
        log.push_back("context from " + std::to_string(from->id()) + " at " + std::to_string(screen.y));
    }
};

TEST(OptionTree, OnAPropertyPageTheTreeTalksToThePage) {
    PropertySheet sheet;
    TreePage page;
    sheet.move(Rect{0, 0, 300, 300});
    ASSERT_TRUE(sheet.add_page(&page));
    ASSERT_TRUE(sheet.create());
    sheet.show();
    ASSERT_NE(page.window(), nullptr);
    EXPECT_TRUE(page.tree.ToggleCheck(page.tree.GetRootItem()));
    EXPECT_TRUE(page.tree.RightClick(nullptr));
    // Page at (4, 22) of the sheet, tree at (10, 10) of the page, one row: y = 22 + 10 + 18 + 9.
    EXPECT_EQ(page.log, (std::vector<std::string>{"changed 2034", "context from 2034 at 59"}));
}

}  // namespace
}  // namespace qmxui
