// The application object: Probatron's module.
#include "QMXApp.h"

#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "ui_system.h"
#include "win_module.h"

namespace {

// A box with the error icon while the user may be asked, else a log record without module,
// function or file.
void ReportModuleMessage(int id) { ShowOrLogError(LoadMessage(id), "", "", 0, ""); }

using IsInitializedFunction = bool (*)();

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
    auto initialized = reinterpret_cast<IsInitializedFunction>(
        qmxwin::module_function(module, "VNPAPI_IsVNPInitialized"));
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

QMXMainDlg* CQMX4RhapsodyApp::GetMainFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mainFrame_.get();
}

qmxui::ImageList* CQMX4RhapsodyApp::GetMainImageList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mainImages_;
}

void CQMX4RhapsodyApp::SetMainImageList(qmxui::ImageList* images) {
    std::lock_guard<std::mutex> lock(mutex_);
    mainImages_ = images;
}

CPPInterface* CQMX4RhapsodyApp::GetGenerationDriver() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return driver_.get();
}

void CQMX4RhapsodyApp::BeginWaitCursor() { qmxui::begin_wait_cursor(); }
void CQMX4RhapsodyApp::EndWaitCursor() { qmxui::end_wait_cursor(); }
CQMX4RhapsodyApp::WaitCursor::WaitCursor() { GetQMXApp()->BeginWaitCursor(); }
CQMX4RhapsodyApp::WaitCursor::~WaitCursor() { GetQMXApp()->EndWaitCursor(); }

CQMX4RhapsodyApp* GetQMXApp() {
    static CQMX4RhapsodyApp app;
    return &app;
}
