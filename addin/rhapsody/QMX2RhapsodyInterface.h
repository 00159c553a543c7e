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

#include "RPInterfaces.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using QMXElementList = std::vector<RPModelElementPtr>;
using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;
using RPComponentPtr = std::shared_ptr<IRPComponent>;
using QMXConfigurationList = std::vector<RPConfigurationPtr>;

class QMX2RhapsodyInterface {
public:
    // Stores the application process-wide and creates the five caches; a null application sets
    // the failure flag and creates none (such a facade may only be destroyed).
    explicit QMX2RhapsodyInterface(RPApplicationPtr application);
    virtual ~QMX2RhapsodyInterface();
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
    std::string GetProjectLocation();  // "" without a project
    std::string GetProjectDirectory(); // throws without a project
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
    std::string GetVisibility(const RPModelElementPtr& element);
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
    bool WriteToOutputWindow(std::string pane, std::string text);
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
    bool HasStereotype(RPModelElementPtr element, const std::string& name);
    bool IsActor(const RPModelElementPtr& element);
    bool IsOwnedByObject(RPModelElementPtr element);
    bool IsPackage(RPModelElementPtr element);
    bool IsSpecialOperation(const RPModelElementPtr& operation);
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

private:
    struct Caches;
    class ActiveConfigurationGuard;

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
    // Held from an activation to its restore (scope queries, generation, build), so that two
    // threads never interleave their changes of the active configuration.
    std::mutex activationMutex_;
    std::mutex cacheMutex_;
    std::unique_ptr<Caches> caches_;
};
