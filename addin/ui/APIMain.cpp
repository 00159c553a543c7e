// The helper dispatcher, the "QMX_" command interface and its handle table, and doCommand.
#include "APIMain.h"

#include "QMX2RhapsodyInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXSequenceWriter.h"
#include "RPInterfaces.h"
#include "ui_message_box.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

std::atomic<QMXMain*> g_apiMain{nullptr};
std::mutex g_hookMutex;
HelperDispatcher g_dispatcher;
std::function<void(const std::string&)> g_commandHandler;

const char kArgument1[] = "QMX.API.Argument1";
const char kArgument2[] = "QMX.API.Argument2";
const char kReturnValue[] = "QMX.API.ReturnValue";
const char kError[] = "QMX : Error";
// A reason follows the colon directly.
const char kReasonPrefix[] = "QMX :";

// ---- Handle table ---------------------------------------------------------------------------------

struct HandleEntry {
    QMXAbstractCC* object;
    std::string relPath;  // the object's data folder, fixed for its life
};

class HandleTable {
public:
    std::int32_t HandleOf(QMXAbstractCC* object) {
        if (object == nullptr)
            return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string relPath = object->GetRelPath();
        auto found = byObject_.find(object);
        if (found != byObject_.end()) {
            if (entries_[found->second - 1].relPath == relPath)
                return found->second;
            // Another object now lives at that address: the old handle names nothing from now on.
            entries_[found->second - 1].object = nullptr;
            byObject_.erase(found);
        }
        if (entries_.size() >= static_cast<size_t>(INT32_MAX))
            return 0;
        entries_.push_back(HandleEntry{object, relPath});
        const auto handle = static_cast<std::int32_t>(entries_.size());
        byObject_[object] = handle;
        return handle;
    }

    // The recorded object of the handle, with its data folder; null for a number never given.
    QMXAbstractCC* Recorded(long handle, std::string* relPath) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handle <= 0 || static_cast<unsigned long>(handle) > entries_.size())
            return nullptr;
        const HandleEntry& entry = entries_[static_cast<size_t>(handle) - 1];
        *relPath = entry.relPath;
        return entry.object;
    }

    // The project's objects are gone: no handle given so far names anything again. Numbers are
    // never given twice.
    void ForgetAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (HandleEntry& entry : entries_)
            entry.object = nullptr;
        byObject_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<HandleEntry> entries_;  // handle - 1 -> object
    std::unordered_map<QMXAbstractCC*, std::int32_t> byObject_;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// The component of the project whose address is the recorded one; null when it is gone.
QMXAbstractComponent* LiveComponent(QMXMain* root, const QMXAbstractCC* object) {
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    for (QMXAbstractComponent* component : components)
        if (component == object)
            return component;
    return nullptr;
}

QMXConfiguration* LiveConfiguration(QMXMain* root, const QMXAbstractCC* object) {
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    for (QMXAbstractComponent* component : components) {
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(component, children);
        for (QMXAbstractCC* child : children)
            if (child == object)
                return dynamic_cast<QMXConfiguration*>(child);
    }
    return nullptr;
}

// ---- The dispatcher's frame -------------------------------------------------------------------------

// One call of the dispatcher: the active project taken once, its three properties.
class CommandFrame {
public:
    CommandFrame() {
        facade_ = GetProjectFacade();
        if (facade_ != nullptr && facade_->GetApplication()) {
            try {
                project_ = facade_->GetActiveProject();
            } catch (...) {
                project_.reset();
            }
        }
    }
    std::string Read(const char* key) {
        return project_ ? facade_->GetPropertyValue(project_, key) : std::string();
    }
    long Handle(const char* key) { return std::atol(Read(key).c_str()); }
    void Write(const std::string& value) {
        if (project_)
            facade_->SetPropertyValue(project_, kReturnValue, value);
    }
    QMX2RhapsodyInterface* facade() const { return facade_; }

private:
    QMX2RhapsodyInterface* facade_ = nullptr;
    std::shared_ptr<IRPProject> project_;
};

// A value command: the value goes to the return property; below 1 the answer marks a failure.
int ValueResult(CommandFrame& frame, std::string& answer, long value) {
    frame.Write(std::to_string(value));
    if (value < 1)
        answer = kError;
    return 1;
}

// A failure of the selected test context: "QMX :" and the text, and an ERROR record.
void ReportSelection(std::string& answer, const std::string& text) {
    answer = kReasonPrefix + text;
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXAPI",
                                     "QMXAPI", 0, "APIMain", MessageVisibility::USER, 0));
}

// The text of a selection code -1 to -6; 0 for others.
int SelectionMessage(int code) {
    switch (code) {
        case -1: return 25401;
        case -2: return 25402;
        case -3: return 25403;
        case -4: return 25404;
        case -5: return 25405;
        case -6: return 25282;
        default: return 0;
    }
}

enum class Selected { kFound, kNone, kFailed };

// Opens the tool, finds the code-generation configuration of the selected test context and its
// full path name. kNone: found nothing to work on (answer 1); kFailed: *result set.
Selected OpenAndFindConfiguration(CommandFrame& frame, std::string& answer, std::string* path,
                                  RPConfigurationPtr* configuration, int* result) {
    GetQMXEntry()->PrepareProject();
    if (!GetQMXEntry()->InvokeQMX(true)) {
        *result = -1;
        return Selected::kFailed;
    }
    QMX2RhapsodyInterface* facade = frame.facade();
    if (facade == nullptr) {
        *result = -1;
        return Selected::kFailed;
    }
    const int code = QMXSequenceWriter(*facade).GetVNPTestContextByPathname(*configuration);
    if (code != 0) {
        if (const int id = SelectionMessage(code))
            ReportSelection(answer, LoadMessage(id));
        *result = -1;
        return Selected::kFailed;
    }
    if (!*configuration) {
        *result = 1;
        return Selected::kNone;
    }
    *path = facade->GetFullPathName(*configuration);
    if (path->empty()) {
        answer = kReasonPrefix + LoadMessage(25406);
        *result = -1;
        return Selected::kFailed;
    }
    return Selected::kFound;
}

int GenerateAuto(CommandFrame& frame, std::string& answer) {
    std::string path;
    RPConfigurationPtr configuration;
    int result = 1;
    if (OpenAndFindConfiguration(frame, answer, &path, &configuration, &result) != Selected::kFound)
        return result;
    QMXConfiguration* found = GetOrCreateComponentConfigForRhapConf(path);
    if (found == nullptr) {
        answer = kReasonPrefix + LoadMessage(25406);
        return -1;
    }
    // The caller learns of a refused start (a run in progress, a project file that cannot be
    // written) from the answer; StartSearching has reported why.
    if (!GetQMXEntry()->StartSearching(found)) {
        answer = kError;
        return -1;
    }
    return 1;
}

int Apply(CommandFrame& frame, std::string& answer) {
    std::string path;
    RPConfigurationPtr configuration;
    int result = 1;
    if (OpenAndFindConfiguration(frame, answer, &path, &configuration, &result) != Selected::kFound)
        return result;
    // The configuration active before is released at once.
    frame.facade()->SetActiveConfiguration(configuration);
    GetOrCreateComponentConfigForRhapConf(path);
    return 1;
}

// Probatron's requirement coverage summary of the selected package.
int CoverageSummary(CommandFrame& frame) {
    QMX2RhapsodyInterface* facade = frame.facade();
    GetQMXEntry()->PrepareProject();
    if (!GetQMXEntry()->InvokeQMX(false) || facade == nullptr)
        return -1;
    RPModelElementPtr selected = facade->GetSelectedElement();
    if (!selected || !RPQuery<IRPPackage>(selected))
        return -1;
    facade->ResetRequirementCoverageComputation();
    const std::string guid = facade->GetGUID(selected);
    if (facade->InitRequirementCoverageSummaryComputation(guid) &&
        facade->StartRequirementCoverageSummaryComputation(guid)) {
        facade->ResetRequirementCoverageComputation();
        return 1;
    }
    return -1;
}

int Dispatch(const std::string& name, std::string& answer) {
    CommandFrame frame;
    // The first three helpers leave the answer as it is when they fail early.
    if (name == "Generate TestCases (Auto)")
        return GenerateAuto(frame, answer);
    if (name == "Generate TestCases" || name == "Apply QMX...")
        return Apply(frame, answer);

    int result = -1;
    if (name == "Calculate QMX Requirements Coverage Summary") {
        result = CoverageSummary(frame);
    } else if (name == "Set QMX SilentMode") {
        SetUserInteractionLevel(0);
        result = 1;
    } else if (name == "QMX_ExportTracesToVNP_ForComponent") {
        result = ValueResult(frame, answer,
                             QMXAPIExportTracesToVNP_ForComponent(QMXAPIComponentOf(frame.Handle(kArgument1))));
    } else if (name == "QMX_ExportTracesToSD_ForConfiguration") {
        result = ValueResult(frame, answer, QMXAPIExportTracesToSD_ForConfiguration(
                                                QMXAPIConfigurationOf(frame.Handle(kArgument1))));
    } else if (name == "QMX_ExportTracesToXML_ForConfiguration") {
        QMXConfiguration* configuration = QMXAPIConfigurationOf(frame.Handle(kArgument1));
        const std::string file = frame.Read(kArgument2);
        result = ValueResult(frame, answer, QMXAPIExportTracesToXML_ForConfiguration(configuration, file.c_str()));
    } else if (name == "QMX_ExportTracesToVNP_ForConfiguration") {
        result = ValueResult(frame, answer, QMXAPIExportTracesToVNP_ForConfiguration(
                                                QMXAPIConfigurationOf(frame.Handle(kArgument1))));
    } else if (name == "QMX_ExportMissingTracesToVNP_ForConfiguration") {
        result = ValueResult(frame, answer, QMXAPIExportMissingTracesToVNP_ForConfiguration(
                                                QMXAPIConfigurationOf(frame.Handle(kArgument1))));
    } else if (name == "QMX_GenerateTracesForConfiguration") {
        QMXConfiguration* configuration = QMXAPIConfigurationOf(frame.Handle(kArgument1));
        // The synchronisation's own result is not used: the run reports what it finds.
        if (configuration != nullptr)
            QMXAPISynchComponentWithCode(dynamic_cast<QMXComponent*>(configuration->GetComponent()));
        result = ValueResult(frame, answer, QMXAPIGenerateTracesForConfiguration(configuration));
    } else if (name == "QMX_GetComponentByName") {
        const std::string component = frame.Read(kArgument1);
        result = ValueResult(frame, answer, QMXAPIHandleOf(QMXAPIGetComponentByName(component.c_str())));
    } else if (name == "QMX_GetConfigurationByName") {
        QMXComponent* component = QMXAPIComponentOf(frame.Handle(kArgument1));
        const std::string configuration = frame.Read(kArgument2);
        result = ValueResult(frame, answer, QMXAPIHandleOf(QMXAPIGetConfigurationByName(
                                                component, configuration.c_str())));
    } else if (name == "QMX_SetRemapSD" || name == "QMX_SetStimuliSD" || name == "QMX_SetTestContextvsEnvSD") {
        result = 1;
    } else if (name == "QMX_SetUseOrigOXF") {
        frame.Write("0");
        result = 1;
    } else if (name == "QMX_SynchComponentWithCode") {
        const int synchronised = QMXAPISynchComponentWithCode(QMXAPIComponentOf(frame.Handle(kArgument1)));
        result = ValueResult(frame, answer, synchronised == 1 ? 1 : 0);
    } else if (name == "QMX_TestCaseGenReportForConfiguration") {
        QMXConfiguration* configuration = QMXAPIConfigurationOf(frame.Handle(kArgument1));
        const std::string path = frame.Read(kArgument2);
        // Every value is an answer of the report; a script reads it from the return value.
        frame.Write(std::to_string(QMXAPITestCaseGenReportForConfiguration(configuration, path.c_str())));
        result = 1;
    } else if (name == "RhpPluginInvokeItem") {
        frame.Write(std::to_string(GetQMXEntry()->RhpPluginInvokeItem()));
        result = 1;
    } else {
        answer = "QMX : undefined helper";
        return -1;
    }
    if (result == -1 && answer.empty())
        answer = kError;
    return result;
}

}  // namespace

int InvokeHelper(const std::string& name, std::string& answer, const std::string& argument) {
    (void)argument;
    HelperDispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        dispatcher = g_dispatcher;
    }
    if (dispatcher)
        return dispatcher(name, answer, argument);
    const std::string before = answer;
    try {
        return Dispatch(name, answer);
    } catch (...) {
        answer = before;
        return -1;
    }
}

int doCommand(const std::string& command) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        handler = g_commandHandler;
    }
    std::string etc;
    try {
        if (handler)
            handler(command);
        return 1;
    } catch (const std::string& text) {
        etc = text;
    } catch (const char* text) {
        etc = text != nullptr ? text : "";
    } catch (...) {
    }
    // Shown whatever the user-interaction level: a command that failed this way is a fault.
    try {
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(25410, "", "", "", etc);
        qmxui::message_box(request);
    } catch (...) {
    }
    return 1;
}

QMXMain* GetAPIMain() { return g_apiMain.load(); }
void SetAPIMain(QMXMain* root) { g_apiMain.store(root); }
QMXMain* FillAPICache() {
    if (GetAPIMain() == nullptr)
        SetAPIMain(GetQMXApp()->GetQMXMain());
    return GetAPIMain();
}

void ClearAPICache() {
    g_apiMain.store(nullptr);
    // Every point that clears the cache may replace or delete the project root.
    Handles().ForgetAll();
}

std::int32_t QMXAPIHandleOf(QMXAbstractCC* object) { return Handles().HandleOf(object); }

QMXComponent* QMXAPIComponentOf(long handle) {
    std::string relPath;
    QMXAbstractCC* object = Handles().Recorded(handle, &relPath);
    QMXMain* root = object != nullptr ? FillAPICache() : nullptr;
    if (root == nullptr)
        return nullptr;
    QMXAbstractComponent* component = LiveComponent(root, object);
    if (component == nullptr || component->GetRelPath() != relPath)
        return nullptr;
    return dynamic_cast<QMXComponent*>(component);
}

QMXConfiguration* QMXAPIConfigurationOf(long handle) {
    std::string relPath;
    QMXAbstractCC* object = Handles().Recorded(handle, &relPath);
    QMXMain* root = object != nullptr ? FillAPICache() : nullptr;
    if (root == nullptr)
        return nullptr;
    QMXConfiguration* configuration = LiveConfiguration(root, object);
    if (configuration == nullptr || configuration->GetRelPath() != relPath)
        return nullptr;
    return configuration;
}

void SetHelperDispatcher(HelperDispatcher dispatcher) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_dispatcher = std::move(dispatcher);
}

void SetCommandHandler(std::function<void(const std::string& command)> handler) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_commandHandler = std::move(handler);
}
