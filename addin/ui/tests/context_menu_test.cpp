// The project tree's context menu and its five view commands.
#include "tree_fixture.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXCommands.h"
#include "QMXDataView.h"
#include "QMXMessages.h"
#include "ui_controls.h"
#include "ui_system.h"

#include <gmock/gmock.h>

#include <sstream>

using ::testing::ElementsAre;

namespace {

class ContextMenuTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        MakeProject();
        component->bindingState = 0;
        OpenFrame();
        GetQMXApp()->SetDataModified(false);
    }
    void TearDown() override {
        GetQMXApp()->SetProbatronDllPath("");
        TreeTest::TearDown();
    }
    // Right-clicks the item and answers its menu with nothing (or the entry): the entries of the
    // menu as command ids, "-" for a separator; "none" when no menu was shown.
    std::string Menu(const std::string& path, const std::string& choose = "") {
        const std::size_t before = user.menu_requests().size();
        // The user sees the item: every branch open.
        for (qmxui::TreeItem r = Tree().root_item(); r != nullptr; r = Tree().next_sibling(r))
            Tree().ExpandBranch(r, qmxui::Expand::Expand);
        if (choose.empty())
            user.push_menu_none();
        else
            user.push_menu(choose);
        const qmxui::TreeItem item = Item(path);
        EXPECT_NE(item, nullptr) << path;
        Tree().right_click(item);
        qmxui::pump();
        const std::vector<std::string> menus = user.menu_requests();
        if (menus.size() == before)
            return "none";
        std::istringstream in(menus.back());
        std::string line;
        std::string out;
        std::getline(in, line);  // "menu at ..."
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            std::string id;
            words >> kind >> id;
            out += (out.empty() ? "" : " ") + (kind == "separator" ? std::string("-") : id);
        }
        return out;
    }
    std::string LastMenuText() { return user.menu_requests().back(); }
};

constexpr const char* kComp = "Comp using P::A";

TEST_F(ContextMenuTest, EachKindOfItemGetsItsMenu) {
    struct Case {
        std::string path;
        int binding;
        bool product;
        bool copied;
        const char* entries;
    };
    const std::string conf = std::string(kComp) + "/A";
    const std::string testCase = std::string(kComp) + "/B/runB";
    const std::string context = std::string(kComp) + "/A/C";
    const Case cases[] = {
        {kComp, 0, false, false,
         "32802 32784 32785 - 32778 - 32808 - 57632 32779 - 32780 32803 - 32810 32811 - 32805 32806 32812"},
        {kComp, 0, true, true,
         "32802 32784 32785 - 32778 - 57637 32808 - 57632 32779 - 32780 32781 32782 32803 - 32810 32811 - 32805 "
         "32806 32812"},
        {kComp, 2, true, true, "32784 32785 - 32808 - 32805 32806"},
        {conf, 0, false, false,
         "32784 32785 - 32778 - 57634 32808 - 57632 32779 - 32777 - 32780 32803 - 32810 32811 - 32805 32806 32807 "
         "32783"},
        {conf, 0, true, true,
         "32784 32785 - 32778 - 57634 57637 32808 - 57632 32779 - 32777 - 32780 32781 32782 32803 - 32810 32811 - "
         "32805 32806 32807 32783"},
        {conf, 1, false, false, "32784 32785 - 32808 - 32805 32806"},
        {testCase, 0, false, false, "32780 32803"},
        {testCase, 0, true, true, "32780 32781 32803"},
        {testCase, 2, true, false, "none"},
        {context, 0, true, true, "32805 32806"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " binding " + std::to_string(c.binding) + (c.product ? " product" : "") +
                     (c.copied ? " copied" : ""));
        component->bindingState = c.binding;
        GetQMXApp()->SetProbatronDllPath(c.product ? "/opt/probatron.so" : "");
        Tree().SetCopiedItem(c.copied ? Item(std::string(kComp) + "/B") : nullptr);
        EXPECT_EQ(Menu(c.path), c.entries);
    }
}

TEST_F(ContextMenuTest, TextsOfTheMenusFollowTheFlags) {
    component->SHOW_TCS = true;
    Tree().RefreshObject(nullptr);
    Menu(kComp);
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32780 \"Export Test Cases to TestScenarios\"\n"));
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32810 \"Testing Component Report: XML\"\n"));
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32812 \"Hide Combination of Test Cases\"\n"));
    // confA shows statements, grouped; confB is flat.
    Menu(std::string(kComp) + "/A");
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32807 \"Flat View\"\n  item 32783 \"Hide Statements\"\n"));
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32811 \"Test Generation Configuration Report: HTML\"\n"));
    Menu(std::string(kComp) + "/B");
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32807 \"Hierarchical View\"\n"));
    // The combined node offers the component's view toggles.
    EXPECT_EQ(Menu(std::string(kComp) + "/Combined TestCases"), "32805 32806 32807 32783");
    EXPECT_THAT(LastMenuText(), testing::HasSubstr("item 32807 \"Flat View\"\n  item 32783 \"Show Statements\"\n"));
}

TEST_F(ContextMenuTest, ARightClickOnEmptySpaceShowsNothing) {
    const qmxui::TreeItem selected = Tree().selected();
    const std::size_t before = user.menu_requests().size();
    Tree().context_menu(&Tree(), Tree().client_to_screen(qmxui::Point{5, 590}));
    EXPECT_EQ(user.menu_requests().size(), before);
    EXPECT_EQ(Tree().selected(), selected);
}

// A page that refuses to be left (a configuration name with a blank) keeps the tree's selection;
// the menu is still the clicked item's, and its commands work on the object still selected.
TEST_F(ContextMenuTest, ARefusedSelectionChangeStillBuildsTheClickedItemsMenu) {
    SetUserInteractionLevel(1);
    const std::string conf = std::string(kComp) + "/A";
    ASSERT_TRUE(Tree().click(Item(conf)));
    auto* name = dynamic_cast<qmxui::Edit*>(frame->m_pDataView->GetSheet()->active_page()->window()->child(2019));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->type("a b"));

    EXPECT_EQ(Menu(kComp),
              "32802 32784 32785 - 32778 - 32808 - 57632 32779 - 32780 32803 - 32810 32811 - 32805 32806 32812");
    EXPECT_EQ(Tree().selected(), Item(conf));
    EXPECT_EQ(user.requests().back().text, LoadMessage(25223));
    // The enabling rules answer for the selected configuration: Generate is enabled.
    EXPECT_TRUE(frame->command_enabled(kCmdGenerate));

    // The refusal gave the edit its stored name back. Refused again, "Clear Test Cases" of the
    // component's menu asks about configuration A; No keeps everything.
    EXPECT_EQ(name->text(), "A");
    ASSERT_TRUE(name->type("a b"));
    user.push(qmxui::Answer::No);
    Menu(kComp, "Clear Test Cases");
    EXPECT_EQ(user.requests().back().text, "Really clear all TestCases of Test Generation Configuration 'A'?");
    EXPECT_EQ(Tree().selected(), Item(conf));
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
    EXPECT_EQ(confA->NAME, "A");
}

TEST_F(ContextMenuTest, ChosenCommandsReachTheFrameAndTheTree) {
    // A project command: the frame asks and clears.
    user.push(qmxui::Answer::Yes);
    Menu(std::string(kComp) + "/A", "Clear Test Cases");
    EXPECT_EQ(user.requests().back().text, "Really clear all TestCases of Test Generation Configuration 'A'?");
    EXPECT_TRUE(GetQMXApp()->IsDataModified());

    // Flat view twice gives the first view back; each toggle marks the project modified.
    const std::string conf = std::string(kComp) + "/B";
    Menu(conf);
    const std::string before = TreeDump();
    GetQMXApp()->SetDataModified(false);
    Menu(conf, "Hierarchical View");
    EXPECT_FALSE(confB->FLAT_VIEW);
    EXPECT_NE(TreeDump(), before);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    Menu(conf, "Flat View");
    EXPECT_EQ(TreeDump(), before);
    Menu(conf, "Hide Statements");
    EXPECT_FALSE(confB->SHOW_STM);

    // The combined node comes as the last child of the component and goes with its subtree.
    const int items = Tree().count();
    Menu(kComp, "Show Combination of Test Cases");
    EXPECT_TRUE(component->SHOW_TCS);
    qmxui::TreeItem last = Tree().first_child(Item(kComp));
    while (Tree().next_sibling(last) != nullptr)
        last = Tree().next_sibling(last);
    EXPECT_EQ(Tree().item_text(last).substr(0, 18), "Combined TestCases");
    Menu(std::string(kComp) + "/Combined TestCases", "Flat View");
    EXPECT_TRUE(component->FLAT_VIEW);
    Menu(kComp, "Hide Combination of Test Cases");
    EXPECT_EQ(Tree().count(), items);

    // Expand and collapse act on the whole branch.
    Tree().select(Item(kComp));
    frame->command(kCmdCollapse);
    EXPECT_FALSE(Tree().expanded(Item(kComp)));
    EXPECT_FALSE(Tree().expanded(Item(conf)));
    frame->command(kCmdExpand);
    EXPECT_TRUE(Tree().expanded(Item(conf)));
}

}  // namespace
