// The testing component: the top level of the project tree. It binds the project data to one
// code-generation configuration of the model (RHAP_CONF_NAME), owns its C++ source model and,
// through the project tree, its test-generation configurations, and keeps the provided and
// required interface selections.
//
// The component answers the members, the two constructors, the QMX_COMPONENT element, the binding
// to the code-generation configuration, the configurations and the destructor. Synchronisation
// with the code, test contexts, instance paths and the test-execution product give neutral
// answers (no test context, nothing found, a synchronisation that answers false); they are
// virtual so that tests can stand in for them.
#pragma once

#include "QMXAbstractComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMXTrace;

namespace VNPADT {
class VNPTestContext;
class VNPClass;
class VNPRhapModelElement;
}  // namespace VNPADT

class QMXComponent : public QMXAbstractComponent {
public:
    // A new component bound to the configuration of that name, with its data folder relPath.
    QMXComponent(const std::string& name, const std::string& rhapsodyConfigurationName,
                 const std::string& relPath);
    // The component of the QMX_COMPONENT element at the cursor (the cursor is there again
    // afterwards); absent values read as "" and false, NEXT_NEW_CONF_NUM as 0.
    explicit QMXComponent(QMXXmlClass* doc);
    // Deletes the component's configurations (found through the project tree) and its source
    // model.
    ~QMXComponent() override;

    void Init() override;
    int GetType() const override { return 1; }
    SourceInterface* GetSourceInterface() override { return sourceModel_.get(); }
    QMXComponent* GetComponent() override { return this; }
    void GetConfigurations(std::vector<QMXConfiguration*>& list) override;
    // One test case per goal over the configurations (QMXMain::GetComponentTestCases).
    void GetTestCases(std::vector<QMXTestCase*>& list) override;
    // The interface entities' classes (GetClasses with the filter, which leaves out the classes
    // stereotyped "Interface", "Arbiter", "SCArbiter" or "Scheduler"), not narrowed to a test
    // context's classes.
    void ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) override;
    RPConfigurationPtr GetRhapsodyConfiguration() override;
    void RefreshRhapsodyConfiguration() override;
    int GetRhapsodyConfigurationState() override { return bindingState; }
    void LocateInRhapsody() override;
    // The legacy reader of the component file: not supported, answers false.
    bool Load() override;
    // Appends QMX_COMPONENT at the cursor and leaves the cursor on it; nothing without a project
    // root.
    void SaveXML(QMXXmlClass* doc) override;

    // Binds the component to the configuration (may be null) and classifies it.
    void SetRhapsodyConfiguration(RPConfigurationPtr configuration);
    std::int64_t TakeNextConfNumber() override { return NEXT_NEW_CONF_NUM++; }

    // ---- Synchronisation, test contexts and instance paths: neutral answers ----
    // Generates the code and reloads the source model; false here.
    bool SynchWithCode() override { return false; }
    bool IsPortBasedStimulation() override { return false; }
    void GenPortRelayOps() override {}
    void UpdateTestContexts() override {}
    void BuildInstancePathMaps() override {}
    VNPADT::VNPTestContext* GetTestContext() override { return nullptr; }
    std::string GetTestContextOwnerName() override { return {}; }
    VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string& path,
                                                           int flags) override {
        (void)path;
        (void)flags;
        return nullptr;
    }
    std::string GetClassKeyOfInstancePath(const std::string& path) override {
        (void)path;
        return {};
    }
    // Whether the class belongs to the system under test; false here.
    bool IsSUTClass(VNPADT::VNPClass* cls) override {
        (void)cls;
        return false;
    }
    // The instance path of a test component that can send the message ("name()", kind 16 an
    // event, 27 a call) to the receiver; "" when none (always here).
    std::string GetPossibleCaller(const std::string& receiver,
                                  VNPADT::VNPRhapModelElement* element, const std::string& message,
                                  int kind) override {
        (void)receiver;
        (void)element;
        (void)message;
        (void)kind;
        return {};
    }
    // The name under which the animation knows the class; its name here.
    std::string GetElementAnimationName(VNPADT::VNPClass* cls) override;
    // Whether an instance selection text is valid; true here.
    bool CheckInstanceSelection(const std::string& selection) override {
        (void)selection;
        return true;
    }
    // True when the model-coverage list is empty, or when the trace's normalised goal list holds
    // an entry that does not end in ".ROOT" and is not in the list: the trace reaches something
    // the model-coverage result does not list yet.
    bool IsNotCoveredByModelCoverageResult(const QMXTrace* trace) override;
    // Fills the model-coverage list from the test context's model-coverage result; here only
    // empties it (no test context).
    void LoadModelCoverageResult() override { coveredElements.clear(); }
    // Deletes the test cases that earlier exports left marked in the test context. True.
    bool DeleteMarkedTestCases() override { return true; }
    // Creates the test-execution product's test case for the sequence diagram of that path;
    // false here (no product test context).
    bool CreateVNPTestCaseForSD(QMXConfiguration* configuration,
                                const std::string& diagramPath) override {
        (void)configuration;
        (void)diagramPath;
        return false;
    }
    // The size of the component's Tovari.txt in bytes; -1 when it does not exist.
    std::int64_t GetTovariFileSize() override;
    // Creates the component's Tovari.txt empty, or empties it.
    void TruncateTovariFile() override;
    // Sets WRONG_PATHS_IN_SI; the component's list files are left as they are.
    void SetWrongPathsInSI(const std::string& oldFolder, const std::string& newFolder) override;

    // ---- Fields ----
    RPConfigurationPtr rhapsodyConfiguration;
    bool SHOW_TCS = false;
    std::int64_t NEXT_NEW_CONF_NUM = 0;
    int bindingState = kMissing;
    std::map<std::string, VNPADT::VNPTestContext*> testContexts;
    std::map<std::string, VNPADT::VNPClass*> ClassByPath;
    std::map<std::string, VNPADT::VNPClass*> ClassByIndexedPath;
    std::map<std::string, VNPADT::VNPRhapModelElement*> ElementByPath;
    std::vector<std::string> coveredElements;

private:
    // Resolves "Configuration|" + RHAP_CONF_NAME and caches the answer.
    void ResolveConfiguration();
    // Sets the binding state from the cached configuration (and RHAP_CONF_NAME when bound).
    void Classify();
    // Resets the component's own members and creates its maps and source model.
    void InitComponent();

    std::unique_ptr<SourceInterface> sourceModel_;
};

// Installs the project objects' component factory: new components and those read from the project
// file are QMXComponent objects. The add-in installs it when it starts; tests install it in their
// set-up.
void InstallComponentFactory();
