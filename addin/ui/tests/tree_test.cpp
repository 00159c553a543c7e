// The project tree: its build, labels, overlays, sorting, finding and the test-case grouping.
#include "tree_fixture.h"

#include "QMXMessageLog.h"

#include <gmock/gmock.h>

#include <stdexcept>

using ::testing::ElementsAre;

namespace {

// The golden dumps: the whole tree of the fixture in each view.
TEST_F(TreeTest, GoldenDumps) {
    MakeProject();
    OpenFrame();
    // A grouped with code goals and statements, B flat without code goals but with statements.
    EXPECT_TRUE(MatchesGolden("tree_default.txt", TreeDump()));

    confA->CODE_COVERAGE = false;
    frame->m_pTreeView->RefreshObject(confA);
    EXPECT_TRUE(MatchesGolden("tree_no_code_goals.txt", TreeDump()));

    confA->CODE_COVERAGE = true;
    component->SHOW_TCS = true;
    frame->m_pTreeView->RefreshObject(component);
    EXPECT_TRUE(MatchesGolden("tree_combined.txt", TreeDump()));

    component->FLAT_VIEW = true;
    confA->FLAT_VIEW = true;
    frame->m_pTreeView->RefreshObject(component);
    EXPECT_TRUE(MatchesGolden("tree_flat.txt", TreeDump()));
}

TEST_F(TreeTest, LabelsCarryTheCountsAndTheSolveState) {
    MakeProject();
    OpenFrame();
    // The configuration's figures: 3 of 5 goals, 2 of 4 code goals, 10 of 20 statements.
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);
    EXPECT_EQ(Tree().item_text(a), "A   3/5  2/4  10/20");
    EXPECT_EQ(Data(a)->label, "A");
    EXPECT_EQ(Tree().overlay(a), 3);
    EXPECT_EQ(Data(a)->solveState, QMXBrowserItem::kPartlySolved);
    // Repeated updates do not pile up suffixes.
    Tree().UpdateItemText(a);
    EXPECT_EQ(Tree().item_text(a), "A   3/5  2/4  10/20");

    // Totals of 0: no suffix, no overlay.
    const qmxui::TreeItem b = Tree().FindObjectItem(confB);
    EXPECT_EQ(Tree().item_text(b), "B");
    EXPECT_EQ(Tree().overlay(b), 0);
    EXPECT_EQ(Data(b)->solveState, QMXBrowserItem::kStateNone);

    // A component appends its code-generation configuration.
    EXPECT_EQ(Tree().item_text(Tree().root_item()), "Comp using P::A   4/8  1/4  3/5");

    struct Case {
        int kind;
        std::int64_t counts[6];  // goals, code goals, statements, solved, solved code, reached
        const char* text;
        int overlay;
    };
    const Case cases[] = {
        {QMXBrowserItem::kContext, {2, 1, 3, 2, 1, 3}, "N   2/2  1/1  3/3", 1},
        {QMXBrowserItem::kContextEvent, {2, 0, 0, 1, 0, 0}, "N   1/2", 3},
        {QMXBrowserItem::kTestCase, {1, 0, 0, 0, 0, 0}, "N   0/0  0/0", 2},
        {QMXBrowserItem::kGoalKind, {0, 0, 0, 0, 0, 0}, "N", 0},
        {QMXBrowserItem::kStatement, {0, 0, 1, 0, 0, 1}, "N", 1},
        {QMXBrowserItem::kEmpty, {1, 0, 0, 0, 0, 0}, "N", 2},
    };
    for (const Case& c : cases) {
        auto* d = new QMXBrowserItem();
        d->kind = c.kind;
        d->label = "N";
        std::copy(std::begin(c.counts), std::end(c.counts), d->goalCounts);
        const qmxui::TreeItem item = Tree().InsertItemData(std::unique_ptr<QMXBrowserItem>(d), nullptr);
        Tree().UpdateItemText(item);
        EXPECT_EQ(Tree().item_text(item), c.text) << "kind " << c.kind;
        EXPECT_EQ(Tree().overlay(item), c.overlay) << "kind " << c.kind;
        EXPECT_EQ(d->solveState, c.overlay == 0 ? 0 : c.overlay == 1 ? 3 : c.overlay == 3 ? 2 : 1);
    }

    // A "Code" test case shows no counts; "partsolved" makes it partly solved.
    LocatingTestCase code;
    code.TYPE = "Code";
    code.STATUS = "partsolved";
    auto* d = new QMXBrowserItem(&code);
    d->label = "code";
    d->goalCounts[1] = 1;
    const qmxui::TreeItem item = Tree().InsertItemData(std::unique_ptr<QMXBrowserItem>(d), nullptr);
    Tree().UpdateItemText(item);
    EXPECT_EQ(Tree().item_text(item), "code");
    EXPECT_EQ(Tree().overlay(item), 3);
}

TEST_F(TreeTest, GroupingBuildsNodesAndCounts) {
    MakeProject();
    OpenFrame();
    // The context class with its instance; the instance label and sort key.
    const qmxui::TreeItem instance = Item("Comp using P::A/A/C/C[2]");
    ASSERT_NE(instance, nullptr) << TreeDump();
    EXPECT_EQ(Data(instance)->kind, QMXBrowserItem::kInstance);
    EXPECT_EQ(Data(instance)->sortKey, "a::b::C[2]");
    EXPECT_EQ(Data(instance)->itemKey, "Class|a::b::C|2");
    // "Global Functions" sorts first among the class nodes; events after classes.
    const qmxui::TreeItem first = Tree().first_child(Tree().FindObjectItem(confA));
    EXPECT_EQ(Data(first)->name, "Global Functions");
    EXPECT_EQ(Data(first)->sortKey, "0");
    // The code goal without its context node is neither shown nor counted: 1 code goal in A.
    EXPECT_EQ(TreeDump().find("\"lost\""), std::string::npos);
    // The statement of line 10 sorts before that of line 9.
    const qmxui::TreeItem state = Item("Comp using P::A/A/C/States/on");
    ASSERT_NE(state, nullptr) << TreeDump();
    std::vector<std::string> below;
    for (qmxui::TreeItem i = Tree().first_child(state); i != nullptr; i = Tree().next_sibling(i))
        below.push_back(Tree().item_text(i));
    EXPECT_THAT(below, ElementsAre("if (x)", "Statement  x = 1; in Line 10  of Class C",
                                   "Statement  y = 2; in Line 9  of Class C"));
}

TEST_F(TreeTest, EmptyListsInsertNothing) {
    MakeProject();
    OpenFrame();
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);
    Tree().DeleteChildItems(a);
    Tree().InsertTestCasesHierarchical({}, a);
    Tree().InsertTestCasesFlat({}, a);
    EXPECT_FALSE(Tree().has_children(a));
    // A configuration without test cases shows no statements either.
    QMXConfiguration* empty = new QMXConfiguration("E", "/QMX_Comp0/QMX_Conf2");
    empty->SHOW_STM = true;
    empty->CODE_COVERAGE = true;
    ASSERT_TRUE(root->InsertObject(component, empty));
    WriteStatements(empty, "1|f.cpp|s;||X||r\n", "2|f.cpp|t;||X\n");
    frame->m_pTreeView->RefreshObject(component);
    EXPECT_FALSE(Tree().has_children(Tree().FindObjectItem(empty)));
}

TEST_F(TreeTest, ComparisonsOrderByKindNameAndSolveState) {
    LocatingTestCase op, code;
    op.TYPE = "Operation";
    code.TYPE = "Code";
    auto item = [](int kind, int state, QMXAbstractCC* object, const char* key) {
        QMXBrowserItem d;
        d.kind = kind;
        d.solveState = state;
        d.object = object;
        d.sortKey = key;
        return d;
    };
    auto word = [](const QMXBrowserItem& d) { return reinterpret_cast<std::uintptr_t>(&d); };
    struct Case {
        QMXBrowserItem a, b;
        int byKind, byState;  // signs
    };
    const Case cases[] = {
        {item(2, 0, nullptr, "zeta"), item(4, 0, nullptr, "alpha"), -1, 1},
        {item(5, 0, nullptr, "Beta"), item(5, 0, nullptr, "alpha"), 1, 1},
        {item(5, 0, nullptr, "ALPHA"), item(5, 0, nullptr, "alpha"), 0, 0},
        {item(3, 3, nullptr, "b"), item(3, 1, nullptr, "a"), 0 + 1, -1},
        {item(3, 2, &op, "b"), item(9, 2, nullptr, "a"), -1, -1},
        {item(3, 1, &code, "a"), item(3, 1, &op, "b"), -1, 1},
        {item(3, 1, &op, "b"), item(3, 1, &op, "a"), 1, 1},
        {item(9, 3, nullptr, "zzzz10_x"), item(9, 3, nullptr, "zzzz9_y"), -1, -1},
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(sign(QMXBrowserView::CompareByKindAndName(word(c.a), word(c.b))), c.byKind) << "row " << row;
        EXPECT_EQ(sign(QMXBrowserView::CompareBySolveState(word(c.a), word(c.b))), c.byState) << "row " << row;
        ++row;
    }
    EXPECT_EQ(QMXBrowserView::CompareByKindAndName(0, word(cases[0].a)), 0);
    EXPECT_EQ(QMXBrowserView::CompareBySolveState(word(cases[0].a), 0), 0);
}

TEST_F(TreeTest, FindingAndRefreshingObjects) {
    MakeProject();
    OpenFrame();
    EXPECT_EQ(Tree().FindObjectItem(nullptr), Tree().root_item());
    // An object without item: nothing found, nothing refreshed.
    QMXConfiguration stray("S", "/QMX_Comp0/QMX_Conf9");
    EXPECT_EQ(Tree().FindObjectItem(&stray), nullptr);
    const std::string before = TreeDump();
    Tree().RefreshObject(&stray);
    EXPECT_EQ(TreeDump(), before);
    // The same test case below its configuration and below the combined node: the first in
    // pre-order is found (configurations sort before the combined node).
    component->SHOW_TCS = true;
    frame->m_pTreeView->RefreshObject(component);
    std::vector<QMXTestCase*> testCases;
    root->GetTestCases(confA, testCases);
    for (QMXTestCase* testCase : testCases) {
        const qmxui::TreeItem found = Tree().FindObjectItem(testCase);
        if (testCase->NAME == "lost") {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << testCase->NAME;
        qmxui::TreeItem up = found;
        while (Tree().parent_item(up) != Tree().root_item())
            up = Tree().parent_item(up);
        EXPECT_EQ(up, Tree().FindObjectItem(confA)) << testCase->NAME;
    }
    // The whole tree anew.
    const std::string whole = TreeDump();
    frame->m_pTreeView->RefreshObject(nullptr);
    EXPECT_EQ(Tree().selected(), nullptr);
    Tree().expand(Tree().root_item(), qmxui::Expand::Expand);
    Tree().select(Tree().root_item());
    EXPECT_EQ(TreeDump(), whole);
}

TEST_F(TreeTest, AnExceptionIsReportedAndTheTreeStaysAsFarAsItGot) {
    MakeProject();
    OpenFrame();
    component->SHOW_TCS = true;
    component->reached.clear();
    // The component's statement lists fail while the combined node is built.
    class Failing : public ListComponent {
    public:
        using ListComponent::ListComponent;
        void GetStatements2(std::vector<std::string>&) override { throw std::runtime_error("lists"); }
    };
    auto* failing = new Failing("Bad", "P::B", "/QMX_Comp1/.");
    failing->SHOW_TCS = true;
    ASSERT_TRUE(root->InsertObject(nullptr, failing));
    auto* conf = new QMXConfiguration("X", "/QMX_Comp1/QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(failing, conf));
    AddTestCase(conf, "Operation", "solved", "Class|a::b::C", "op", "Op|x");
    ClearMessageLog();
    frame->m_pTreeView->RefreshObject(nullptr);
    EXPECT_THAT(Logged(), ElementsAre("Fatal error. Aborting!\n\n''"));
    // The first component is complete, the second has its configuration and the empty node.
    const qmxui::TreeItem bad = Tree().FindObjectItem(failing);
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(Tree().FindObjectItem(conf), nullptr);
    EXPECT_NE(Tree().FindObjectItem(confB), nullptr);
}

}  // namespace
