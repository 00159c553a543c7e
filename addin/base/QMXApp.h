// The add-in's one application object: the access to the test-execution product's module
// (Probatron), the project's folders (working, install and project folder), the project root
// registered by the add-in, and the data-modified flag that tells whether the project must be
// saved. Every field is read and written under one lock: a run's worker thread reads them
// too.
#pragma once

#include <mutex>
#include <string>

class QMXMain;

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
    std::string GetWorkingDir() const;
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
    // The project root; null while no project is prepared. Not owned here.
    QMXMain* GetQMXMain() const;
    void SetQMXMain(QMXMain* root);

private:
    mutable std::mutex mutex_;
    std::string probatronDllPath_;
    bool probatronAvailable_ = false;
    std::string workingDir_;
    std::string projectDir_;
    std::string installDir_;
    bool dataModified_ = false;
    QMXMain* root_ = nullptr;
};

// The application object (one per process).
CQMX4RhapsodyApp* GetQMXApp();
