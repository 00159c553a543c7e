// The add-in's entry: start-up and final clean-up, the tool's life cycle with the active project,
// and the start and end of a generation run (see QMX4Rhapsody.h). The state lives in the
// application object; the bodies here run on the user-interface thread, the end of a run on any.
#include "QMX4Rhapsody.h"

#include "APIMain.h"
#include "CPPExtern.h"
#include "CPPInterface.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXErrorHandler.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXOutputWindow.h"
#include "QMXSearchDlg.h"
#include "QMXSequenceWriter.h"
#include "QMXTextUtil.h"
#include "RPInterfaces.h"
#include "qmxmaindlg.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_naming.h"
#include "win_path.h"
#include "win_registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>

namespace {

const char kModule[] = "QMX4Rhapsody";

std::atomic<bool> g_frameClosing{false};

QMX2RhapsodyInterface* Facade() { return GetProjectFacade(); }

CQMX4RhapsodyApp* App() { return GetQMXApp(); }

// A facade that reaches the host's application; one made without it may only be destroyed.
bool Connected(QMX2RhapsodyInterface* facade) { return facade && facade->GetApplication(); }

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A box with the stop icon while the user may be asked, else an ERROR record of this module.
void Report(int id, const char* function, const std::string& etc = "", const std::string& path = "") {
    std::string text = LoadMessage(id, "", "", "", etc);
    if (!path.empty())
        text = Replace(text, "%PATH", path);
    ShowOrLogError(text, kModule, function, 0, kModule);
}

// A box with the stop icon whatever the user-interaction level.
void ReportInBox(int id, const std::string& etc) {
    qmxui::MessageBoxRequest request;
    request.text = LoadMessage(id, "", "", "", etc);
    request.icon = qmxui::Icon::Error;
    qmxui::message_box(request);
}

// A folder failure: the title above the single failures the folder helpers collected, in the
// error dialog while the user may be asked, else an ERROR record (the collected texts follow it).
void ReportFolderFailure(int id, const char* function, const std::string& etc,
                         const std::string& path = "") {
    std::string text = LoadMessage(id, "", "", "", etc);
    if (!path.empty())
        text = Replace(text, "%PATH", path);
    QMXErrorHandler* handler = GetErrorHandler();
    if (GetUserInteractionLevel() != 0 && handler) {
        handler->Report(text);
        return;
    }
    if (handler) {
        for (const std::string& single : handler->GetErrors())
            text += "\n" + single;
        handler->Clear();
    }
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, kModule,
                                     function, 0, kModule, MessageVisibility::USER, 0));
}

// The product's registration is only logged: a WARNING the user sees in the output window.
void Warn(int id, const std::string& etc) {
    AddMessageToLog(CreateLogMessage(LoadMessage(id, "", "", "", etc), MessageSeverity::WARNING,
                                     MessageCriticality::HIGH, "", "", 0, "",
                                     MessageVisibility::USER, 0));
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

std::string WithoutSlash(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// Two folders are the same when they name one directory on disk; only when one of them does not
// exist are their texts compared (with or without regard to letter case).
bool SameFolder(const std::string& a, const std::string& b, bool ignoreCase) {
    struct stat sa {}, sb {};
    const std::string x = WithoutSlash(a), y = WithoutSlash(b);
    if (::stat(x.c_str(), &sa) == 0 && ::stat(y.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ignoreCase ? EqualsNoCase(x, y) : x == y;
}

// The working folder of the prepared project: the data folder and ".tmp".
std::string WorkingFolder() { return GetQMXApp()->GetWorkingDir() + ".tmp"; }

void RepaintHostMainWindow() {
    if (qmxui::Window* host = GetHostMainWindow())
        host->update_window();
}

struct LanguageModule {
    const char* language;
    const char* module;
    int resourceLanguage;
};

const LanguageModule kLanguageModules[] = {
    {"CN", "RhapQMXResCHS.dll", 2},
    {"TW", "RhapQMXResCHT.dll", 3},
    {"JA", "RhapQMXResJP.dll", 5},
    {"KO", "RhapQMXResKOR.dll", 4},
};

// The text table that stands for a language's resource module: the module's name with ".txt".
std::string TableName(const char* module) {
    std::string name = module;
    return name.substr(0, name.size() - 4) + ".txt";
}

}  // namespace

// ---- Process-wide values ------------------------------------------------------------------------

bool IsFrameClosing() { return g_frameClosing.load(); }
void SetFrameClosing(bool closing) { g_frameClosing.store(closing); }

qmxui::Rect MainFrameRect() {
    qmxui::Rect desktop;
    if (!qmxui::desktop_rect(&desktop))
        return qmxui::Rect{100, 100, 700, 600};
    const int right = desktop.right >= 1024 ? 1000 : desktop.right >= 800 ? 750 : 700;
    const int bottom = desktop.bottom >= 768 ? 700 : 600;
    return qmxui::Rect{100, 100, right, bottom};
}

std::string InstallFolderOfPath(const std::string& value) {
    const std::string component = "install";
    for (size_t at = value.find(component); at != std::string::npos;
         at = value.find(component, at + 1)) {
        const bool before = at > 0 && (value[at - 1] == '/' || value[at - 1] == '\\');
        const size_t end = at + component.size();
        const bool after = end == value.size() || value[end] == '/' || value[end] == '\\';
        if (before && after)
            return value.substr(0, at - 1);
    }
    return value;
}

// ---- The entry object ---------------------------------------------------------------------------

CQMX4RhapsodyEntry::CQMX4RhapsodyEntry() { AddRunListener(this); }

CQMX4RhapsodyEntry::~CQMX4RhapsodyEntry() {
    RemoveRunListener(this);
    DestroyProgressWindow();
    // Without the final clean-up (the process ends) the facade and the error handler stay
    // registered and are left to the process: their destructors could reach objects gone by now.
    (void)facade_.release();
    (void)errorHandler_.release();
}

void CQMX4RhapsodyEntry::DestroyProgressWindow() {
    if (progress_)
        progress_->destroy();
    progress_.reset();
}

QMXMainDlg* CQMX4RhapsodyEntry::GetMainFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mainFrame_.get();
}

std::shared_ptr<QMXMainDlg> CQMX4RhapsodyEntry::GetMainFrameShared() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mainFrame_;
}

void CQMX4RhapsodyEntry::SetMainFrame(std::shared_ptr<QMXMainDlg> frame) {
    QMXMainDlg* window = frame.get();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mainFrame_ = std::move(frame);
    }
    App()->SetMainWindow(window);
}

std::shared_ptr<QMXMainDlg> CQMX4RhapsodyEntry::TakeMainFrame() {
    App()->SetMainWindow(nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(mainFrame_);
}

CPPInterface* CQMX4RhapsodyEntry::GetGenerationDriver() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return driver_.get();
}

std::shared_ptr<CPPInterface> CQMX4RhapsodyEntry::GetGenerationDriverShared() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return driver_;
}

void CQMX4RhapsodyEntry::SetGenerationDriver(std::shared_ptr<CPPInterface> driver) {
    std::lock_guard<std::mutex> lock(mutex_);
    driver_ = std::move(driver);
}

std::shared_ptr<CPPInterface> CQMX4RhapsodyEntry::TakeGenerationDriver() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(driver_);
}

CQMX4RhapsodyEntry* GetQMXEntry() {
    static CQMX4RhapsodyEntry entry;
    return &entry;
}

// ---- Start-up and final clean-up ----------------------------------------------------------------

int CQMX4RhapsodyEntry::RhpPluginSetApplication(const RPApplicationPtr& application) {
    try {
        if (GetRhapsodyInterface() == nullptr) {
            RPApplicationPtr host = RPQuery<IRPApplication>(application);
            if (!host) {
                facade_ = std::make_unique<QMX2RhapsodyInterface>(nullptr);
                SetRhapsodyInterface(facade_.get());
                Report(25001, kModule);
                return 1;
            }
            if (!ReadInstallPath())
                return 1;
            std::string language;
            if (RPFailed(host->language(&language)))
                language.clear();
            for (const auto& entry : kLanguageModules) {
                if (language != entry.language)
                    continue;
                const std::string table =
                    qmxwin::path_join(App()->GetInstallDir(), "install", TableName(entry.module));
                if (!LoadLocalizedStringTable(table)) {
                    Report(25028, kModule, table);
                    return 1;
                }
                App()->SetResourceLanguage(entry.resourceLanguage);
            }
            facade_ = std::make_unique<QMX2RhapsodyInterface>(host);
            SetRhapsodyInterface(facade_.get());
            // The seams the lower floors call up through, installed for good.
            SetCleanTestPackageFunction(cleantestpackage_func);
            InstallComponentFactory();
        }
        if (GetErrorHandler() == nullptr) {
            errorHandler_ = std::make_unique<QMXErrorHandler>();
            SetErrorHandler(errorHandler_.get());
        }
        InitLogFiles();
        if (Connected(Facade()))
            ReadProbatronPath();
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("RhpPluginSetApplication");
    }
    return 1;
}

bool CQMX4RhapsodyEntry::ReadInstallPath() {
    const std::string key = "SOFTWARE\\Korvex\\Rhapsody QMX\\" + GetQMXVersion();
    if (qmxwin::registry_open_key(qmxwin::RegistryRoot::LocalMachine, key) != qmxwin::kRegistryOk) {
        ReportInBox(25005, key);
        return false;
    }
    std::string value;
    // The value is read into a buffer of 1025 bytes: a longer one cannot be read.
    if (qmxwin::registry_read_value(qmxwin::RegistryRoot::LocalMachine, key, "Path", &value) !=
            qmxwin::kRegistryOk ||
        value.size() > 1024) {
        ReportInBox(25006, key);
        return false;
    }
    App()->SetInstallDir(InstallFolderOfPath(value));
    return true;
}

bool CQMX4RhapsodyEntry::ReadProbatronPath() {
    App()->SetProbatronInstallation("", "", false);
    const std::string key = "SOFTWARE\\Korvex\\Rhapsody Probatron\\" + GetProbatronVersion();
    const std::string etc = "HKEY_LOCAL_MACHINE\\" + key;
    if (qmxwin::registry_open_key(qmxwin::RegistryRoot::LocalMachine, key) != qmxwin::kRegistryOk) {
        Warn(25008, etc);
        return false;
    }
    std::string folder;
    if (qmxwin::registry_read_value(qmxwin::RegistryRoot::LocalMachine, key, "Path", &folder) !=
            qmxwin::kRegistryOk ||
        folder.size() > 1024) {
        Warn(25009, etc);
        return false;
    }
    const std::string dll = qmxwin::path_join(folder, qmxwin::module_name("Probatron.dll"));
    struct stat info {};
    const bool exists = ::stat(dll.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    App()->SetProbatronInstallation(folder, dll, exists);
    if (!exists)
        Warn(25010, dll);
    return exists;
}

int CQMX4RhapsodyEntry::RhpPluginFinalCleanup() {
    try {
        // Lines that workers queued for the output window and the window system has not served
        // yet reach it before the facade goes.
        if (!qmxui::window_system_running() || qmxui::on_ui_thread())
            FlushOutputWindowMessages();
        SetRhapsodyInterface(nullptr);
        facade_.reset();
        SetErrorHandler(nullptr);
        errorHandler_.reset();
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("RhpPluginFinalCleanup");
    }
    return 1;
}

// ---- The tool's life cycle ------------------------------------------------------------------------

bool CQMX4RhapsodyEntry::PrepareProject() {
    QMX2RhapsodyInterface* facade = Facade();
    if (!Connected(facade) || !facade->StoreProjectGUID())
        return false;
    // The project's name names the data, backup and working folders beside the project: a name
    // with path parts would put them (and what the close empties) elsewhere.
    const std::string name = facade->GetProjectName();
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20; })) {
        const char* why = name.empty() ? "is empty" : "is not a plain name (it holds path parts or control characters)";
        ShowOrLogError("Error: The project name '" + name + "' " + why +
                           "; QMX keeps no data for this project. Rename the project.",
                       "CQMX4RhapsodyApp", "PrepareProject", __LINE__, "QMX4Rhapsody");
        App()->SetProjectDataUnusable(true);
        return false;
    }
    const std::string projectDir = WithSlash(facade->GetProjectDirectory());
    App()->SetProjectDir(projectDir);
    App()->SetWorkingDir(projectDir + name + "_QMX");
    if (App()->GetQMXMain() != nullptr)
        return true;
    // A fresh root decides anew whether the project's data can be used.
    App()->SetProjectDataUnusable(false);
    auto root = std::make_shared<QMXMain>();
    ClearAPICache();
    App()->AdoptQMXMain(root);
    if (!root->InitQMXData()) {
        App()->SetProjectDataUnusable(true);
        return false;
    }
    return true;
}

bool CQMX4RhapsodyEntry::InvokeQMX(bool show) {
    const char* function = "InvokeQMX";
    if (App()->IsProjectDataUnusable()) {
        Report(25011, function);
        return false;
    }
    if (App()->IsSearchRunning())
        return true;
    if (!Connected(Facade())) {
        Report(25012, function);
        return false;
    }
    QMXMain* root = App()->GetQMXMain();
    if (root == nullptr) {
        // No active project could be prepared: the tool has nothing to open.
        Report(25011, function);
        return false;
    }
    CreateFolderPath(WorkingFolder());
    if (!root->InitProject()) {
        Report(25016, function);
        return false;
    }
    std::shared_ptr<QMXMainDlg> frame = GetQMXEntry()->GetMainFrameShared();
    if (!frame) {
        SetFrameClosing(false);
        frame = std::make_shared<QMXMainDlg>(root);
        frame->Create(GetHostMainWindow(), MainFrameRect());
        SetMainFrame(frame);
    }
    if (show)
        frame->show();
    return true;
}

bool CQMX4RhapsodyEntry::SaveProjectData() {
    QMXMain* root = App()->GetQMXMain();
    if (root == nullptr || !root->SaveXML())
        return false;
    return root->Backup();
}

bool CQMX4RhapsodyEntry::DeleteQMX(bool searchInterrupted) {
    const char* function = "DeleteQMX";
    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr)
        return false;
    // A run's worker may still use the project root, the working folder and the driver: wait
    // until it has ended, serving its calls to this thread meanwhile. The driver program obeys the
    // stop request that the caller wrote; one that has not ended after the wait for it is
    // stopped, so that a hung driver cannot hang the tear-down. What the worker does after the
    // driver's end (reading the run's files) ends by itself. The run has ended before the save
    // question: an interrupted run has put the previous results back by then, and a save never
    // writes a project whose test cases a run has set aside.
    if (!qmxui::wait_while([] { return App()->IsRunInProgress(); }, CPPExtern::kDriverStopWaitMs)) {
        // After the host's stop the driver's end is the stop's doing, not a disobeyed request.
        if (CPPExtern::StopDriver() && !qmxui::application_stop_requested())
            AddMessageToLog(CreateLogMessage(LoadMessage(25893), MessageSeverity::WARNING,
                                             MessageCriticality::HIGH, kModule, function, 0, kModule,
                                             MessageVisibility::USER, 0));
        qmxui::wait_while([] { return App()->IsRunInProgress(); });
    }
    // What the user typed on the active page counts before the save question: a text still held
    // by an edit would otherwise be committed only when the frame is destroyed, after the
    // question, and be thrown away with the project data.
    if (App()->GetQMXMain() != nullptr) {
        if (QMXMainDlg* frame = GetQMXEntry()->GetMainFrame())
            frame->ApplyActivePage();
    }
    if (!App()->IsProjectDataUnusable() && Connected(facade) && App()->IsDataModified()) {
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(25018);
        request.buttons = qmxui::Buttons::YesNo;
        request.icon = qmxui::Icon::Question;
        request.default_answer = qmxui::Answer::Yes;
        if (qmxui::message_box(request) == qmxui::Answer::Yes) {
            SaveProjectData();
        } else if (QMXMain* root = App()->GetQMXMain()) {
            root->Restore();
        }
    }
    std::shared_ptr<QMXMainDlg> frame = GetQMXEntry()->TakeMainFrame();
    if (frame) {
        SetFrameClosing(true);
        if (frame->alive()) {
            frame->minimise();
            frame->destroy();
        }
        frame.reset();
    }
    if (App()->GetQMXMain() != nullptr) {
        const std::string working = WorkingFolder();
        if (!DeleteFolderContents(working) && !searchInterrupted)
            ReportFolderFailure(25019, function, working);
        ClearAPICache();
        App()->AdoptQMXMain(nullptr);
    }
    std::shared_ptr<CPPInterface> driver = GetQMXEntry()->TakeGenerationDriver();
    if (driver) {
        driver->Cleanup();
        driver.reset();
        DestroyProgressWindow();
    }
    facade->ClearCaches();
    App()->SetProjectDir("");
    App()->SetWorkingDir("");
    App()->SetSearchRunning(false);
    App()->SetDataModified(false);
    // A save the host asked for during a run that never settled went with the close's question.
    savePending_ = false;
    runSettled_ = true;
    RPConfigurationPtr before = App()->TakeConfigurationBeforeRun();
    return true;
}

bool CQMX4RhapsodyEntry::HideMainFrame() {
    if (QMXMainDlg* frame = GetQMXEntry()->GetMainFrame()) {
        frame->hide();
        RepaintHostMainWindow();
    }
    return true;
}

int CQMX4RhapsodyEntry::RhpPluginInvokeItem() {
    try {
        if (GetRhapsodyInterface() == nullptr)
            return 1;
        PrepareProject();
        InvokeQMX(true);
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("RhpPluginInvokeItem");
    }
    return 1;
}

void CQMX4RhapsodyEntry::StopRunningSearch(bool* interrupted) {
    *interrupted = false;
    if (!App()->IsSearchRunning())
        return;
    std::shared_ptr<CPPInterface> driver = GetQMXEntry()->GetGenerationDriverShared();
    if (!driver)
        return;
    CQMX4RhapsodyApp::WaitCursor cursor;
    App()->SetRunInterrupted(true);
    if (progress_)
        progress_->InterruptSearching();
    RepaintHostMainWindow();
    // A second for the driver to obey, serving the worker's sends; a run that ends sooner (its
    // driver obeyed, or the host's stop ended it) ends the wait.
    for (int slept = 0; slept < 1000 && App()->IsRunInProgress(); slept += 50)
        qmxui::ui_sleep(50);
    *interrupted = true;
}

int CQMX4RhapsodyEntry::RhpPluginCleanup() {
    int answer = 1;
    try {
        if (GetRhapsodyInterface() == nullptr)
            return 1;
        bool interrupted = false;
        StopRunningSearch(&interrupted);
        App()->SetReopenAfterProjectChange(false);
        ClearAPICache();
        if (DeleteQMX(interrupted))
            answer = 999;
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("RhpPluginCleanup");
    }
    return answer;
}

int CQMX4RhapsodyEntry::ActiveProjectAboutToChange() {
    try {
        if (GetRhapsodyInterface() == nullptr)
            return 1;
        bool interrupted = false;
        StopRunningSearch(&interrupted);
        if (interrupted) {
            App()->SetReopenAfterProjectChange(true);
        } else {
            App()->SetReopenAfterProjectChange(false);
            QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
            if (frame && frame->alive() && (frame->visible() || frame->minimised()))
                App()->SetReopenAfterProjectChange(true);
        }
        DeleteQMX(interrupted);
        ClearAPICache();
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("ActiveProjectAboutToChange");
    }
    return 1;
}

int CQMX4RhapsodyEntry::ActiveProjectHasChanged() {
    try {
        if (GetRhapsodyInterface() == nullptr)
            return 1;
        ClearAPICache();
        if (PrepareProject()) {
            QMXMain* root = App()->GetQMXMain();
            // A project without tool data is not opened by itself.
            if (App()->IsReopenAfterProjectChange() && root && !root->newProject)
                InvokeQMX(true);
            InitLogFiles();
        }
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("ActiveProjectHasChanged");
    }
    return 1;
}

void CQMX4RhapsodyEntry::MoveDataAfterSaveAs(const std::string& newDataDir) {
    const char* function = "RhpSavingProject";
    QMX2RhapsodyInterface* facade = Facade();
    const std::string oldDataDir = App()->GetWorkingDir();
    // The old project's own working folder goes; another project's beside it stays.
    const std::string oldWorking = oldDataDir + ".tmp";
    struct stat info {};
    if (::lstat(oldWorking.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        !RemoveFolderTree(oldWorking))
        ReportFolderFailure(25003, function, oldWorking);
    if (!CopyFolder(oldDataDir, newDataDir))
        ReportFolderFailure(25004, function, oldDataDir, newDataDir);
    // The copy still holds the project file under the old name; the save writes the new one.
    std::string oldName = qmxwin::path_file_name(oldDataDir);
    oldName = oldName.substr(0, oldName.size() - std::min<size_t>(oldName.size(), 4));
    const std::string newName = facade->GetProjectName();
    if (!oldName.empty() && oldName != newName)
        qmxwin::file_remove(qmxwin::path_join(newDataDir, oldName + ".xml"));
    App()->SetWorkingDir(newDataDir);
    const std::string newProjectDir = WithSlash(facade->GetProjectDirectory());
    if (!SameFolder(newProjectDir, App()->GetProjectDir(), true)) {
        App()->SetProjectDir(newProjectDir);
        if (QMXMain* root = App()->GetQMXMain())
            root->CheckComponentPaths();
        InitLogFiles();
    }
}

void CQMX4RhapsodyEntry::SaveForTheHost(bool afterARun) {
    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr || App()->IsProjectDataUnusable() || !Connected(facade))
        return;
    if (facade->GetGUID(facade->GetActiveProject()) != facade->GetStoredProjectGUID())
        return;
    const std::string newDataDir = WithSlash(facade->GetProjectDirectory()) + facade->GetProjectName() + "_QMX";
    const std::string oldDataDir = App()->GetWorkingDir();
    const bool moved = !oldDataDir.empty() && !SameFolder(oldDataDir, newDataDir, false);
    if (moved)
        MoveDataAfterSaveAs(newDataDir);
    if (App()->GetQMXMain() == nullptr)
        return;
    // After a run the backup already holds the data when nothing changed since it was renewed (a
    // run that ended without results put the previous ones back).
    if (afterARun && !moved && !App()->IsDataModified())
        return;
    if (QMXMainDlg* frame = GetQMXEntry()->GetMainFrame())
        frame->ApplyActivePage();
    qmxui::ui_sleep(100);
    SaveProjectData();
}

int CQMX4RhapsodyEntry::RhpSavingProject() {
    try {
        QMX2RhapsodyInterface* facade = Facade();
        if (facade == nullptr || App()->IsProjectDataUnusable() || !Connected(facade))
            return 1;
        if (facade->GetGUID(facade->GetActiveProject()) != facade->GetStoredProjectGUID())
            return 1;
        // During a run the save waits for the run's end (see RunFinished); the data-modified flag
        // is left as it is, so that a close before then still asks.
        if ((App()->IsRunInProgress() || App()->IsSearchRunning()) && !runSettled_) {
            savePending_ = true;
            AddMessageToLog(CreateLogMessage(LoadMessage(25894), MessageSeverity::INFORMATION,
                                             MessageCriticality::LOW, kModule, "RhpSavingProject", 0, kModule,
                                             MessageVisibility::USER, 0));
            // A run settled meanwhile on another thread has not seen the request.
            if (!runSettled_ || !savePending_.exchange(false))
                return 1;
        }
        SaveForTheHost(false);
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("RhpSavingProject");
    }
    return 1;
}

// ---- Generation runs ----------------------------------------------------------------------------

bool CQMX4RhapsodyEntry::StartSearching(QMXConfiguration* configuration) {
    if (configuration == nullptr)
        return false;
    // One run at a time: a second start during a run changes nothing.
    if (App()->IsRunInProgress())
        return false;
    bool flagsSet = false;
    try {
        std::shared_ptr<CPPInterface> driver = GetQMXEntry()->GetGenerationDriverShared();
        if (!driver) {
            driver = std::make_shared<CPPInterface>();
            GetQMXEntry()->SetGenerationDriver(driver);
        }
        QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
        if (frame)
            frame->ApplyActivePage();
        QMXMain* root = App()->GetQMXMain();
        if (root == nullptr)
            return false;
        // The save before the run writes what the run starts from. When the data were not modified
        // and the save wrote the very bytes the file held, the data folder has not changed: the
        // flag stays clear, so that a run that ends without results leaves nothing to save at the
        // close and the backup as it was. A save that wrote a change keeps the flag it set: the
        // user's unsaved changes are still asked about at the close.
        const bool unmodified = !App()->IsDataModified();
        std::optional<std::string> saved;
        if (unmodified)
            saved = ReadFileBytes(root->GetProjectFilePath());
        if (!root->SaveXML()) {
            ShowOrLogError("Error: The run of '" + configuration->NAME + "' does not start: the project file '" +
                               root->GetProjectFilePath() + "' cannot be written.",
                           "CQMX4RhapsodyApp", "StartSearching", __LINE__, "QMX4Rhapsody");
            return false;
        }
        if (unmodified && saved && ReadFileBytes(root->GetProjectFilePath()) == saved)
            App()->SetDataModified(false);
        if (frame)
            frame->hide();
        RepaintHostMainWindow();
        runSettled_ = false;
        App()->SetSearchRunning(true);
        App()->SetRunInProgress(true);
        App()->SetRunInterrupted(false);
        flagsSet = true;
        QMX2RhapsodyInterface* facade = Facade();
        if (facade == nullptr)
            throw RPComError(RP_E_POINTER);
        RPConfigurationPtr before = facade->SetActiveConfiguration(configuration->GetRhapsodyConfiguration());
        App()->SetConfigurationBeforeRun(std::move(before));
        // The progress window follows the runs from before the first one begins.
        if (!progress_)
            progress_ = QMXSearchDlg::MakeOverMainWindow();
        driver->GenerateTraces(configuration);
        return true;
    } catch (...) {
        QMXMain::CleanUpAfterCrashIn("CQMX4RhapsodyApp::StartSearching");
        // The run's worker never started: end the run as one that failed before its driver
        // program, so that the flags are not left set.
        if (flagsSet)
            EndRun(RunEnd::kNotStarted, configuration);
        return false;
    }
}

void CQMX4RhapsodyEntry::RunPreparationBegun() { runSettled_ = false; }

void CQMX4RhapsodyEntry::RunStarted(const std::string&, unsigned, QMXRunCoverage*) { runSettled_ = false; }

void CQMX4RhapsodyEntry::RunFinished(RunEnd end, QMXConfiguration* configuration) {
    auto windowSteps = [this, end, configuration] {
        try {
            if (configuration)
                configuration->SettleRunResults();
            runSettled_ = true;
            if (savePending_.exchange(false)) {
                try {
                    SaveForTheHost(true);
                } catch (...) {
                    QMXMain::CleanUpAfterCrashIn("RhpSavingProject");
                }
            }
            if (end == RunEnd::kResults) {
                if (GetQMXEntry()->GetGenerationDriver() && progress_)
                    progress_->SearchFinished();
            } else {
                App()->ShowMainFrame();
            }
        } catch (...) {
            QMXMain::CleanUpAfterCrashIn("CQMX4RhapsodyApp::SearchDone");
        }
    };
    auto restore = [] {
        RPConfigurationPtr before = App()->TakeConfigurationBeforeRun();
        if (!before)
            return;
        try {
            if (QMX2RhapsodyInterface* facade = Facade())
                facade->SetActiveConfiguration(before);
        } catch (...) {
            QMXMain::CleanUpAfterCrashIn("CQMX4RhapsodyApp::SearchDone");
        }
    };
    // The windows and the host are the user-interface thread's: a worker hands the steps over.
    // When the window system is shutting down the window steps are dropped, the restore is not.
    if (qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        if (!qmxui::send([&] {
                windowSteps();
                restore();
            }))
            restore();
    } else {
        windowSteps();
        restore();
    }
}
