// The add-in's entry: start-up and final clean-up, the tool's life cycle with the active project
// (open, close, save, change of project), and the start and end of a generation run. The entry is
// one object per process (GetQMXEntry); it keeps its state in the application object
// (addin/base/QMXApp.h) and follows the runs as a RunListener, registered when it is made. It owns
// the tool's main window (made when the tool is first opened), the generation driver (made by the
// first run, cleaned up when the project closes) and the progress window (made before the first
// run begins, destroyed when the project closes), which follows the runs itself.
//
// Threads: every body runs on the user-interface thread except RunFinished, which a run's worker
// may call; it hands the window steps over to the user-interface thread.
#pragma once

#include "RunListener.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CPPInterface;
class QMXMainDlg;
class QMXConfiguration;
class QMXAbstractComponent;
class QMXSearchDlg;
class QMX2RhapsodyInterface;
class QMXErrorHandler;
class IRPApplication;
using RPApplicationPtr = std::shared_ptr<IRPApplication>;

class CQMX4RhapsodyEntry : public RunListener {
public:
    // Registers the entry as a listener of the runs.
    CQMX4RhapsodyEntry();
    ~CQMX4RhapsodyEntry() override;
    CQMX4RhapsodyEntry(const CQMX4RhapsodyEntry&) = delete;
    CQMX4RhapsodyEntry& operator=(const CQMX4RhapsodyEntry&) = delete;

    // ---- Start-up and final clean-up ----
    int PluginInit() { return 1; }
    // Connects the add-in to the host: install folder, localized texts, facade, error handler,
    // message log, the product's folder. Answers 1 in every case.
    int RhpPluginSetApplication(const RPApplicationPtr& application);
    // Deletes the facade, then the error handler (each unregistered first). 1.
    int RhpPluginFinalCleanup();
    // The install folder from the registry (the "Path" value up to its path component
    // "install"); false after the box 25005 or 25006.
    bool ReadInstallPath();
    // The product's folder and library path from the registry; false after a WARNING record
    // (25008, 25009, 25010) when the product is not usable.
    bool ReadProbatronPath();

    // ---- The tool's life cycle with the active project ----
    bool PrepareProject();
    bool InvokeQMX(bool show);
    bool DeleteQMX(bool searchInterrupted);
    bool HideMainFrame();
    int RhpPluginInvokeItem();
    int RhpPluginCleanup();
    int RhpSavingProject();
    int ActiveProjectAboutToChange();
    int ActiveProjectHasChanged();

    // ---- Generation runs ----
    // Starts a run for the configuration; false when none was started (no configuration, a run in
    // progress, the project file not written).
    bool StartSearching(QMXConfiguration* configuration);
    void StartSearchingForComponent(QMXAbstractComponent* component) { (void)component; }
    // The end of a run (see RunListener; any thread): the configuration's statistics, the main
    // window's tree, the progress window's final state or the main window, and the host's active
    // configuration as it was before the run.
    void RunFinished(RunEnd end, QMXConfiguration* configuration) override;
    // A run begins: until its end is settled the host's saves wait for it.
    void RunPreparationBegun() override;
    void RunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage) override;
    // The progress window; null before the first run and after the project's close.
    QMXSearchDlg* GetProgressWindow() const { return progress_.get(); }

    // ---- The main window and the generation driver ----
    // The main window; null before the tool is first opened and after the tear-down. UI thread.
    // SetMainFrame records the window (and gives the application object its window-system view);
    // TakeMainFrame hands the window back for its destruction and clears both.
    QMXMainDlg* GetMainFrame() const;
    std::shared_ptr<QMXMainDlg> GetMainFrameShared() const;
    void SetMainFrame(std::shared_ptr<QMXMainDlg> frame);
    std::shared_ptr<QMXMainDlg> TakeMainFrame();
    // The generation driver; null before the first run and after the tear-down. StartSearching
    // makes it; DeleteQMX takes it back for its clean-up (any thread may ask for it).
    CPPInterface* GetGenerationDriver() const;
    std::shared_ptr<CPPInterface> GetGenerationDriverShared() const;
    void SetGenerationDriver(std::shared_ptr<CPPInterface> driver);
    std::shared_ptr<CPPInterface> TakeGenerationDriver();

private:
    // The bodies of the entry, each inside the exception handler of its plug-in method.
    void StopRunningSearch(bool* interrupted);
    bool SaveProjectData();
    void MoveDataAfterSaveAs(const std::string& newDataDir);
    // The host's save of the project: the move after a save under a new name, then the project
    // data. A save that waited for a run's end writes only what changed since the last backup.
    void SaveForTheHost(bool afterARun);
    // Destroys the progress window (the run's worker has ended).
    void DestroyProgressWindow();

    // The facade and the error handler the entry made and registered (GetRhapsodyInterface,
    // GetErrorHandler) until the final clean-up.
    std::unique_ptr<QMX2RhapsodyInterface> facade_;
    std::unique_ptr<QMXErrorHandler> errorHandler_;
    std::unique_ptr<QMXSearchDlg> progress_;
    // The main window and the driver, under the lock (a run's worker asks for the driver).
    mutable std::mutex mutex_;
    std::shared_ptr<QMXMainDlg> mainFrame_;
    std::shared_ptr<CPPInterface> driver_;
    // A run's results are set aside and its files half written until its end is settled: a save
    // of the host's meanwhile would put that state into the project file and the backup. The save
    // is noted and done once the run's end has been settled (user-interface thread).
    std::atomic<bool> runSettled_{true};
    std::atomic<bool> savePending_{false};
};

// The entry (one per process).
CQMX4RhapsodyEntry* GetQMXEntry();

// The frame-closing flag: cleared just before the main window is created, set just before it is
// destroyed; the main window's page selection does not activate a page while it is set.
bool IsFrameClosing();
void SetFrameClosing(bool closing);

// The rectangle of a new main window for the desktop's work area (see InvokeQMX): left and top
// 100, right 1000, 750 or 700 by the desktop's right edge (1024, 800), bottom 700 or 600 by its
// bottom edge (768); 700 by 600 when the desktop cannot be read.
namespace qmxui {
struct Rect;
}
qmxui::Rect MainFrameRect();

// The install folder from the registry's "Path" value: the part before the first whole path
// component "install" ("/opt/q/install" and "/opt/q/install/bin" give "/opt/q"; "installer"
// is not that component); the whole value when it has none.
std::string InstallFolderOfPath(const std::string& value);
