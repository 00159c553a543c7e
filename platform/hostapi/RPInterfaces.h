// The modelling tool's automation interfaces, as the model facade calls them.
//
// The tool hands the add-in its application object; everything else is reached from there. Every
// operation returns a 32-bit status (RP_S_OK or a failing code) and gives its answers through
// out-parameters; a null out-parameter answers RP_E_POINTER. An object answers QueryInterface for
// an interface it supports with RP_S_OK and a pointer to that interface, and with
// RP_E_NOINTERFACE for any other. Callers never use dynamic_cast or typeid on these objects: the
// host and the add-in are two shared objects built with hidden visibility, so interfaces are
// reached only by their identifiers (RPQuery below).
//
// Host objects are held through std::shared_ptr. An element deleted from the model stays a valid
// object whose every operation answers RP_E_FAIL. A collection is a snapshot taken when it is
// asked for; its items are numbered 1 to count and may be of any interface (ask each one).
// Texts are byte strings in the process's ANSI code page; the plug-in interface's texts are
// UTF-16. The host raises nothing: the facade throws RPComError where it must fail loudly, and
// the add-in's entry points catch it.
//
// Header-only. The interfaces have default visibility because their objects cross the dlopen
// boundary between the host program and librhapqmx.so.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#define RP_INTERFACE class __attribute__((visibility("default")))

// ---- Status codes ----------------------------------------------------------------------------

using RPStatus = std::int32_t;

inline constexpr RPStatus RP_S_OK = 0;
inline constexpr RPStatus RP_E_NOINTERFACE = static_cast<RPStatus>(0x80004002u);
inline constexpr RPStatus RP_E_POINTER = static_cast<RPStatus>(0x80004003u);
inline constexpr RPStatus RP_E_FAIL = static_cast<RPStatus>(0x80004005u);
// A property key that neither the element nor any of its owners knows.
inline constexpr RPStatus RP_E_UNKNOWN_PROPERTY = static_cast<RPStatus>(0x80040003u);

inline constexpr bool RPSucceeded(RPStatus status) { return status >= 0; }
inline constexpr bool RPFailed(RPStatus status) { return status < 0; }

// The error the facade raises for a failing host status; carries the code.
class __attribute__((visibility("default"))) RPComError : public std::exception {
public:
    explicit RPComError(RPStatus code) : code_(code) {
        static const char hex[] = "0123456789abcdef";
        std::uint32_t value = static_cast<std::uint32_t>(code);
        text_ = "host error 0x";
        for (int shift = 28; shift >= 0; shift -= 4)
            text_.push_back(hex[(value >> shift) & 0xF]);
    }
    RPStatus code() const noexcept { return code_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    RPStatus code_;
    std::string text_;
};

// ---- Interface identifiers -------------------------------------------------------------------

struct RPIID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
    friend constexpr bool operator==(const RPIID& a, const RPIID& b) {
        for (int i = 0; i < 8; ++i)
            if (a.data4[i] != b.data4[i])
                return false;
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3;
    }
};

// The tool's interfaces share one identifier family; only the first word differs.
constexpr RPIID RPToolIID(std::uint32_t first) {
    return RPIID{first, 0x2B50, 0x11E8, {0x99, 0x27, 0x46, 0x35, 0x00, 0x00, 0x00, 0x31}};
}

#define RP_DECLARE_IID(value) static constexpr RPIID IID = value

// ---- Root, collections --------------------------------------------------------------------------

RP_INTERFACE IRPUnknown {
public:
    RP_DECLARE_IID((RPIID{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}));
    virtual ~IRPUnknown() = default;
    // On RP_S_OK *out points at the object as the interface of that identifier (a pointer of that
    // interface's type, stored as void); RP_E_NOINTERFACE when the object does not offer it.
    virtual RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) = 0;
};

using RPUnknownPtr = std::shared_ptr<IRPUnknown>;

// Asks an object for an interface. Null for a null object or any failing answer; *status (when
// given) receives the object's answer (RP_E_POINTER for a null object).
template <class T, class U>
std::shared_ptr<T> RPQuery(const std::shared_ptr<U>& object, RPStatus* status = nullptr) {
    if (!object) {
        if (status)
            *status = RP_E_POINTER;
        return nullptr;
    }
    std::shared_ptr<void> raw;
    RPStatus answer = static_cast<IRPUnknown*>(object.get())->QueryInterface(T::IID, &raw);
    if (status)
        *status = answer;
    if (RPFailed(answer) || !raw)
        return nullptr;
    return std::static_pointer_cast<T>(raw);
}

RP_INTERFACE IRPCollection : public virtual IRPUnknown {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B3));
    virtual RPStatus getCount(int* count) = 0;
    // Items 1 to count; any other index answers RP_E_FAIL.
    virtual RPStatus getItem(int index, RPUnknownPtr* item) = 0;
};

using RPCollectionPtr = std::shared_ptr<IRPCollection>;

class IRPModelElement;
class IRPUnit;
class IRPPackage;
class IRPProject;
class IRPClassifier;
class IRPStereotype;
class IRPTag;
class IRPStatechart;
class IRPActivity;
class IRPState;
class IRPConfiguration;
class IRPComponent;
class IRPCollaboration;
class IRPSequenceDiagram;
class IRPClassifierRole;
class IRPMessage;
class IRPInterfaceItem;
class IRPSysMLPort;
class IRPPort;

using RPModelElementPtr = std::shared_ptr<IRPModelElement>;

// ---- Every element -----------------------------------------------------------------------------

RP_INTERFACE IRPModelElement : public virtual IRPUnknown {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4C9));
    virtual RPStatus getOwner(RPModelElementPtr* owner) = 0;  // null for the project
    virtual RPStatus getName(std::string* name) = 0;
    virtual RPStatus setName(const std::string& name) = 0;
    virtual RPStatus getMetaClass(std::string* metaClass) = 0;
    virtual RPStatus getGUID(std::string* guid) = 0;
    // The names from the top package down, joined by "::", without the project's name.
    virtual RPStatus getFullPathName(std::string* path) = 0;
    // The display form: the name, " in " and the owner's path.
    virtual RPStatus getFullPathNameIn(std::string* text) = 0;
    virtual RPStatus getNewTermStereotype(std::shared_ptr<IRPStereotype>* stereotype) = 0;
    virtual RPStatus getStereotypes(RPCollectionPtr* stereotypes) = 0;
    // Applies the stereotype of that name (made when the model has none); the metaclass names the
    // kind of element it is meant for. *stereotype (may be null) receives it.
    virtual RPStatus addStereotype(const std::string& name, const std::string& metaClass,
                                   std::shared_ptr<IRPStereotype>* stereotype) = 0;
    // Looked up on the element, then on its owners up to the project; RP_E_UNKNOWN_PROPERTY when
    // no level knows the key.
    virtual RPStatus getPropertyValue(const std::string& key, std::string* value) = 0;
    virtual RPStatus setPropertyValue(const std::string& key, const std::string& value) = 0;
    // Removes the element's own value, so that its owners' value applies again.
    virtual RPStatus removeProperty(const std::string& key) = 0;
    // The tag of that name, of the element or brought by one of its stereotypes; null when none.
    virtual RPStatus getTag(const std::string& name, std::shared_ptr<IRPTag>* tag) = 0;
    // Sets the value of one of the element's tags; *result (may be null) receives that tag.
    virtual RPStatus setTagValue(const std::shared_ptr<IRPTag>& tag, const std::string& value,
                                 std::shared_ptr<IRPTag>* result) = 0;
    // Adds a nested element of the metaclass and name.
    virtual RPStatus addNewAggr(const std::string& metaClass, const std::string& name,
                                RPModelElementPtr* element) = 0;
    virtual RPStatus getDependencies(RPCollectionPtr* dependencies) = 0;
    virtual RPStatus deleteFromProject() = 0;
    // 1 when the element is unresolved (not available), else 0.
    virtual RPStatus getIsUnresolved(int* unresolved) = 0;
    virtual RPStatus setDescription(const std::string& description) = 0;
    virtual RPStatus getDescription(std::string* description) = 0;
    virtual RPStatus getVisibility(std::string* visibility) = 0;
    virtual RPStatus getNestedElements(RPCollectionPtr* elements) = 0;
    // Every element below this one, in document order.
    virtual RPStatus getNestedElementsRecursive(RPCollectionPtr* elements) = 0;
    // The direct nested element of that name and metaclass ("Reception" finds event receptions);
    // RP_S_OK and null when there is none.
    virtual RPStatus findNestedElement(const std::string& name, const std::string& metaClass,
                                       RPModelElementPtr* element) = 0;
    // A classifier's statechart and (an operation's too) activity; null when it has none.
    virtual RPStatus getStatechart(std::shared_ptr<IRPStatechart>* statechart) = 0;
    virtual RPStatus getActivity(std::shared_ptr<IRPActivity>* activity) = 0;
    virtual RPStatus getActivities(RPCollectionPtr* activities) = 0;
};

// ---- Units, packages, project --------------------------------------------------------------------

RP_INTERFACE IRPUnit : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4CA));
    virtual RPStatus isReadOnly(int* readOnly) = 0;
    // The unit's own availability flag: 1 when unresolved.
    virtual RPStatus getUnitUnresolved(int* unresolved) = 0;
    // A text unique to the unit.
    virtual RPStatus getUnitIdentification(std::string* text) = 0;
};

RP_INTERFACE IRPPackage : public virtual IRPUnit {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D4));
    virtual RPStatus getSequenceDiagrams(RPCollectionPtr* diagrams) = 0;
    virtual RPStatus getPackages(RPCollectionPtr* packages) = 0;
    virtual RPStatus getEvents(RPCollectionPtr* events) = 0;
    virtual RPStatus getGlobalVariables(RPCollectionPtr* variables) = 0;
    virtual RPStatus getGlobalFunctions(RPCollectionPtr* functions) = 0;
    virtual RPStatus getComponents(RPCollectionPtr* components) = 0;
    virtual RPStatus addNestedPackage(const std::string& name,
                                      std::shared_ptr<IRPPackage>* package) = 0;
};

RP_INTERFACE IRPProject : public virtual IRPPackage {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B4));
    // By full path name first, then by simple name; the first match in document order. An empty
    // metaclass matches any. RP_S_OK and null when nothing matches (also for findElementByGUID).
    virtual RPStatus findElementByFullName(const std::string& name, const std::string& metaClass,
                                           RPModelElementPtr* element) = 0;
    virtual RPStatus findElementByGUID(const std::string& guid, RPModelElementPtr* element) = 0;
    // The folder of the project's files.
    virtual RPStatus getCurrentDirectory(std::string* folder) = 0;
    // The file the project was read from, as an absolute path; "" for a project read from a text.
    virtual RPStatus getFilename(std::string* path) = 0;
    virtual RPStatus getActiveComponent(std::shared_ptr<IRPComponent>* component) = 0;
    virtual RPStatus getActiveConfiguration(std::shared_ptr<IRPConfiguration>* configuration) = 0;
    // Makes the key known to the project, with its type and default value.
    virtual RPStatus addProperty(const std::string& key, const std::string& type,
                                 const std::string& defaultValue) = 0;
    // A new, empty collaboration; it belongs to no package until it creates its sequence diagram.
    virtual RPStatus addNewCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) = 0;
};

// ---- Classifiers and their members ---------------------------------------------------------------

RP_INTERFACE IRPClassifier : public virtual IRPUnit {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D2));
    virtual RPStatus getAttributes(RPCollectionPtr* attributes) = 0;
    virtual RPStatus getAttributesIncludingBases(RPCollectionPtr* attributes) = 0;
    virtual RPStatus getOperations(RPCollectionPtr* operations) = 0;
    // Operations and event receptions, the classifier's own first, then those of its bases.
    virtual RPStatus getInterfaceItemsIncludingBases(RPCollectionPtr* items) = 0;
    virtual RPStatus getEventReceptions(RPCollectionPtr* receptions) = 0;
    virtual RPStatus getEventReceptionsIncludingBases(RPCollectionPtr* receptions) = 0;
    // Ports of both kinds ("Port" and the flow ports, "SysMLPort"), and the flow ports alone.
    virtual RPStatus getPorts(RPCollectionPtr* ports) = 0;
    virtual RPStatus getSysMLPorts(RPCollectionPtr* ports) = 0;
    // Classes, actors and other classifiers nested directly in it.
    virtual RPStatus getNestedClassifiers(RPCollectionPtr* classifiers) = 0;
    virtual RPStatus getObjects(RPCollectionPtr* objects) = 0;
    virtual RPStatus getBaseClassifiers(RPCollectionPtr* bases) = 0;
    // The links between its parts (and its own ports) and its association ends, in order.
    virtual RPStatus getLinks(RPCollectionPtr* links) = 0;
    virtual RPStatus getRelations(RPCollectionPtr* relations) = 0;
};

RP_INTERFACE IRPClass : public virtual IRPClassifier {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D0));
};

RP_INTERFACE IRPActor : public virtual IRPClassifier {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D8));
};

RP_INTERFACE IRPUseCase : public virtual IRPClassifier {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D1));
};

// An object (an instance of a class), and a port: each answers the classifier that types it and
// its multiplicity text ("" when none is given).
RP_INTERFACE IRPInstance : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4EE));
    virtual RPStatus getOtherClass(std::shared_ptr<IRPClassifier>* classifier) = 0;
    virtual RPStatus getMultiplicity(std::string* multiplicity) = 0;
};

RP_INTERFACE IRPPort : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4EF));
    virtual RPStatus getOtherClass(std::shared_ptr<IRPClassifier>* classifier) = 0;
    virtual RPStatus getMultiplicity(std::string* multiplicity) = 0;
    // The interfaces (classes) of its contract.
    virtual RPStatus getProvidedInterfaces(RPCollectionPtr* interfaces) = 0;
    virtual RPStatus getRequiredInterfaces(RPCollectionPtr* interfaces) = 0;
};

// An association end of a class (metaclass "AssociationEnd"): the class it leads to, its
// multiplicity, its kind ("Association", "Aggregation" or "Composition") and navigability.
RP_INTERFACE IRPRelation : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F510));
    virtual RPStatus getOtherClass(std::shared_ptr<IRPClassifier>* classifier) = 0;
    virtual RPStatus getMultiplicity(std::string* multiplicity) = 0;
    virtual RPStatus getRelationType(std::string* type) = 0;
    virtual RPStatus getIsNavigable(int* navigable) = 0;
};

// A link of a class (metaclass "Link") between two ends. End 1 and end 2 each have an instance
// (an object, or a port of the class itself where the link meets its boundary), optionally a port
// of that object and optionally an association end; absent parts answer null.
RP_INTERFACE IRPLink : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F511));
    virtual RPStatus getLinkInstance(int end, RPModelElementPtr* instance) = 0;
    virtual RPStatus getLinkPort(int end, RPModelElementPtr* port) = 0;
    virtual RPStatus getLinkRelation(int end, RPModelElementPtr* relation) = 0;
};

RP_INTERFACE IRPSysMLPort : public virtual IRPPort {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F0));
};

RP_INTERFACE IRPInterfaceItem : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4E7));
    virtual RPStatus getArguments(RPCollectionPtr* arguments) = 0;
    // Both signatures are the name, "(", each argument's type text joined by ",", and ")"; an
    // argument's type text is the name of its type element, else its declared type text.
    virtual RPStatus getSignature(std::string* signature) = 0;
    virtual RPStatus getSignatureNoArgNames(std::string* signature) = 0;
    // 1 when the item's signature equals the text.
    virtual RPStatus isSignatureEqual(const std::string& signature, int* equal) = 0;
};

RP_INTERFACE IRPOperation : public virtual IRPInterfaceItem {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4E8));
    // The type element of the returned value; null when it returns nothing.
    virtual RPStatus getReturns(RPModelElementPtr* type) = 0;
    virtual RPStatus getIsSpecial(int* special) = 0;
};

RP_INTERFACE IRPEvent : public virtual IRPInterfaceItem {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4EA));
};

RP_INTERFACE IRPEventReception : public virtual IRPInterfaceItem {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4E9));
    virtual RPStatus getEvent(RPModelElementPtr* event) = 0;
};

// Arguments and attributes (global variables are attributes of a package).
RP_INTERFACE IRPVariable : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4EC));
    // The type element (a model type, a class or a predefined type); null when only a declared
    // type text is given.
    virtual RPStatus getType(RPModelElementPtr* type) = 0;
    virtual RPStatus getTypeDeclaration(std::string* declaration) = 0;
};

RP_INTERFACE IRPArgument : public virtual IRPVariable {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4EB));
};

RP_INTERFACE IRPAttribute : public virtual IRPVariable {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4ED));
};

RP_INTERFACE IRPType : public virtual IRPClassifier {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F1));
    virtual RPStatus getDeclaration(std::string* declaration) = 0;
};

// ---- Tags, stereotypes, dependencies -------------------------------------------------------------

RP_INTERFACE IRPTag : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F2));
    virtual RPStatus getValue(std::string* value) = 0;
};

RP_INTERFACE IRPStereotype : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4D3));
};

RP_INTERFACE IRPDependency : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4DE));
    virtual RPStatus getDependsOn(RPModelElementPtr* element) = 0;
};

// ---- Configurations, components, files -------------------------------------------------------------

RP_INTERFACE IRPConfiguration : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B5));
    // The folder of the generated code; with fullPath 1 as an absolute path.
    virtual RPStatus getDirectory(int fullPath, std::string* folder) = 0;
    virtual RPStatus getAdditionalSources(std::string* sources) = 0;
    virtual RPStatus setAdditionalSources(const std::string& sources) = 0;
    virtual RPStatus getIncludePath(std::string* path) = 0;
    virtual RPStatus getInstrumentationType(std::string* mode) = 0;
    virtual RPStatus getMainName(std::string* name) = 0;
    virtual RPStatus getItsComponent(std::shared_ptr<IRPComponent>* component) = 0;
    virtual RPStatus getGenerateActors(int* generate) = 0;
    // 0 when the code is up to date, 1 when it needs generating.
    virtual RPStatus getCodeState(int* state) = 0;
    virtual RPStatus setTimeModel(const std::string& model) = 0;
    // The statechart implementation ("Flat" or "Reusable").
    virtual RPStatus getStatechartImplementation(std::string* implementation) = 0;
};

RP_INTERFACE IRPComponent : public virtual IRPUnit {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B6));
    virtual RPStatus getLanguage(std::string* language) = 0;
    virtual RPStatus getBuildType(std::string* buildType) = 0;
    virtual RPStatus getDirectory(int fullPath, std::string* folder) = 0;
    virtual RPStatus getAdditionalSources(std::string* sources) = 0;
    virtual RPStatus setAdditionalSources(const std::string& sources) = 0;
    virtual RPStatus getIncludePath(std::string* path) = 0;
    virtual RPStatus getConfigurations(RPCollectionPtr* configurations) = 0;
    virtual RPStatus getNestedComponents(RPCollectionPtr* components) = 0;
    // Answered only while one of the component's configurations is active; else empty.
    virtual RPStatus getScopeElements(RPCollectionPtr* elements) = 0;
    // 0: every element is in scope; 1: the listed scope elements.
    virtual RPStatus getScopeFlag(int* flag) = 0;
    virtual RPStatus setScopeFlag(int flag) = 0;
    // The file generated for the element: 0 its source file (".cpp"), 1 its header (".h").
    virtual RPStatus getFileName(const RPModelElementPtr& element, int header,
                                 std::string* name) = 0;
    virtual RPStatus getFiles(RPCollectionPtr* files) = 0;
};

RP_INTERFACE IRPFile : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B7));
    // "specification", "implementation", "logical" or "folder".
    virtual RPStatus getFileType(std::string* kind) = 0;
    virtual RPStatus getPath(std::string* path) = 0;
    // The file elements of a folder.
    virtual RPStatus getFiles(RPCollectionPtr* files) = 0;
};

// ---- Charts ---------------------------------------------------------------------------------------

RP_INTERFACE IRPStatechart : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F3));
    virtual RPStatus getItsClass(std::shared_ptr<IRPClassifier>* classifier) = 0;
    virtual RPStatus getRootState(std::shared_ptr<IRPState>* root) = 0;
};

RP_INTERFACE IRPActivity : public virtual IRPStatechart {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F4));
    // 0 for a token-oriented activity.
    virtual RPStatus getModeFlag(int* flag) = 0;
};

// States, and the nodes of activities.
RP_INTERFACE IRPState : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F5));
    // Its dotted name in the chart, beginning with ROOT ("ROOT.A.B").
    virtual RPStatus getFullNameInStatechart(std::string* name) = 0;
    // The statechart this state refers to (owned by the state); null when none.
    virtual RPStatus getSubStatechart(std::shared_ptr<IRPStatechart>* statechart) = 0;
    // Non-zero when the state stands for another chart.
    virtual RPStatus getStateFlag(int* flag) = 0;
    // The states, connectors and transitions below it at every level, sub-statecharts included;
    // an activity diagram nested in it is listed but not entered.
    virtual RPStatus getAllContainedElements(RPCollectionPtr* elements) = 0;
    // Its kind ("Or" for a plain state; activity nodes such as "FlowFinal" or
    // "LocalTermination").
    virtual RPStatus getStateType(std::string* kind) = 0;
    // The transitions that end at it (default transitions included).
    virtual RPStatus getInTransitions(RPCollectionPtr* transitions) = 0;
};

RP_INTERFACE IRPConnector : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F6));
    virtual RPStatus getInTransitions(RPCollectionPtr* transitions) = 0;
    virtual RPStatus getOutTransitions(RPCollectionPtr* transitions) = 0;
};

RP_INTERFACE IRPTransition : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F7));
    virtual RPStatus getItsSource(RPModelElementPtr* source) = 0;
    virtual RPStatus getItsTarget(RPModelElementPtr* target) = 0;
};

// ---- Collaborations and sequence diagrams --------------------------------------------------------

// A lifeline of a collaboration.
RP_INTERFACE IRPClassifierRole : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F8));
    virtual RPStatus getFormalClassifier(std::shared_ptr<IRPClassifier>* classifier) = 0;
    virtual RPStatus setFormalClassifier(const std::shared_ptr<IRPClassifier>& classifier) = 0;
    // The object the role stands for; null for a role of a classifier.
    virtual RPStatus getFormalInstance(RPModelElementPtr* instance) = 0;
};

// A message, a data flow or a time interval of a collaboration; its name is the element's name.
RP_INTERFACE IRPMessage : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4F9));
    // "EVENT", "OPERATION", "DATAFLOW" or "TIME_INTERVAL".
    virtual RPStatus getMessageType(std::string* type) = 0;
    virtual RPStatus getReturnValue(std::string* value) = 0;
    virtual RPStatus setReturnValue(const std::string& value) = 0;
    // The actual arguments of a message, the value of a data flow.
    virtual RPStatus getActualArguments(std::string* arguments) = 0;
    virtual RPStatus getFormalInterfaceItem(RPModelElementPtr* item) = 0;
    virtual RPStatus getSource(std::shared_ptr<IRPClassifierRole>* role) = 0;
    virtual RPStatus getTarget(std::shared_ptr<IRPClassifierRole>* role) = 0;
    // Marks the message complete (an event consumed, a timer expired).
    virtual RPStatus complete() = 0;
    virtual RPStatus getIsCompleted(int* completed) = 0;
    // The port of a data flow.
    virtual RPStatus getPort(std::shared_ptr<IRPPort>* port) = 0;
    virtual RPStatus setPort(const std::shared_ptr<IRPPort>& port) = 0;
};

RP_INTERFACE IRPCollaboration : public virtual IRPModelElement {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4FA));
    // The lifeline of the environment.
    virtual RPStatus addSystemBorder(std::shared_ptr<IRPClassifierRole>* role) = 0;
    // A lifeline for an object, named like it.
    virtual RPStatus addClassifierRoleByInstance(const RPModelElementPtr& instance,
                                                 std::shared_ptr<IRPClassifierRole>* role) = 0;
    virtual RPStatus addClassifierRole(const std::string& name,
                                       const std::shared_ptr<IRPClassifier>& classifier,
                                       std::shared_ptr<IRPClassifierRole>* role) = 0;
    // A message of an operation or an event (an event reception stands for its event).
    virtual RPStatus addMessage(const std::shared_ptr<IRPInterfaceItem>& item,
                                const std::string& arguments,
                                const std::shared_ptr<IRPClassifierRole>& sender,
                                const std::shared_ptr<IRPClassifierRole>& receiver,
                                std::shared_ptr<IRPMessage>* message) = 0;
    // A data flow through a flow port (may be null) carrying the value.
    virtual RPStatus addDataFlow(const std::shared_ptr<IRPSysMLPort>& flowPort,
                                 const std::string& value,
                                 const std::shared_ptr<IRPClassifierRole>& sender,
                                 const std::shared_ptr<IRPClassifierRole>& receiver,
                                 std::shared_ptr<IRPMessage>* dataFlow) = 0;
    // A time interval on one lifeline: a message of type "TIME_INTERVAL".
    virtual RPStatus addTimeInterval(const std::shared_ptr<IRPClassifierRole>& role,
                                     std::shared_ptr<IRPMessage>* interval) = 0;
    // Messages, data flows and time intervals, in the order they were added.
    virtual RPStatus getMessages(RPCollectionPtr* messages) = 0;
    // Creates the diagram of that name in the package; the collaboration then belongs to it.
    virtual RPStatus createSequenceDiagram(const std::string& name,
                                           const std::shared_ptr<IRPPackage>& package,
                                           std::shared_ptr<IRPSequenceDiagram>* diagram) = 0;
};

// What a diagram shows of one model element.
RP_INTERFACE IRPGraphElement : public virtual IRPUnknown {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4FB));
    virtual RPStatus getModelObject(RPModelElementPtr* element) = 0;
    virtual RPStatus setGraphicalProperty(const std::string& name, const std::string& value) = 0;
    // RP_E_FAIL for a property that was never set.
    virtual RPStatus getGraphicalProperty(const std::string& name, std::string* value) = 0;
};

RP_INTERFACE IRPSequenceDiagram : public virtual IRPUnit {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4FE));
    virtual RPStatus getLogicalCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) = 0;
    // One graphical element for each lifeline and each message.
    virtual RPStatus getGraphicalElements(RPCollectionPtr* elements) = 0;
    // Two display operations applied right after a diagram is made; the tool records them.
    virtual RPStatus setShowDiagramFrame(int show) = 0;
    virtual RPStatus arrangeDiagram() = 0;
};

// ---- Application ----------------------------------------------------------------------------------

RP_INTERFACE IRPApplication : public virtual IRPUnknown {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4B2));
    virtual RPStatus activeProject(std::shared_ptr<IRPProject>* project) = 0;
    virtual RPStatus version(std::string* text) = 0;
    virtual RPStatus buildNo(std::string* text) = 0;
    // The two-letter text of the tool's user-interface language ("EN", "CN", "TW", "JA", "KO").
    virtual RPStatus language(std::string* text) = 0;
    // Generate, regenerate and build the active configuration.
    virtual RPStatus generate() = 0;
    virtual RPStatus regenerate() = 0;
    virtual RPStatus make() = 0;
    // Makes the component of that full path name active, and the configuration of that name (of
    // the active component) active.
    virtual RPStatus setComponent(const std::string& fullPathName) = 0;
    virtual RPStatus setConfiguration(const std::string& name) = 0;
    virtual RPStatus getSelectedElement(RPModelElementPtr* element) = 0;
    // Shows the element in the tool's browser.
    virtual RPStatus highLightElement(const RPModelElementPtr& element) = 0;
    // The root folder of the code-generation framework; RP_E_FAIL when the model gives none.
    virtual RPStatus getOMROOT(std::string* folder) = 0;
    virtual RPStatus writeToOutputWindow(const std::string& pane, const std::string& text) = 0;
    virtual RPStatus clearOutputWindow(const std::string& pane) = 0;
};

using RPApplicationPtr = std::shared_ptr<IRPApplication>;

// ---- The plug-in interface ----------------------------------------------------------------------
//
// The tool creates the add-in's plug-in object through the module's exported DllGetClassObject and
// its class factory, then calls PluginInit, RhpPluginSetApplication and, as its events come, the
// other methods, in this order of declaration. Out-parameters receive the add-in's answer; texts are
// UTF-16.

RP_INTERFACE IRPInternalOEMPlugin : public virtual IRPUnknown {
public:
    RP_DECLARE_IID(RPToolIID(0xC1E0F4A0));
    virtual RPStatus PluginInit(int* result) = 0;
    virtual RPStatus RhpPluginSetApplication(const RPApplicationPtr& application, int* result) = 0;
    virtual RPStatus RhpPluginCleanup(int* result) = 0;
    virtual RPStatus RhpPluginFinalCleanup(int* result) = 0;
    virtual RPStatus InvokeHelper(const std::u16string& helperName, std::u16string* answer) = 0;
    virtual RPStatus RhpPluginInvokeItem(int* result) = 0;
    virtual RPStatus RhpSavingProject(int* result) = 0;
    virtual RPStatus ActiveProjectAboutToChange(int* result) = 0;
    virtual RPStatus ActiveProjectHasChanged(int* result) = 0;
    virtual RPStatus HostNotification1(int code, const std::u16string& text) = 0;
    virtual RPStatus HostNotification2(int code, const std::u16string& text) = 0;
    virtual RPStatus doCommand(const std::u16string& command) = 0;
    // The text may be null.
    virtual RPStatus HostTextNotification(const std::u16string* text) = 0;
    virtual RPStatus InvokeHelperWithArgument(const std::u16string& helperName,
                                              const std::u16string& argument,
                                              std::u16string* answer) = 0;
};

// The class factory that DllGetClassObject hands out.
RP_INTERFACE IRPClassFactory : public virtual IRPUnknown {
public:
    RP_DECLARE_IID((RPIID{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}));
    // A new object of the factory's class as the interface asked for.
    virtual RPStatus CreateInstance(const RPIID& iid, std::shared_ptr<void>* object) = 0;
};

// The class of the add-in's plug-in object, which the tool asks the module for.
inline constexpr RPIID kRPQMXUserPluginCLSID{
    0x7d3c6a52, 0x1f0e, 0x4b8a, {0x9c, 0x41, 0x5e, 0x2a, 0x90, 0x13, 0x6b, 0x01}};

// The module's exports, bound by these names.
inline constexpr const char* kRPGetClassObjectExport = "DllGetClassObject";
inline constexpr const char* kRPCanUnloadNowExport = "DllCanUnloadNow";
// The class factory of that class, as the interface asked for; RP_E_FAIL for another class.
using RPGetClassObjectFunction = RPStatus (*)(const RPIID& clsid, const RPIID& iid,
                                              std::shared_ptr<void>* object);
// RP_S_OK when the module may be unloaded, else 1 (S_FALSE).
using RPCanUnloadNowFunction = RPStatus (*)();
// Registration, as a registration tool binds it: writes (or removes) the module's keys under
// HKEY_CLASSES_ROOT of the registry; the status of the first failing step.
inline constexpr const char* kRPRegisterServerExport = "DllRegisterServer";
inline constexpr const char* kRPUnregisterServerExport = "DllUnregisterServer";
using RPRegisterServerFunction = RPStatus (*)();
