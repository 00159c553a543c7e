// The testing component: the top level of the project tree. It binds the project data to one
// code-generation configuration of the model (RHAP_CONF_NAME), owns its C++ source model and,
// through the project tree, its test-generation configurations, and keeps the provided and
// required interface selections.
//
// The component answers the members, the two constructors, the QMX_COMPONENT element, the binding
// to the code-generation configuration, the configurations and the destructor; the test contexts,
// the instance paths, the interface filter, the class roles and the link searches in the files
// QMXComponent_*.cpp. Synchronisation with the code gives a neutral answer (false). The
// operations are virtual so that tests can stand in for them.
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
class VNPTestComponentClass;
class VNPClass;
class VNPPort;
class VNPInstance;
class VNPLink;
class VNPRhapModelElement;
}  // namespace VNPADT

// Releases the whole test model that holds the test context (a test context in no model: through
// its package, or directly). Null is ignored.
void ReleaseTestContext(VNPADT::VNPTestContext* context);

// The component's test-package check: true when the model may be read (no test context, or a
// clean test package, or one cleaned after the user agreed). Installed into the facade.
bool cleantestpackage_func(VNPADT::VNPTestContext* context, bool ask);

// Whether the class contains, through its parts (and the test component classes they stand for)
// or its composite association ends, a class of that qualified name.
bool HasPartOfClass(VNPADT::VNPClass* cls, const std::string& name);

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
    // stereotyped "Interface", "Arbiter", "SCArbiter" or "Scheduler"), narrowed to the test
    // context and its parts when the configuration's filter mode asks for it.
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

    // ---- Synchronisation: a neutral answer ----
    bool SynchWithCode() override { return false; }

    // ---- Test contexts (QMXComponent_testcontext.cpp) ----
    // The test-context map holds the test contexts of the classes stereotyped "TestContext",
    // keyed by the class's name; the component owns their models. Whenever the map is emptied or
    // a model behind it released, the instance-path maps are emptied too, so that they never
    // point into a released model.

    // Releases the test contexts, then asks the product for the test context of every class of
    // the source model stereotyped "TestContext" (25702 in a box when the product is missing).
    void UpdateTestContexts() override;
    // The value of the map's only entry; null when the map is empty or holds several.
    VNPADT::VNPTestContext* GetTestContext() override;
    bool HasTestContext(const std::string& name) const { return testContexts.count(name) != 0; }
    // The name of the package that owns the component's test context; "" when none.
    std::string GetTestContextOwnerName() override;
    // Releases the test context's model, fetches the test context again and has the product
    // generate its port relay operations; false on any failure (25641 without the product).
    bool GenPortRelayOps() override;
    // cleantestpackage_func with the component's test context.
    bool CleanTestPackage(bool ask);
    // Deletes from the model the test cases that earlier exports made (marked, without a
    // behaviour record). True; a test case the model no longer knows raises RPComError.
    bool DeleteMarkedTestCases() override;
    // Releases every test context of the map and empties it and the instance-path maps.
    void ReleaseTestContexts();

    // ---- Instance paths (QMXComponent_paths.cpp) ----
    // Clears and refills ClassByPath, ClassByIndexedPath and ElementByPath from the test contexts.
    void BuildInstancePathMaps() override;
    // The part or association end at the instance path ("Ctx.itsA[2].itsB"), walking the current
    // test model; null for an unknown head, a bare test-context name or no match. embeddableOnly
    // non-zero: only through classes that are embeddable.
    VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string& path,
                                                           int embeddableOnly) override;
    // The class name of the instance path for the sequence-diagram writer; "" when none.
    std::string GetClassKeyOfInstancePath(const std::string& path) override;
    // -1 nothing at the path, 0 not a part or association end or not embeddable, 1 embeddable.
    int IsInstancePathEmbeddable(const std::string& path);
    // True for a test context's name and for every path that resolves.
    bool IsValidInstancePath(const std::string& path);

    // ---- Interface mode, filter and instance selection (QMXComponent_filter.cpp) ----
    // True when the component has a test context whose configuration's property
    // "Morvanic.Settings.StimulationInterfaceMode" is exactly "PortBased".
    bool IsPortBasedStimulation() override;
    // Whether an instance selection text is valid ("", "*", numbers and ranges, test-context
    // names and instance paths).
    bool CheckInstanceSelection(const std::string& selection) override;

    // ---- Class roles (QMXComponent_roles.cpp) ----
    // The test component class of the test context's package that depends, through a dependency
    // with predefined stereotype 107, on the class; null when none.
    VNPADT::VNPTestComponentClass* FindTestComponentPart(VNPADT::VNPClass* cls);
    // Whether the class belongs to the system under test.
    bool IsSUTClass(VNPADT::VNPClass* cls) override;
    bool IsTestComponentClass(VNPADT::VNPClass* cls);
    // Appends the indexed instance paths whose class has that animation name and the role of the
    // mode (0 all, 1 SUT classes, 2 test components and test contexts); the number appended.
    int GetClassNamesByRole(const std::string& name, std::vector<std::string>& list,
                            unsigned mode);
    VNPADT::VNPClass* FindClassByName(const std::string& name, VNPADT::VNPClass* cls);
    VNPADT::VNPClass* FindClassInTestContext(const std::string& contextName,
                                             const std::string& className);
    bool HasClassInTestContext(const std::string& contextName, const std::string& className);
    void FindClassInTestContexts(const std::string& className,
                                 std::vector<VNPADT::VNPClass*>& list);
    bool IsEmptyTestComponentClass(VNPADT::VNPTestComponentClass* cls);

    // ---- Driving test components, connection elements, callers (QMXComponent_links.cpp) ----
    // True when the element is an event reception or operation named like the message text
    // before its first "(".
    static bool IsMessageOfInterfaceItem(VNPADT::VNPRhapModelElement* element,
                                         const std::string& message);
    bool PortProvidesMessage(VNPADT::VNPRhapModelElement* port, const std::string& message,
                             int kind);
    bool PortRequiresMessage(VNPADT::VNPRhapModelElement* port, const std::string& message,
                             int kind);
    // The next port of the class or its superclasses after previous (null: the first) that
    // carries the message; null when none.
    VNPADT::VNPPort* FindPortForMessage(VNPADT::VNPClass* cls, const std::string& message,
                                        int kind, VNPADT::VNPPort* previous);
    // The instance path of the test component part that drives the part through the port; "".
    std::string GetDrivingTestComponent(const std::string& path, VNPADT::VNPRhapModelElement* port,
                                        const std::string& portIndex,
                                        VNPADT::VNPRhapModelElement* part,
                                        const std::string& message, int kind, bool fromLink);
    // The port through which the caller's side of the last link is reached; null when none.
    VNPADT::VNPRhapModelElement* GetConnectionElementFromDrivingTestComponent(
        const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
        const std::string& portIndex, VNPADT::VNPRhapModelElement* part,
        const std::string& message, int kind, bool fromLink, std::string& index);
    // The port or association end that connects the caller to the receiver; null when none.
    VNPADT::VNPRhapModelElement* GetConnectionElement(const std::string& callerPath,
                                                      const std::string& receiverPath,
                                                      const std::string& message, int kind,
                                                      std::string& index);
    // The instance path of a test component part that can send the message ("name(args)", kind
    // 16 an event, 27 a call) to the receiver; "" when none.
    std::string GetPossibleCaller(const std::string& receiver,
                                  VNPADT::VNPRhapModelElement* element, const std::string& message,
                                  int kind) override;
    // The name under which the animation knows the class; its name here.
    std::string GetElementAnimationName(VNPADT::VNPClass* cls) override;
    // True when the model-coverage list is empty, or when the trace's normalised goal list holds
    // an entry that does not end in ".ROOT" and is not in the list: the trace reaches something
    // the model-coverage result does not list yet.
    bool IsNotCoveredByModelCoverageResult(const QMXTrace* trace) override;
    // Fills the model-coverage list from the test context's model-coverage result; here only
    // empties it (no test context).
    void LoadModelCoverageResult() override { coveredElements.clear(); }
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
    // The state of one test context's walk of BuildInstancePathMaps: the classes met so far
    // (only grows) and the classes on the current path.
    struct PathWalk {
        std::vector<VNPADT::VNPClass*> visited;
        std::vector<VNPADT::VNPClass*> onPath;
    };
    void AddAggregatedParts(const std::string& plain, const std::string& indexed,
                            VNPADT::VNPClass* cls, PathWalk& walk);
    void AddPart(const std::string& plain, const std::string& indexed, VNPADT::VNPInstance* part,
                 PathWalk& walk);
    // The name, followed by "[0]" unless the multiplicity's upper bound is exactly "1".
    std::string IndexedComponent(const std::string& name, const std::string& multiplicity);
    // entered: the classes searched for this rest of the path already.
    VNPADT::VNPRhapModelElement* FindElementInClass(const std::string& rest, VNPADT::VNPClass* cls,
                                                    bool embeddableOnly,
                                                    std::vector<VNPADT::VNPClass*>& entered);
    VNPADT::VNPRhapModelElement* FindElementInPart(const std::string& rest,
                                                   VNPADT::VNPRhapModelElement* element,
                                                   bool embeddableOnly);

    struct LinkStep;
    // Decides the case of the link as seen from x, checks its multiplicities and maps the
    // indices; false when the link fits no case.
    bool MapLinkStep(VNPADT::VNPLink* link, VNPADT::VNPRhapModelElement* x,
                     VNPADT::VNPRhapModelElement* part, const std::string& w,
                     const std::string& partIndex, const std::string& portIndex, bool fromLink,
                     bool presetOuter, LinkStep& step, std::string& outer, std::string& inner);
    // The searches with the positions being searched (active), which end a ring of links.
    std::string DrivingTestComponent(const std::string& path, VNPADT::VNPRhapModelElement* port,
                                     const std::string& portIndex,
                                     VNPADT::VNPRhapModelElement* part, const std::string& message,
                                     int kind, bool fromLink, std::vector<std::string>& active);
    VNPADT::VNPRhapModelElement* ConnectionFromDrivingTestComponent(
        const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
        const std::string& portIndex, VNPADT::VNPRhapModelElement* part,
        const std::string& message, int kind, bool fromLink, std::string& index,
        std::vector<std::string>& active);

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
