// One element of the in-memory model, answering every host interface its metaclass supports.
//
// The model is a tree: an element owns its nested elements (children_, in document order) and
// knows its owner weakly. Links to other elements (a port's class, an argument's type, a
// transition's ends, the stereotypes) are weak as well, so that a deleted element is freed when
// nobody else holds it. A deleted element leaves its owner's list and is marked deleted with
// everything below it; it stays a valid object whose operations answer RP_E_FAIL.
//
// One recursive lock (HostShared::mutex), shared by every element of a model and its application
// object, serialises all host operations. Each operation counts its call, answers a fault that a
// test injected (HostHooks), and only then does its work.
#pragma once

#include "RPInterfaces.h"
#include "HostHooks.h"
#include "host_pool.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qmxhost {

class HostElement;
using HostElementPtr = std::shared_ptr<HostElement>;
using HostElementWeak = std::weak_ptr<HostElement>;

// The project's elements by full path name, by name and by GUID, for the hash lookups of the
// project search. Rebuilt on demand after any change of names, owners, GUIDs or chart paths
// (HostShared::structure); valid only while that count is unchanged, so plain pointers suffice.
struct HostIndex {
    unsigned structure = ~0u;
    const HostElement* project = nullptr;
    // Elements below the project, in document order for each key.
    std::unordered_map<std::string, std::vector<HostElement*>> byPath;
    std::unordered_map<std::string, std::vector<HostElement*>> byName;
    // The project and the elements below it; the first in document order for each GUID.
    std::unordered_map<std::string, HostElement*> byGuid;
};

// A set of GUID texts, kept as 128-bit fingerprints in one open-addressed table (no heap block
// per GUID: a model of many elements adds them all while it is read). Two texts of one
// fingerprint count as one: the set then answers "given" for a text that was not, which only
// makes a new GUID skip to its next candidate, and its size falls short, which makes the reader
// look for repeated GUIDs among the texts themselves.
class GuidSet {
public:
    // True when the text was not in the set.
    bool insert(std::string_view text);
    bool contains(std::string_view text) const;
    std::size_t size() const { return size_; }
    // Room for that many GUIDs in all, so that adding them does not grow the table step by step.
    void reserve(std::size_t count);
    // Adds many texts at once. Their slots lie anywhere in a large table, so each is fetched
    // into the cache a few texts ahead of its turn.
    void insertAll(const std::vector<std::string_view>& texts);

private:
    struct Print {
        std::uint64_t a = 0, b = 0;
        bool operator==(const Print&) const = default;
    };
    static Print fingerprint(std::string_view text);
    std::size_t slotOf(const Print& p) const;
    bool insertPrint(const Print& p);
    void rehash(std::size_t slots);
    std::vector<Print> slots_;  // a zero print is an empty slot
    bool hasZero_ = false;      // the one text whose print is zero
    std::size_t size_ = 0;
};

// What every element of one model shares: the lock, the hooks and the application's state.
struct HostShared {
    std::recursive_mutex mutex;
    HostHooks hooks;
    HostElementWeak project;
    HostElementWeak activeComponent;
    HostElementWeak activeConfiguration;
    HostElementWeak selected;
    // Packages outside the project: the predefined types, and the stereotypes of the profile.
    // Held weakly, like the project: the model and its application own them (HostRoots), so that
    // elements, which hold this record, form no cycle with it.
    HostElementWeak predefinedTypes;
    HostElementWeak profile;
    std::string version = "9.0";
    std::string buildNo = "1";
    std::string language = "EN";
    std::string omroot;
    bool hasOmroot = false;
    std::string modelFolder;  // the folder of the model file, the project's folder by default
    std::string modelFile;    // the model file, absolute; "" for a model read from a text
    std::vector<std::pair<std::string, std::string>> output;  // (pane, text) written so far
    unsigned nextGuidSalt = 0;  // makes the GUIDs of elements added at run time unique
    // Every GUID given to an element of this model, deleted ones included, so that a GUID made
    // at run time never repeats one read from the file.
    GuidSet guids;
    unsigned structure = 0;     // counts changes of names, owners, GUIDs and chart paths
    HostIndex index;
    // The memory of the model's elements (see makeElement).
    std::shared_ptr<ElementPool> pool = std::make_shared<ElementPool>();
};

// The index of the project, rebuilt when the model changed since it was made. Hold the lock.
const HostIndex& indexOf(HostShared& shared, const HostElement& project);

// The roots of a model's trees; the model and its application object keep them alive.
struct HostRoots {
    HostElementPtr project;
    HostElementPtr predefinedTypes;
    HostElementPtr profile;
};

class HostElement final : public virtual IRPProject,
                          public virtual IRPClass,
                          public virtual IRPActor,
                          public virtual IRPUseCase,
                          public virtual IRPType,
                          public virtual IRPInstance,
                          public virtual IRPSysMLPort,
                          public virtual IRPRelation,
                          public virtual IRPLink,
                          public virtual IRPOperation,
                          public virtual IRPEvent,
                          public virtual IRPEventReception,
                          public virtual IRPArgument,
                          public virtual IRPAttribute,
                          public virtual IRPTag,
                          public virtual IRPStereotype,
                          public virtual IRPDependency,
                          public virtual IRPConfiguration,
                          public virtual IRPComponent,
                          public virtual IRPFile,
                          public virtual IRPActivity,
                          public virtual IRPState,
                          public virtual IRPConnector,
                          public virtual IRPTransition,
                          public virtual IRPCollaboration,
                          public virtual IRPClassifierRole,
                          public virtual IRPMessage,
                          public virtual IRPSequenceDiagram,
                          public std::enable_shared_from_this<HostElement> {
public:
    HostElement(std::shared_ptr<HostShared> shared, std::string metaClass, std::string name);
    HostElement(const HostElement&) = delete;
    HostElement& operator=(const HostElement&) = delete;

    // ---- Building and reading the model (the loader, the writer and tests; callers hold the lock
    // where other threads may run).
    const std::string& metaClass() const { return metaClass_; }
    const std::string& name() const { return name_; }
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) {
        guid_ = std::move(guid);
        shared_->guids.insert(guid_);
        ++shared_->structure;
    }
    // Sets the GUID without adding it to the model's set: for the loader, which adds the GUIDs
    // it makes all at once (GuidSet::insertAll).
    void setGuidUnrecorded(std::string guid) {
        guid_ = std::move(guid);
        ++shared_->structure;
    }
    HostElementPtr owner() const { return owner_.lock(); }
    const std::vector<HostElementPtr>& children() const { return children_; }
    bool deleted() const { return deleted_; }
    bool predefined() const { return predefined_; }
    void markPredefined() { predefined_ = true; }
    // A GUID for an element added after loading, unlike every other of the model.
    std::string freshGuid() const;
    const std::shared_ptr<HostShared>& shared() const { return shared_; }

    // Appends a nested element and makes this element its owner.
    void adopt(const HostElementPtr& child);
    // Room for that many more nested elements (the loader knows their count beforehand).
    void reserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
    // Makes, adopts and returns a new nested element with a GUID of its own.
    HostElementPtr addChild(const std::string& metaClass, const std::string& name);
    // Plain attributes ("buildType", "directory", ...), in the order they were set.
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return attrs_; }
    std::string attribute(const std::string& key) const;
    bool hasAttribute(const std::string& key) const;
    void setAttribute(const std::string& key, const std::string& value);
    // Links to other elements, by role ("class", "type", "event", "from", "to", "ref",
    // "returns", "base", "scope", a port's "provided" and "required", a link's "fromPort",
    // "toPort", "fromEnd" and "toEnd"); a role may hold several targets (base, scope, provided,
    // required).
    const std::vector<std::pair<std::string, HostElementWeak>>& links() const { return links_; }
    HostElementPtr link(const std::string& role) const;
    std::vector<HostElementPtr> linksOf(const std::string& role) const;
    void addLink(std::string_view role, const HostElementPtr& target);
    // Own property values (key, value), and the types of keys added to the project.
    const std::vector<std::pair<std::string, std::string>>& properties() const { return props_; }
    void setProperty(const std::string& key, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& propertyTypes() const {
        return propTypes_;
    }
    void setPropertyType(const std::string& key, const std::string& type);
    // Graphical properties set on what a diagram shows of this lifeline or message, in the
    // order they were first set.
    const std::vector<std::pair<std::string, std::string>>& graphics() const { return graphics_props_; }
    void setGraphic(const std::string& name, const std::string& value);
    bool graphic(const std::string& name, std::string* value) const;
    // Applied stereotypes and the new-term one.
    const std::vector<HostElementWeak>& stereotypes() const { return stereotypes_; }
    HostElementPtr newTerm() const { return newTerm_.lock(); }
    // Applies a stereotype (once); its tags from the profile become the element's own tags.
    void applyStereotype(const HostElementPtr& stereotype, bool newTerm);

    // The full path name ("P::C", chart elements as described in the README) and, for states
    // and connectors, the dotted name in the chart.
    std::string fullPath() const;
    std::string chartName() const;
    // The classifier (class, actor, use case) whose chart holds the element; null outside charts.
    HostElementPtr chartClassifier() const;
    // The elements below this one in document order.
    void collectDescendants(std::vector<HostElementPtr>& out) const;
    // The absolute folder of a configuration's generated code, or of a component ("" for another
    // element).
    std::string generatedFolder() const;
    // Whether the element answers that interface.
    bool supports(const RPIID& iid) const;
    // Supported as a classifier (class, actor, use case, type)?
    bool isClassifier() const;

    // ---- IRPUnknown
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override;

    // ---- IRPModelElement
    RPStatus getOwner(RPModelElementPtr* owner) override;
    RPStatus getName(std::string* name) override;
    RPStatus setName(const std::string& name) override;
    RPStatus getMetaClass(std::string* metaClass) override;
    RPStatus getGUID(std::string* guid) override;
    RPStatus getFullPathName(std::string* path) override;
    RPStatus getFullPathNameIn(std::string* text) override;
    RPStatus getNewTermStereotype(std::shared_ptr<IRPStereotype>* stereotype) override;
    RPStatus getStereotypes(RPCollectionPtr* stereotypes) override;
    RPStatus addStereotype(const std::string& name, const std::string& metaClass,
                           std::shared_ptr<IRPStereotype>* stereotype) override;
    RPStatus getPropertyValue(const std::string& key, std::string* value) override;
    RPStatus setPropertyValue(const std::string& key, const std::string& value) override;
    RPStatus removeProperty(const std::string& key) override;
    RPStatus getTag(const std::string& name, std::shared_ptr<IRPTag>* tag) override;
    RPStatus setTagValue(const std::shared_ptr<IRPTag>& tag, const std::string& value,
                         std::shared_ptr<IRPTag>* result) override;
    RPStatus addNewAggr(const std::string& metaClass, const std::string& name,
                        RPModelElementPtr* element) override;
    RPStatus getDependencies(RPCollectionPtr* dependencies) override;
    RPStatus deleteFromProject() override;
    RPStatus getIsUnresolved(int* unresolved) override;
    RPStatus setDescription(const std::string& description) override;
    RPStatus getDescription(std::string* description) override;
    RPStatus getVisibility(std::string* visibility) override;
    RPStatus getNestedElements(RPCollectionPtr* elements) override;
    RPStatus getNestedElementsRecursive(RPCollectionPtr* elements) override;
    RPStatus findNestedElement(const std::string& name, const std::string& metaClass,
                               RPModelElementPtr* element) override;
    RPStatus getStatechart(std::shared_ptr<IRPStatechart>* statechart) override;
    RPStatus getActivity(std::shared_ptr<IRPActivity>* activity) override;
    RPStatus getActivities(RPCollectionPtr* activities) override;

    // ---- IRPUnit
    RPStatus isReadOnly(int* readOnly) override;
    RPStatus getUnitUnresolved(int* unresolved) override;
    RPStatus getUnitIdentification(std::string* text) override;

    // ---- IRPPackage
    RPStatus getSequenceDiagrams(RPCollectionPtr* diagrams) override;
    RPStatus getPackages(RPCollectionPtr* packages) override;
    RPStatus getEvents(RPCollectionPtr* events) override;
    RPStatus getGlobalVariables(RPCollectionPtr* variables) override;
    RPStatus getGlobalFunctions(RPCollectionPtr* functions) override;
    RPStatus getComponents(RPCollectionPtr* components) override;
    RPStatus addNestedPackage(const std::string& name,
                              std::shared_ptr<IRPPackage>* package) override;

    // ---- IRPProject
    RPStatus findElementByFullName(const std::string& name, const std::string& metaClass,
                                   RPModelElementPtr* element) override;
    RPStatus findElementByGUID(const std::string& guid, RPModelElementPtr* element) override;
    RPStatus getCurrentDirectory(std::string* folder) override;
    RPStatus getFilename(std::string* path) override;
    RPStatus getActiveComponent(std::shared_ptr<IRPComponent>* component) override;
    RPStatus getActiveConfiguration(std::shared_ptr<IRPConfiguration>* configuration) override;
    RPStatus addProperty(const std::string& key, const std::string& type,
                         const std::string& defaultValue) override;
    RPStatus addNewCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) override;

    // ---- IRPClassifier
    RPStatus getAttributes(RPCollectionPtr* attributes) override;
    RPStatus getAttributesIncludingBases(RPCollectionPtr* attributes) override;
    RPStatus getOperations(RPCollectionPtr* operations) override;
    RPStatus getInterfaceItemsIncludingBases(RPCollectionPtr* items) override;
    RPStatus getEventReceptions(RPCollectionPtr* receptions) override;
    RPStatus getEventReceptionsIncludingBases(RPCollectionPtr* receptions) override;
    RPStatus getPorts(RPCollectionPtr* ports) override;
    RPStatus getSysMLPorts(RPCollectionPtr* ports) override;
    RPStatus getNestedClassifiers(RPCollectionPtr* classifiers) override;
    RPStatus getObjects(RPCollectionPtr* objects) override;
    RPStatus getBaseClassifiers(RPCollectionPtr* bases) override;
    RPStatus getLinks(RPCollectionPtr* links) override;
    RPStatus getRelations(RPCollectionPtr* relations) override;

    // ---- IRPInstance, IRPPort, IRPRelation
    RPStatus getOtherClass(std::shared_ptr<IRPClassifier>* classifier) override;
    RPStatus getMultiplicity(std::string* multiplicity) override;
    RPStatus getProvidedInterfaces(RPCollectionPtr* interfaces) override;
    RPStatus getRequiredInterfaces(RPCollectionPtr* interfaces) override;
    RPStatus getRelationType(std::string* type) override;
    RPStatus getIsNavigable(int* navigable) override;

    // ---- IRPLink
    RPStatus getLinkInstance(int end, RPModelElementPtr* instance) override;
    RPStatus getLinkPort(int end, RPModelElementPtr* port) override;
    RPStatus getLinkRelation(int end, RPModelElementPtr* relation) override;

    // ---- IRPInterfaceItem, IRPOperation, IRPEventReception
    RPStatus getArguments(RPCollectionPtr* arguments) override;
    RPStatus getSignature(std::string* signature) override;
    RPStatus getSignatureNoArgNames(std::string* signature) override;
    RPStatus isSignatureEqual(const std::string& signature, int* equal) override;
    RPStatus getReturns(RPModelElementPtr* type) override;
    RPStatus getIsSpecial(int* special) override;
    RPStatus getEvent(RPModelElementPtr* event) override;

    // ---- IRPVariable, IRPType, IRPTag, IRPDependency
    RPStatus getType(RPModelElementPtr* type) override;
    RPStatus getTypeDeclaration(std::string* declaration) override;
    RPStatus getDeclaration(std::string* declaration) override;
    RPStatus getValue(std::string* value) override;
    RPStatus getDependsOn(RPModelElementPtr* element) override;

    // ---- IRPConfiguration, IRPComponent, IRPFile
    RPStatus getDirectory(int fullPath, std::string* folder) override;
    RPStatus getAdditionalSources(std::string* sources) override;
    RPStatus setAdditionalSources(const std::string& sources) override;
    RPStatus getIncludePath(std::string* path) override;
    RPStatus getInstrumentationType(std::string* mode) override;
    RPStatus getMainName(std::string* name) override;
    RPStatus getItsComponent(std::shared_ptr<IRPComponent>* component) override;
    RPStatus getGenerateActors(int* generate) override;
    RPStatus getCodeState(int* state) override;
    RPStatus getStatechartImplementation(std::string* implementation) override;
    RPStatus setTimeModel(const std::string& model) override;
    RPStatus getLanguage(std::string* language) override;
    RPStatus getBuildType(std::string* buildType) override;
    RPStatus getConfigurations(RPCollectionPtr* configurations) override;
    RPStatus getNestedComponents(RPCollectionPtr* components) override;
    RPStatus getScopeElements(RPCollectionPtr* elements) override;
    RPStatus getScopeFlag(int* flag) override;
    RPStatus setScopeFlag(int flag) override;
    RPStatus getFileName(const RPModelElementPtr& element, int header,
                         std::string* name) override;
    RPStatus getFiles(RPCollectionPtr* files) override;
    RPStatus getFileType(std::string* kind) override;
    RPStatus getPath(std::string* path) override;

    // ---- Charts
    RPStatus getItsClass(std::shared_ptr<IRPClassifier>* classifier) override;
    RPStatus getRootState(std::shared_ptr<IRPState>* root) override;
    RPStatus getModeFlag(int* flag) override;
    RPStatus getFullNameInStatechart(std::string* name) override;
    RPStatus getStateType(std::string* kind) override;
    RPStatus getSubStatechart(std::shared_ptr<IRPStatechart>* statechart) override;
    RPStatus getStateFlag(int* flag) override;
    RPStatus getAllContainedElements(RPCollectionPtr* elements) override;
    RPStatus getInTransitions(RPCollectionPtr* transitions) override;
    RPStatus getOutTransitions(RPCollectionPtr* transitions) override;
    RPStatus getItsSource(RPModelElementPtr* source) override;
    RPStatus getItsTarget(RPModelElementPtr* target) override;

    // ---- Collaborations and sequence diagrams
    RPStatus addSystemBorder(std::shared_ptr<IRPClassifierRole>* role) override;
    RPStatus addClassifierRoleByInstance(const RPModelElementPtr& instance,
                                         std::shared_ptr<IRPClassifierRole>* role) override;
    RPStatus addClassifierRole(const std::string& name,
                               const std::shared_ptr<IRPClassifier>& classifier,
                               std::shared_ptr<IRPClassifierRole>* role) override;
    RPStatus addMessage(const std::shared_ptr<IRPInterfaceItem>& item, const std::string& arguments,
                        const std::shared_ptr<IRPClassifierRole>& sender,
                        const std::shared_ptr<IRPClassifierRole>& receiver,
                        std::shared_ptr<IRPMessage>* message) override;
    RPStatus addDataFlow(const std::shared_ptr<IRPSysMLPort>& flowPort, const std::string& value,
                         const std::shared_ptr<IRPClassifierRole>& sender,
                         const std::shared_ptr<IRPClassifierRole>& receiver,
                         std::shared_ptr<IRPMessage>* dataFlow) override;
    RPStatus addTimeInterval(const std::shared_ptr<IRPClassifierRole>& role,
                             std::shared_ptr<IRPMessage>* interval) override;
    RPStatus getMessages(RPCollectionPtr* messages) override;
    RPStatus createSequenceDiagram(const std::string& name,
                                   const std::shared_ptr<IRPPackage>& package,
                                   std::shared_ptr<IRPSequenceDiagram>* diagram) override;
    RPStatus getFormalClassifier(std::shared_ptr<IRPClassifier>* classifier) override;
    RPStatus setFormalClassifier(const std::shared_ptr<IRPClassifier>& classifier) override;
    RPStatus getFormalInstance(RPModelElementPtr* instance) override;
    RPStatus getMessageType(std::string* type) override;
    RPStatus getReturnValue(std::string* value) override;
    RPStatus setReturnValue(const std::string& value) override;
    RPStatus getActualArguments(std::string* arguments) override;
    RPStatus getFormalInterfaceItem(RPModelElementPtr* item) override;
    RPStatus getSource(std::shared_ptr<IRPClassifierRole>* role) override;
    RPStatus getTarget(std::shared_ptr<IRPClassifierRole>* role) override;
    RPStatus complete() override;
    RPStatus getIsCompleted(int* completed) override;
    RPStatus getPort(std::shared_ptr<IRPPort>* port) override;
    RPStatus setPort(const std::shared_ptr<IRPPort>& port) override;
    RPStatus getLogicalCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) override;
    RPStatus getGraphicalElements(RPCollectionPtr* elements) override;
    RPStatus setShowDiagramFrame(int show) override;
    RPStatus arrangeDiagram() override;

    // Replaces the link of a role (all its targets) by one target, or none.
    void setLink(const std::string& role, const HostElementPtr& target);

    // The element as one of its interfaces (no check that it supports it).
    template <class T>
    std::shared_ptr<T> as() {
        return std::shared_ptr<T>(shared_from_this(), static_cast<T*>(this));
    }

private:
    // Locks, counts the call, answers an injected fault, a deleted element or a null
    // out-parameter; RP_S_OK when the operation may go on.
    RPStatus enter(const char* operation, bool outGiven) const;
    HostElementPtr project() const;
    std::string projectFolder() const;
    std::string componentFolder() const;
    // The first owner (this one included) of one of the metaclasses.
    bool chartElement() const;
    std::string chartMarker() const;
    void markDeleted();
    // Records a change: the operation, the element's full path name and the detail.
    void note(const std::string& operation, const std::string& detail) const;
    // The interface items, attributes, ... of this classifier and then of its bases, each once.
    std::vector<HostElementPtr> withBases(bool (*keep)(const HostElement&)) const;
    std::string signatureText() const;
    friend class HostModel;

    std::shared_ptr<HostShared> shared_;
    std::string metaClass_;
    std::string name_;
    std::string guid_;
    HostElementWeak owner_;
    std::vector<HostElementPtr> children_;
    std::vector<std::pair<std::string, std::string>> attrs_;
    std::vector<std::pair<std::string, HostElementWeak>> links_;
    std::vector<std::pair<std::string, std::string>> props_;
    std::vector<std::pair<std::string, std::string>> propTypes_;
    std::vector<std::pair<std::string, std::string>> graphics_props_;
    std::vector<HostElementWeak> stereotypes_;
    HostElementWeak newTerm_;
    std::vector<std::shared_ptr<IRPGraphElement>> graphics_;  // a diagram's, made on demand
    bool deleted_ = false;
    bool predefined_ = false;
};

// A new element of the model, in the model's pool of element memory. Use it, not make_shared,
// for every element: a model of many elements then costs a few heap blocks.
HostElementPtr makeElement(const std::shared_ptr<HostShared>& shared, std::string metaClass,
                           std::string name);

// The element behind a host object of this model's kind; null for a null object or any other.
// Asked through a private interface identifier, like every other interface.
HostElementPtr hostElementOf(const std::shared_ptr<IRPUnknown>& object);
inline constexpr RPIID kHostElementIID{0x51a7e0c1, 0x0a01, 0x4f00, {0x8a, 0, 0, 0, 0, 0, 0, 0x01}};

// A collection of any host objects.
RPCollectionPtr makeCollection(const std::shared_ptr<HostShared>& shared,
                               std::vector<RPUnknownPtr> items);

// A snapshot of elements, answered as IRPCollection items 1 to count.
RPCollectionPtr makeCollection(const std::shared_ptr<HostShared>& shared,
                               const std::vector<HostElementPtr>& items);

// The metaclass texts the model knows; false for any other.
bool knownMetaClass(std::string_view metaClass);

}  // namespace qmxhost
