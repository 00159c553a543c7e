// The pages of the page pane: which pages a tree item gets and with what, and the component,
// configuration, test case and general pages (golden dumps with every control's rectangle).
#include "tree_fixture.h"

#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXDataView.h"
#include "QMXGeneralDlg.h"
#include "QMXInterfaceDlg.h"
#include "QMXMessages.h"
#include "QMXTCGeneralDlg.h"
#include "QMXXmlClass.h"
#include "VNPTestContext.h"
#include "QMX4Rhapsody.h"
#include "qmxcompgeneraldlg.h"
#include "qmxconfgeneraldlg.h"
#include "ui_dump.h"
#include "ui_script.h"

#include <fstream>

namespace {

class PagesTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Building the project may have raised the flag, so it is cleared here to let a test see
        // what its own input changes.
        GetQMXApp()->SetDataModified(false);
    }
    // Goes through the frame at each call, so it may be used only after OpenFrame.
    qmxui::PropertySheet& Sheet() { return *frame->m_pDataView->GetSheet(); }
    std::vector<std::string> Tabs() {
        std::vector<std::string> tabs;
        for (int i = 0; i < Sheet().page_count(); ++i)
            tabs.push_back(Sheet().page(i)->caption());
        return tabs;
    }
    // The active page's window and one of its controls.
    qmxui::Window& PageWindow() { return *Sheet().active_page()->window(); }
    template <typename T = qmxui::Window>
    T& Control(int id) {
        // A wrong id and a control of another class both end as null here, and the id is printed
        // to tell which control was meant.
        T* c = dynamic_cast<T*>(PageWindow().child(id));
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
    std::string Text(int id) { return Control(id).text(); }
    std::string PageDump(bool geometry = true) { return qmxui::dump(PageWindow(), {geometry, nullptr}); }
    // A failing ASSERT leaves only this helper and not the test that called it, so the path is
    // printed to explain the failures that follow.
    void Select(const std::string& path) { ASSERT_TRUE(Tree().click(Item(path))) << path; }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& r : user.requests())
            texts.push_back(r.text);
        return texts;
    }
};

// The path names the items from the root down, separated by slashes; each part is matched against
// the item's label.
const char* const kRun2 = "Comp using P::A/A/C/C[2]/Operations/run2";

TEST_F(PagesTest, EachKindOfItemGetsItsPagesAndTitle) {
    MakeProject();
    OpenFrame();
    struct Case {
        std::string path;
        std::vector<std::string> tabs;
        std::string title;
    };
    const Case cases[] = {
        {"Comp using P::A", {"General", "Interface Definition"}, "Rhapsody in C++ Morvanic - Testing Component: Comp"},
        {"Comp using P::A/A",
         {"General", "Interface Definition", "Coverage Definition"},
         "Rhapsody in C++ Morvanic - Test Generation Configuration: A"},
        {kRun2, {"General"}, "Rhapsody in C++ Morvanic - Test Case: run2"},
        {std::string(kRun2) + "/Statement  z = 3; in Line 11  of File C.cpp", {"General"}, "Rhapsody in C++ Morvanic"},
        {"Comp using P::A/A/C", {"General"}, "Rhapsody in C++ Morvanic"},
    };
    for (const Case& c : cases) {
        Select(c.path);
        EXPECT_EQ(Tabs(), c.tabs) << c.path;
        // Exchanging the pages always goes back to the first one, whichever kind of item was
        // selected before.
        EXPECT_EQ(Sheet().active_index(), 0) << c.path;
        // The statement and the class node have no title of their own. They come after items that
        // have one, so the check also shows that the plain title is put back.
        EXPECT_EQ(frame->text(), c.title) << c.path;
    }
    // A test case's page is bound to it with the statement texts emptied.
    Select(kRun2);
    EXPECT_NE(frame->m_pTCPage->m_pTestCase, nullptr);
    EXPECT_EQ(frame->m_pTCPage->m_strGoal, "");
    EXPECT_EQ(frame->m_pTCPage->m_strTestCaseName, "");

    // While the frame closes the pages are exchanged but none is activated.
    SetFrameClosing(true);
    // The configuration has three pages, which are put in place while the flag is set; activating
    // one would load it from data that may already be going.
    Select("Comp using P::A/A");
    SetFrameClosing(false);
    EXPECT_EQ(Tabs().size(), 3u);
    EXPECT_EQ(Sheet().active_index(), -1);
}

TEST_F(PagesTest, AComponentWhoseTestPackageCannotBeCleanedGetsNoDefinitionPages) {
    MakeProject();
    VNPADT::VNPTestContext context(static_cast<VNPADT::VNPRhapPackage*>(nullptr));
    component->testContext = &context;  // not found in the model: the package cannot be cleaned
    OpenFrame();
    // Nothing is selected by hand here: opening the frame already selects the component and shows
    // its pages.
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"General"}));
    Select("Comp using P::A/A");
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"General"}));
    // The interface page is bound to the configuration although it is not among the tabs, so its
    // object does not tell whether it is shown.
    EXPECT_EQ(frame->m_pInterfacePage->m_pObject, confA);
    // The context lives on this test's stack, so the component must let go of it before the test
    // returns.
    component->testContext = nullptr;
}

// The general page's title and coverage kind from the item's kind and the items above it.
TEST_F(PagesTest, GroupingNodesGetTitlesAndKinds) {
    MakeProject();
    // Set before the frame is opened, because the tree is filled then and the first case needs the
    // node of the combined test cases.
    component->SHOW_TCS = true;
    OpenFrame();
    struct Case {
        std::string path;
        std::string title;
        std::string kind;
    };
    const Case cases[] = {
        {"Comp using P::A/Combined TestCases", "Coverage for QMX Component Comp", "Model Element Coverage"},
        {"Comp using P::A/A/C", "Coverage of Class a::b::C", "Model Element Coverage"},
        {"Comp using P::A/A/P", "Coverage of Events of Package P", "Event Coverage"},
        {"Comp using P::A/A/C/C[2]", "Coverage of Instance C[2] of Class a::b::C", "Model Element Coverage"},
        {"Comp using P::A/A/C/C[2]/Operations", "Coverage of Operations of Instance C[2] of Class a::b::C",
         "Operation Coverage"},
        {"Comp using P::A/A/C/States", "Coverage of States of Class a::b::C", "State Coverage"},
    };
    for (const Case& c : cases) {
        Select(c.path);
        // The title is put together upwards: "Operations" takes its parent "Instance C[2]" and
        // that one's parent "Class a::b::C", each joined with "of".
        EXPECT_EQ(Text(2146), c.title) << c.path;
        EXPECT_EQ(Text(2138), c.kind) << c.path;
    }

    // Items whose parent has no data: no title (combined node) or no second part, and "Coverage".
    qmxui::TreeItem bare = Tree().insert("bare");
    // Inserts an item with hand-made data below "bare", which has none, so that the way up to the
    // parent ends at once.
    auto add = [&](int kind, const std::string& name) {
        auto* data = new QMXBrowserItem();
        data->kind = kind;
        data->name = name;
        qmxui::TreeItem item = Tree().insert(name, 0, 0, bare);
        // A tree item carries its data as an address turned into an integer, which is why the
        // pointer is cast.
        Tree().set_data(item, reinterpret_cast<std::uintptr_t>(data));
        return item;
    };
    const qmxui::TreeItem combined = add(QMXBrowserItem::kCombined, "x");
    const qmxui::TreeItem cls = add(QMXBrowserItem::kContext, "K");
    const qmxui::TreeItem instance = add(QMXBrowserItem::kInstance, "k[0]");
    ASSERT_TRUE(Tree().click(combined));
    EXPECT_EQ(Text(2146), "");
    EXPECT_EQ(Text(2138), "Coverage");
    ASSERT_TRUE(Tree().click(cls));
    EXPECT_EQ(Text(2146), "Coverage of Class K");
    EXPECT_EQ(Text(2138), "Coverage");
    ASSERT_TRUE(Tree().click(instance));
    // Without a class above it the instance is named alone, and the part "of Class" is left out
    // rather than left empty.
    EXPECT_EQ(Text(2146), "Coverage of Instance k[0]");
}

TEST_F(PagesTest, GeneralPageShowsTheFiguresAndOnlyTheFirstRowWithoutCodeCoverage) {
    MakeProject();
    OpenFrame();
    QMXBrowserItem* data = Data(Item("Comp using P::A/A/C"));
    // The first three entries are totals and the last three the reached figures of the same rows.
    // Entries 0 and 3 give 35000 of 70000, shown as 50%; entries 1 and 4 give 0 of 0, shown as 0%.
    const std::int64_t counts[6] = {70000, 0, 9, 35000, 0, 3};
    std::copy(std::begin(counts), std::end(counts), data->goalCounts);
    // This mark decides whether the rows below the first are shown; it is taken back further down
    // to see them disappear.
    data->marked = true;
    Select("Comp using P::A/A/C");
    EXPECT_TRUE(MatchesGolden("page_general.txt", PageDump()));
    // The full 32-bit range: 35000 of 70000 is half.
    EXPECT_EQ(Control<qmxui::CProgressCtrlX>(2144).GetShownText(), "50%");
    EXPECT_EQ(Text(2142), "70000");
    EXPECT_EQ(Control<qmxui::CProgressCtrlX>(2179).GetShownText(), "0%");
    EXPECT_EQ(Text(2178), "0");

    data->marked = false;
    // The page reads the item when it is selected, so the selection goes to another item and back
    // to show the changed mark.
    Select("Comp using P::A/A/P");
    Select("Comp using P::A/A/C");
    for (int id : {2138, 2142, 2144})
        EXPECT_TRUE(Control(id).visible()) << id;
    for (int id : {2177, 2178, 2179, 2038, 2039, 2037})
        EXPECT_FALSE(Control(id).visible()) << id;
}

TEST_F(PagesTest, TestCasePageShowsStatusNamesAndSequence) {
    MakeProject();
    OpenFrame();
    auto* solved = AddTestCase(confB, "State", "solved", "Class|a::b::C", "tc", "State|T|-1");
    // The name uses the number behind "trace", so T.trace7 becomes "QMX TestCase.7". The repeated
    // T.trace3 is listed once, and the first occurrence sets the order.
    solved->TRACE_IDS = "T.trace3|T.trace7|T.trace3";
    // The test case was added to the configuration directly, so the configuration's branch is
    // rebuilt to give it an item.
    frame->m_pTreeView->RefreshObject(confB);
    Select("Comp using P::A/B/tc");
    EXPECT_TRUE(MatchesGolden("page_testcase.txt", PageDump()));
    EXPECT_EQ(Text(2024), "Test Case(s): B::QMX TestCase.3, B::QMX TestCase.7");

    struct Case {
        const char* status;
        const char* text;
    };
    // A status outside the three known words is not an error; the page calls it unknown and still
    // lists the test cases.
    const Case cases[] = {{"solved", "Status: Coverage Criteria fulfilled"},
                          {"partsolved", "Status: Coverage Criteria partially fulfilled"},
                          {"notsolved", "Status: Coverage Criteria not fulfilled"},
                          {"other", "Status: Unknown"}};
    solved->TRACE_IDS = "T.trace3";
    for (const Case& c : cases) {
        solved->STATUS = c.status;
        // The status was changed behind the page, which reads it only on a selection, so another
        // item is selected in between.
        Select("Comp using P::A/B/runB");
        Select("Comp using P::A/B/tc");
        const bool notSolved = std::string(c.status) == "notsolved";
        EXPECT_EQ(Text(2023), c.text) << c.status;
        // For a goal that was not reached the names are left out although TRACE_IDS still holds
        // one, and the sequence is emptied too.
        EXPECT_EQ(Text(2024), notSolved ? "Test Case: " : "Test Case(s): B::QMX TestCase.3") << c.status;
        if (notSolved) {
            EXPECT_EQ(Text(2093), "");
        }
    }
}

TEST_F(PagesTest, StatementItemsShowTheirTraceFromTheConfiguration) {
    MakeProject();
    const std::string traces = base + "/traces.xml";
    std::ofstream(traces) << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces>\n"
                             "<trace id=\"QMX_Conf1.trace1\" number=\"1\" comparestr=\"c\"/>\n"
                             "<trace id=\"QMX_Conf1.trace2\" number=\"2\" comparestr=\"c\" discarded=\"1\"/>\n"
                             "</traces>\n";
    // The first field becomes the line in the item's label and the last one is the trace id.
    // "QMX_Conf1.trace1" gives the name "QMX TestCase.1"; "plain" has no number, so that name ends
    // with the dot.
    WriteStatements(confB,
                    "5|src/C.cpp|q;||Nowhere||QMX_Conf1.trace1\n"
                    "6|src/C.cpp|r;||Nowhere||QMX_Conf1.trace2\n"
                    "7|src/C.cpp|s;||Nowhere||plain\n",
                    "");
    OpenFrame();
    struct Case {
        std::string item;
        std::string name;
        std::string trace;
        bool truncated;
    };
    // The traces hold no messages, so the sequence is only the line about the initialization. The
    // one marked as discarded adds the note on truncation, and an id not found in the document
    // gives an empty text.
    const Case cases[] = {
        {"Statement  q; in Line 5  of File C.cpp", "B::QMX TestCase.1", "(00:00:000)  reached on initialization\r\n",
         false},
        {"Statement  r; in Line 6  of File C.cpp", "B::QMX TestCase.2",
         "(00:00:000)  reached on initialization\r\n\r\n\r\nTrace has been truncated, too many messages.\r\n", true},
        {"Statement  s; in Line 7  of File C.cpp", "B::QMX TestCase.", "", false},
    };
    for (const Case& c : cases) {
        // Without the traces document the page shows the names and no sequence.
        Select("Comp using P::A/B/" + c.item);
        EXPECT_EQ(frame->m_pTCPage->m_strTestCaseName, c.name) << c.item;
        EXPECT_EQ(Text(2093), "");
        EXPECT_EQ(Text(2025), "Coverage Objective: " + Data(Item("Comp using P::A/B/" + c.item))->infoText);
    }
    // Loaded only after the first pass, so the same items are seen without and with the document.
    confB->tracesDocument = QMXXmlClass::Load(traces);
    ASSERT_TRUE(confB->tracesDocument);
    for (const Case& c : cases) {
        // Selecting a test case first makes the page bind anew, so that nothing of the item before
        // can be left in the checked members.
        Select("Comp using P::A/B/runB");
        Select("Comp using P::A/B/" + c.item);
        EXPECT_EQ(frame->m_pTCPage->m_strTrace, c.trace) << c.item;
        EXPECT_EQ(frame->m_pTCPage->m_bTruncated, c.truncated) << c.item;
        // A truncated trace does not change the status; the note is added as a second line.
        EXPECT_EQ(Text(2023), std::string("Status: Coverage Criteria fulfilled") +
                                  (c.truncated ? "\nTrace(s) truncated (too many messages)" : ""))
            << c.item;
    }
}

TEST_F(PagesTest, ComponentPageRenamesRefusesAndStoresTheDescription) {
    MakeProject();
    component->bindingState = QMXAbstractComponent::kBound;
    component->DESCRIPTION = "about";
    OpenFrame();
    EXPECT_TRUE(MatchesGolden("page_component.txt", PageDump()));
    auto& name = Control<qmxui::Edit>(2180);

    // Refused names: the old name comes back and the focus stays in the edit; a box at level 1,
    // a log record at level 0.
    for (const char* bad : {"123", "a-b", "a b"}) {
        SetUserInteractionLevel(1);
        // Typing alone is accepted; the name is checked only when the edit is about to lose the
        // focus or gets Return.
        ASSERT_TRUE(name.type(bad));
        // Leaving the edit refuses the name: the description takes no typing.
        EXPECT_FALSE(Control<qmxui::Edit>(2077).type("d"));
        EXPECT_EQ(name.text(), "Comp") << bad;
        EXPECT_TRUE(name.has_focus()) << bad;
        EXPECT_FALSE(name.modified());
    }
    // One box for each of the three names: putting the old name and the focus back must not run
    // the check a second time.
    EXPECT_EQ(Boxes(), std::vector<std::string>(3, LoadMessage(25225)));
    SetUserInteractionLevel(0);
    ASSERT_TRUE(name.type("a b"));
    // Return goes through the same check as leaving the edit, and at level 0 the refusal ends in
    // the log.
    ASSERT_TRUE(name.press_key(qmxui::kVkReturn));
    EXPECT_EQ(Logged().back(), LoadMessage(25225));
    EXPECT_EQ(component->NAME, "Comp");
    // A refused name changes nothing in the data, so it must not lead to a save question either.
    EXPECT_FALSE(GetQMXApp()->IsDataModified());

    // A valid name commits on Return and relabels the tree item.
    ASSERT_TRUE(name.type("1abc"));
    ASSERT_TRUE(name.press_key(qmxui::kVkReturn));
    EXPECT_EQ(component->NAME, "1abc");
    // A search from position 0 that finds position 0 is a test for the beginning; the label may go
    // on after the package name.
    EXPECT_EQ(Tree().item_text(Tree().root_item()).rfind("1abc using P::A", 0), 0u);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());

    // A typed description is stored when the user leaves the page at once.
    ASSERT_TRUE(Control<qmxui::Edit>(2077).type("new text"));
    // The path already uses the new name, since the item was relabelled. The click takes the focus
    // from the description, which has to be stored before the page is exchanged.
    ASSERT_TRUE(Tree().click(Item("1abc using P::A/A")));
    EXPECT_EQ(component->DESCRIPTION, "new text");
}

TEST_F(PagesTest, ComponentPageFiguresAndAMissingConfiguration) {
    MakeProject();
    component->bindingState = QMXAbstractComponent::kBound;
    // Starts from zero in all figures, so that a 7 can only come from this test.
    std::fill(std::begin(component->goalStatistics), std::end(component->goalStatistics), 0);
    OpenFrame();
    EXPECT_EQ(Text(2021), "0");
    EXPECT_EQ(Text(2174), "0");
    EXPECT_EQ(Text(2053), "0");
    // With the code-generation configuration gone the figures shown stay.
    component->goalStatistics[0] = 7;
    // The data now hold a 7, but without the configuration the page leaves its figures as they are
    // and still shows 0.
    component->bindingState = QMXAbstractComponent::kMissing;
    frame->m_pTreeView->ComponentChanged(component);
    EXPECT_EQ(Text(2021), "0");
    component->bindingState = QMXAbstractComponent::kBound;
    // The hook sets the 7 once more when it is called, so the result does not depend on what the
    // update does to the figure set before.
    component->onUpdate = [this] { component->goalStatistics[0] = 7; };
    frame->m_pTreeView->ComponentChanged(component);
    EXPECT_EQ(Text(2021), "7");
}

TEST_F(PagesTest, SavingWithAnInvalidNameKeepsTheOldNameSilently) {
    MakeProject();
    OpenFrame();
    // Level 1 would bring a box for a refused name, so an empty list of requests shows that the
    // save itself keeps silent.
    SetUserInteractionLevel(1);
    Select("Comp using P::A/A");
    auto& name = Control<qmxui::Edit>(2019);
    ASSERT_TRUE(name.type("a-b"));
    auto& timeout = Control<qmxui::Edit>(2018);
    // The text is put in and marked as modified by hand, because typing would move the focus out
    // of the name edit and start the refusal that this part must avoid.
    timeout.set_text("9");
    timeout.set_modify(true);
    frame->ApplyActivePage();
    EXPECT_EQ(confA->NAME, "A");
    EXPECT_EQ(name.text(), "A");
    // The silent check goes on to the time-out.
    EXPECT_EQ(confA->GetTimeoutMinutes(true), 9u);
    EXPECT_TRUE(user.requests().empty());

    // A refused name keeps the tree's selection; a valid one is committed before it changes.
    ASSERT_TRUE(name.type("a b"));
    Tree().click(Item("Comp using P::A/B"));
    // The click is refused before the selection changes; otherwise the tree would stand on B while
    // the page still held the bad name of A.
    EXPECT_EQ(Tree().selected(), Item("Comp using P::A/A"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadMessage(25223)});
    ASSERT_TRUE(name.type("A2"));
    // With a valid name the same click commits it first and then goes on to B.
    ASSERT_TRUE(Tree().click(Item("Comp using P::A/B")));
    EXPECT_EQ(confA->NAME, "A2");
}

TEST_F(PagesTest, ConfigurationPageTimeouts) {
    MakeProject();
    OpenFrame();
    Select("Comp using P::A/A");
    struct Case {
        const char* text;
        bool accepted;
        std::uint32_t minutes;
        std::uint32_t seconds;
    };
    // Minutes run up to 20000 and seconds up to 59. The seconds may be left out, also behind a
    // colon, but the minutes may not, so "5:" is 5 minutes and ":5" is refused. Leading zeros are
    // plain decimal digits. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so it must be
    // caught before it is narrowed.
    const Case cases[] = {
        {"20000", true, 20000, 0}, {"20001", false, 0, 0}, {"5:59", true, 5, 59}, {"5:60", false, 0, 0},
        {"5:", true, 5, 0},        {"1:2:3", false, 0, 0}, {"1.5", false, 0, 0},  {"0", true, 0, 0},
        {"4294967297", false, 0, 0}, {"", false, 0, 0},    {":5", false, 0, 0},   {"007:05", true, 7, 5},
    };
    SetUserInteractionLevel(0);
    auto& timeout = Control<qmxui::Edit>(2018);
    for (const Case& c : cases) {
        // Each round starts from 2:05 in the data and in the edit. No case uses these figures, so
        // a refused text can be told from an accepted one.
        confA->timeoutMinutes = 2;
        confA->timeoutSeconds = 5;
        timeout.set_text("2:05");
        const std::size_t logged = Logged().size();
        ASSERT_TRUE(timeout.type(c.text));
        ASSERT_TRUE(timeout.press_key(qmxui::kVkReturn));
        EXPECT_EQ(confA->timeoutMinutes, c.accepted ? c.minutes : 2u) << c.text;
        EXPECT_EQ(confA->timeoutSeconds, c.accepted ? c.seconds : 5u) << c.text;
        // A refusal writes exactly one record and an accepted time none.
        EXPECT_EQ(Logged().size(), logged + (c.accepted ? 0 : 1)) << c.text;
        if (!c.accepted) {
            // The refused text is replaced by the stored time, with the seconds padded to two
            // digits.
            EXPECT_EQ(timeout.text(), "2:05") << c.text;
            EXPECT_TRUE(timeout.has_focus()) << c.text;
        }
    }
    // The last case is accepted and logs nothing, so this record comes from ":5" before it.
    EXPECT_EQ(Logged().back(), LoadMessage(25224));
    // Zero seconds are left out together with the colon, so the text is the short form that a user
    // would type.
    EXPECT_EQ(FormatTimeout(1, 0), "1");
    EXPECT_EQ(FormatTimeout(0, 0), "0");
}

TEST_F(PagesTest, ConfigurationPageRenameMovesADefaultExportPackage) {
    MakeProject();
    component->bindingState = QMXAbstractComponent::kBound;
    OpenFrame();
    Select("Comp using P::A/A");
    EXPECT_TRUE(MatchesGolden("page_configuration.txt", PageDump()));
    auto& box = Control<qmxui::ComboBox>(2096);
    // Kept before the rename, because the default is derived from the configuration's name and
    // changes with it.
    const std::string oldDefault = confA->GetDefaultSDExportPackage();
    EXPECT_EQ(box.text(), oldDefault);

    // The package followed the default: it moves with the name, in place in the box.
    auto& name = Control<qmxui::Edit>(2019);
    ASSERT_TRUE(name.type("Renamed"));
    ASSERT_TRUE(name.press_key(qmxui::kVkReturn));
    // The setting was equal to the old default, which is what makes it follow; the new default is
    // worked out from the new name.
    EXPECT_EQ(confA->PKG_FOR_SD_EXPORT, confA->GetDefaultSDExportPackage());
    EXPECT_NE(confA->PKG_FOR_SD_EXPORT, oldDefault);
    EXPECT_EQ(box.text(), confA->PKG_FOR_SD_EXPORT);
    // The old entry is replaced and not joined by a second one.
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(Tree().item_text(Tree().selected()).rfind("Renamed", 0), 0u);

    // A package chosen by the user stays.
    ASSERT_TRUE(box.type("Own::Pkg"));
    // Checked right after the typing: the box writes its setting without waiting for Return or a
    // loss of focus.
    EXPECT_EQ(confA->PKG_FOR_SD_EXPORT, "Own::Pkg");
    ASSERT_TRUE(name.type("Again"));
    ASSERT_TRUE(name.press_key(qmxui::kVkReturn));
    EXPECT_EQ(confA->PKG_FOR_SD_EXPORT, "Own::Pkg");

    // The list on drop-down: the default added, the extent of the widest entry.
    ASSERT_TRUE(box.drop_down());
    // Only the default is offered. The package typed by the user stays as the text of the box but
    // is not added to the list.
    EXPECT_EQ(box.items(), std::vector<std::string>{confA->GetDefaultSDExportPackage()});
    EXPECT_EQ(box.text(), "Own::Pkg");
    // Seven units for each character of the widest entry and seven more as a margin: a default of
    // 20 characters needs 7 * 20 + 7 = 147.
    EXPECT_EQ(box.horizontal_extent(), 7 * static_cast<int>(confA->GetDefaultSDExportPackage().size()) + 7);
}

TEST_F(PagesTest, ConfigurationPageExportPathCheckCheckBoxesAndCodeRows) {
    MakeProject();
    component->bindingState = QMXAbstractComponent::kBound;
    OpenFrame();
    Select("Comp using P::A/B");
    // An invalid path stays the setting; the box tells it at every level.
    SetUserInteractionLevel(0);
    auto& box = Control<qmxui::ComboBox>(2096);
    for (const char* path : {"a::", "a b"}) {
        ASSERT_TRUE(box.type(path));
        // Typing in another edit takes the focus from the box, which starts the check. Unlike a
        // refused name, an invalid path does not hold the focus, so the typing succeeds.
        ASSERT_TRUE(Control<qmxui::Edit>(2079).type("x"));
        EXPECT_EQ(confB->PKG_FOR_SD_EXPORT, path);
    }
    // Both texts come as boxes although the level is 0, where a refused name or time-out is only
    // logged.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{LoadMessage(26011, "", "", "", "a::"), LoadMessage(26011, "", "", "", "a b")}));

    // A check box writes its setting and marks the project modified at once.
    GetQMXApp()->SetDataModified(false);
    const bool before = confB->DELSDS;
    ASSERT_TRUE(Control<qmxui::CheckBox>(2027).click());
    EXPECT_EQ(confB->DELSDS, !before);
    EXPECT_TRUE(GetQMXApp()->IsDataModified());

    // The code rows follow CODE_COVERAGE on the next activation.
    EXPECT_FALSE(Control(2104).visible());
    // Changing the setting does not touch the page, so the tabs are switched away and back to
    // activate it again.
    confB->CODE_COVERAGE = true;
    ASSERT_TRUE(Sheet().tab_control()->click_tab(1));
    // The interface page asks for the code-generation configuration, which this world only fakes
    // (bound without a configuration object): the binding is faked again.
    component->bindingState = QMXAbstractComponent::kBound;
    ASSERT_TRUE(Sheet().tab_control()->click_tab(0));
    for (int id : {2032, 2042, 2104, 2046, 2048, 2108})
        EXPECT_TRUE(Control(id).visible()) << id;
}

}  // namespace

namespace {

TEST_F(PagesTest, APageBoundToNothingShowsEmptyControlsAndMayAlwaysBeLeft) {
    // The pages stand in a sheet of their own without a frame or a tree, so nothing ever binds an
    // object to them.
    qmxui::PropertySheet sheet;
    sheet.move(qmxui::Rect{0, 0, 500, 500});
    QMXConfGeneralDlg configurationPage;
    QMXCompGeneralDlg componentPage;
    ASSERT_TRUE(sheet.add_page(&configurationPage));
    ASSERT_TRUE(sheet.add_page(&componentPage));
    ASSERT_TRUE(sheet.create());
    auto* name = dynamic_cast<qmxui::Edit*>(configurationPage.GetDlgItem(2019));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "");
    ASSERT_TRUE(name->type("a b"));
    // The typed name breaks the name rule, but without a configuration there is nothing to store
    // it in, so the page does not hold the user back.
    EXPECT_TRUE(configurationPage.ApplyChanges(false));
    ASSERT_TRUE(sheet.set_active_page(1));
    // An unbound page is not marked as loaded even when it is active, so it will still load once
    // it gets an object.
    EXPECT_FALSE(componentPage.IsLoaded());
    ASSERT_TRUE(sheet.set_active_page(0));
    // Neither the bad name nor the change between the two pages has brought up a message.
    EXPECT_TRUE(user.requests().empty());
}

}  // namespace
