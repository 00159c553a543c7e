// The goal tree of the progress window: built from the goal maps and the coverage object,
// updated by the polls, sorted, and driven by the user.
#include "progress_fixture.h"

#include "ui_menu.h"

#include <sstream>

namespace {

using D = QMXSearchDlg;

// The fixture's goals with code coverage, their statements shown or not, in an open window.
class GoalTreeTest : public ProgressTest {
protected:
    void OpenWithCodeGoals(bool statements = true) {
        MakeGoals();
        configuration.CODE_COVERAGE = true;
        configuration.SHOW_STM = statements;
        OpenWindow();
    }
};

// The tree that OpenWithCodeGoals shows before any poll. Each line: indentation, the item's text,
// its kind, overlay and solve state.
const char* const kCodeTree = R"(Conf   0/9  0/2  0/2 |k2 o2 s1
  Global Functions   0/1  0/0  0/0 |k5 o2 s1
    helper()   0/0  0/0 |k3 o2 s1
  B   0/1  0/0  0/0 |k5 o2 s1
    Operations   0/1  0/0  0/0 |k8 o2 s1
      go()   0/0  0/0 |k3 o2 s1
  A in Pkg   0/6  0/2  0/2 |k5 o2 s1
    A[0]   0/1  0/0  0/0 |k7 o2 s1
      States   0/1  0/0  0/0 |k8 o2 s1
        off   0/0  0/0 |k3 o2 s1
    A[1]   0/1  0/0  0/0 |k7 o2 s1
      States   0/1  0/0  0/0 |k8 o2 s1
        off   0/0  0/0 |k3 o2 s1
    Operations   0/1  0/1  0/1 |k8 o2 s1
      run()   0/1  0/1 |k3 o2 s1
        run (MCDC 1) |k3 o2 s1
        Statement |k9 o2 s1
    States   0/1  0/1  0/1 |k8 o2 s1
      on   0/1  0/1 |k3 o2 s1
        on: (Switch 1) |k3 o2 s1
        Statement |k9 o2 s1
    Transitions   0/2  0/0  0/0 |k8 o2 s1
      default   0/0  0/0 |k3 o2 s1
      on>off   0/0  0/0 |k3 o2 s1
  Pkg   0/1 |k6 o2 s1
    evGo reception   0/0  0/0 |k3 o2 s1
)";

// The tree without its statement items.
std::string WithoutStatements(const std::string& tree) {
    std::istringstream in(tree);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find("Statement |") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST_F(GoalTreeTest, TheTreeOfGoalsCodeGoalsAndStatements) {
    OpenWithCodeGoals();
    EXPECT_EQ(Tree(), kCodeTree);
}

// Only the statement items go: the nodes above keep their counts.
TEST_F(GoalTreeTest, WithoutStatementsTheirCountsStillReachTheNodesAbove) {
    OpenWithCodeGoals(false);
    EXPECT_EQ(Tree(), WithoutStatements(kCodeTree));
}

TEST_F(GoalTreeTest, WithoutModelElementCoverageOnlyOperationGoals) {
    MakeGoals();
    configuration.ME_COVERAGE = false;
    configuration.CODE_COVERAGE = false;
    OpenWindow();
    EXPECT_EQ(Tree(), R"(Conf   0/3  0/0  0/0 |k2 o2 s1
  Global Functions   0/1  0/0  0/0 |k5 o2 s1
    helper()   0/0  0/0 |k3 o2 s1
  B   0/1  0/0  0/0 |k5 o2 s1
    Operations   0/1  0/0  0/0 |k8 o2 s1
      go()   0/0  0/0 |k3 o2 s1
  A in Pkg   0/1  0/0  0/0 |k5 o2 s1
    Operations   0/1  0/0  0/0 |k8 o2 s1
      run()   0/0  0/0 |k3 o2 s1
)");
}

TEST_F(GoalTreeTest, PollsMarkReachedGoalsUpToTheRoot) {
    OpenWithCodeGoals();
    Start();
    Write("anaerrors.txt", "");
    // g1 with its code goal and statement: solved; g6 (found by its covered entity) without its
    // code goal: partly; the event: solved.
    Write("SGinfo", "g1\ng6\ng5\ncond = 103\n");
    Write("SGinfo.cov", "12|A.cpp|s1\n");
    AdvanceOneSecond();
    EXPECT_EQ(Tree(), R"(Conf   3/9  1/2  1/2 |k2 o3 s2
  Global Functions   0/1  0/0  0/0 |k5 o2 s1
    helper()   0/0  0/0 |k3 o2 s1
  B   0/1  0/0  0/0 |k5 o2 s1
    Operations   0/1  0/0  0/0 |k8 o2 s1
      go()   0/0  0/0 |k3 o2 s1
  A in Pkg   2/6  1/2  1/2 |k5 o3 s2
    A[0]   0/1  0/0  0/0 |k7 o2 s1
      States   0/1  0/0  0/0 |k8 o2 s1
        off   0/0  0/0 |k3 o2 s1
    A[1]   0/1  0/0  0/0 |k7 o2 s1
      States   0/1  0/0  0/0 |k8 o2 s1
        off   0/0  0/0 |k3 o2 s1
    Operations   1/1  0/1  0/1 |k8 o3 s2
      run()   0/1  0/1 |k3 o3 s2
        run (MCDC 1) |k3 o2 s1
        Statement |k9 o2 s1
    States   1/1  1/1  1/1 |k8 o1 s3
      on   1/1  1/1 |k3 o1 s3
        on: (Switch 1) |k3 o1 s3
        Statement |k9 o1 s3
    Transitions   0/2  0/0  0/0 |k8 o2 s1
      default   0/0  0/0 |k3 o2 s1
      on>off   0/0  0/0 |k3 o2 s1
  Pkg   1/1 |k6 o1 s3
    evGo reception   0/0  0/0 |k3 o1 s3
)");
}

TEST_F(GoalTreeTest, AFlatViewSortsTheContextsByState) {
    MakeGoals();
    configuration.FLAT_VIEW = true;
    OpenWindow(false);
    Start();
    Write("anaerrors.txt", "");
    Write("SGinfo", "g7\n");
    AdvanceOneSecond();
    dlg->SortGoalTree();
    qmxui::TreeControl* tree = dlg->GetTree();
    std::vector<std::string> contexts;
    for (qmxui::TreeItem c = tree->first_child(tree->root_item()); c != nullptr; c = tree->next_sibling(c))
        contexts.push_back(tree->item_text(c));
    // Solved first, then the rest by sort key ("Pkg" before "Pkg::A").
    EXPECT_EQ(contexts, (std::vector<std::string>{"Global Functions   1/1  0/0  0/0", "Pkg   0/1", "A in Pkg   0/6  0/0  0/0"}));
}

TEST_F(GoalTreeTest, ExpandAllCollapseAllAndTheContextMenu) {
    MakeGoals();
    OpenWindow(false);
    qmxui::TreeControl* tree = dlg->GetTree();
    const qmxui::TreeItem root = tree->root_item();
    const qmxui::TreeItem context = tree->find_path({tree->item_text(root), "A in Pkg   0/6  0/0  0/0"});
    ASSERT_NE(context, nullptr);

    // A leaf: Expand All is grey; Collapse All acts on its parent.
    qmxui::TreeItem leaf = tree->first_child(tree->first_child(context));
    while (tree->has_children(leaf))
        leaf = tree->first_child(leaf);
    for (qmxui::TreeItem up = tree->parent_item(leaf); up != nullptr; up = tree->parent_item(up))
        tree->expand(up, qmxui::Expand::Expand);
    user.push_menu("Collapse All");
    ASSERT_TRUE(tree->right_click(leaf));
    qmxui::pump();
    ASSERT_EQ(user.menu_requests().size(), 1u);
    EXPECT_NE(user.menu_requests()[0].find("Expand All"), std::string::npos);
    EXPECT_NE(user.menu_requests()[0].find("32793 \"Expand All\" greyed"), std::string::npos) << user.menu_requests()[0];
    EXPECT_EQ(tree->selected(), leaf);
    EXPECT_FALSE(tree->expanded(tree->parent_item(leaf)));
    EXPECT_TRUE(tree->expanded(context));

    // The context: Expand All opens it and everything below it.
    user.push_menu("Expand All");
    ASSERT_TRUE(tree->right_click(context));
    qmxui::pump();
    EXPECT_EQ(user.menu_requests()[1].find("greyed"), std::string::npos) << user.menu_requests()[1];
    std::vector<qmxui::TreeItem> below{context};
    while (!below.empty()) {
        qmxui::TreeItem item = below.back();
        below.pop_back();
        if (tree->has_children(item)) {
            EXPECT_TRUE(tree->expanded(item)) << tree->item_text(item);
        }
        for (qmxui::TreeItem c = tree->first_child(item); c != nullptr; c = tree->next_sibling(c))
            below.push_back(c);
    }
    dlg->command(D::ID_COLLAPSE_ALL);
    EXPECT_FALSE(tree->expanded(context));
    EXPECT_FALSE(tree->expanded(tree->first_child(context)));

    // Without a right click the context menu does nothing.
    dlg->OnContextMenu(qmxui::Point{1, 1});
    EXPECT_EQ(user.menu_requests().size(), 2u);
}

TEST_F(GoalTreeTest, ADoubleClickLocatesTheGoalOrTogglesTheNode) {
    MakeGoals();
    OpenWindow(false);
    qmxui::TreeControl* tree = dlg->GetTree();
    const qmxui::TreeItem root = tree->root_item();
    tree->expand(root, qmxui::Expand::Expand);
    const qmxui::TreeItem global = tree->find_path({tree->item_text(root), "Global Functions   0/1  0/0  0/0"});
    ASSERT_NE(global, nullptr);
    tree->expand(global, qmxui::Expand::Expand);
    const qmxui::TreeItem helper = tree->first_child(global);
    ASSERT_TRUE(tree->double_click(helper));
    EXPECT_EQ(static_cast<RecordingGoal*>(goals["g7"])->located, 1);
    EXPECT_TRUE(tree->expanded(global));

    // A node without object and element key opens and closes.
    ASSERT_TRUE(tree->double_click(global));
    EXPECT_FALSE(tree->expanded(global));
    ASSERT_TRUE(tree->double_click(global));
    EXPECT_TRUE(tree->expanded(global));
}

TEST_F(GoalTreeTest, ClearingTheTreeFreesEveryItem) {
    OpenWithCodeGoals();
    EXPECT_GT(dlg->GetTree()->count(), 20);
    dlg->ClearGoalTree();  // the records go with the items (the leak check of the sanitizer build)
    EXPECT_EQ(dlg->GetTree()->count(), 0);
    dlg->InitGoalTree();  // and a new run builds it again
    EXPECT_GT(dlg->GetTree()->count(), 10);
}

}  // namespace
