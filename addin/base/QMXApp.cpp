// The application object's data and accessors: Probatron's module, the folders, the project root,
// the windows and the run's state. Every text and pointer is read and written under the object's lock.
#include "QMXApp.h"

#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"
#include "ui_system.h"
#include "ui_window.h"
#include "win_module.h"

namespace {

// A box with the error icon while the user may be asked, else a log record without module,
// function or file.
void ReportModuleMessage(int id) { ShowOrLogError(LoadMessage(id), "", "", 0, ""); }

}  // namespace

void CQMX4RhapsodyApp::SetProbatronDllPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    probatronDllPath_ = path;
    probatronAvailable_ = !path.empty();
}

std::string CQMX4RhapsodyApp::GetProbatronDllPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return probatronDllPath_;
}

bool CQMX4RhapsodyApp::IsProbatronAvailable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return probatronAvailable_;
}

void* CQMX4RhapsodyApp::GetProbatronModule() {
    if (!IsProbatronAvailable())
        return nullptr;
    void* module = qmxwin::find_loaded_module(GetProbatronDllPath());
    if (module == nullptr) {
        ReportModuleMessage(25641);
        return nullptr;
    }
    auto initialized = probatron::ProbatronBinding(module).Bind<probatron::IsVNPInitialized>();
    if (initialized == nullptr || !initialized()) {
        ReportModuleMessage(25682);
        return nullptr;
    }
    return module;
}

std::string CQMX4RhapsodyApp::GetWorkingDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workingDir_;
}

void CQMX4RhapsodyApp::SetWorkingDir(const std::string& folder) {
    // Without a closing separator: the backup and set-aside folders are named by appending to it
    // ("data.BAK"), which must give a sibling of the data folder, never a folder inside it.
    std::string normal = folder;
    while (normal.size() > 1 && (normal.back() == '/' || normal.back() == '\\'))
        normal.pop_back();
    std::lock_guard<std::mutex> lock(mutex_);
    workingDir_ = std::move(normal);
}

std::string CQMX4RhapsodyApp::GetProjectDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return projectDir_;
}

void CQMX4RhapsodyApp::SetProjectDir(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    projectDir_ = folder;
}

std::string CQMX4RhapsodyApp::GetInstallDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return installDir_;
}

void CQMX4RhapsodyApp::SetInstallDir(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    installDir_ = folder;
}

bool CQMX4RhapsodyApp::IsDataModified() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dataModified_;
}

void CQMX4RhapsodyApp::SetDataModified(bool modified) {
    std::lock_guard<std::mutex> lock(mutex_);
    dataModified_ = modified;
}

QMXMain* CQMX4RhapsodyApp::GetQMXMain() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_.get();
}

void CQMX4RhapsodyApp::SetQMXMain(QMXMain* root) {
    std::shared_ptr<QMXMain> kept(root, [](QMXMain*) {});
    std::lock_guard<std::mutex> lock(mutex_);
    root_.swap(kept);
}

void CQMX4RhapsodyApp::AdoptQMXMain(std::shared_ptr<QMXMain> root) {
    std::shared_ptr<QMXMain> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(root_);
        root_ = std::move(root);
    }
    // The old root is deleted outside the lock: its destructor reads the application's fields.
}

std::string CQMX4RhapsodyApp::GetProbatronDir() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return probatronDir_;
}

void CQMX4RhapsodyApp::SetProbatronInstallation(const std::string& folder, const std::string& dllPath,
                                                bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    probatronDir_ = folder;
    probatronDllPath_ = dllPath;
    probatronAvailable_ = available;
}

void CQMX4RhapsodyApp::SetMainWindow(qmxui::Window* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    mainWindow_ = window;
}

void CQMX4RhapsodyApp::ShowMainFrame() {
    qmxui::Window* window = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window = mainWindow_;
    }
    if (window != nullptr && window->alive())
        window->show();
}

qmxui::ImageList* CQMX4RhapsodyApp::GetMainImageList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mainImages_;
}

void CQMX4RhapsodyApp::SetMainImageList(qmxui::ImageList* images) {
    std::lock_guard<std::mutex> lock(mutex_);
    mainImages_ = images;
}

void CQMX4RhapsodyApp::SetConfigurationBeforeRun(RPConfigurationPtr configuration) {
    std::lock_guard<std::mutex> lock(mutex_);
    configurationBeforeRun_ = std::move(configuration);
}

RPConfigurationPtr CQMX4RhapsodyApp::TakeConfigurationBeforeRun() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(configurationBeforeRun_);
}

void CQMX4RhapsodyApp::BeginWaitCursor() { qmxui::begin_wait_cursor(); }
void CQMX4RhapsodyApp::EndWaitCursor() { qmxui::end_wait_cursor(); }
CQMX4RhapsodyApp::WaitCursor::WaitCursor() { GetQMXApp()->BeginWaitCursor(); }
CQMX4RhapsodyApp::WaitCursor::~WaitCursor() { GetQMXApp()->EndWaitCursor(); }

CQMX4RhapsodyApp* GetQMXApp() {
    static CQMX4RhapsodyApp app;
    return &app;
}
