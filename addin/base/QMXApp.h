// The add-in's one application object: it lives as long as the library is loaded and owns the
// project root, the tool's main window, the generation driver, the folders of the installation and
// of the open project, and the flags that the windows, the generation run and the command
// interface share.
//
// This floor holds the object's data and the accessors the lower floors use (the test-execution
// product's module, the folders, the project root, the data-modified flag, the wait cursor). The
// bodies that need the model facade, the project, the run or the windows (start-up, the life
// cycle with the active project, the start and end of a run) are defined by the add-in's entry
// (addin/ui/QMX4Rhapsody.cpp); nothing here includes a higher floor.
//
// Threads: texts and pointers are read and written under one lock; the run flags are atomics,
// because a run's worker thread clears them while the user-interface thread reads them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qmxui {
class ImageList;
}
class QMXMain;
class QMXMainDlg;
class CPPInterface;
class QMXConfiguration;
class QMXAbstractComponent;
class IRPApplication;
class IRPConfiguration;
using RPApplicationPtr = std::shared_ptr<IRPApplication>;
using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;

class CQMX4RhapsodyApp {
public:
    // Records where Probatron's library lies; an empty path means Probatron is not available.
    void SetProbatronDllPath(const std::string& path);
    std::string GetProbatronDllPath() const;
    bool IsProbatronAvailable() const;

    // The handle of Probatron's library as the host process has already loaded it (the add-in
    // never loads it), after its VNPAPI_IsVNPInitialized answered true; else null. Null at once
    // when Probatron is not available; null with message 25641 when the library is not loaded and
    // with 25682 when it is not initialised (a box with the error icon while the user-interaction
    // level is not 0, else a log record).
    void* GetProbatronModule();

    // The project's data folder: the project's folder, its name and "_QMX" (no trailing "/").
    // GetDataDir is the same folder under its other name.
    std::string GetWorkingDir() const;
    std::string GetDataDir() const { return GetWorkingDir(); }
    void SetWorkingDir(const std::string& folder);
    // The active project's folder, ending with "/".
    std::string GetProjectDir() const;
    void SetProjectDir(const std::string& folder);
    // The installation folder ("install", "config" and "LangCppOXF" lie below it).
    std::string GetInstallDir() const;
    void SetInstallDir(const std::string& folder);
    // Set by every change of the project's objects and every write of the project file; cleared by
    // a backup, a restore and a load.
    bool IsDataModified() const;
    void SetDataModified(bool modified);
    // The project root; null while no project is prepared. SetQMXMain records a root that the
    // caller keeps (tests); AdoptQMXMain hands the object the root it owns from then on.
    QMXMain* GetQMXMain() const;
    void SetQMXMain(QMXMain* root);
    void AdoptQMXMain(std::shared_ptr<QMXMain> root);

    // ---- Start-up and final clean-up (the add-in's entry) ----
    int PluginInit() { return 1; }
    // Connects the add-in to the host: install folder, localized texts, facade, error handler,
    // message log, the product's folder. Answers 1 in every case.
    int RhpPluginSetApplication(const RPApplicationPtr& application);
    // Deletes the facade, then the error handler. 1.
    int RhpPluginFinalCleanup();
    // The install folder from the registry (the "Path" value up to its path component
    // "install"); false after the box 25005 or 25006.
    bool ReadInstallPath();
    // The product's folder and library path from the registry; false after a WARNING record
    // (25008, 25009, 25010) when the product is not usable.
    bool ReadProbatronPath();
    std::string GetProbatronDir() const;
    // 1 built-in English texts, 2 simplified Chinese, 3 traditional Chinese, 4 Korean, 5 Japanese.
    int GetResourceLanguage() const { return resourceLanguage_.load(); }

    // ---- The tool's life cycle with the active project ----
    bool PrepareProject();
    bool InvokeQMX(bool show);
    bool DeleteQMX(bool searchInterrupted);
    void ShowMainFrame();
    bool HideMainFrame();
    int RhpPluginInvokeItem();
    int RhpPluginCleanup();
    int RhpSavingProject();
    int ActiveProjectAboutToChange();
    int ActiveProjectHasChanged();
    // The main window; null before the tool is first opened and after the tear-down. UI thread.
    QMXMainDlg* GetMainFrame() const;
    // The image list of the main window's project tree, for the windows of lower floors that show
    // the same pictures (the progress window's goal tree); null while the main window has none.
    // The main window sets it when it makes its list and clears it when the list goes.
    qmxui::ImageList* GetMainImageList() const;
    void SetMainImageList(qmxui::ImageList* images);
    bool IsProjectDataUnusable() const { return projectDataUnusable_.load(); }
    bool IsReopenAfterProjectChange() const { return reopenAfterProjectChange_.load(); }

    // ---- Generation runs ----
    // Starts a run for the configuration; false when none was started (no configuration, a run in
    // progress, the project file not written).
    bool StartSearching(QMXConfiguration* configuration);
    // Ends a run with its end code (0 results collected, 1 failed before the driver program, 2 and
    // 3 other ends); any thread.
    void SearchDone(int code, QMXConfiguration* configuration);
    void StartSearchingForComponent(QMXAbstractComponent* component) { (void)component; }
    bool IsSearchRunning() const { return searchRunning_.load(); }
    bool IsRunInProgress() const { return runInProgress_.load(); }
    // The end code of the last run that ended; -1 before the first.
    int GetLastSearchCode() const { return lastSearchCode_.load(); }
    // The generation driver; null before the first run and after the tear-down.
    CPPInterface* GetGenerationDriver() const;

    // The wait cursor over the window system's counter; WaitCursor shows it for a scope.
    void BeginWaitCursor();
    void EndWaitCursor();
    class WaitCursor {
    public:
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;
    };

private:
    // The bodies of the entry, each inside the exception handler of its plug-in method.
    void StopRunningSearch(bool* interrupted);
    bool SaveProjectData();
    void MoveDataAfterSaveAs(const std::string& newDataDir);

    mutable std::mutex mutex_;
    std::string probatronDllPath_;
    bool probatronAvailable_ = false;
    std::string probatronDir_;
    std::string workingDir_;
    std::string projectDir_;
    std::string installDir_;
    bool dataModified_ = false;
    std::shared_ptr<QMXMain> root_;
    std::shared_ptr<QMXMainDlg> mainFrame_;
    qmxui::ImageList* mainImages_ = nullptr;
    std::shared_ptr<CPPInterface> driver_;
    RPConfigurationPtr configurationBeforeRun_;
    std::atomic<bool> searchRunning_{false};
    std::atomic<bool> runInProgress_{false};
    std::atomic<bool> projectDataUnusable_{false};
    std::atomic<bool> reopenAfterProjectChange_{false};
    std::atomic<int> resourceLanguage_{1};
    std::atomic<int> lastSearchCode_{-1};
};

// The application object (one per process).
CQMX4RhapsodyApp* GetQMXApp();
