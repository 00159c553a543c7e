// The tool's main window: a frame over the host's main window with a menu bar, the project tree
// (QMXBrowserView) in the left pane of a splitter and the page pane (QMXDataView) in the right one.
// Whenever the tree's selection changes, the frame exchanges the pages of the sheet for those of
// the selected item and sets its title. The project tree follows the project itself (the project
// model tells it of every change, QMXProjectListener).
//
// Closing the frame only hides it (the entry's HideMainFrame); it lives until the
// tool is torn down. The frame, its views and its pages belong to the UI thread; the end of a run
// reaches them there (the entry's RunFinished).
//
// The operations ShowPages and CanLeavePage catch every exception and report it through the
// project root's crash clean-up; CanLeavePage then answers true.
#pragma once

#include "ui_frame.h"
#include "ui_tree.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMXMain;
class QMXAbstractCC;
class QMXAbstractComponent;
class QMXConfiguration;
class QMXBrowserView;
class QMXBrowserItem;
class QMXDataView;
class MyCPropertyPage;
class QMXInterfaceDlg;
class QMXCompGeneralDlg;
class QMXConfGeneralDlg;
class QMXTCGeneralDlg;
class QMXTGDefDlg;
class QMXGeneralDlg;

class QMXMainDlg : public qmxui::FrameWindow {
public:
    // The menu bar as the tool ships it, and the fuller layout that the same labelling serves.
    static constexpr int kMenuResource = 2002;
    static constexpr int kFullMenuResource = 2902;
    // The smallest size the user can drag the frame to.
    static constexpr int kMinTrackWidth = 670;
    static constexpr int kMinTrackHeight = 620;

    explicit QMXMainDlg(QMXMain* root);
    ~QMXMainDlg() override;

    // Creates the window hidden, owned by the given window (may be null), at the rectangle, with
    // the title of message 25017 and the menu resource; builds the client area (OnCreateClient).
    void Create(qmxui::Window* owner, const qmxui::Rect& rect, int menuResource = kMenuResource);
    QMXMain* GetQMXMain() const { return m_pQMXMain; }
    int GetMenuResourceId() const { return menu_resource(); }

    // Shows the window (restored when minimised) and tells the responder.
    void show() override;

    // Exchanges the sheet's pages for those of the selected item and sets the title: a component
    // gets its page and the interface page, a configuration its page, the interface and the
    // coverage definition page (both definition pages only while the component's test package
    // may be cleaned), a test case the test case page; a statement item the test case page with
    // the statement's texts and trace, any other grouping item the general page with its figures.
    // The first page is activated unless the frame is closing.
    void ShowPages();
    // Whether the tree may leave the selected item: true when no object is selected or the sheet
    // is empty, else the active page's ApplyChanges (not silent).
    bool CanLeavePage();
    // The active page commits its changes (silently); its answer is not used.
    void ApplyActivePage();
    // The project object of the tree's selected item, or null.
    QMXAbstractCC* GetSelectedObject();
    // ResetPage on the component, configuration, test case, general, interface and coverage
    // definition pages, in this order.
    void ResetAllPages();
    // After a change below a component: the page of a selected component or configuration loads
    // anew; without a selection the pages of no item.
    void ReloadSelectedPage();
    // The object's item shows the text (its type word too); nothing when it has no item.
    void RenameTreeItem(QMXAbstractCC* object, const std::string& text);
    // Labels the menu bar from the string table in force.
    void LabelMenu();

    // ---- The commands (qmxmaindlg_commands.cpp) ----
    // Each works on the selected item's object, catches every exception and hands an empty text
    // to the project root's crash clean-up.
    void OnFileNewComponent();
    void OnFileNewConfiguration();
    void OnFileSynchronize();
    void OnFilePortRelayOperations();
    void OnFileResetCGProperties();
    void OnFileSettings();
    void OnFileFilters();
    void OnFileExit();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditClearAll();
    void OnEditClearTestCases();
    void OnToolsGenerateTestCases();
    void OnToolsExportAscii();
    void OnToolsExportTestScenarios();
    void OnToolsExportRhapsody();
    void OnToolsExportRhapsodyIncremental();
    void OnToolsReportXML();
    void OnToolsReportHTML();
    void OnHelpOnlineTutorial();
    // The enabling rule of a command of the frame: enabled or not; nothing for another command.
    std::optional<bool> OnUpdateCommand(int id);
    // The configuration remembered by Copy, or null: nothing remembered, or the remembered item is
    // gone or holds no configuration.
    QMXConfiguration* GetCopiedConfiguration();

    QMXBrowserView* m_pTreeView = nullptr;
    QMXMain* m_pQMXMain = nullptr;
    QMXDataView* m_pDataView = nullptr;
    qmxui::SplitterWindow* m_pSplitter = nullptr;
    std::unique_ptr<qmxui::ImageList> m_pImageList;
    // The six pages, owned, built once with the client area (null pages are skipped).
    std::unique_ptr<QMXInterfaceDlg> m_pInterfacePage;
    std::unique_ptr<QMXCompGeneralDlg> m_pCompPage;
    std::unique_ptr<QMXConfGeneralDlg> m_pConfPage;
    std::unique_ptr<QMXTCGeneralDlg> m_pTCPage;
    std::unique_ptr<QMXTGDefDlg> m_pTGDefPage;
    std::unique_ptr<QMXGeneralDlg> m_pGeneralPage;

protected:
    bool on_create_client() override;
    void on_close() override;
    void on_get_min_max_info(qmxui::MinMaxInfo& info) override;
    void on_show_window(bool show, qmxui::ShowStatus status) override;
    void on_context_menu(qmxui::Window* from, qmxui::Point screen) override;
    bool on_frame_command(int id) override;
    std::optional<bool> on_update_command(int id) override { return OnUpdateCommand(id); }

private:
    void ReportCrash();
    // Runs the command body; any exception ends it in the crash clean-up.
    void Guarded(const std::function<void()>& body);
    // Synchronize without its handler: a thrown text reaches the caller.
    void Synchronize();
    void Clear(bool all);
    // Writes the text into the file; false when it cannot be opened or written.
    static bool WriteListFile(const std::string& path, const std::string& text);
    // The texts of a statement item for the test case page, and the figures and titles of any
    // other grouping item for the general page.
    // The item is given by its data and the data of its parent and grandparent (null where none).
    void FillStatementPage(const QMXBrowserItem& data, const QMXBrowserItem* parent, const QMXBrowserItem* grand);
    void FillGeneralPage(const QMXBrowserItem& data, const QMXBrowserItem* parent, const QMXBrowserItem* grand);
};

// Registers the menu resources of the main window (the shipped one and the fuller layout).
void RegisterMainMenuResources();
