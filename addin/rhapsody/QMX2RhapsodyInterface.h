// The model facade: the add-in's one way into the modelling tool's model.
//
// QMX2RhapsodyInterface wraps the tool's automation interfaces (RPInterfaces.h). Its operations
// take and return host smart pointers and texts and turn host failures into empty answers ("",
// null, false or an empty list); where an operation needs the host application, the active
// project or a required owner and it is missing, it throws RPComError(RP_E_POINTER). A failed
// interface query other than the host's "not supported" answer throws RPComError with that code.
// The facade catches no host error itself; the add-in's entry points do.
//
// Element lists are new vectors owned by the caller, in the order the host's collections give the
// elements. Five lists are cached in the facade: the scope classes and scope packages of one
// component (the cache owner), and the project's classes, packages and events. A filled cache
// hands out copies; an empty one is asked of the host again. The caches are emptied by
// ClearCaches and when a scope list is asked for a configuration of another component.
//
// Threads: the user-interface thread calls nearly everything; a generation run's worker thread
// asks for the project name, the scope packages, restores the active configuration and writes to
// the output window. One lock guards the caches and the cache owner, another keeps each
// activate-act-restore sequence whole; the host serialises its own operations.
#pragma once

#include "QMXModelFacade.h"
#include "RPInterfaces.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using QMXElementList = std::vector<RPModelElementPtr>;
using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;
using RPComponentPtr = std::shared_ptr<IRPComponent>;
using QMXConfigurationList = std::vector<RPConfigurationPtr>;

class CppEntity;
class SourceInterface;
class QMXTrace;
namespace VNPADT {
class VNPTestContext;
}

class QMX2RhapsodyInterface : public QMXModelFacade {
public:
    // Stores the application process-wide and creates the five caches; a null application sets
    // the failure flag and creates none (such a facade may only be destroyed).
    explicit QMX2RhapsodyInterface(RPApplicationPtr application);
    ~QMX2RhapsodyInterface() override;
    QMX2RhapsodyInterface(const QMX2RhapsodyInterface&) = delete;
    QMX2RhapsodyInterface& operator=(const QMX2RhapsodyInterface&) = delete;

    // ---- Facade object and project access ----
    // True when the facade got no application or the framework root could not be read.
    bool HasFailed() const { return failed_.load(); }
    bool HasCaches() const { return caches_ != nullptr; }
    // Releases the cache owner and empties the five caches.
    void ClearCaches();

    RPApplicationPtr GetApplication();
    std::shared_ptr<IRPProject> GetActiveProject();
    std::string GetProjectName();      // "" without a project
    std::string GetProjectFile();      // the model file the tool has open; "" without one
    std::string GetProjectLocation();  // "" without a project
    std::string GetProjectDirectory() override;  // throws without a project
    // Version, ", build", build number; version, " , BuildNo.", build number; the build number.
    // Each throws without an application.
    std::string GetRhapsodyVersion();
    std::string GetRhapsodyVersionBuildNo();
    std::string GetRhapsodyBuildNumber();
    std::string GetStoredProjectGUID();
    // Keeps the active project's GUID process-wide; true when it is not empty.
    bool StoreProjectGUID();
    void LocateElement(RPModelElementPtr element);
    RPModelElementPtr GetSelectedElement();

    // ---- Element accessors ("" or null for a null element or a host failure) ----
    std::string GetName(RPModelElementPtr element);
    std::string GetMetaClass(RPModelElementPtr element);
    std::string GetFullPathName(RPModelElementPtr element);
    std::string GetFullPathNameOf(std::shared_ptr<IRPClassifier> classifier);
    std::string GetFullPathNameIn(RPModelElementPtr element);
    RPModelElementPtr GetOwner(RPModelElementPtr element);
    // The nearest enclosing package (never the element itself); null when none encloses it.
    std::shared_ptr<IRPPackage> GetOwningPackage(RPModelElementPtr element);
    std::string GetPropertyValue(RPModelElementPtr element, const std::string& key);
    std::string GetTagValue(std::shared_ptr<IRPTag> tag);
    std::string GetTagValueByName(RPModelElementPtr element, const std::string& tagName);
    std::string GetVisibility(const RPModelElementPtr& element) override;
    // The attribute of the class whose mutator (property "CG.Attribute.Mutator") is named like the
    // operation; null when none.
    std::shared_ptr<IRPAttribute> GetAttributeMutatorName(RPModelElementPtr classifier,
                                                          const std::string& operationName);
    // True when "CPP_CG.Framework.UseRhp5CompatibilityAPI" is exactly "True".
    bool UsesRhp5CompatibilityAPI(RPConfigurationPtr configuration);
    // The type element of an argument or attribute; null when it has none.
    RPModelElementPtr GetTypeElement(RPModelElementPtr variable);
    // True when the classifier has an event reception of its own.
    bool HasEventReceptions(RPModelElementPtr classifier);

    // ---- Configurations, components and scope ----
    RPComponentPtr GetItsComponent(RPConfigurationPtr configuration);
    std::string GetConfigurationDirectory(RPConfigurationPtr configuration);
    std::string GetConfigurationIncludePath(RPConfigurationPtr configuration);
    std::string GetConfigurationAdditionalSources(RPConfigurationPtr configuration);
    // The include path as ";"-terminated entries, those beginning with "." under the
    // configuration's folder.
    std::string GetConfigurationIncludePathList(RPConfigurationPtr configuration);
    std::string GetMainFileName(RPConfigurationPtr configuration);  // throws for null
    std::string GetInstrumentationMode(RPConfigurationPtr configuration);  // lower-cased
    std::string GetComponentLanguage(RPConfigurationPtr configuration);
    std::string GetComponentDirectory(RPComponentPtr component);
    std::string GetComponentIncludePath(RPComponentPtr component);
    std::string GetComponentAdditionalSources(RPComponentPtr component);
    // The files of the component's file elements, ";"-separated.
    std::string GetComponentFileNames(RPComponentPtr component);
    // flag 0: the source file, 1: the header (passed to the host as it is).
    std::string GetElementFileName(RPComponentPtr component, RPModelElementPtr element,
                                   int flag);  // throws for a null component

    // The classes in the scope of the configuration's component and the classes nested in them,
    // each once; cached.
    QMXElementList GetScopeClasses(RPConfigurationPtr configuration);
    // Appends to the list the scope classes (with the nested ones when asked) it does not hold.
    void AppendScopeClasses(RPConfigurationPtr configuration, QMXElementList& list, bool nested);
    QMXElementList GetScopePackages(RPConfigurationPtr configuration);  // cached
    void GetScopeActors(RPConfigurationPtr configuration, QMXElementList& list);
    struct ScopeElements {
        bool allElements = false;
        RPCollectionPtr elements;  // when not all elements are in scope
    };
    ScopeElements GetComponentScopeElements(RPConfigurationPtr configuration);
    QMXConfigurationList GetExecutableConfigurations();
    QMXConfigurationList GetComponentConfigurations(RPComponentPtr component);

    // ---- Code generation and build ----
    // Make the configuration active, generate (regenerate) or build, make the former one active
    // again; a failure shows or logs 26003 to 26006.
    bool Generate(RPConfigurationPtr configuration, bool regenerate);
    bool Build(RPConfigurationPtr configuration, bool rebuild);
    // The framework root; "" with message 26002 and the failure flag when the host gives none.
    std::string GetOMROOT();

    // ---- Element lists ----
    QMXElementList GetPackages();  // cached
    QMXElementList GetUserPackages();
    QMXElementList GetEvents();  // cached
    QMXElementList GetProjectEventReceptions();
    QMXElementList GetGlobalFunctions();
    QMXElementList GetGlobalVariables();
    QMXElementList GetArguments(RPModelElementPtr interfaceItem);
    // The elements directly nested in the element, in the model's order; empty for null or a
    // host failure.
    QMXElementList GetNestedElements(RPModelElementPtr element);
    QMXElementList GetNestedClasses(RPModelElementPtr classifier, bool withClasses,
                                    bool withObjectClasses, bool recursive);
    // Ports and SysML ports of a classifier held by any interface pointer; throw for null.
    template <class T>
    QMXElementList GetPorts(const std::shared_ptr<T>& classifier) {
        return PortList(RPQuery<IRPModelElement>(classifier), false);
    }
    template <class T>
    QMXElementList GetSysMLPorts(const std::shared_ptr<T>& classifier) {
        return PortList(RPQuery<IRPModelElement>(classifier), true);
    }
    std::string GetNamespace(std::shared_ptr<IRPPackage> package);

    // ---- Services ----
    // "clear" (exactly) clears the output window; else writes the text to that pane. True.
    bool WriteToOutputWindow(std::string pane, std::string text) override;
    // Writes the title, a row of "=" and up to 200 pieces of the file to the pane of the title.
    bool WriteFileToOutputWindow(std::string title, std::string path);
    bool SetPropertyValue(RPModelElementPtr element, const std::string& name,
                          const std::string& value);
    bool SetTagValue(RPModelElementPtr element, const std::string& tagName,
                     const std::string& value);
    // Makes the project know "ModelBasedTesting.Settings.StereotypesForDependenciesToRequirements".
    bool insertProperties();
    // Returns the configuration active before and makes the given one (and its component) active.
    RPConfigurationPtr SetActiveConfiguration(RPConfigurationPtr configuration);
    bool IsProjectReadOnly();
    bool NeedsCodeGeneration(RPConfigurationPtr configuration);
    bool GeneratesCodeForActors(RPConfigurationPtr configuration);
    bool IsUnresolvedUnit(RPModelElementPtr unit);
    std::string GetGUID(RPModelElementPtr element);
    std::string GetDescription(RPModelElementPtr element);
    bool HasStereotype(RPModelElementPtr element, const std::string& name);
    bool IsActor(const RPModelElementPtr& element) override;
    bool IsOwnedByObject(RPModelElementPtr element);
    bool IsPackage(RPModelElementPtr element);
    bool IsSpecialOperation(const RPModelElementPtr& operation) override;
    // Sets the lifeline's classifier to the target of its classifier's last replacement
    // dependency ("replacement" or "greyboxreplacement").
    void ApplyReplacementClass(std::shared_ptr<IRPClassifierRole> classifierRole);
    // "[start]" or "[end=GUID]" for a diagram connector entered only or left only; else "".
    std::string GetConnectorPathName(RPModelElementPtr element);
    // name(type,type,...).
    std::string GetOperationSignature(RPModelElementPtr operation);

    // ---- Requirement coverage (Probatron's library) and framework settings ----
    bool InitRequirementCoverageComputation(const std::string& guid);
    bool InitRequirementCoverageSummaryComputation(const std::string& guid);
    bool StartRequirementCoverageSummaryComputation(const std::string& guid);
    bool ResetRequirementCoverageComputation();
    // Sets the time model and the framework properties test generation expects, reporting each
    // in the text; false at the first refusal.
    bool GetFrameworkSettingsText(RPConfigurationPtr configuration, std::string& text);
    // Removes the nine framework properties from the configuration; throws for null.
    void ResetFrameworkProperties(RPConfigurationPtr configuration);

    // ---- Reference keys ----
    // The key of an element ("Class|P::C", "Operation|P::C|f, f(int)", "State|P::C|ROOT.A", ...);
    // "" for null or a metaclass without a key form. The context names the classifier through
    // which an operation or event reception was reached.
    std::string GetElementKey(RPModelElementPtr element, RPModelElementPtr context = nullptr);
    // The element a key names; null when it names nothing.
    RPModelElementPtr FindElementByKey(const std::string& key);
    RPModelElementPtr FindElementByGUID(const std::string& guid);
    // The statechart or activity holding a chart element; null when a package is reached first.
    RPModelElementPtr GetOwningChart(RPModelElementPtr element);

    // ---- Structural keys and member lists ----
    RPModelElementPtr FindClassByPath(const std::string& path);
    RPModelElementPtr FindUseCaseByPath(const std::string& path);
    RPModelElementPtr FindConfigurationByName(const std::string& name);
    RPModelElementPtr FindSequenceDiagramByPath(const std::string& path);
    RPModelElementPtr FindOperationByKey(const std::string& path);
    RPModelElementPtr FindEventReceptionByKey(const std::string& path);
    RPModelElementPtr FindEventByKey(const std::string& path);
    RPModelElementPtr FindArgumentByKey(const std::string& path);
    // "Operation|name" or "EventReception|name": that member of the classifier, inherited ones
    // included.
    RPModelElementPtr FindInterfaceItemByKey(const std::string& text, RPModelElementPtr classifier);
    RPModelElementPtr FindOperationByName(const std::string& name, RPModelElementPtr classifier);
    RPModelElementPtr FindEventReceptionByName(const std::string& name,
                                               RPModelElementPtr classifier);
    QMXElementList GetProjectClasses();  // cached
    QMXElementList GetOperations(RPModelElementPtr classifier, bool withInherited);
    QMXElementList GetEventReceptions(RPModelElementPtr classifier, bool withInherited);
    QMXElementList GetPackageEvents(RPModelElementPtr package, bool withNested);
    QMXElementList GetAttributes(RPModelElementPtr classifier, bool withInherited);
    std::string GetSignatureNoArgNames(RPModelElementPtr item);
    std::string GetSignatureNoArgTypes(RPModelElementPtr item);
    // "a = 1, b = 2" from the values "1|2" and the item's argument names.
    std::string GetArgumentAssignmentText(const std::string& values, RPModelElementPtr item);
    std::string GetReturnTypeName(RPModelElementPtr operation);

    // ---- Linking source entities to model elements ----
    // The model element a C++ source entity was generated from, searched in the scope of the
    // configuration of the testing component whose source model is given (the project's classes
    // without one); null for a null entity, an unlinked owner or no match.
    RPModelElementPtr FindModelElementOfEntity(CppEntity* entity, SourceInterface* model);
    // The class or actor of a qualified C++ class name (among the scope classes of the testing
    // component whose source model is given, or the project's classes without one); path receives
    // the model path of the match.
    RPModelElementPtr FindClassByQualifiedName(std::string name, SourceInterface* model,
                                               std::string& path);
    // A type text as generated signatures write it: "const T &" for a plain type, "char *" for
    // "char*".
    static std::string GetGeneratedArgumentType(const std::string& type);
    // True when the entity's linked element has a new-term stereotype of that name (case
    // ignored).
    bool HasNewTermStereotype(const CppEntity* entity, const std::string& name);
    // The type of an argument as a classifier; null when it has none.
    std::shared_ptr<IRPClassifier> GetArgumentType(RPModelElementPtr argument);
    // The event an event reception receives; null when none.
    RPModelElementPtr GetReceptionEvent(RPModelElementPtr reception);

    // ---- Statecharts and activities ----
    bool HasStatechart(const RPModelElementPtr& element) override;
    bool HasTokenOrientedActivity(const RPModelElementPtr& element) override;
    QMXElementList GetStatechartStates(RPModelElementPtr statechart);
    QMXElementList GetStatechartNodes(RPModelElementPtr activity);
    QMXElementList GetStatechartTransitions(RPModelElementPtr statechart);
    QMXElementList GetActivityTransitions(RPModelElementPtr activity);
    std::string GetRhapsodyVersionString();  // "" when the host gives none

    // ---- Applicability ----
    // Whether test generation can use the configuration; each reason against it is logged
    // (26012 to 26014).
    bool CheckQMXApplicability(RPConfigurationPtr configuration);
    bool CheckQMXApplicabilityByName(const std::string& configurationName) override;
    // A "::"-path of C identifiers; false for "".
    static bool IsValidPathName(const std::string& path);

    // ---- Model changes ----
    // 1 done (also nothing to delete), 0 the host refused, -1 package read-only, -2 a diagram
    // read-only. An empty name deletes every diagram of the package tree.
    int DeleteSequenceDiagrams(const std::string& name, const std::string& packagePath);
    // Appends the "|"-separated file names not yet listed, each followed by ",". True.
    bool AddConfigurationAdditionalSources(RPConfigurationPtr configuration,
                                           const std::string& names);
    // Whether the element (or its nearest existing enclosing element of the metaclass) is a
    // read-only unit; else the project's read-only flag.
    bool IsElementReadOnly(const std::string& metaClass, const std::string& path);
    // Renames diagram N of the package to the first free N_0, N_1, ...: 1 done or nothing to do,
    // 0 refused, -1 package read-only, -2 diagram read-only.
    int RenameExistingSequenceDiagram(const std::string& name, const std::string& packagePath);

    // ---- Key resolvers of behaviour (called by FindElementByKey) ----
    RPModelElementPtr FindStateByKey(const std::string& path);
    RPModelElementPtr FindTransitionByKey(const std::string& path);
    RPModelElementPtr FindActionByKey(const std::string& path);
    RPModelElementPtr FindADTransitionByKey(const std::string& path);
    RPModelElementPtr FindActivityDiagramByKey(const std::string& path);

    // ---- Key builders (used by GetElementKey) ----
    std::string GetOperationKey(RPModelElementPtr operation, RPModelElementPtr context);
    std::string GetEventReceptionKey(RPModelElementPtr reception, RPModelElementPtr context);
    std::string GetEventKey(RPModelElementPtr event);
    std::string GetStateKey(RPModelElementPtr state);
    std::string GetConnectorKey(RPModelElementPtr connector);
    std::string GetTransitionKey(RPModelElementPtr transition);
    std::string GetActivityNodeKey(RPModelElementPtr node);
    std::string GetActivityConnectorKey(RPModelElementPtr connector);
    std::string GetActivityTransitionKey(RPModelElementPtr transition);

private:
    struct Caches;
    class ActiveConfigurationGuard;

    // Asks the active project for the element of that name or path and metaclass; throws
    // without a project.
    RPModelElementPtr ProjectSearch(const std::string& text, const std::string& metaClass);
    // The element of that metaclass and name in the package: "A::B::name" cut at its last ':'.
    RPModelElementPtr FindInPackageByPath(const std::string& path, const char* metaClass);
    // The member of one's own operations or receptions that the key names.
    RPModelElementPtr FindMemberByKey(const std::string& path, bool operation);
    QMXElementList MemberList(const RPModelElementPtr& classifier, bool withInherited,
                              bool operations);
    // Class, activity and chart of an "Action" or "ADTransition" key; C and A are cut from path.
    RPModelElementPtr ResolveKeyActivity(const RPModelElementPtr& classifier, std::string& rest);
    // The classifier of a behaviour key: the first of the metaclass words that finds C.
    RPModelElementPtr FindKeyClassifier(const std::string& path, std::initializer_list<const char*> words);
    using StatechartVisitor = std::function<bool(const RPModelElementPtr&, bool state)>;
    void ScanStatechart(const RPModelElementPtr& statechart, const StatechartVisitor& wanted,
                        const StatechartVisitor& take);
    struct ChartResolution;
    bool OpenChart(const RPModelElementPtr& classifier, ChartResolution& r);
    bool OpenKeyChart(const std::string& path, std::string& local, ChartResolution& r);
    const QMXElementList& ChartList(ChartResolution& r);
    std::string ConnectorLocalName(const RPModelElementPtr& connector, const ChartResolution& r);
    std::string ActivityQualifiedName(const RPModelElementPtr& element);
    void ActivityWalk(const RPModelElementPtr& start, std::string& classifierPath,
                      std::string& chartName, bool& ofOperation);
    bool PassesOwnership(const std::string& path, const std::string& owner, const char* marker,
                         bool version4, bool dotToo);
    bool PassesNestedChartTest(const RPModelElementPtr& element, bool state);
    QMXElementList PortList(RPModelElementPtr classifier, bool sysml);
    std::string CollectFileNames(const RPComponentPtr& component, const std::string& folder,
                                 const RPModelElementPtr& folderElement);
    // Makes the configuration active; *previous receives the one active before. False when the
    // configuration has no component or a step of the activation failed.
    bool ActivateConfiguration(const RPConfigurationPtr& configuration,
                               RPConfigurationPtr* previous);
    // Runs the visitor over the component's scope with the configuration active, restoring the
    // former one on every path. False (nothing visited) when the activation failed.
    template <class Visit>
    bool RunScopeQuery(const RPConfigurationPtr& configuration, const RPComponentPtr& component,
                       Visit&& visit);
    // The scope classes (with nested ones when asked), each once; false when the activation
    // failed.
    bool CollectScopeClasses(const RPConfigurationPtr& configuration,
                             const RPComponentPtr& component, bool nested, QMXElementList& out);
    void NestedClasses(const RPModelElementPtr& classifier, bool withClasses,
                       bool withObjectClasses, bool recursive, std::vector<const void*>& path,
                       QMXElementList& out);
    // Applies the validity rule of the scope caches for the component; caller holds cacheMutex_.
    void ValidateCacheOwner(const RPComponentPtr& component);
    // A project list (packages, events or event receptions, by the interface the keep test asks),
    // read from and kept in the cache when one is given.
    template <class Keep>
    QMXElementList ProjectList(QMXElementList Caches::*cache, bool unique, Keep&& keep);
    bool GenerateOrBuild(const RPConfigurationPtr& configuration, bool flag, bool build);
    bool CallRequirementCoverage(const char* function, const std::string* guid);

    std::atomic<bool> failed_{false};
    // Held from an activation to its restore (scope queries, generation, build) and by
    // SetActiveConfiguration, so that two threads never interleave their changes of the active
    // configuration.
    std::mutex activationMutex_;
    std::mutex cacheMutex_;
    std::unique_ptr<Caches> caches_;
};
