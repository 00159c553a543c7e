// The main window: its creation, menu labels, page pane, the page protocol with the tree and the
// operations through which the rest of the add-in changes the tree.
#include "tree_fixture.h"

#include "MyCPropertyPage.h"
#include "QMXCommands.h"
#include "QMXGeneralDlg.h"
#include "QMXInterfaceDlg.h"
#include "QMXTCGeneralDlg.h"
#include "QMXTGDefDlg.h"
#include "qmxcompgeneraldlg.h"
#include "qmxconfgeneraldlg.h"
#include "QMXDataView.h"
#include "QMXMessages.h"
#include "ui_dump.h"
#include "ui_menu.h"

#include <gmock/gmock.h>

#include <fstream>

using ::testing::ElementsAre;

namespace {

// A page that records the calls it gets and may refuse to be left.
class RecordingPage : public MyCPropertyPage {
public:
    RecordingPage(std::string name, std::vector<std::string>* log) : MyCPropertyPage(2000, name), name_(name), log_(log) {}
    bool ApplyChanges(bool silent) override {
        log_->push_back(name_ + (silent ? " apply silent" : " apply"));
        return accept;
    }
    void UpdatePage() override { log_->push_back(name_ + " update"); }
    void ResetPage() override { log_->push_back(name_ + " reset"); }
    bool accept = true;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST_F(TreeTest, CreationBuildsImagesPanesTreeAndTitle) {
    MakeProject();
    OpenFrame(1000);
    const qmxui::ImageList& images = *frame->m_pImageList;
    EXPECT_EQ(images.count(), 33);
    EXPECT_EQ(images.cx(), 20);
    EXPECT_EQ(images.mask_colour(), 0xFFFFFFu);
    EXPECT_EQ(images.bitmap_of(0), 2521);
    EXPECT_EQ(images.bitmap_of(13), 2501);
    EXPECT_EQ(images.bitmap_of(29), 2519);
    EXPECT_EQ(images.overlay_image(1), 30);
    EXPECT_EQ(images.overlay_image(2), 31);
    EXPECT_EQ(images.overlay_image(3), 32);
    EXPECT_EQ(Tree().image_list(), &images);
    // A frame of at least 900 pixels: a tree pane 300 wide, a 6-pixel bar, the page pane the rest.
    EXPECT_EQ(frame->m_pSplitter->pane_rect(0, 0), (qmxui::Rect{0, 0, 300, 600}));
    EXPECT_EQ(frame->m_pSplitter->pane_rect(0, 1), (qmxui::Rect{306, 0, 1000, 600}));
    EXPECT_EQ(frame->m_pSplitter->pane(0, 0), &Tree());
    // The first root expanded and selected, its title shown, the tree has the focus.
    EXPECT_TRUE(Tree().expanded(Tree().root_item()));
    EXPECT_EQ(Tree().selected(), Tree().root_item());
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic - Testing Component: Comp");
    EXPECT_TRUE(Tree().has_focus());
    EXPECT_EQ(frame->GetSelectedObject(), component);
}

TEST_F(TreeTest, ANarrowFrameGetsANarrowTreeAndAnEmptyProjectNothing) {
    OpenFrame(899);
    EXPECT_EQ(frame->m_pSplitter->pane_rect(0, 0).width(), 200);
    EXPECT_EQ(Tree().root_item(), nullptr);
    EXPECT_EQ(frame->m_pDataView->GetSheet()->page_count(), 0);
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic");
    EXPECT_EQ(frame->GetSelectedObject(), nullptr);
}

TEST_F(TreeTest, MenuLabelsComeFromTheStringTable) {
    OpenFrame(1000, QMXMainDlg::kFullMenuResource);
    std::string full;
    frame->menu_bar()->dump(full, "");
    EXPECT_TRUE(MatchesGolden("menu_full.txt", full));

    // The shipped menu holds fewer entries; the labels follow a localized table.
    const std::string table = base + "/res.txt";
    std::ofstream(table) << "25256\tDatei\n25264\tBeenden\n25265\tBearbeiten\n25276\tAnleitung\n";
    ASSERT_TRUE(LoadLocalizedStringTable(table));
    frame.reset();
    OpenFrame(1000);
    std::string shipped;
    frame->menu_bar()->dump(shipped, "");
    ClearLocalizedStringTable();
    EXPECT_TRUE(MatchesGolden("menu_shipped_localized.txt", shipped));
}

TEST_F(TreeTest, CommandsGoToTheFrameOrTheTree) {
    OpenFrame(1000, QMXMainDlg::kFullMenuResource);
    EXPECT_TRUE(frame->choose_menu("Settings"));
    // Greyed by its rule: nothing is selected.
    EXPECT_FALSE(frame->choose_menu("Tools/Export Test Cases to/XML"));
    EXPECT_TRUE(frame->choose_menu(kCmdTutorial));
    EXPECT_FALSE(frame->choose_menu("No Such Entry"));
    EXPECT_FALSE(frame->choose_menu(kCmdToggleCombined));  // a tree command, not on the menu bar
    frame->command(kCmdExpand);                            // reaches the tree: nothing selected to expand
    EXPECT_TRUE(frame->choose_menu("Exit"));
}

TEST_F(TreeTest, WindowMessagesOfTheFrame) {
    MakeProject();
    OpenFrame();
    const qmxui::MinMaxInfo limits = frame->tracking_limits();
    EXPECT_EQ(limits.min_cx, 670);
    EXPECT_EQ(limits.min_cy, 620);
    EXPECT_TRUE(frame->resize(100, 100));
    EXPECT_EQ(frame->rect().width(), 670);
    EXPECT_EQ(frame->rect().height(), 620);

    // A minimised frame stays minimised when its owner is restored.
    host.show();
    frame->minimise();
    host.minimise();
    EXPECT_FALSE(frame->visible());
    host.restore();
    EXPECT_TRUE(frame->visible());
    EXPECT_TRUE(frame->minimised());
    frame->restore();

    // The page pane: the sheet over the pane, its tabs 10 and the active page 18 x 36 smaller.
    std::vector<std::string> log;
    RecordingPage page("p", &log);
    qmxui::PropertySheet* sheet = frame->m_pDataView->GetSheet();
    frame->m_pDataView->RemoveAllPages();
    sheet->add_page(&page);
    ASSERT_TRUE(sheet->set_active_page(0));
    frame->move(qmxui::Rect{100, 100, 1100, 800});
    const qmxui::Rect pane = frame->m_pSplitter->pane_rect(0, 1);
    EXPECT_EQ(pane, (qmxui::Rect{306, 0, 1000, 700}));
    EXPECT_EQ(sheet->rect(), pane);
    EXPECT_EQ(sheet->tab_control()->rect().width(), pane.width() - 10);
    EXPECT_EQ(sheet->tab_control()->rect().height(), pane.height() - 10);
    EXPECT_EQ(page.window()->rect().width(), pane.width() - 18);
    EXPECT_EQ(page.window()->rect().height(), pane.height() - 36);
    EXPECT_EQ(page.window()->rect().left, qmxui::PropertySheet::kPageLeft);
    sheet->remove_page(&page);
}

TEST_F(TreeTest, SelectionAsksThePageAndShowsTheNewItem) {
    MakeProject();
    OpenFrame();
    std::vector<std::string> log;
    RecordingPage page("p", &log);
    qmxui::PropertySheet* sheet = frame->m_pDataView->GetSheet();
    frame->m_pDataView->RemoveAllPages();
    sheet->add_page(&page);
    sheet->set_active_page(0);
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);

    // The page refuses: the selection stays where it is.
    page.accept = false;
    EXPECT_TRUE(Tree().click(a));
    EXPECT_EQ(Tree().selected(), Tree().root_item());
    EXPECT_THAT(log, ElementsAre("p apply"));
    EXPECT_EQ(sheet->page_count(), 1);

    // It accepts: the pages are exchanged for the configuration's, the title names it and the tree
    // takes the focus.
    page.accept = true;
    host.set_focus();
    EXPECT_TRUE(Tree().click(a));
    EXPECT_EQ(Tree().selected(), a);
    EXPECT_EQ(sheet->page_count(), 3);
    EXPECT_EQ(page.window(), nullptr);
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic - Test Generation Configuration: A");
    EXPECT_TRUE(Tree().has_focus());

    // A grouping node has no object: the plain title; a test case its own.
    Tree().click(Tree().first_child(a));
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic");
    Tree().click(Tree().first_child(Tree().first_child(a)));
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic - Test Case: main");
}

TEST_F(TreeTest, DoubleClickLocatesOrToggles) {
    MakeProject();
    OpenFrame();
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);
    const qmxui::TreeItem global = Tree().first_child(a);
    const qmxui::TreeItem main = Tree().first_child(global);
    auto* testCase = static_cast<LocatingTestCase*>(Data(main)->object);
    // An item with an object shows it in the model; the expansion stays.
    EXPECT_TRUE(Tree().double_click(main));
    EXPECT_EQ(testCase->located, 1);
    // A node without object and without model key toggles once (the default toggle suppressed).
    ASSERT_TRUE(Data(global)->elementKey.empty());
    const bool before = Tree().expanded(global);
    EXPECT_TRUE(Tree().double_click(global));
    EXPECT_NE(Tree().expanded(global), before);
    // A node with a model key (an event context) is located, not toggled.
    qmxui::TreeItem event = nullptr;
    for (qmxui::TreeItem i = a ? Tree().first_child(a) : nullptr; i != nullptr; i = Tree().next_sibling(i))
        if (Data(i)->kind == QMXBrowserItem::kContextEvent)
            event = i;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Data(event)->elementKey, "Event|P");
    const bool eventBefore = Tree().expanded(event);
    EXPECT_TRUE(Tree().double_click(event));
    EXPECT_EQ(Tree().expanded(event), eventBefore);
}

TEST_F(TreeTest, InsertedComponentAndConfigurationGetTheirItems) {
    MakeProject();
    OpenFrame();
    auto* second = new ListComponent("Second", "P::B", "/QMX_Comp1/.");
    ASSERT_TRUE(root->InsertObject(nullptr, second));
    Tree().ObjectInserted(second, nullptr);
    const qmxui::TreeItem item = Tree().FindObjectItem(second);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Tree().prev_sibling(item), Tree().root_item());
    EXPECT_EQ(Tree().selected(), item);
    EXPECT_TRUE(Data(item)->marked);
    Tree().ObjectInserted(nullptr, nullptr);

    // Below its component's item whatever is selected; the new configuration sorts in.
    auto* conf = new QMXConfiguration("AA", "/QMX_Comp0/QMX_Conf3");
    conf->CODE_COVERAGE = true;
    ASSERT_TRUE(root->InsertObject(component, conf));
    AddTestCase(conf, "Operation", "solved", "Class|a::b::C", "x", "Op|x");
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);
    Tree().select(item);
    Tree().ObjectInserted(conf, nullptr);
    const qmxui::TreeItem added = Tree().FindObjectItem(conf);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Tree().selected(), added);
    EXPECT_EQ(Tree().parent_item(added), Tree().root_item());
    EXPECT_EQ(Tree().prev_sibling(added), a);
    EXPECT_TRUE(Data(added)->marked);
    EXPECT_TRUE(Tree().has_children(added));

    // Told again: the object keeps its one item and is selected again.
    Tree().select(a);
    const int count = Tree().count();
    Tree().ObjectInserted(conf, nullptr);
    Tree().ObjectInserted(second, nullptr);
    EXPECT_EQ(Tree().count(), count);
    EXPECT_EQ(Tree().selected(), Tree().FindObjectItem(second));
}

TEST_F(TreeTest, ResetAndComponentChangedReachThePages) {
    MakeProject();
    OpenFrame();
    const std::vector<MyCPropertyPage*> pages = {frame->m_pCompPage.get(), frame->m_pConfPage.get(),
                                                 frame->m_pTCPage.get(),   frame->m_pGeneralPage.get(),
                                                 frame->m_pInterfacePage.get(), frame->m_pTGDefPage.get()};
    ASSERT_TRUE(frame->m_pCompPage->IsLoaded());
    frame->ResetAllPages();
    for (MyCPropertyPage* page : pages)
        EXPECT_FALSE(page->IsLoaded());

    // After a change below the component the page of a selected component or configuration
    // loads anew; a test case's page is left alone.
    struct Case {
        qmxui::TreeItem item;
        bool component;
        bool configuration;
    };
    const qmxui::TreeItem a = Tree().FindObjectItem(confA);
    const Case cases[] = {
        {Tree().root_item(), true, false},
        {a, false, true},
        {Tree().first_child(Tree().first_child(a)), false, false},
    };
    for (const Case& c : cases) {
        Tree().select(c.item);
        frame->ResetAllPages();
        const int updates = component->statisticsUpdates;
        frame->m_pTreeView->ComponentChanged(component);
        EXPECT_EQ(component->statisticsUpdates, updates + 1);
        EXPECT_EQ(frame->m_pCompPage->IsLoaded(), c.component);
        EXPECT_EQ(frame->m_pConfPage->IsLoaded(), c.configuration);
    }
    // Nothing selected: the pages of no item (the plain title).
    Tree().select(nullptr);
    frame->set_text("x");
    frame->m_pTreeView->ComponentChanged(component);
    EXPECT_EQ(frame->text(), "Rhapsody in C++ Morvanic");
    // The combined node follows the component's figures.
    component->SHOW_TCS = true;
    component->onUpdate = [this] { component->goalStatistics[0] = 9; };
    frame->m_pTreeView->ComponentChanged(component);
    qmxui::TreeItem combined = nullptr;
    for (qmxui::TreeItem i = Tree().first_child(Tree().root_item()); i != nullptr; i = Tree().next_sibling(i))
        if (Data(i)->kind == QMXBrowserItem::kCombined)
            combined = i;
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(Data(combined)->goalCounts[0], 9);
}

TEST_F(TreeTest, RenameAndTearDown) {
    MakeProject();
    OpenFrame();
    frame->RenameTreeItem(confB, "Renamed");
    const qmxui::TreeItem b = Tree().FindObjectItem(confB);
    EXPECT_EQ(Tree().item_text(b), "Renamed");
    EXPECT_EQ(Data(b)->name, "Renamed");
    frame->RenameTreeItem(nullptr, "x");
    EXPECT_NE(Tree().item_text(Tree().root_item()), "x");
    // Destroying the window frees every item's data without notifications (ASan sees the rest).
    frame->destroy();
    EXPECT_FALSE(frame->alive());
}

}  // namespace
