// The main frame's commands: the enabling rules, the copied item, the project commands and the
// dialogs they open.
#include "tree_fixture.h"

#include "MyCPropertyPage.h"
#include "QMXCommands.h"
#include "qmxconfgeneraldlg.h"
#include "QMXApp.h"
#include "QMXDataView.h"
#include "QMXFilterDlg.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXSettingsDlg.h"
#include "QMXTextUtil.h"
#include "ui_controls.h"
#include "win_file.h"
#include "win_process.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// A component bound to its configuration whose synchronisation and port relay operations answer
// as the test says.
class CommandComponent : public ListComponent {
public:
    CommandComponent(const std::string& name, const std::string& relPath) : ListComponent(name, "P::A", relPath) {
        // State 0 is what the enabling table calls usable; it puts 2 here for an unusable binding.
        bindingState = 0;
    }
    bool SynchWithCode() override {
        // The call is counted before the throw or the answer, so a failing synchronisation counts
        // as well.
        ++synchs;
        // An empty text means no throw. Otherwise a std::string is thrown by value, and the
        // command shows its text in a message.
        if (!synchThrows.empty())
            throw synchThrows;
        return synchAnswer;
    }
    bool GenPortRelayOps() override {
        // As in SynchWithCode, the count goes up first, so a call that throws is still seen.
        ++relayCalls;
        if (!relayThrows.empty())
            throw relayThrows;
        return relayAnswer;
    }
    int synchs = 0;
    bool synchAnswer = true;
    std::string synchThrows;
    int relayCalls = 0;
    // True makes the port relay command synchronise a second time after the relay operations;
    // false leaves it at one.
    bool relayAnswer = false;
    std::string relayThrows;
};

// Each test starts with the same small project: component Comp with configurations A and B, one
// test case "run" below A, and component Other without configurations. The frame is opened on it,
// and tests name tree items by their path of labels, such as "Comp using P::A/A/run".
class CommandsTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        comp = new CommandComponent("Comp", "/QMX_Comp0/.");
        // A parent has to be in the project before its children: comp goes in first because confA
        // and confB are inserted below it.
        ASSERT_TRUE(root->InsertObject(nullptr, comp));
        component = comp;
        confA = new QMXConfiguration("A", "/QMX_Comp0/QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(comp, confA));
        confA->FLAT_VIEW = true;
        testCase = AddTestCase(confA, "Operation", "solved", "Class|a::C", "run", "Op|a::C::run", "2");
        confB = new QMXConfiguration("B", "/QMX_Comp0/QMX_Conf1");
        ASSERT_TRUE(root->InsertObject(comp, confB));
        other = new CommandComponent("Other", "/QMX_Comp1/.");
        ASSERT_TRUE(root->InsertObject(nullptr, other));
        // Configurations and components keep their data in these folders. Other gets its component
        // folder alone, so a paste into it has to create QMX_Conf0 itself, which the failing paste
        // test relies on.
        for (const char* folder : {"/QMX_Comp0/QMX_Conf0", "/QMX_Comp0/QMX_Conf1", "/QMX_Comp1"})
            fs::create_directories(data + folder);
        // The frame comes after the project is filled, so its first tree already shows these
        // objects.
        OpenFrame();
        // Building the project must not count as a change: tests that check the modified flag
        // expect it to start false.
        GetQMXApp()->SetDataModified(false);
    }
    void TearDown() override {
        // The path is held by the application object, not by the fixture, so a value set by one
        // test would otherwise enable the product's commands in the next.
        GetQMXApp()->SetProbatronDllPath("");
        TreeTest::TearDown();
    }
    void Select(const std::string& path) {
        const qmxui::TreeItem item = Item(path);
        // ASSERT_NE leaves this helper only. The calling test carries on with its old selection,
        // and the path in the message tells which step failed.
        ASSERT_NE(item, nullptr) << path;
        Tree().select(item);
    }
    bool Enabled(int id) { return frame->command_enabled(id); }
    // The requests pile up over the whole test, in order. Tests therefore compare the full list or
    // look at back() for the latest one.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& r : user.requests())
            texts.push_back(r.text);
        return texts;
    }
    std::vector<std::string> Labels(qmxui::TreeItem parent) {
        // A label is cut at its first run of three spaces, which drops the columns after the name.
        // Without such a run find gives npos and substr keeps the whole text.
        std::vector<std::string> labels;
        for (qmxui::TreeItem c = Tree().first_child(parent); c != nullptr; c = Tree().next_sibling(c))
            labels.push_back(Tree().item_text(c).substr(0, Tree().item_text(c).find("   ")));
        return labels;
    }

    // These point at the objects inserted by SetUp. Once a command has deleted one, tests look at
    // its path in the tree and no longer at the pointer.
    CommandComponent* comp = nullptr;
    CommandComponent* other = nullptr;
    LocatingTestCase* testCase = nullptr;
};

// The 21 commands in one order: a row of 0 and 1 per selection.
constexpr int kCommands[] = {
    kCmdNewComponent, kCmdNewConfiguration, kCmdSynchronize, kCmdPortRelayOperations, kCmdResetCGProperties,
    kCmdSettings,     kCmdFilters,          kCmdExit,        kCmdCopy,                kCmdPaste,
    kCmdDelete,       kCmdClearAll,         kCmdClearTestCases, kCmdGenerate,         kCmdExportXml,
    kCmdExportTestScenarios, kCmdExportRhapsody, kCmdExportRhapsodyIncremental, kCmdReportXml, kCmdReportHtml,
    kCmdTutorial,
};

TEST_F(CommandsTest, EnablingRules) {
    struct Case {
        const char* selection;  // "" for none
        bool usable;
        bool product;
        bool copied;
        // Character i belongs to kCommands[i]. The first row, 100001010000000000001, has ones at
        // 0, 5, 7 and 20: New Component, Settings, Exit and Tutorial.
        const char* row;
    };
    // Rows differ by one cause at a time where possible. For the usable component, product and
    // copied item together turn on position 9 (Paste) and positions 16 and 17 (the two Rhapsody
    // exports). Paste stays 0 on a test case and on an unusable binding even with a copied item,
    // while Generate, position 13, stays 1 on an unusable configuration.
    const Case cases[] = {
        {"", true, false, false, "100001010000000000001"},
        {"", true, true, true, "100001010000000000001"},
        {"Comp using P::A", true, false, false, "111101110011101100111"},
        {"Comp using P::A", false, false, false, "101101010010000000001"},
        {"Comp using P::A", true, true, true, "111101110111101111111"},
        {"Comp using P::A/A", true, false, false, "111101111011111100111"},
        {"Comp using P::A/A", false, true, true, "101101010010010000001"},
        {"Comp using P::A/A", true, true, true, "111101111111111111111"},
        {"Comp using P::A/A/run", true, false, false, "111101010000001100001"},
        {"Comp using P::A/A/run", true, true, true, "111101010000001111001"},
        {"Comp using P::A/A/run", false, true, true, "101101010000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + (c.usable ? " usable" : " unusable") + (c.product ? " product" : "") +
                     (c.copied ? " copied" : ""));
        // Every case sets binding, product path and copied item anew, since all three outlive the
        // loop step and would leak into the next row.
        comp->bindingState = c.usable ? 0 : 2;
        GetQMXApp()->SetProbatronDllPath(c.product ? "/opt/probatron.so" : "");
        // B is the remembered item in every copied case, so the selected item and the copied one
        // are never the same.
        Tree().SetCopiedItem(c.copied ? Item("Comp using P::A/B") : nullptr);
        if (*c.selection == '\0')
            Tree().select(nullptr);
        else
            Select(c.selection);
        std::string row;
        for (int id : kCommands)
            row += Enabled(id) ? '1' : '0';
        // Comparing whole strings shows all wrong commands of a case in one failure; the trace
        // above names the case.
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(CommandsTest, CopyPasteAndDeleteKeepTheCopiedItemRight) {
    // Copy on a component forgets what was remembered.
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    // The copy remembers a tree item, and the frame hands back the configuration behind it.
    EXPECT_EQ(frame->GetCopiedConfiguration(), confA);
    Select("Comp using P::A");
    frame->OnEditCopy();
    EXPECT_EQ(frame->GetCopiedConfiguration(), nullptr);

    // Paste into the owning component: no ComponentChanged; the copy is added and unselected.
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    Select("Comp using P::A");
    // The counter stands in for ComponentChanged: it is read before the paste and compared after
    // it.
    const int before = comp->statisticsUpdates;
    frame->OnEditPaste();
    EXPECT_EQ(comp->statisticsUpdates, before);
    // A successful paste uses up the remembered item, so each later paste needs its own copy
    // first.
    EXPECT_FALSE(Tree().HasCopiedItem());
    // Three children are A, B and the new copy.
    EXPECT_EQ(Labels(Item("Comp using P::A")).size(), 3u);
    EXPECT_EQ(Tree().selected(), Item("Comp using P::A"));

    // Into another component: ComponentChanged for it.
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    Select("Other using P::A");
    const int otherBefore = other->statisticsUpdates;
    frame->OnEditPaste();
    EXPECT_GT(other->statisticsUpdates, otherBefore);
    ASSERT_EQ(Labels(Item("Other using P::A")).size(), 1u);

    // A rebuilt subtree leaves the remembered item gone: Paste is disabled and forgets it.
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    Select("Comp using P::A");
    frame->OnFileSynchronize();
    EXPECT_EQ(comp->synchs, 1);
    EXPECT_FALSE(Enabled(kCmdPaste));
    // The children are counted after the synchronisation has rebuilt them, so a difference could
    // come from the paste alone.
    const std::size_t children = Labels(Item("Comp using P::A")).size();
    frame->OnEditPaste();
    EXPECT_FALSE(Tree().HasCopiedItem());
    EXPECT_EQ(Labels(Item("Comp using P::A")).size(), children);

    // Deleting the owning component disables Paste; No changes nothing.
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    Select("Comp using P::A");
    // Answers are queued before the command, because the question is asked and answered inside
    // OnEditDelete.
    user.push(qmxui::Answer::No);
    frame->OnEditDelete();
    EXPECT_NE(Item("Comp using P::A"), nullptr);
    // After No, the remembered configuration must survive along with the component, so that the
    // Yes below really tests that it is forgotten.
    EXPECT_NE(frame->GetCopiedConfiguration(), nullptr);
    user.push(qmxui::Answer::Yes);
    frame->OnEditDelete();
    EXPECT_THAT(Asked().back(), "Really delete Testing Component 'Comp'?");
    EXPECT_EQ(Item("Comp using P::A"), nullptr);
    // The copied configuration A was below the deleted component, so nothing may be left pointing
    // at it.
    EXPECT_FALSE(Tree().HasCopiedItem());
    Select("Other using P::A");
    EXPECT_FALSE(Enabled(kCmdPaste));

    // Deleting the last component leaves an empty sheet and the plain title.
    user.push(qmxui::Answer::Yes);
    frame->OnEditDelete();
    EXPECT_EQ(Tree().root_item(), nullptr);
    EXPECT_EQ(frame->text(), LoadMessage(25017));
    EXPECT_EQ(frame->m_pDataView->GetSheet()->page_count(), 0);
}

// Every command that inserts, removes, changes or renames a project object leaves the frame's tree
// as a tree built anew from the project, and a second tree that no command knows of follows alike:
// the project tells its views, the command repairs none.
TEST_F(CommandsTest, EveryChangingCommandLeavesTheTreeAsTheProjectIs) {
    // The witness is filled once and never refreshed by the test again, so it can stay right only
    // if the project tells it of changes. The fresh tree is refreshed after each command and gives
    // the expected content.
    auto* witness = host.add_child(std::make_unique<QMXBrowserView>());
    auto* fresh = host.add_child(std::make_unique<QMXBrowserView>());
    witness->RefreshObject(nullptr);
    // Selection and expansion are each tree's own.
    auto dump = [](QMXBrowserView& tree) {
        qmxui::DumpOptions options;
        // Positions and sizes are left out because they may differ between the three views without
        // the content being wrong.
        options.geometry = false;
        options.format_data = &QMXBrowserView::DescribeItemData;
        std::string text;
        tree.dump_content(text, "", options);
        std::istringstream in(text);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            // The first plus or minus in a line is the expansion mark; it goes together with the
            // character after it. A dumped line must have such a mark, since erase throws when
            // find_first_of gives npos.
            const std::size_t mark = line.find_first_of("+-");
            line.erase(mark, 2);
            // The selection mark is four characters at the end of the line, so a label with " sel"
            // in its middle is left alone.
            if (line.size() > 4 && line.compare(line.size() - 4, 4, " sel") == 0)
                line.resize(line.size() - 4);
            out += line + "\n";
        }
        return out;
    };
    // Control 2019 is the name field of the configuration page. The text takes effect through
    // ApplyChanges, not while typing, and the page must belong to the selected configuration.
    auto rename = [this](const char* text) {
        auto* name = dynamic_cast<qmxui::Edit*>(frame->m_pConfPage->GetDlgItem(2019));
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->type(text));
        EXPECT_TRUE(frame->m_pConfPage->ApplyChanges(false));
    };
    // Copying again before each paste case is needed because the paste before it has used up the
    // remembered item.
    auto copyA = [this] {
        Select("Comp using P::A/A");
        frame->OnEditCopy();
    };
    struct Case {
        const char* name;
        const char* selection;
        bool yes;  // the command's question answered Yes
        bool changes;
        std::function<void()> command;
    };
    // The cases run on one project, each on what the last one left, so their order matters. The
    // pastes come before the rename because copyA looks for the label A, which is Zeta afterwards;
    // Other is cleared before it is deleted.
    const Case cases[] = {
        {"new configuration", "Comp using P::A/A/run", false, true, [this] { frame->OnFileNewConfiguration(); }},
        {"paste into the owner", "Comp using P::A", false, true, [this] { frame->OnEditPaste(); }},
        {"paste into another component", "Other using P::A", false, true, [this] { frame->OnEditPaste(); }},
        {"rename on the page", "Comp using P::A/A", false, true, [&] { rename("Zeta"); }},
        {"clear test cases", "Comp using P::A/Zeta", true, true, [this] { frame->OnEditClearTestCases(); }},
        {"synchronize", "Comp using P::A/B", false, false, [this] { frame->OnFileSynchronize(); }},
        {"delete a configuration", "Comp using P::A/B", true, true, [this] { frame->OnEditDelete(); }},
        {"clear all of a component", "Other using P::A", true, true, [this] { frame->OnEditClearAll(); }},
        {"delete a component", "Other using P::A", true, true, [this] { frame->OnEditDelete(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rfind with position 0 tests whether the name begins with "paste".
        if (std::string(c.name).rfind("paste", 0) == 0)
            copyA();
        Select(c.selection);
        // Taken after the selection, so that the difference measured below comes from the command.
        const std::string before = dump(Tree());
        if (c.yes)
            user.push(qmxui::Answer::Yes);
        c.command();
        fresh->RefreshObject(nullptr);
        EXPECT_EQ(dump(Tree()), dump(*fresh));
        EXPECT_EQ(dump(*witness), dump(*fresh));
        // Without this check a command that did nothing would pass, since all three trees would
        // still agree. Synchronize is the one case expected to leave the content as it was.
        EXPECT_EQ(dump(Tree()) != before, c.changes);
    }
    // The rename reached the label; the deleted component is gone.
    EXPECT_NE(Item("Comp using P::A/Zeta"), nullptr);
    EXPECT_EQ(Item("Other using P::A"), nullptr);
}

TEST_F(CommandsTest, DeletingAConfigurationUpdatesItsComponent) {
    Select("Comp using P::A/B");
    const int before = comp->statisticsUpdates;
    user.push(qmxui::Answer::Yes);
    frame->OnEditDelete();
    // ElementsAre takes the whole list, so it also proves that no second question was asked.
    EXPECT_THAT(Asked(), ElementsAre("Really delete Test Generation Configuration 'B'?"));
    EXPECT_THAT(Labels(Item("Comp using P::A")), ElementsAre("A"));
    EXPECT_GT(comp->statisticsUpdates, before);
}

// New Test Generation Configuration on a test case: the new configuration goes below the test
// case's component and is selected.
TEST_F(CommandsTest, ANewConfigurationFromATestCaseGoesToItsComponent) {
    Select("Comp using P::A/A/run");
    frame->OnFileNewConfiguration();
    QMXAbstractCC* made = frame->GetSelectedObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), 2);
    EXPECT_EQ(made->GetComponent(), comp);
    // The new name is read from the object because the command chooses it; the new item must come
    // after A and B.
    EXPECT_THAT(Labels(Item("Comp using P::A")), ElementsAre("A", "B", made->NAME));
    EXPECT_TRUE(Labels(Item("Other using P::A")).empty());
}

// A paste whose configuration cannot be made (its folder cannot be created) reports why, adds
// nothing and keeps the remembered configuration, so that the next Paste tries again.
TEST_F(CommandsTest, AFailedPasteKeepsTheCopiedConfiguration) {
    Select("Comp using P::A/A");
    frame->OnEditCopy();
    Select("Other using P::A");
    // Other has no configuration yet, so its first one is expected in QMX_Conf0.
    const std::string folder = data + "/QMX_Comp1/QMX_Conf0";
    // The fault makes creating just this folder fail with EACCES. It is cleared right after the
    // paste so that the second try can succeed.
    qmxwin::set_file_fault(folder, EACCES);
    frame->OnEditPaste();
    qmxwin::clear_file_faults();
    EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Error: Could not create directory '" + folder + "'")));
    EXPECT_TRUE(Labels(Item("Other using P::A")).empty());
    EXPECT_EQ(frame->GetCopiedConfiguration(), confA);
    EXPECT_TRUE(Enabled(kCmdPaste));
    // No copy comes in between: this paste works from the configuration kept through the failure.
    frame->OnEditPaste();
    EXPECT_EQ(Labels(Item("Other using P::A")).size(), 1u);
    EXPECT_EQ(frame->GetCopiedConfiguration(), nullptr);
}

// A data folder that cannot be removed: the operation logs its failure, and the tree, the project,
// the pages and the remembered configuration stay as they were.
TEST_F(CommandsTest, AFailedDeletionKeepsEverything) {
    struct Case {
        const char* path;
        QMXAbstractCC* object;
        const char* logged;
        const char* title;
    };
    // The second case deletes the component that owns the copied configuration, so it checks that
    // a failed deletion higher up does not forget an item further down.
    const Case cases[] = {
        {"Comp using P::A/A", confA, "Error: Could not delete data of QMX Test Generation Configuration.",
         "Rhapsody in C++ Morvanic - Test Generation Configuration: A"},
        {"Comp using P::A", comp, "Error: Could not delete data of QMX Testing Component.",
         "Rhapsody in C++ Morvanic - Testing Component: Comp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A is copied before the item under test is selected, because the copy works on the
        // selection.
        Select("Comp using P::A/A");
        frame->OnEditCopy();
        Select(c.path);
        // Tree and page count are taken after the selection, which itself may change the pages
        // shown.
        const std::string tree = TreeDump();
        const int pages = frame->m_pDataView->GetSheet()->page_count();
        // The fault sits on the data folder of the object itself, the one the deletion has to
        // remove.
        qmxwin::set_file_fault(c.object->GetDataFolder(), EACCES);
        user.push(qmxui::Answer::Yes);
        frame->OnEditDelete();
        qmxwin::clear_file_faults();
        EXPECT_THAT(Logged(), testing::Contains(c.logged));
        EXPECT_EQ(TreeDump(), tree);
        EXPECT_EQ(Tree().selected(), Item(c.path));
        // The project is checked apart from the tree: A must still have its parent, or the two
        // would disagree.
        EXPECT_EQ(root->GetParentObject(confA), comp);
        EXPECT_EQ(frame->text(), c.title);
        EXPECT_EQ(frame->m_pDataView->GetSheet()->page_count(), pages);
        EXPECT_EQ(frame->GetCopiedConfiguration(), confA);
        EXPECT_TRUE(Enabled(kCmdPaste));
    }
    // Once the folder can go, the same command deletes.
    user.push(qmxui::Answer::Yes);
    // The loop ended with Comp selected and the fault cleared, so this deletes the component, and
    // with it the copied configuration.
    frame->OnEditDelete();
    EXPECT_EQ(Item("Comp using P::A"), nullptr);
    EXPECT_EQ(frame->GetCopiedConfiguration(), nullptr);
}

TEST_F(CommandsTest, SynchronizeReselectsTheConfigurationAndPortRelayRunsItOnceOrTwice) {
    Select("Comp using P::A/B");
    frame->OnFileSynchronize();
    EXPECT_EQ(comp->synchs, 1);
    // The item is looked up again by path, because the synchronisation may have replaced the tree
    // items.
    EXPECT_EQ(Tree().selected(), Item("Comp using P::A/B"));
    EXPECT_FALSE(confB->IsInterfaceEntitiesValid());

    // With the relay answering false there is one synchronisation, from 1 to 2. With true there is
    // one more after the relay operations, from 2 to 4.
    frame->OnFilePortRelayOperations();
    EXPECT_EQ(comp->synchs, 2);
    comp->relayAnswer = true;
    frame->OnFilePortRelayOperations();
    EXPECT_EQ(comp->synchs, 4);
    EXPECT_EQ(comp->relayCalls, 2);

    // A failed synchronisation ends the Synchronize part only; the port relay operations still run.
    comp->synchAnswer = false;
    frame->OnFilePortRelayOperations();
    EXPECT_EQ(comp->relayCalls, 3);

    // Thrown texts: 25202 from Synchronize, "Hmmmpf!" from the port relay operations.
    comp->synchAnswer = true;
    comp->synchThrows = "no unit";
    frame->OnFileSynchronize();
    // The text is cleared so that the port relay command gets past its own synchronisation and
    // reaches the throw in GenPortRelayOps.
    comp->synchThrows.clear();
    comp->relayThrows = "broken";
    frame->OnFilePortRelayOperations();
    // Two messages in all: the synchronisation that merely answered false showed none.
    EXPECT_THAT(Asked(), ElementsAre("Error: 'no unit'.", "Hmmmpf!"));
}

TEST_F(CommandsTest, ClearAllEmptiesTheInterfacesAndClearTestCasesKeepsThem) {
    // An entry in the interface map lets the test tell the two commands apart. It does not itself
    // mark the data modified, as the check after No shows.
    comp->SetInterfaceValue("k", "*", true);
    Select("Comp using P::A");
    user.push(qmxui::Answer::No);
    frame->OnEditClearTestCases();
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
    user.push(qmxui::Answer::Yes);
    frame->OnEditClearTestCases();
    // Clearing the test cases has changed the project, yet the interface entry is still there;
    // Clear All below removes it.
    EXPECT_FALSE(comp->GetInterfaceMap(true)->empty());
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    user.push(qmxui::Answer::Yes);
    frame->OnEditClearAll();
    EXPECT_TRUE(comp->GetInterfaceMap(true)->empty());
    EXPECT_THAT(Asked(), ElementsAre(HasSubstr("Really clear all TestCases of Testing Component 'Comp'"),
                                     HasSubstr("Really clear all TestCases of Testing Component 'Comp'"),
                                     HasSubstr("Really clear Testing Component 'Comp'")));
    // The configurations were reset: their test cases are gone from the tree.
    EXPECT_TRUE(Labels(Item("Comp using P::A/A")).empty());

    Select("Comp using P::A/B");
    // The count is taken again here because the clearing of the whole component may already have
    // raised it.
    const int before = comp->statisticsUpdates;
    user.push(qmxui::Answer::Yes);
    frame->OnEditClearAll();
    EXPECT_THAT(Asked().back(), "Really clear Test Generation Configuration 'B'?");
    EXPECT_GT(comp->statisticsUpdates, before);
}

TEST_F(CommandsTest, SettingsWriteBackOnlyWhatChanged) {
    // The length is set while truncation is off, to see that the dialog shows it and that OK
    // without a change leaves the data unmodified.
    root->SKIP_LONG_TRACES = false;
    root->MAX_TRACE_LENGTH = 300;
    // A dialog handler is queued first and runs when the command opens the dialog; its click on OK
    // or Cancel ends it.
    user.push_dialog([](qmxui::Dialog& d) {
        // The stored length is shown although truncation is off.
        EXPECT_EQ(d.child(QMXSettingsDlg::IDC_MAX_MESSAGES)->text(), "300");
        d.click(qmxui::kIdOk);
    });
    frame->OnFileSettings();
    EXPECT_FALSE(GetQMXApp()->IsDataModified());

    user.push_dialog([](qmxui::Dialog& d) {
        // Truncation starts off, so one click turns it on. The typed 25 replaces the shown 300.
        d.click(QMXSettingsDlg::IDC_TRUNCATE);
        static_cast<qmxui::Edit*>(d.child(QMXSettingsDlg::IDC_MAX_MESSAGES))->type("25");
        d.click(qmxui::kIdOk);
    });
    frame->OnFileSettings();
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    EXPECT_TRUE(root->SKIP_LONG_TRACES);
    EXPECT_EQ(root->MAX_TRACE_LENGTH, 25u);
    // An option that was not touched in the dialog keeps its value.
    EXPECT_TRUE(root->CREATE_SDS_WITH_RETVAL);
}

TEST_F(CommandsTest, TestDefinitionOptionsOfAConfigurationMarkModifiedWithoutResettingPages) {
    Select("Comp using P::A/A");
    // The selection showed the configuration's page: loaded, and a reset would unload it.
    MyCPropertyPage* page = frame->m_pConfPage.get();
    ASSERT_NE(page, nullptr);
    // The state is remembered rather than assumed, and compared after the dialog: a page reset
    // would change it.
    const bool loaded = page->IsLoaded();
    user.push_dialog([](qmxui::Dialog& d) {
        // The include and source lists belong to components, so their controls are hidden for a
        // configuration.
        EXPECT_FALSE(d.child(QMXFilterDlg::IDC_INCLUDES)->visible());
        d.click(QMXFilterDlg::IDC_BREADTH_FIRST);
        d.click(QMXFilterDlg::IDC_TIMESTEP);
        static_cast<qmxui::Edit*>(d.child(QMXFilterDlg::IDC_BEAM_WIDTH))->type("7");
        static_cast<qmxui::Edit*>(d.child(QMXFilterDlg::IDC_MILLISECONDS))->type("9");
        d.click(qmxui::kIdOk);
    });
    // The start values are the opposite of what the dialog chooses, so the checks cannot pass by
    // default. They are set in time, because the handler queued above runs inside OnFileFilters.
    confA->SEARCH_MODE = 1;
    confA->ENV_MODE = 0;
    frame->OnFileFilters();
    EXPECT_EQ(confA->SEARCH_MODE, 0);
    EXPECT_EQ(confA->ENV_MODE, 1);
    EXPECT_EQ(confA->BEAM_SIZE, 7);
    EXPECT_EQ(confA->TIMESTEPS, 9);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    EXPECT_EQ(page->IsLoaded(), loaded);
}

TEST_F(CommandsTest, TestDefinitionOptionsOfAComponentWriteItsFiles) {
    fs::create_directories(base + "/inc");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog reads it.
    std::ofstream(comp->GetAdditionalSourcesPath()) << "old.cpp";
    Select("Comp using P::A");
    user.push_dialog([&](qmxui::Dialog& d) {
        EXPECT_EQ(d.child(QMXFilterDlg::IDC_SOURCES)->text(), "old.cpp");
        // No headers file exists yet, which shows as an empty text and not as an error.
        EXPECT_EQ(d.child(QMXFilterDlg::IDC_INCLUDES)->text(), "");
        // The editor opens from within the first dialog, so its handler must be queued here,
        // before the click on the edit button. Control 2116 is the editor's text field.
        user.push_dialog([&](qmxui::Dialog& editor) {
            static_cast<qmxui::Edit*>(editor.child(2116))->type(base + "/inc");
            editor.click(qmxui::kIdOk);
        });
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        d.click(qmxui::kIdOk);
    });
    frame->OnFileFilters();
    std::ifstream headers(comp->GetAdditionalHeadersPath());
    std::stringstream text;
    text << headers.rdbuf();
    EXPECT_EQ(text.str(), base + "/inc");
    EXPECT_TRUE(GetQMXApp()->IsDataModified());

    // A headers file that cannot be written: 25213 in the log at level 0, the command goes on.
    fs::remove(comp->GetAdditionalHeadersPath());
    // A directory in place of the file makes opening it for writing fail, whatever rights the test
    // runs with.
    fs::create_directories(comp->GetAdditionalHeadersPath());
    GetQMXApp()->SetDataModified(false);
    user.push_dialog([&](qmxui::Dialog& d) {
        user.push_dialog([&](qmxui::Dialog& editor) {
            static_cast<qmxui::Edit*>(editor.child(2116))->type(base);
            editor.click(qmxui::kIdOk);
        });
        d.click(QMXFilterDlg::IDC_INCLUDES_EDIT);
        d.click(qmxui::kIdOk);
    });
    frame->OnFileFilters();
    EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Error: Could not write file '" + comp->GetAdditionalHeadersPath())));
    // The failed write does not take back the change: the data is still marked modified.
    EXPECT_TRUE(GetQMXApp()->IsDataModified());

    // Cancel changes nothing.
    GetQMXApp()->SetDataModified(false);
    user.push_dialog([](qmxui::Dialog& d) { d.click(qmxui::kIdCancel); });
    frame->OnFileFilters();
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
}

// Binary mode keeps line ends as written. A file that cannot be opened gives an empty string, so a
// missing export fails in the comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(CommandsTest, ExportXmlWritesTheTracesWithTheirDtdBeside) {
    const std::string install = base + "/inst/install";
    fs::create_directories(install + "/config");
    std::ofstream(install + "/config/traces.dtd") << "<!ELEMENT traces ANY>";
    GetQMXApp()->SetInstallDir(install);
    std::ofstream(data + "/QMX_Comp0/QMX_Conf1/traces.xml")
        << "<?xml version=\"1.0\"?>\n<traces>\n<trace id=\"B.t1\" number=\"1\"/>\n"
           "<trace id=\"B.t2\" number=\"2\"/>\n</traces>\n";
    confB->LoadTraces();
    auto* run = AddTestCase(confB, "State", "solved", "Class|a::C", "on", "State|a::C|on|-1");
    // The ids are separated by bars and given in the reverse of the order in traces.xml. The
    // export must follow this list, so B.t2 comes before B.t1.
    run->TRACE_IDS = "B.t2|B.t1|";
    // The test case was added after the frame had opened, so the tree is refreshed before the
    // selection.
    Tree().RefreshObject(nullptr);
    Select("Comp using P::A/B");

    const std::string out = base + "/out";
    fs::create_directories(out);
    // The name has two dots: just the last extension is swapped, so results.final.xml gets
    // results.final.dtd and not results.dtd. The old file lies there to see it replaced.
    std::ofstream(out + "/results.final.dtd") << "old";
    user.push_save(out + "/results.final.xml");
    frame->OnToolsExportAscii();
    ASSERT_EQ(user.save_requests().size(), 1u);
    // The request is copied, since the later exports add to the list it comes from.
    const qmxui::SaveFileRequest request = user.save_requests()[0];
    EXPECT_EQ(request.default_extension, "xml");
    EXPECT_EQ(request.initial_name, MakeIdentifier("B") + ".xml");
    EXPECT_EQ(request.filter, "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||");
    EXPECT_EQ(request.options, 6u);
    const std::string exported = ReadAll(out + "/results.final.xml");
    EXPECT_THAT(exported, HasSubstr("<!DOCTYPE traces SYSTEM \"results.final.dtd\">"));
    EXPECT_LT(exported.find("B.t2"), exported.find("B.t1"));
    // The installation's DTD replaces the one that was there.
    EXPECT_EQ(ReadAll(out + "/results.final.dtd"), "<!ELEMENT traces ANY>");

    // A file named like a DTD keeps the export; its DTD is the whole name and ".dtd".
    user.push_save(out + "/x.dtd");
    frame->OnToolsExportAscii();
    EXPECT_THAT(ReadAll(out + "/x.dtd"), HasSubstr("<traces"));
    EXPECT_EQ(ReadAll(out + "/x.dtd.dtd"), "<!ELEMENT traces ANY>");

    // Cancel writes nothing.
    user.push_save(std::nullopt);
    frame->OnToolsExportAscii();
    // The four files are results.final.xml, results.final.dtd, x.dtd and x.dtd.dtd.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 4);
}

TEST_F(CommandsTest, ExportsWithoutTracesOrFacadeEndCleanly) {
    // No traces: 25220 in the log, no file dialog.
    Select("Comp using P::A/B");
    frame->OnToolsExportAscii();
    EXPECT_TRUE(user.save_requests().empty());
    EXPECT_THAT(Logged(), testing::Contains("No TestCases found."));

    // The exports need the model: without it each ends in the crash clean-up, the tree intact.
    for (int id : {kCmdExportTestScenarios, kCmdExportRhapsody, kCmdExportRhapsodyIncremental}) {
        // Clearing the log for each command keeps an earlier command's message from satisfying the
        // check.
        ClearMessageLog();
        // The commands go through the frame's dispatcher by id, as from the menu, and not by a
        // direct call of their handlers.
        frame->command(id);
        EXPECT_THAT(Logged(), testing::Contains(HasSubstr("Fatal error. Aborting!"))) << id;
    }
    EXPECT_NE(Item("Comp using P::A/B"), nullptr);
}

TEST_F(CommandsTest, TheTutorialsTwoFailures) {
    const std::string install = base + "/inst/install";
    fs::create_directories(install);
    GetQMXApp()->SetInstallDir(install);
    frame->OnHelpOnlineTutorial();
    // The path keeps its ".." in the message and in the open call, so it is compared as text. On
    // disk it leads to the Doc folder beside install, which is created below.
    const std::string path = install + "/../Doc/html_docs/QMXTUTORIAL/index.html";
    EXPECT_THAT(Logged(), ElementsAre("Error: Tutorial file '" + path + "' not found."));

    fs::create_directories(base + "/inst/Doc/html_docs/QMXTUTORIAL");
    std::ofstream(path) << "<html/>";
    qmxwin::ProcessRecorder recorder;
    // While this scope lives, opened documents go to the recorder and no viewer is started. It is
    // declared after the recorder, so it ends before the recorder is destroyed.
    qmxwin::ScopedProcessRecorder scope(&recorder);
    frame->OnHelpOnlineTutorial();
    EXPECT_THAT(recorder.documents, ElementsAre(path));
    // The file exists now, so this reaches the second failure: it is found but cannot be opened,
    // and the message differs.
    recorder.failOpen = true;
    ClearMessageLog();
    frame->OnHelpOnlineTutorial();
    EXPECT_THAT(Logged(), ElementsAre("Failed to open Rhapsody Probatron tutorial '" + path + "'."));
}
