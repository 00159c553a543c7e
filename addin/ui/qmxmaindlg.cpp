// The tool's main window (qmxmaindlg.h): its menu resources and labels, the splitter with the tree
// and the page pane, the exchange of pages for the selected tree item, and the frame's operations
// on the tree. The frame owns its views and its pages and lives until the tool is torn down; the
// commands are in qmxmaindlg_commands.cpp. UI thread only.
#include "qmxmaindlg.h"

#include "MyCPropertyPage.h"
#include "QMXComponent.h"
#include "QMXGeneralDlg.h"
#include "QMXImages.h"
#include "QMXInterfaceDlg.h"
#include "QMXTCGeneralDlg.h"
#include "QMXTGDefDlg.h"
#include "QMXTestCase.h"
#include "QMXTraceText.h"
#include "qmxcompgeneraldlg.h"
#include "qmxconfgeneraldlg.h"
#include "QMX4Rhapsody.h"
#include "QMXAbstractComponent.h"
#include "QMXApp.h"
#include "QMXBrowserItem.h"
#include "QMXBrowserView.h"
#include "QMXCommands.h"
#include "QMXConfiguration.h"
#include "QMXDataView.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "ui_message_box.h"

#include <mutex>

namespace {

// The bitmaps of the image list, in image order; the last three are also the overlays 1 to 3.
constexpr int kBitmaps[] = {2521, 2518, 2520, 2505, 2506, 2512, 2513, 2511, 2502, 2503, 2531,
                            2529, 2530, 2501, 2522, 2523, 2515, 2525, 2524, 2514, 2527, 2526,
                            2516, 2528, 2532, 2500, 2504, 2507, 2510, 2519, 2509, 2508, 2517};

// Menu entries by command id and their labels (message ids).
struct CommandLabel {
    int command;
    int message;
};
// LabelMenu goes through this table by command, so the order is free. The XML entries for export
// and report are two commands that share one message.
constexpr CommandLabel kCommandLabels[] = {
    {kCmdNewComponent, 25258}, {kCmdNewConfiguration, 25259}, {kCmdSynchronize, 25260},
    {kCmdPortRelayOperations, 25361}, {kCmdResetCGProperties, 25261}, {kCmdSettings, 25262},
    {kCmdFilters, 25263}, {kCmdExit, 25264}, {kCmdCopy, 25266}, {kCmdPaste, 25267}, {kCmdDelete, 25268},
    {kCmdClearAll, 25269}, {kCmdClearTestCases, 25270}, {kCmdGenerate, 25272}, {kCmdExportXml, 25351},
    {kCmdExportTestScenarios, 25353}, {kCmdExportRhapsody, 25354}, {kCmdExportRhapsodyIncremental, 25355},
    {kCmdReportXml, 25351}, {kCmdReportHtml, 25352}, {kCmdTutorial, 25276},
};

// The kinds of top-level menu, each known by the commands it may hold; the label, and the labels
// of the submenus at fixed positions.
struct MenuKind {
    // Message id of the label for the top-level entry itself.
    int message;
    // One of these commands is enough to recognise the menu, so the list may name entries that a
    // smaller layout does not have.
    std::initializer_list<int> commands;
    // Positions count separators too; -1 marks an unused slot.
    int submenuPosition[2];
    // Runs parallel to submenuPosition; the value beside a -1 is not used.
    int submenuMessage[2];
};
// The command lists do not overlap, so a popup matches one kind whatever the order. The submenu
// positions follow the fuller layout: in its tools menu the generate command is 0 and the
// separator 1, which puts export at 2 and report at 3. Reordering that template means changing
// these numbers.
const MenuKind kMenuKinds[] = {
    {25256,
     {kCmdExit, kCmdSettings, kCmdNewComponent, kCmdNewConfiguration, kCmdSynchronize, kCmdPortRelayOperations,
      kCmdResetCGProperties, kCmdFilters},
     {0, -1},
     {25257, 0}},
    {25265, {kCmdCopy, kCmdPaste, kCmdDelete, kCmdClearAll, kCmdClearTestCases}, {-1, -1}, {0, 0}},
    {25271,
     {kCmdGenerate, kCmdExportXml, kCmdExportTestScenarios, kCmdExportRhapsody, kCmdExportRhapsodyIncremental,
      kCmdReportXml, kCmdReportHtml},
     {2, 3},
     {25273, 25274}},
    {25275, {kCmdTutorial}, {-1, -1}, {0, 0}},
};

// Recognises a menu by its content, not by its position or text. The same lookup therefore works
// for both layouts, although the tools menu exists in only one of them. Null means that none of
// the known commands is in the popup.
const MenuKind* KindOf(const qmxui::Menu& popup) {
    for (const MenuKind& kind : kMenuKinds)
        for (int command : kind.commands)
            if (popup.find_command(command) != nullptr)
                return &kind;
    return nullptr;
}

using qmxui::MenuTemplate;
using qmxui::MenuTemplateEntry;

MenuTemplateEntry Separator() { return MenuTemplateEntry{"", 0, qmxui::kMenuSeparator, {}}; }

}  // namespace

// Registers both layouts once per process, however many frames are created. The English texts are
// replaced where LabelMenu has a message for them, while the commands and positions are what the
// label tables depend on.
void RegisterMainMenuResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        // As the tool ships it.
        qmxui::register_menu_resource(
            QMXMainDlg::kMenuResource,
            MenuTemplate{
                {"&File", 0, 0, {{"&Settings", kCmdSettings, 0, {}}, Separator(), {"E&xit", kCmdExit, 0, {}}}},
                {"&Edit", 0, 0,
                 {{"&Copy", kCmdCopy, 0, {}}, {"&Paste", kCmdPaste, 0, {}}, {"&Delete", kCmdDelete, 0, {}}}},
                {"&Help", 0, 0, {{"&Tutorial", kCmdTutorial, 0, {}}}},
            });
        // The fuller layout.
        qmxui::register_menu_resource(
            QMXMainDlg::kFullMenuResource,
            MenuTemplate{
                {"&File", 0, 0,
                 {{"&New", 0, qmxui::kMenuPopup,
                   {{"Testing &Component", kCmdNewComponent, 0, {}},
                    {"Test &Generation Configuration", kCmdNewConfiguration, 0, {}}}},
                  {"S&ynchronize", kCmdSynchronize, 0, {}},
                  {"Generate Port &Relay Operations", kCmdPortRelayOperations, 0, {}},
                  {"&Reset CG Properties", kCmdResetCGProperties, 0, {}},
                  Separator(),
                  {"&Settings", kCmdSettings, 0, {}},
                  {"Test &Definition Options", kCmdFilters, 0, {}},
                  Separator(),
                  {"E&xit", kCmdExit, 0, {}}}},
                {"&Edit", 0, 0,
                 {{"&Copy", kCmdCopy, 0, {}},
                  {"&Paste", kCmdPaste, 0, {}},
                  {"&Delete", kCmdDelete, 0, {}},
                  Separator(),
                  {"Clear &All", kCmdClearAll, 0, {}},
                  {"Clear &Test Cases", kCmdClearTestCases, 0, {}}}},
                {"&Tools", 0, 0,
                 {{"&Generate Test Cases", kCmdGenerate, 0, {}},
                  Separator(),
                  {"&Export", 0, qmxui::kMenuPopup,
                   {{"&XML", kCmdExportXml, 0, {}},
                    {"&TestScenarios", kCmdExportTestScenarios, 0, {}},
                    {"&Rhapsody", kCmdExportRhapsody, 0, {}},
                    {"Rhapsody (&incremental)", kCmdExportRhapsodyIncremental, 0, {}}}},
                  {"&Report", 0, qmxui::kMenuPopup,
                   {{"&XML", kCmdReportXml, 0, {}}, {"&HTML", kCmdReportHtml, 0, {}}}}}},
                {"&Help", 0, 0, {{"&Tutorial", kCmdTutorial, 0, {}}}},
            });
    });
}

// The root is not owned and may be null; the methods that use it test it first.
QMXMainDlg::QMXMainDlg(QMXMain* root) : m_pQMXMain(root) {}

// The window goes first, while the pages and the image list that its views point to still exist;
// only then are those released.
QMXMainDlg::~QMXMainDlg() {
    if (alive())
        destroy();
    // The application object holds a plain pointer to the list. It is cleared before the list is
    // freed, and only if it still refers to this frame's list, so that another one set since is
    // not lost.
    if (GetQMXApp()->GetMainImageList() == m_pImageList.get())
        GetQMXApp()->SetMainImageList(nullptr);
    m_pImageList.reset();
    m_pInterfacePage.reset();
    m_pCompPage.reset();
    m_pConfPage.reset();
    m_pTCPage.reset();
    m_pTGDefPage.reset();
    m_pGeneralPage.reset();
    // The views belong to the splitter and are not deleted here; only the pointers to them are
    // cleared.
    m_pTreeView = nullptr;
    m_pDataView = nullptr;
}

// The resources have to be registered before create_frame, which is given the menu only by its id.
void QMXMainDlg::Create(qmxui::Window* owner, const qmxui::Rect& rect, int menuResource) {
    RegisterMainMenuResources();
    create_frame(owner, LoadMessage(25017), menuResource, rect);
}

// An explicit request to show the window also brings it back from the minimised state, unlike the
// return of its owner handled in on_show_window.
void QMXMainDlg::show() {
    if (minimised())
        restore();
    FrameWindow::show();
}

// Builds the client area in order of dependence: images, menu labels, views, pages, sheet and
// finally the tree contents. Selecting the first root at the end already shows pages, so
// everything else must be in place by then.
bool QMXMainDlg::on_create_client() {
    // The image list.
    m_pImageList = std::make_unique<qmxui::ImageList>();
    // The images are 20 by 20, with room for all bitmaps from the start.
    m_pImageList->create(20, 20, 0xFFFFFF, static_cast<int>(std::size(kBitmaps)), 4);
    // An image's index is its position in kBitmaps, so inserting a bitmap in the middle shifts the
    // index of every later one.
    for (int bitmap : kBitmaps)
        m_pImageList->add(bitmap);
    // Overlay numbers start at 1 and image indexes at 0, hence the -1: overlay 1 uses the image
    // kImageFirstOverlay, overlay 2 the one after it.
    for (int overlay = kOverlaySolved; overlay <= kOverlayPartlySolved; ++overlay)
        m_pImageList->set_overlay_image(kImageFirstOverlay + overlay - 1, overlay);
    // The progress window's goal tree shows the same pictures; it finds them through the
    // application object.
    GetQMXApp()->SetMainImageList(m_pImageList.get());

    LabelMenu();

    // The splitter with the tree in the left pane and the page pane in the right one.
    const int width = rect().width();
    m_pSplitter = add_child(std::make_unique<qmxui::SplitterWindow>(2));
    // The cast relies on create_view handing back the view it was given. The tree pane starts 300
    // wide in a frame of at least 900 and 200 wide in a smaller one.
    auto* tree = static_cast<QMXBrowserView*>(
        m_pSplitter->create_view(0, 0, std::make_unique<QMXBrowserView>(), width >= 900 ? 300 : 200, 500));
    m_pTreeView = tree;
    tree->SetFrame(this);
    tree->set_image_list(m_pImageList.get());
    auto* pane = static_cast<QMXDataView*>(m_pSplitter->create_view(0, 1, std::make_unique<QMXDataView>(), 400, 500));
    m_pDataView = pane;
    pane->SetFrame(this);
    set_active_view(tree);

    // The pages and the sheet.
    m_pInterfacePage = std::make_unique<QMXInterfaceDlg>();
    m_pCompPage = std::make_unique<QMXCompGeneralDlg>();
    m_pConfPage = std::make_unique<QMXConfGeneralDlg>();
    m_pTCPage = std::make_unique<QMXTCGeneralDlg>();
    m_pTGDefPage = std::make_unique<QMXTGDefDlg>();
    m_pGeneralPage = std::make_unique<QMXGeneralDlg>();
    // The pane only borrows the pages; the frame keeps ownership. The pointers are set before
    // CreateSheet is called.
    pane->m_pInterfacePage = m_pInterfacePage.get();
    pane->m_pCompPage = m_pCompPage.get();
    pane->m_pConfPage = m_pConfPage.get();
    pane->m_pTCPage = m_pTCPage.get();
    pane->m_pTGDefPage = m_pTGDefPage.get();
    pane->m_pGeneralPage = m_pGeneralPage.get();
    pane->CreateSheet();

    // The tree, its first root expanded and selected (which shows its pages).
    tree->RefreshObject(nullptr);
    // Needs the tree filled by the refresh just above and the sheet created before it, because the
    // selection leads to the display of pages.
    tree->SelectFirstRoot();
    return true;
}

// Replaces the template texts by messages in two passes: the top-level menus and their submenus by
// position, then the single commands by id.
void QMXMainDlg::LabelMenu() {
    qmxui::Menu* bar = menu_bar();
    if (bar == nullptr)
        return;
    for (int position = 0; position < bar->count(); ++position) {
        // A top-level entry without a popup has nothing to recognise it by and keeps its text.
        qmxui::Menu* popup = bar->sub_menu(position);
        if (popup == nullptr)
            continue;
        const MenuKind* kind = KindOf(*popup);
        if (kind == nullptr)
            continue;
        bar->set_text_by_position(position, LoadMessage(kind->message));
        // The test for a submenu matters in the shipped layout: position 0 of its file menu is the
        // settings command, not the popup of the fuller layout, and would otherwise receive the
        // popup's label.
        for (int i = 0; i < 2; ++i)
            if (kind->submenuPosition[i] >= 0 && popup->sub_menu(kind->submenuPosition[i]) != nullptr)
                popup->set_text_by_position(kind->submenuPosition[i], LoadMessage(kind->submenuMessage[i]));
    }
    for (const CommandLabel& label : kCommandLabels) {
        // Every entry with the command (the same command may stand in two submenus).
        bar->set_text_by_command(label.command, LoadMessage(label.message));
    }
}

// ---- The page protocol ------------------------------------------------------------------------

void QMXMainDlg::ReportCrash() {
    // Falls back to the application's root when the frame was created without one; if there is
    // none either, nothing is reported.
    QMXMain* root = m_pQMXMain != nullptr ? m_pQMXMain : GetQMXApp()->GetQMXMain();
    if (root != nullptr)
        root->CleanUpOnCrash("");
}

// Empties the sheet, binds the pages that suit the selected tree item, adds them, and sets the
// window title. Binding comes before adding, because a page reads its object when it is
// initialised.
void QMXMainDlg::ShowPages() {
    try {
        qmxui::PropertySheet* sheet = m_pDataView != nullptr ? m_pDataView->GetSheet() : nullptr;
        // Pages are taken out from the back, so the index of the next one to remove stays valid.
        // They are not destroyed, since the frame owns them and adds them again later.
        if (sheet != nullptr)
            while (sheet->page_count() > 0)
                sheet->remove_page(sheet->page_count() - 1);
        // Without a sheet the pages are still bound and the title is still set; only the adding is
        // skipped.
        auto add = [sheet](MyCPropertyPage* page) {
            if (sheet != nullptr && page != nullptr)
                sheet->add_page(page);
        };
        QMXAbstractCC* object = GetSelectedObject();
        const int type = object != nullptr ? object->GetType() : kNoObjectType;

        // The definition pages of a component or configuration only while its component's test
        // package may be cleaned.
        bool definitionPages = true;
        // The component is asked afresh at each display, so the definition pages can come and go
        // between two selections of the same object.
        if (type == kComponentType || type == kConfigurationType)
            if (auto* component = dynamic_cast<QMXComponent*>(object->GetComponent()))
                definitionPages = component->CleanTestPackage(false);

        // The plain title stays for a tree item without an object and for object types not handled
        // below.
        std::string title = LoadMessage(25017);
        if (type == kComponentType) {
            m_pCompPage->m_pComponent = dynamic_cast<QMXComponent*>(object);
            // The object is set even if the page is not added below, so the page does not go on
            // pointing to the one selected before.
            m_pInterfacePage->m_pObject = object;
            add(m_pCompPage.get());
            if (definitionPages)
                add(m_pInterfacePage.get());
            title = LoadMessage(25029, "", "", "", object->NAME);
        } else if (type == kConfigurationType) {
            m_pConfPage->m_pConfiguration = dynamic_cast<QMXConfiguration*>(object);
            add(m_pConfPage.get());
            // As for a component, both definition pages are bound whether or not they are shown.
            m_pInterfacePage->m_pObject = object;
            m_pTGDefPage->m_pObject = object;
            if (definitionPages) {
                add(m_pInterfacePage.get());
                add(m_pTGDefPage.get());
            }
            title = LoadMessage(25030, "", "", "", object->NAME);
        } else if (type == kTestCaseType) {
            m_pTCPage->m_pTestCase = dynamic_cast<QMXTestCase*>(object);
            // The page is shared with the statement items, for which FillStatementPage writes
            // these texts. They are cleared so that the last statement's trace does not appear
            // with a real test case.
            m_pTCPage->m_strGoal.clear();
            m_pTCPage->m_strTestCaseName.clear();
            m_pTCPage->m_strTrace.clear();
            add(m_pTCPage.get());
            title = LoadMessage(25031, "", "", "", object->NAME);
        } else if (object == nullptr && m_pTreeView != nullptr && m_pTreeView->alive()) {
            // An item without an object, such as a coverage folder, is described by the item
            // itself and its two nearest ancestors. Statements use the test case page, other kinds
            // the general page.
            const QMXBrowserView::SelectedLineage lineage = m_pTreeView->GetSelectedLineage();
            if (lineage.item != nullptr) {
                if (lineage.item->kind == QMXBrowserItem::kStatement) {
                    FillStatementPage(*lineage.item, lineage.parent, lineage.grandparent);
                    add(m_pTCPage.get());
                } else {
                    FillGeneralPage(*lineage.item, lineage.parent, lineage.grandparent);
                    add(m_pGeneralPage.get());
                }
            }
        }
        set_text(title);
        // Activates the first page added, except while the frame is closing or when the selection
        // has no page at all.
        if (!IsFrameClosing() && sheet != nullptr && sheet->page_count() > 0)
            sheet->set_active_page(0);
    } catch (...) {
        // Nothing thrown while the pages are built leaves this method; the root is told to clean
        // up instead.
        ReportCrash();
    }
}

namespace {
// A Windows multi-line edit needs a carriage return before each line feed: "a\nb" becomes
// "a\r\nb". The input must have bare line feeds, since an existing carriage return would be
// doubled.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
}  // namespace

// Presents a statement item on the test case page with no test case behind it: finds the
// configuration from the item's ancestors, then turns the matching trace into text.
void QMXMainDlg::FillStatementPage(const QMXBrowserItem& item, const QMXBrowserItem* parent,
                                   const QMXBrowserItem* grand) {
    const QMXBrowserItem* data = &item;
    QMXTCGeneralDlg* page = m_pTCPage.get();
    // The page must not keep the test case of an earlier selection; the strings set below stand in
    // for it.
    page->m_pTestCase = nullptr;
    page->m_strGoal = data->infoText;

    // "<folder>.trace<number>": the folder names the configuration, the number the test case.
    const std::string& statement = data->statementRest;
    // "Conf1.trace12" splits into "Conf1" and "12", 6 being the length of ".trace". Without the
    // mark the whole text counts as the folder and the number is empty.
    const std::size_t mark = statement.find(".trace");
    const std::string folder = mark == std::string::npos ? statement : statement.substr(0, mark);
    const std::string number = mark == std::string::npos ? std::string() : statement.substr(mark + 6);

    // Stays null if no ancestor leads to a configuration; the page then shows the number without a
    // configuration name and has no trace.
    QMXConfiguration* configuration = nullptr;
    if (const QMXBrowserItem* up = parent) {
        // A combined node does not itself tell the configuration, so it is looked up by the folder
        // name under the component held by the grandparent.
        if (up->kind == QMXBrowserItem::kCombined) {
            const QMXBrowserItem* top = grand;
            auto* component = top != nullptr ? dynamic_cast<QMXAbstractComponent*>(top->object) : nullptr;
            if (component != nullptr && m_pQMXMain != nullptr)
                configuration = m_pQMXMain->FindConfiguration(component, folder);
        } else if (up->kind == QMXBrowserItem::kConfiguration) {
            configuration = dynamic_cast<QMXConfiguration*>(up->object);
        } else if (up->kind == QMXBrowserItem::kTestCase && m_pQMXMain != nullptr) {
            // A test case is itself an object of the project, and its owner is the configuration.
            configuration = dynamic_cast<QMXConfiguration*>(m_pQMXMain->GetOwnerObject(up->object));
        }
    }

    std::string name;
    std::string trace;
    // Without a message sequence the page shows no truncation.
    page->m_bTruncated = false;
    if (configuration != nullptr) {
        name = configuration->NAME;
        // Held from the null test until the text is complete, so the document is not exchanged in
        // between by other code that takes the same lock. It is released at the end of this block.
        const auto lock = configuration->LockTraces();
        if (configuration->tracesDocument != nullptr) {
            bool discarded = false;
            // TraceToText gets the full statement, not just the number, and sets discarded if it
            // had to leave messages out.
            trace = WithCrLf(
                TraceToText(configuration->tracesDocument.get(), configuration->sourceInterface, statement, discarded));
            // The truncation flag and the closing note go with a non-empty text only.
            if (!trace.empty()) {
                page->m_bTruncated = discarded;
                if (discarded)
                    trace += "\r\n\r\nTrace has been truncated, too many messages.\r\n";
            }
        }
    }
    // Gives "Conf1::QMX TestCase.12", or "QMX TestCase.12" if no configuration was found.
    page->m_strTestCaseName = (name.empty() ? std::string() : name + "::") + "QMX TestCase." + number;
    page->m_strTrace = trace;
}

// Copies the item's counts to the general page and words its heading from the item's kind and
// ancestors. The page keeps copies, so it has to be filled again when the counts change.
void QMXMainDlg::FillGeneralPage(const QMXBrowserItem& item, const QMXBrowserItem* parent,
                                 const QMXBrowserItem* grand) {
    const QMXBrowserItem* data = &item;
    QMXGeneralDlg* page = m_pGeneralPage.get();
    // The item's mark is what tells the page whether code coverage applies.
    page->m_bCodeCoverage = data->marked;
    page->m_nGoals = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountGoals]);
    page->m_nCodeGoals = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountCodeGoals]);
    page->m_nStatements = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountStatements]);
    page->m_nSolvedGoals = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountSolvedGoals]);
    page->m_nSolvedCodeGoals = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountSolvedCodeGoals]);
    page->m_nReachedStatements = static_cast<int>(data->goalCounts[QMXBrowserItem::kCountReachedStatements]);

    const std::string kModelElements = "Model Element Coverage";
    std::string title;
    std::string kind = "Coverage";
    switch (data->kind) {
    // A combined node has no name of its own worth showing, so the title names its parent. The
    // heading speaks of model elements only if that parent has an object behind it.
    case QMXBrowserItem::kCombined:
        if (parent != nullptr) {
            title = "Coverage for QMX Component " + parent->name;
            if (parent->object != nullptr)
                kind = kModelElements;
        }
        break;
    case QMXBrowserItem::kContext: {
        title = "Coverage of Class " + data->name;
        // A class may stand below a combined node or directly below its owner; in the first case
        // the owner is one level further up.
        const QMXBrowserItem* owner = parent != nullptr && parent->kind == QMXBrowserItem::kCombined ? grand : parent;
        if (parent != nullptr && owner != nullptr && owner->object != nullptr)
            kind = kModelElements;
        break;
    }
    case QMXBrowserItem::kContextEvent:
        title = "Coverage of Events of Package " + data->name;
        kind = "Event Coverage";
        break;
    case QMXBrowserItem::kInstance:
        title = "Coverage of Instance " + data->name;
        if (parent != nullptr)
            title += " of Class " + parent->name;
        kind = kModelElements;
        break;
    // The item's name is in the singular, and the "s" is added together with the owner. "State"
    // below the class "Pump" gives "Coverage of States of Class Pump" and the heading "State
    // Coverage"; without a parent the title is just "Coverage of State".
    case QMXBrowserItem::kGoalKind:
        title = "Coverage of " + data->name;
        if (parent != nullptr) {
            if (parent->kind == QMXBrowserItem::kContextEvent) {
                title += "s of Package " + parent->name;
            } else if (parent->kind == QMXBrowserItem::kContext) {
                title += "s of Class " + parent->name;
            } else if (parent->kind == QMXBrowserItem::kInstance) {
                title += "s of Instance " + parent->name;
                // An instance is named together with its class, which here is the grandparent of
                // the goal kind.
                if (grand != nullptr)
                    title += " of Class " + grand->name;
            }
        }
        kind = data->name + " Coverage";
        break;
    // Other kinds get an empty title and the general heading "Coverage".
    default:
        break;
    }
    page->m_strInfo = title;
    page->m_strCoverage = kind;
}

// Asks the active page to commit its input, interactively, before the selection moves on. False
// means that the page refused an entry.
bool QMXMainDlg::CanLeavePage() {
    try {
        // Items without an object show only results and have nothing to commit.
        if (GetSelectedObject() == nullptr)
            return true;
        qmxui::PropertySheet* sheet = m_pDataView != nullptr ? m_pDataView->GetSheet() : nullptr;
        if (sheet == nullptr || sheet->page_count() == 0)
            return true;
        auto* page = dynamic_cast<MyCPropertyPage*>(sheet->active_page());
        return page == nullptr || page->ApplyChanges(false);
    } catch (...) {
        ReportCrash();
        // Leaving is allowed after an exception, so that a failing page cannot hold the user on
        // it.
        return true;
    }
}

// Commits pending input without messages. The result of the silent call is not needed, as a
// refused entry has already been replaced by the stored value.
void QMXMainDlg::ApplyActivePage() {
    qmxui::PropertySheet* sheet = m_pDataView != nullptr ? m_pDataView->GetSheet() : nullptr;
    if (sheet == nullptr || sheet->page_count() == 0)
        return;
    auto* page = dynamic_cast<MyCPropertyPage*>(sheet->active_page());
    if (page == nullptr)
        return;
    page->ApplyChanges(true);
    // ApplyChanges sees only the name and time-out edits; the description and the export box
    // commit on losing the focus, and a save or close from the host leaves the focus where it
    // is. Taking the focus to the page's window runs those handlers now.
    qmxui::Window* w = page->window();
    // The focus is moved only if it lies within this page, so a save does not pull it away from
    // another window.
    if (w != nullptr && w->alive() && w->contains(qmxui::Window::focus()))
        w->set_focus();
}

// Null stands for no tree, a tree whose window is gone, and a selected item without an object;
// callers treat them alike.
QMXAbstractCC* QMXMainDlg::GetSelectedObject() {
    if (m_pTreeView == nullptr || !m_pTreeView->alive())
        return nullptr;
    return m_pTreeView->GetSelectedObject();
}

// ---- The tree operations ----------------------------------------------------------------------

void QMXMainDlg::ResetAllPages() {
    // The null test covers a call made before on_create_client has built the pages.
    for (MyCPropertyPage* page : std::initializer_list<MyCPropertyPage*>{m_pCompPage.get(), m_pConfPage.get(),
                                                                       m_pTCPage.get(), m_pGeneralPage.get(),
                                  m_pInterfacePage.get(), m_pTGDefPage.get()})
        if (page != nullptr)
            page->ResetPage();
}

// Refreshes what is shown after the data changed. For a component or a configuration only its
// general page is reloaded, and the sheet with its active page stays as it is; a selected test
// case is left alone.
void QMXMainDlg::ReloadSelectedPage() {
    QMXAbstractCC* selected = GetSelectedObject();
    // Pages for items without an object hold copied figures and texts, so they are filled again
    // from the tree by a complete rebuild.
    if (selected == nullptr) {
        ShowPages();
    } else if (selected->GetType() == kComponentType && m_pCompPage) {
        // Reset comes first, so that the figures UpdatePage writes are the ones that remain.
        m_pCompPage->ResetPage();
        m_pCompPage->UpdatePage();
    } else if (selected->GetType() == kConfigurationType && m_pConfPage) {
        m_pConfPage->ResetPage();
        m_pConfPage->UpdatePage();
    }
}

// Does nothing while there is no tree, so callers need not check for it.
void QMXMainDlg::RenameTreeItem(QMXAbstractCC* object, const std::string& text) {
    if (m_pTreeView != nullptr)
        m_pTreeView->RenameObjectItem(object, text);
}

// ---- Window messages --------------------------------------------------------------------------

void QMXMainDlg::on_close() { GetQMXEntry()->HideMainFrame(); }

// Sets only the lower limits for resizing by the user; the other fields of info keep their values.
void QMXMainDlg::on_get_min_max_info(qmxui::MinMaxInfo& info) {
    info.min_cx = kMinTrackWidth;
    info.min_cy = kMinTrackHeight;
}

void QMXMainDlg::on_show_window(bool show, qmxui::ShowStatus status) {
    // A minimised frame stays minimised when its owner comes back.
    if (show && status == qmxui::ShowStatus::ParentOpening && minimised()) {
        // Calls the base window's method on purpose: the frame's own show() would restore the
        // window. The return also skips the frame's normal handling.
        qmxui::Window::show();
        return;
    }
    FrameWindow::on_show_window(show, status);
}

void QMXMainDlg::on_context_menu(qmxui::Window* from, qmxui::Point screen) {
    (void)from;
    if (m_pTreeView == nullptr || !m_pTreeView->alive())
        return;
    // The click arrives in screen coordinates, while the rectangle below is in those of the tree's
    // client area.
    const qmxui::Point p = m_pTreeView->screen_to_client(screen);
    const qmxui::Rect r = m_pTreeView->client_rect();
    // Right and bottom edges lie just outside the area, hence the strict comparison there. A click
    // elsewhere in the frame opens no menu; the untouched screen position is what the tree
    // receives.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
        m_pTreeView->context_menu(this, screen);
}
