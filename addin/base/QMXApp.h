// The add-in's one application object: it lives as long as the library is loaded and owns the
// project root, the folders of the installation and of the open project, and the flags that the
// windows, the generation run and the command interface share. (The tool's main window and the
// generation driver are the add-in's entry's, CQMX4RhapsodyEntry.)
//
// This floor holds the object's data and its accessors (the test-execution product's module, the
// folders, the project root, the data-modified flag, the windows, the run's flags, the wait
// cursor). The life cycle that needs the model facade, the project, the run or the windows
// (start-up, the tool's life cycle with the active project, the start and end of a run) belongs to
// the add-in's entry, CQMX4RhapsodyEntry (addin/ui/QMX4Rhapsody.h), which keeps its state here;
// nothing here declares or calls a body of a higher floor.
//
// Threads: texts and pointers are read and written under one lock; the run flags are atomics,
// because a run's worker thread clears them while the user-interface thread reads them.
#pragma once

#include "ui_system.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qmxui {
class ImageList;
class Window;
}
class QMXMain;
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

    // The product's folder, its library path and whether the library exists, as the entry read
    // them from the registry (cleared before each read).
    void SetProbatronInstallation(const std::string& folder, const std::string& dllPath, bool available);
    std::string GetProbatronDir() const;
    // 1 built-in English texts, 2 simplified Chinese, 3 traditional Chinese, 4 Korean, 5 Japanese.
    int GetResourceLanguage() const { return resourceLanguage_.load(); }
    void SetResourceLanguage(int language) { resourceLanguage_ = language; }

    // ---- The windows ----
    // The main window as a window of the window system, which the entry records when it makes the
    // window and clears before it destroys it (null: none). UI thread.
    void SetMainWindow(qmxui::Window* window);
    // Shows the main window when it exists and is alive (UI thread).
    void ShowMainFrame();
    // The image list of the main window's project tree, for the windows of lower floors that show
    // the same pictures (the progress window's goal tree); null while the main window has none.
    // The main window sets it when it makes its list and clears it when the list goes.
    qmxui::ImageList* GetMainImageList() const;
    void SetMainImageList(qmxui::ImageList* images);
    // Set when a fresh project root could not read the project's data; the tool is then not opened.
    bool IsProjectDataUnusable() const { return projectDataUnusable_.load(); }
    void SetProjectDataUnusable(bool unusable) { projectDataUnusable_ = unusable; }
    // Whether the tool reopens after the active project changed.
    bool IsReopenAfterProjectChange() const { return reopenAfterProjectChange_.load(); }
    void SetReopenAfterProjectChange(bool reopen) { reopenAfterProjectChange_ = reopen; }

    // ---- Generation runs ----
    // Set at the start of a run; the search flag clears when the run begins to end, the run flag
    // when it has ended (any thread).
    bool IsSearchRunning() const { return searchRunning_.load(); }
    void SetSearchRunning(bool running) { searchRunning_ = running; }
    bool IsRunInProgress() const { return runInProgress_.load(); }
    void SetRunInProgress(bool inProgress) { runInProgress_ = inProgress; }
    // Set when the application interrupts the running search (the tool closes or the project
    // changes), cleared at the start of a run: an interrupted run never replaces the previous
    // results, whatever its driver program left. The host's stop (a stop signal) interrupts every
    // run from the moment it comes, before the tool gets to close.
    bool IsRunInterrupted() const { return runInterrupted_.load() || qmxui::application_stop_requested(); }
    void SetRunInterrupted(bool interrupted) { runInterrupted_ = interrupted; }
    // The end code of the last run that ended; -1 before the first.
    int GetLastSearchCode() const { return lastSearchCode_.load(); }
    void SetLastSearchCode(int code) { lastSearchCode_ = code; }
    // The host's active configuration before a run changed it, restored at the run's end.
    void SetConfigurationBeforeRun(RPConfigurationPtr configuration);
    RPConfigurationPtr TakeConfigurationBeforeRun();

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
    mutable std::mutex mutex_;
    std::string probatronDllPath_;
    bool probatronAvailable_ = false;
    std::string probatronDir_;
    std::string workingDir_;
    std::string projectDir_;
    std::string installDir_;
    bool dataModified_ = false;
    std::shared_ptr<QMXMain> root_;
    qmxui::Window* mainWindow_ = nullptr;  // the entry's main window
    qmxui::ImageList* mainImages_ = nullptr;
    RPConfigurationPtr configurationBeforeRun_;
    std::atomic<bool> searchRunning_{false};
    std::atomic<bool> runInProgress_{false};
    std::atomic<bool> runInterrupted_{false};
    std::atomic<bool> projectDataUnusable_{false};
    std::atomic<bool> reopenAfterProjectChange_{false};
    std::atomic<int> resourceLanguage_{1};
    std::atomic<int> lastSearchCode_{-1};
};

// The application object (one per process).
CQMX4RhapsodyApp* GetQMXApp();
