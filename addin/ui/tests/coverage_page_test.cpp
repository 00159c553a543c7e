// The coverage definition page: its switches, the class tree in class and instance mode, what
// each change stores, the context menu and the commands.
#include "QMXApp.h"
#include "QMXTGDefDlg.h"
#include "tree_pages_fixture.h"
#include "ui_controls.h"
#include "ui_message_box.h"
#include "ui_sheet.h"

namespace {

using qmxui::COptionTreeItem;
using qmxui::COptionTreeItemCheckBox;
using qmxui::COptionTreeItemEdit;

const std::string kGoalA = "OperationStateTransition|CLASS|::P::A";
const std::string kGoalB = "OperationStateTransition|CLASS|::B";
const std::string kGoalS = "OperationStateTransition|CLASS|::P::S";
const std::string kGoalT = "OperationStateTransition|CLASS|::P::T";
const std::string kClasses = "Coverage of Classes";
const std::string kInstances = "Coverage of Specific Instances";

class CoveragePageTest : public TreePagesTest {
protected:
    void TearDown() override {
        sheet.reset();
        TreePagesTest::TearDown();
    }
    void Open() {
        page.m_pObject = configuration;
        sheet = std::make_unique<qmxui::PropertySheet>();
        sheet->move(qmxui::Rect{0, 0, 418, 536});  // the page: 400 x 500
        ASSERT_TRUE(sheet->add_page(&page));
        ASSERT_TRUE(sheet->create());
        sheet->show();
        ASSERT_NE(page.window(), nullptr);
    }
    qmxui::CheckBox* Button(int id) { return dynamic_cast<qmxui::CheckBox*>(page.window()->child(id)); }
    std::string Selection() {
        std::string out;
        for (const auto& [key, value] : *configuration->goalSelection) out += key + "=" + value + "\n";
        return out;
    }
    COptionTreeItem* Item(const std::string& root, const std::string& label) {
        return ItemAt(page.m_otTree, {root, label});
    }

    QMXTGDefDlg page;
    std::unique_ptr<qmxui::PropertySheet> sheet;
};

TEST_F(CoveragePageTest, ClassModeAndInstanceModeWithTheirSwitches) {
    configuration->ME_COVERAGE = true;
    configuration->TEST_INSTANCES = false;
    (*configuration->goalSelection)[kGoalA] = "0-2";
    Open();
    ExpectGolden("coverage_classes.txt", DumpTree(page.m_otTree));
    EXPECT_TRUE(Button(2060)->checked());
    EXPECT_TRUE(Button(2129)->checked());
    EXPECT_TRUE(Button(2129)->enabled());
    EXPECT_EQ(Button(2133)->text(), "Test Specific Instances");
    // An instance list reads as a checked class.
    EXPECT_TRUE(static_cast<COptionTreeItemCheckBox*>(Item(kClasses, "A in P"))->GetCheck());
    EXPECT_EQ(Selection(), kGoalA + "=0-2\n");

    // Instance mode: the list shows as it is; "*" is a valid list.
    (*configuration->goalSelection)[kGoalB] = "*";
    (*configuration->goalSelection)[kGoalS] = "1,x";
    ASSERT_TRUE(Button(2133)->click());
    EXPECT_TRUE(configuration->TEST_INSTANCES);
    EXPECT_FALSE(Button(2129)->checked());
    ExpectGolden("coverage_instances.txt", DumpTree(page.m_otTree));
    EXPECT_EQ(static_cast<COptionTreeItemEdit*>(Item(kInstances, "B"))->GetWindowText(), "*");
    EXPECT_EQ(qmxui::COptionTree::ColourName(Item(kInstances, "S in P")->GetTextBackgroundColor()), "orange");

    // Without model element coverage: class mode whatever TEST_INSTANCES says, the radio buttons
    // off, and the class that only has a statechart is grey.
    ASSERT_TRUE(Button(2060)->click());
    EXPECT_FALSE(configuration->ME_COVERAGE);
    EXPECT_TRUE(configuration->TEST_INSTANCES);
    EXPECT_FALSE(Button(2129)->enabled());
    EXPECT_FALSE(Button(2133)->enabled());
    EXPECT_TRUE(Item(kClasses, "S in P")->GetReadOnly());
    EXPECT_FALSE(Item(kClasses, "T in P")->GetReadOnly());  // token-oriented activity
    EXPECT_FALSE(Item(kClasses, "B")->GetReadOnly());       // through its routine
    EXPECT_EQ(configuration->goalSelection->count(kGoalS), 0u);

    ASSERT_TRUE(Button(2061)->click());
    EXPECT_TRUE(configuration->CODE_COVERAGE);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
}

// The stored entry of a class that cannot be chosen now goes when the page shows, and the project
// counts as modified; shown again with nothing to remove, it does not.
TEST_F(CoveragePageTest, AGreyClassLosesItsEntryAndMarksTheProjectModified) {
    configuration->ME_COVERAGE = false;
    (*configuration->goalSelection)[kGoalS] = "*";
    GetQMXApp()->SetDataModified(false);
    Open();
    EXPECT_TRUE(Item(kClasses, "S in P")->GetReadOnly());
    EXPECT_EQ(configuration->goalSelection->count(kGoalS), 0u);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    GetQMXApp()->SetDataModified(false);
    page.ShowCoverage();
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
}

TEST_F(CoveragePageTest, ChangesAreStoredAtOnce) {
    Open();
    ASSERT_TRUE(page.m_otTree.ToggleCheck(Item(kClasses, "B")));
    EXPECT_EQ(Selection(), kGoalB + "=*\n");
    ASSERT_TRUE(page.m_otTree.ToggleCheck(Item(kClasses, "B")));
    EXPECT_EQ(Selection(), "");
    // Without model element coverage the class with only a statechart is grey.
    configuration->ME_COVERAGE = false;
    page.FillCoverageTree(true);
    EXPECT_FALSE(page.m_otTree.ToggleCheck(Item(kClasses, "S in P")));

    configuration->ME_COVERAGE = true;
    configuration->TEST_INSTANCES = true;
    page.FillCoverageTree(true);
    ASSERT_TRUE(page.m_otTree.TypeText(Item(kInstances, "A in P"), "3-"));
    ASSERT_TRUE(page.m_otTree.PressReturn());
    EXPECT_EQ(Selection(), kGoalA + "=3-\n");
    EXPECT_EQ(qmxui::COptionTree::ColourName(Item(kInstances, "A in P")->GetTextBackgroundColor()), "orange");
    ASSERT_TRUE(page.m_otTree.TypeText(Item(kInstances, "A in P"), ""));
    ASSERT_TRUE(page.ApplyChanges(false));
    EXPECT_EQ(Selection(), "");
}

TEST_F(CoveragePageTest, LayoutFollowsThePageSize) {
    Open();
    struct Case {
        int id;
        qmxui::Rect rect;
    };
    for (const Case c : {Case{2060, {10, 10, 170, 30}}, Case{2061, {210, 10, 350, 30}}, Case{2129, {10, 30, 110, 50}},
                         Case{2133, {210, 30, 370, 50}}, Case{2034, {10, 60, 390, 490}}}) {
        const qmxui::Rect r = page.window()->child(c.id)->rect();
        EXPECT_EQ(r, c.rect) << c.id;
    }
}

struct Entry {
    bool present = false;
    std::string text;
    bool enabled = false;
};

Entry MenuEntry(const qmxui::ScriptedResponder& responder, int command) {
    const auto requests = responder.menu_requests();
    Entry e;
    if (requests.empty()) return e;
    const std::string& dump = requests.back();
    const std::string tag = "item " + std::to_string(command) + " \"";
    const std::size_t at = dump.find(tag);
    if (at == std::string::npos) return e;
    const std::size_t start = at + tag.size();
    const std::size_t end = dump.find('"', start);
    const std::size_t eol = dump.find('\n', end);
    e.present = true;
    e.text = dump.substr(start, end - start);
    e.enabled = dump.substr(end, eol - end).find("greyed") == std::string::npos;
    return e;
}

TEST_F(CoveragePageTest, ContextMenuAndCommands) {
    component->roles[{"P::A", 1}] = {"Ctx.itsA"};
    component->roles[{"B", 2}] = {"Ctx.itsDriver"};  // only test components
    (*configuration->goalSelection)["OtherKind|x"] = "1";
    configuration->ME_COVERAGE = false;  // S (only a statechart) is grey
    Open();
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scope(&responder);

    // Empty space: Apply to all stays greyed; the offset of the tree's top edge is 60.
    ASSERT_TRUE(page.m_otTree.RightClick(nullptr));
    EXPECT_EQ(MenuEntry(responder, 32800).text, "Apply to all Classes/Packages");
    EXPECT_FALSE(MenuEntry(responder, QMXTGDefDlg::ID_APPLY_TO_ALL).enabled);
    EXPECT_EQ(MenuEntry(responder, 32798).text, "Reset Coverage Definition");
    EXPECT_EQ(page.m_otTree.GetSelectedItem(), nullptr);

    // On a class: Apply to all Classes, enabled.
    COptionTreeItem* a = Item(kClasses, "A in P");
    responder.push_menu(QMXTGDefDlg::ID_SET_COVERAGE);
    ASSERT_TRUE(page.m_otTree.RightClick(a));
    EXPECT_EQ(page.m_otTree.GetSelectedItem(), a);
    EXPECT_EQ(MenuEntry(responder, 32800).text, "Apply to all Classes");
    EXPECT_TRUE(MenuEntry(responder, QMXTGDefDlg::ID_APPLY_TO_ALL).enabled);
    EXPECT_EQ(Selection(), kGoalA + "=*\n" + "OtherKind|x=1\n");

    // Set keeps entries; without an item every applicable class.
    (*configuration->goalSelection)[kGoalA] = "2";
    page.m_otTree.SelectItem(nullptr);
    page.window()->command(QMXTGDefDlg::ID_SET_COVERAGE);
    EXPECT_EQ(Selection(), kGoalB + "=*\n" + kGoalA + "=2\n" + kGoalT + "=*\n" +
                               "OperationStateTransition|CLASS|::P::U=*\n" + "OtherKind|x=1\n");

    // Apply to all with an empty entry (the grey class has none) removes the entries of every
    // class.
    page.m_otTree.SelectItem(Item(kClasses, "S in P"));
    page.window()->command(QMXTGDefDlg::ID_APPLY_TO_ALL);
    EXPECT_EQ(Selection(), "OtherKind|x=1\n");

    // From the test context: only classes with instances in the system under test.
    page.m_otTree.SelectItem(nullptr);
    page.window()->command(QMXTGDefDlg::ID_SET_FROM_TESTCONTEXT);
    EXPECT_EQ(Selection(), kGoalA + "=*\n" + "OtherKind|x=1\n");

    // Reset on an item removes its entry; without one every entry of every kind.
    page.m_otTree.SelectItem(a);
    page.window()->command(QMXTGDefDlg::ID_RESET_COVERAGE);
    EXPECT_EQ(Selection(), "OtherKind|x=1\n");
    page.m_otTree.SelectItem(nullptr);
    page.window()->command(QMXTGDefDlg::ID_RESET_COVERAGE);
    EXPECT_EQ(Selection(), "");
}

TEST_F(CoveragePageTest, InitFromTestContextAndEmptyPages) {
    component->roles[{"P::A", 1}] = {"Ctx.itsA"};
    configuration->TEST_INSTANCES = true;
    (*configuration->goalSelection)[kGoalB] = "4";
    QMXTGDefDlg scripted;
    scripted.m_pObject = configuration;
    scripted.InitFromTestContext();
    EXPECT_EQ(Selection(), kGoalA + "=0\n");

    component->clean = false;
    scripted.FillCoverageTree(true);
    EXPECT_EQ(scripted.m_otTree.GetCount(), 0u);
    EXPECT_FALSE(scripted.IsLoaded());

    QMXTGDefDlg unbound;
    unbound.InitFromTestContext();
    EXPECT_EQ(unbound.OnItemChanged(nullptr), 0);
    EXPECT_EQ(unbound.m_otTree.GetCount(), 0u);
}

}  // namespace
