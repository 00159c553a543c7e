// The check of a test-generation configuration before a run: the bound code-generation
// configuration first (each failure ends the check), then the installation and the configuration's
// own settings (every finding reported, then the run refused).
#include "QMXConfiguration.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "win_naming.h"
#include "win_path.h"

#include <utility>

namespace {

// One finding: the text with %ETC and the further placeholders filled, as an error record.
void Finding(int id, const std::string& etc,
             std::initializer_list<std::pair<const char*, std::string>> more = {}) {
    std::string text = LoadMessage(id, "", "", "", etc);
    for (const auto& [placeholder, value] : more)
        ReplaceAll(text, placeholder, value);
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH,
                                     "QMXConfiguration", "Check", __LINE__, "QMXConfiguration",
                                     MessageVisibility::USER, 0));
}

// A request for the synchronisation with the code: no error of the run, which goes on once the
// user agrees; shown to the user all the same.
void SynchronisationRequest(int id) {
    AddMessageToLog(CreateLogMessage(LoadMessage(id), MessageSeverity::INFORMATION, MessageCriticality::LOW,
                                     "QMXConfiguration", "Check", __LINE__, "QMXConfiguration",
                                     MessageVisibility::USER, 0));
}

}  // namespace

int QMXConfiguration::Check(bool skipSynchronizationTest) {
    QMXAbstractComponent* component = GetComponent();
    // The entity list is marked out of date rather than emptied: the next check asks for the
    // synchronisation again, and the file keeps its entities until a synchronisation replaces it
    // whole (an interrupted or failed one leaves the project's test cases their entities).
    auto truncateEntityList = [component] {
        if (component)
            component->MarkEntityListOutdated();
    };

    // The bound code-generation configuration.
    RefreshRhapsodyConfiguration();
    const int state = GetRhapsodyConfigurationState();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (state == QMXAbstractComponent::kUnloaded || !component || !facade) {
        Finding(state == QMXAbstractComponent::kUnloaded ? 25607 : 25608, "");
        truncateEntityList();
        return -1;
    }
    if (state != QMXAbstractComponent::kBound) {
        Finding(25608, "");
        truncateEntityList();
        return -1;
    }
    RPConfigurationPtr configuration = GetRhapsodyConfiguration();
    if (!skipSynchronizationTest) {
        // Rhapsody is asked only when there is an entity list to be outdated.
        if (component->GetTovariFileSize() <= 0 || component->IsEntityListOutdated() ||
            facade->NeedsCodeGeneration(configuration)) {
            SynchronisationRequest(25609);
            truncateEntityList();
            return 1;
        }
    }
    if (component->WRONG_PATHS_IN_SI) {
        SynchronisationRequest(25610);
        truncateEntityList();
        return 1;
    }
    if (!facade->CheckQMXApplicability(configuration))
        return -1;

    // From here every finding is reported and the run refused at the end.
    bool ok = true;
    if (ME_COVERAGE) {
        const std::string mode = facade->GetInstrumentationMode(configuration);
        if (mode != "animate") {
            Finding(25612, mode);
            ok = false;
        }
    }
    const std::string driver = qmxwin::path_join(GetQMXApp()->GetInstallDir(), "install",
                                                 qmxwin::program_name("Lumdrix.exe"));
    if (!PathExists(driver)) {
        Finding(25613, driver);
        ok = false;
    }

    // Input interface.
    std::vector<CppEntity*> classes;
    ApplyInterfaceFilter(true, classes);
    for (CppEntity* cls : classes) {
        const std::string selection = GetInterfaceValue(cls->key, true);
        if (selection.empty())
            continue;
        if (!component->CheckInstanceSelection(selection)) {
            Finding(25614, cls->name);
            ok = false;
        }
        bool nothingSelected = true;
        // Every argument of a selected member must accept its selection (also an empty one).
        auto checkArguments = [&](const std::string& memberKey, const std::string& memberName,
                                  int id, const char* placeholder) {
            std::vector<CppArgument*> arguments;
            GetArguments(arguments, memberKey, true);
            for (CppArgument* argument : arguments) {
                if (!argument->CheckValue(GetInterfaceValue(argument->key, true))) {
                    Finding(id, argument->shortName, {{placeholder, memberName}});
                    ok = false;
                }
            }
        };
        std::vector<CppRoutine*> routines;
        GetRoutines(routines, cls->key, 2, SHOW_INHERITED_OPS);
        for (CppRoutine* routine : routines) {
            if (GetInterfaceValue(routine->key, true).empty())
                continue;
            nothingSelected = false;
            checkArguments(routine->key, routine->name, 25615, "%OP");
        }
        std::vector<CppEventReception*> receptions;
        GetEventReceptions(receptions, cls->key, true);
        for (CppEventReception* reception : receptions) {
            if (GetInterfaceValue(reception->key, true).empty())
                continue;
            nothingSelected = false;
            checkArguments(reception->key, reception->name, 25616, "%ER");
        }
        std::vector<CppVariable*> variables;
        GetVariables(variables, cls->key, true, SHOW_INHERITED_OPS);
        for (CppVariable* variable : variables) {
            const std::string value = GetInterfaceValue(variable->key, true);
            if (value.empty())
                continue;
            nothingSelected = false;
            if (!variable->CheckValue(value)) {
                Finding(25617, variable->shortName, {{"%CLS", cls->name}});
                ok = false;
            }
        }
        if (nothingSelected) {
            Finding(25618, cls->name);
            ok = false;
        }
    }

    // Traced instances.
    for (CppEntity* cls : classes) {
        const std::string selection = GetInterfaceValue(cls->key, false);
        if (!selection.empty() && !component->CheckInstanceSelection(selection)) {
            Finding(25619, cls->name);
            ok = false;
        }
    }

    // Coverage criteria.
    bool criteria = false;
    std::vector<CppClass*> interfaceClasses;
    GetClasses(interfaceClasses, true);
    if (!ME_COVERAGE && !CODE_COVERAGE) {
        Finding(25620, "");
    } else {
        for (CppClass* cls : interfaceClasses) {
            const std::string selection = GetGoalSelection("OperationStateTransition|" + cls->key);
            if (selection.empty())
                continue;
            criteria = true;
            if (!TEST_INSTANCES)
                break;
            if (!IsValidNumberList(selection)) {
                Finding(25621, cls->name);
                ok = false;
            }
        }
        if (!criteria) {
            for (const RPModelElementPtr& package : facade->GetScopePackages(configuration)) {
                if (!GetGoalSelection("Event|" + facade->GetElementKey(package)).empty()) {
                    criteria = true;
                    break;
                }
            }
            if (!criteria)
                Finding(25622, "");
        }
    }
    bool pass = criteria && ok;

    // Model events in a package named like the component or like a class of the interface.
    std::vector<CppEventReception*> modelReceptions;
    GetModelEventReceptions(modelReceptions);
    std::vector<std::pair<CppEventReception*, std::string>> receptionPackages;
    for (CppEventReception* reception : modelReceptions) {
        if (reception->linkedToModel && reception->inModelCode && reception->modelElement)
            receptionPackages.emplace_back(
                reception, facade->GetFullPathName(facade->GetOwningPackage(reception->modelElement)));
    }
    const std::string componentName = facade->GetName(facade->GetItsComponent(configuration));
    std::vector<CppClass*> allClasses;
    GetClasses(allClasses, false);
    bool clash = false;
    for (CppClass* cls : allClasses)
        clash = clash || cls->shortName == componentName;
    if (clash) {
        for (const auto& [reception, package] : receptionPackages) {
            if (package == componentName) {
                Finding(25623, reception->shortName, {{"%COMP", componentName}});
                pass = false;
            }
        }
    }
    for (CppClass* cls : interfaceClasses) {
        for (const auto& [reception, package] : receptionPackages) {
            if (package == cls->shortName) {
                Finding(25624, reception->shortName, {{"%CLS", cls->shortName}});
                pass = false;
            }
        }
    }
    return pass ? 0 : -1;
}
