// The exported script functions, the shared operation that finds or creates the configuration of
// a code-generation configuration, and the non-interactive run with its hidden wait.
#include "APIMain.h"

#include "CPPInterface.h"
#include "MyCPropertyPage.h"
#include "QMX2RhapsodyInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXAPIwaitdlg.h"
#include "QMXAbstractCC.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXErrorHandler.h"
#include "QMXFileUtil.h"
#include "QMXInterfaceDlg.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXSearchDlg.h"
#include "QMXTGDefDlg.h"
#include "qmxmaindlg.h"
#include "ui_system.h"

#include <functional>
#include <vector>

namespace {

// Whether a run in progress works on the component: its worker reads the component's source
// model and writes its test cases. Any component counts while the running configuration is not
// known.
bool BusyWithRun(QMXAbstractComponent* component) {
    CQMX4RhapsodyApp* app = GetQMXApp();
    if (!app->IsRunInProgress())
        return false;
    CQMX4RhapsodyEntry* entry = GetQMXEntry();
    QMXSearchDlg* progress = entry->GetGenerationDriver() != nullptr ? entry->GetProgressWindow() : nullptr;
    QMXConfiguration* running = progress != nullptr ? progress->m_pConfiguration : nullptr;
    return running == nullptr || running->GetComponent() == component;
}

// The configuration's pages set up from the test context, without showing them: the interface
// (direct or port-based stimulation) and the coverage definition.
void InitPagesFromTestContext(QMXMainDlg* frame, QMXConfiguration* configuration, bool portBased) {
    if (frame->m_pInterfacePage) {
        frame->m_pInterfacePage->m_pObject = configuration;
        frame->m_pInterfacePage->InitFromTestContext(portBased);
    }
    if (frame->m_pTGDefPage) {
        frame->m_pTGDefPage->m_pObject = configuration;
        frame->m_pTGDefPage->InitFromTestContext();
    }
}

// A script may call before the tool was ever opened: the project is prepared as the helpers do.
bool OpenTool() {
    GetQMXEntry()->PrepareProject();
    return GetQMXEntry()->InvokeQMX(true);
}

// A script call's refusal or failure: an error record the user sees (the log file, and the host's
// output window), naming what is at fault. Scripts run without anyone to answer a box.
void LogCallFailure(const char* function, const std::string& why) {
    AddMessageToLog(CreateLogMessage(std::string("Error: ") + function + ": " + why + ".",
                                     MessageSeverity::ERROR, MessageCriticality::HIGH, "APIMain", function, 0,
                                     "APIMain_exports.cpp", MessageVisibility::USER, 0));
}

// The export of one configuration's test cases: DELSDS set first. exportIt leaves its reason
// empty when it wrote, else says why it refused or could write nothing; that is logged and
// answers 0.
int ExportConfiguration(const char* function, QMXConfiguration* configuration,
                        const std::function<void(QMXMain*, QMXConfiguration*, std::string*)>& exportIt) {
    try {
        QMXMain* root = FillAPICache();
        if (configuration == nullptr || root == nullptr)
            return 0;
        if (BusyWithRun(configuration->GetComponent())) {
            LogCallFailure(function, "a generation run works on the configuration '" + configuration->NAME + "'");
            return 0;
        }
        configuration->DELSDS = true;
        std::string failure;
        exportIt(root, configuration, &failure);
        if (!failure.empty()) {
            LogCallFailure(function, failure);
            return 0;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// Why a script's code-generation configuration name is refused, "" when it names one: the model
// must know it under exactly that full name ("Component::Configuration"), the name the testing
// components are bound to. A bare or differently written name would bind a second component to
// the same configuration.
std::string ConfigurationNameRefusal(const std::string& name) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || !facade->GetApplication())
        return "no model is open";
    const RPModelElementPtr found = facade->FindElementByKey("Configuration|" + name);
    if (found == nullptr)
        return "the model has no code-generation configuration '" + name +
               "' (name it with its component, as in 'Component::Configuration')";
    const std::string full = facade->GetFullPathName(found);
    if (full != name)
        return "'" + name + "' is not the full name of a code-generation configuration; use '" + full + "'";
    return "";
}

// Opens the tool for a script call on a configuration name, refusing a name that does not name
// one before anything is opened or written; false after logging why.
bool OpenToolForConfiguration(const char* function, const char* name) {
    if (name == nullptr)
        return false;
    std::string refusal = GetProjectFacade() != nullptr ? ConfigurationNameRefusal(name) : std::string();
    if (refusal.empty()) {
        if (!OpenTool()) {
            LogCallFailure(function, "the tool could not open the project's data (see the messages above)");
            return false;
        }
        refusal = ConfigurationNameRefusal(name);
    }
    if (!refusal.empty()) {
        LogCallFailure(function, refusal);
        return false;
    }
    return true;
}

// The folder of a path: up to its last separator; "" when it has none (the current folder).
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

bool RhapsodyConfigurationExists(const std::string& name) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    return facade != nullptr && facade->GetApplication() &&
           facade->FindElementByKey("Configuration|" + name) != nullptr;
}

QMXConfiguration* GetOrCreateComponentConfigForRhapConf(const std::string& name) {
    QMXMainDlg* frame = GetQMXEntry()->GetMainFrame();
    QMXMain* root = FillAPICache();
    if (frame == nullptr || root == nullptr || !ConfigurationNameRefusal(name).empty())
        return nullptr;
    // What the user typed on the page in front is stored before a page is filled anew: when the
    // found component is the selected one, no change of selection would store it.
    frame->ApplyActivePage();
    // The tree takes the new component's and configuration's items from the project.
    QMXAbstractComponent* component = root->FindComponentByRhapsodyConfiguration(name);
    if (component == nullptr) {
        component = root->CreatNewQMXComponent(name);
        if (component == nullptr)
            return nullptr;
    } else if (QMXConfiguration* first = root->GetFirstConfiguration(component)) {
        return first;
    }
    QMXConfiguration* configuration = root->CreateNewQMXConfiguration(component, nullptr);
    if (configuration == nullptr)
        return nullptr;
    InitPagesFromTestContext(frame, configuration, component->IsPortBasedStimulation());
    // The project was saved when the configuration was made; the pages' settings go in too.
    root->SaveXML();
    return configuration;
}

int RunGenerationNoninteractive(QMXConfiguration* configuration) {
    FillAPICache();
    CQMX4RhapsodyApp* app = GetQMXApp();
    const bool started = GetQMXEntry()->StartSearching(configuration);
    if (qmxui::window_system_running() && qmxui::on_ui_thread()) {
        QMXAPIwaitdlg wait(GetHostMainWindow());
        wait.do_modal();
    } else {
        // No window system to serve: wait for the run's end alone.
        qmxui::wait_while([app] { return app->IsRunInProgress(); });
        QMXSearchDlg* progress = GetQMXEntry()->GetProgressWindow();
        if (GetQMXEntry()->GetGenerationDriver() != nullptr && progress != nullptr)
            progress->CloseSearch(true);
    }
    // A script learns of a failed run only from this answer.
    return started && !app->IsRunInProgress() && LastRunEnd() == RunEnd::kResults ? 1 : 0;
}

int QMXAPIExportMissingTracesToVNP_ForConfiguration(QMXConfiguration* configuration) {
    return ExportConfiguration("QMXAPIExportMissingTracesToVNP_ForConfiguration", configuration,
                               [](QMXMain* root, QMXConfiguration* c, std::string* why) {
                                   root->ExportToVNP(c, 1, why);
                               });
}

// ---- Exports ----------------------------------------------------------------------------------------

extern "C" {

int QMXAPIApplyQMXOnRhapConfByName(const char* name) {
    try {
        if (!OpenToolForConfiguration("QMXAPIApplyQMXOnRhapConfByName", name))
            return 0;
        QMXConfiguration* configuration = GetOrCreateComponentConfigForRhapConf(name);
        return configuration != nullptr && GetQMXEntry()->StartSearching(configuration) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int QMXAPIApplyQMXOnRhapConfByNameNoninteractive(const char* name) {
    try {
        if (!OpenToolForConfiguration("QMXAPIApplyQMXOnRhapConfByNameNoninteractive", name))
            return 0;
        QMXConfiguration* configuration = GetOrCreateComponentConfigForRhapConf(name);
        return configuration != nullptr ? RunGenerationNoninteractive(configuration) : 0;
    } catch (...) {
        return 0;
    }
}

int QMXAPIExportTracesToVNP_ForComponent(QMXComponent* component) {
    try {
        QMXMain* root = FillAPICache();
        if (component == nullptr || root == nullptr || BusyWithRun(component))
            return 0;
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(component, children);
        for (QMXAbstractCC* child : children)
            if (auto* configuration = dynamic_cast<QMXConfiguration*>(child))
                configuration->DELSDS = true;
        std::string refusal;
        root->ExportToVNP(component, 0, &refusal);
        if (!refusal.empty()) {
            LogCallFailure("QMXAPIExportTracesToVNP_ForComponent", refusal);
            return 0;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

int QMXAPIExportTracesToVNP_ForConfiguration(QMXConfiguration* configuration) {
    return ExportConfiguration("QMXAPIExportTracesToVNP_ForConfiguration", configuration,
                               [](QMXMain* root, QMXConfiguration* c, std::string* why) {
                                   root->ExportToVNP(c, 0, why);
                               });
}

int QMXAPIExportTracesToSD_ForConfiguration(QMXConfiguration* configuration) {
    return ExportConfiguration("QMXAPIExportTracesToSD_ForConfiguration", configuration,
                               [](QMXMain* root, QMXConfiguration* c, std::string* why) {
                                   root->ExportToSD(c, why);
                               });
}

int QMXAPIExportTracesToXML_ForConfiguration(QMXConfiguration* configuration, const char* file) {
    if (file == nullptr)
        return 0;
    const std::string target = file;
    return ExportConfiguration("QMXAPIExportTracesToXML_ForConfiguration", configuration,
                               [&target](QMXMain*, QMXConfiguration* c, std::string* why) {
                                   if (!QMXConfiguration::ExportTracesToXML(c, target, why) && why->empty())
                                       *why = "the traces could not be exported to '" + target + "'";
                               });
}

int QMXAPIGenerateTracesForConfiguration(QMXConfiguration* configuration) {
    try {
        if (GetQMXEntry()->GetMainFrame() == nullptr)
            return 0;
        return RunGenerationNoninteractive(configuration);
    } catch (...) {
        return 0;
    }
}

QMXComponent* QMXAPIGetComponentByName(const char* name) {
    try {
        QMXMain* root = FillAPICache();
        if (name == nullptr || root == nullptr)
            return nullptr;
        std::vector<QMXAbstractComponent*> components;
        root->GetComponents(components);
        for (QMXAbstractComponent* component : components)
            if (component->NAME == name)
                return dynamic_cast<QMXComponent*>(component);
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

QMXConfiguration* QMXAPIGetConfigurationByName(QMXComponent* component, const char* name) {
    try {
        QMXMain* root = FillAPICache();
        if (component == nullptr || name == nullptr || root == nullptr)
            return nullptr;
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(component, children);
        for (QMXAbstractCC* child : children)
            if (child->NAME == name)
                if (auto* configuration = dynamic_cast<QMXConfiguration*>(child))
                    return configuration;
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

QMXConfiguration* QMXAPIGetOrCreateComponentConfigForRhapConfByName(const char* name) {
    try {
        if (name == nullptr)
            return nullptr;
        const std::string refusal = ConfigurationNameRefusal(name);
        if (!refusal.empty()) {
            LogCallFailure("QMXAPIGetOrCreateComponentConfigForRhapConfByName", refusal);
            return nullptr;
        }
        return GetOrCreateComponentConfigForRhapConf(name);
    } catch (...) {
        return nullptr;
    }
}

void QMXAPISetRemapSD(void) {}
void QMXAPISetStimuliSD(void) {}
void QMXAPISetTestContextvsEnvSD(void) {}

int QMXAPISetUseOrigOXF(void) { return 1; }

int QMXAPISynchComponentWithCode(QMXComponent* component) {
    try {
        QMXMain* root = FillAPICache();
        if (component == nullptr || root == nullptr || BusyWithRun(component))
            return 0;
        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            facade->ClearCaches();
        if (!component->SynchWithCode())
            return 0;
        component->InvalidateInterfaceEntities();
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(component, children);
        for (QMXAbstractCC* child : children)
            child->InvalidateInterfaceEntities();
        return root->SaveXML() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int QMXAPITestCaseGenReportForConfiguration(QMXConfiguration* configuration, const char* path) {
    const char* function = "QMXAPITestCaseGenReportForConfiguration";
    try {
        if (configuration == nullptr || path == nullptr)
            return 0;
        if (BusyWithRun(configuration->GetComponent())) {
            LogCallFailure(function, "a generation run works on the configuration '" + configuration->NAME + "'");
            return 0;
        }
        // A folder that cannot be made has an answer of its own (-2), which scripts tell apart
        // from a file that cannot be written (0).
        const std::string folder = FolderOf(path);
        if (!folder.empty() && !PathExists(folder) && !CreateFolderPath(folder)) {
            LogCallFailure(function, "the folder '" + folder + "' does not exist and cannot be created");
            return -2;
        }
        // Nothing to export leaves the target as it was (the file is not opened as a test, which
        // would empty it).
        if (!IsPlainFilePath(configuration->GetTestCaseGenReportPath())) {
            LogCallFailure(function, "the configuration '" + configuration->NAME +
                                         "' has no test-generation report; run the test generation first ('" +
                                         std::string(path) + "' is left as it was)");
            return 0;
        }
        if (!QMXMain::CanWriteWithoutAsking(path)) {
            LogCallFailure(function, "the file '" + std::string(path) + "' cannot be written");
            return 0;
        }
        std::string failure;
        if (!configuration->SaveTestCaseGenReportAs(path, &failure)) {
            LogCallFailure(function, failure.empty() ? "the report could not be written to '" + std::string(path) + "'"
                                                     : failure);
            return 0;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
