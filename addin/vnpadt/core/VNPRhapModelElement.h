// VNPRhapModelElement: the abstract root of the library's element classes.
//
// An element carries the identity of a Rhapsody model element (GUID, name, qualified Rhapsody
// name, description), its change and validity state, the annotations any element may own
// (comments, tags, requirements, controlled files, dependencies, unsupported elements), its applied
// stereotypes and its Rhapsody properties.
//
// Objects cross between this copy of the library and the copy inside the test-execution product:
// whichever copy created an object, every virtual call runs that copy's code. So an element is
// always deleted through its own virtual operations: releaseOwnedElements first (empties what it
// owns, takes it out of the GUID index and the change lists), then the virtual destructor through
// delete (frees its strings and unlinks it from the elements that refer to it).
//
// Owned targets are held as raw pointers in their containers; referenced targets are only
// unlinked by the destructor. Back lists are changed only by the setter of the forward role.
#pragma once

#include "VNPKind.h"
#include "VNPBackList.h"
#include "VNPForward.h"
#include "VNPReports.h"
#include "VNPSort.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace VNPADT {

class VNPRhapModelElement {
public:
    // Why an element is invalid; the literals are the XML texts.
    enum InvalidityKind : std::int32_t {
        none = 0,
        DependencyOwnerDependentMismatch = 1,
        TestSetElementInvalidReferenceTargetLocation = 2,
        TestSetElementInvalidReferenceTargetKind = 3,
        TestContextWithMultipleDefaultTestingConfigurations = 4,
        TestSetWithMultipleIdenticalTestSetElement = 5,
        DriverOperationNoSDItem = 6,
        DriverOperationNoSDInstance = 7,
        StubOperationNoSDItem = 8,
        StubOperationNoSDInstance = 9,
    };
    static constexpr const char* kInvalidityKindLiterals[] = {
        "none",
        "DependencyOwnerDependentMismatch",
        "TestSetElementInvalidReferenceTargetLocation",
        "TestSetElementInvalidReferenceTargetKind",
        "TestContextWithMultipleDefaultTestingConfigurations",
        "TestSetWithMultipleIdenticalTestSetElement",
        "DriverOperationNoSDItem",
        "DriverOperationNoSDInstance",
        "StubOperationNoSDItem",
        "StubOperationNoSDInstance",
    };

    // Subclasses pass false and their owner's isModifiable; a sequence diagram passes its own flag.
    VNPRhapModelElement(bool suppressModificationTracking, bool isModifiable);
    VNPRhapModelElement(const VNPRhapModelElement&) = delete;
    VNPRhapModelElement& operator=(const VNPRhapModelElement&) = delete;

    // ---- Virtual operations, in the contract's order ----
    // Asks the owner to delete this element through the owner's deleteItsX of the holding role.
    virtual bool deleteFromOwner() = 0;
    // The element's XML node, or null after reporting.
    virtual xmlNodePtr getXml(bool sortChildren);
    // The library's XML id of the element.
    virtual const char* getXmlId();
    // The test model that holds the GUID index.
    virtual VNPTestModel* getOwningVNPTestModel() = 0;
    virtual VNPRhapProject* getOwningVNPRhapProject() = 0;
    virtual VNPRhapPackage* getOwningVNPRhapPackage() = 0;
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    // True when an owned annotation has exactly this name.
    virtual bool containsElementNamed(const std::string& name);
    // A copy of the name; units build the qualified name of generated code.
    virtual std::string getQualifiedName(VNPTemplateUsage* templateUsage);
    virtual VNPRhapUnit* getOwningVNPRhapUnit() = 0;
    virtual VNPRhapModelElement* getOwner() = 0;
    // The deleting destructor: frees the element's strings and unlinks it from its referrers.
    virtual ~VNPRhapModelElement();
    // Empties the element of everything it owns; must run before the destructor.
    virtual void releaseOwnedElements();

    // ---- Accessors ----
    const std::string& getGUID() const { return guid; }
    bool setGUID(const std::string& newGUID);
    const std::string& getName() const { return name; }
    bool setName(const std::string& newName);
    const std::string& getQualifiedRhapsodyName() const { return qualifiedRhapsodyName; }
    bool setQualifiedRhapsodyName(const std::string& text);
    const std::string& getDescription() const { return description; }
    bool setDescription(const std::string& text);
    bool getIsComplete() const { return isComplete; }
    bool setIsComplete(bool value);
    bool getIsModifiable() const { return isModifiable; }
    void setIsModifiable(bool value) { isModifiable = value; }
    bool getIsModifiedLocally() const { return isModifiedLocally; }
    // Records a change of this element (the modification rule); may throw the non-modifiable
    // exception.
    void setIsModifiedLocally();
    bool getIsModifiedContainer() const { return isModifiedContainer; }
    bool getSuppressModificationTracking() const { return suppressModificationTracking; }
    InvalidityKind getInvalidityKind() const { return invalidityKind; }
    // The invalidity text, or null when there is none.
    const std::string* getInvalidityError() const { return invalidityError; }
    bool isInvalid() const { return invalidityKind != none; }
    void setInvalidityError(InvalidityKind kind, const std::string& text);

    std::vector<VNPRhapComment*>& getItsVNPRhapComment() { return itsVNPRhapComment; }
    bool deleteItsVNPRhapComment(VNPRhapComment* comment);
    std::vector<VNPTag*>& getItsOwnedVNPTag() { return itsOwnedVNPTag; }
    bool deleteItsOwnedVNPTag(VNPTag* tag);
    std::vector<VNPRhapRequirement*>& getItsVNPRhapRequirement() { return itsVNPRhapRequirement; }
    bool deleteItsVNPRhapRequirement(VNPRhapRequirement* requirement);
    std::vector<VNPRhapControlledFile*>& getItsVNPRhapControlledFile() { return itsVNPRhapControlledFile; }
    bool deleteItsVNPRhapControlledFile(VNPRhapControlledFile* file);
    std::vector<VNPRhapDependency*>& getItsVNPRhapDependency() { return itsVNPRhapDependency; }
    bool deleteItsOwnedVNPRhapDependency(VNPRhapDependency* dependency);
    std::vector<VNPUnsupportedModelElement*>& getItsVNPUnsupportedModelElement() {
        return itsVNPUnsupportedModelElement;
    }
    bool deleteItsVNPUnsupportedModelElement(VNPUnsupportedModelElement* element);
    VNPVoid* getItsVNPVoid() const { return itsVNPVoid; }
    bool deleteItsVNPVoid();
    // The dependencies whose dependent element this is; a dependency joins and leaves through its setter.
    VNPBackList<VNPRhapDependency>& getItsDependentElement_back() { return itsDependentElement_back; }
    bool removeItsDependentElement_back(VNPRhapDependency* dependency);
    // The dependencies that refer to this element; a dependency joins and leaves through its setter.
    VNPBackList<VNPRhapDependency>& getItsReferencedElement_back() { return itsReferencedElement_back; }
    std::list<VNPTag*>& getItsVNPTag() { return itsVNPTag; }
    std::list<VNPRhapStereotype*>& getItsVNPRhapStereotype() { return itsVNPRhapStereotype; }
    std::map<std::string, VNPRhapProperty*>& getProperties() { return properties; }

    // ---- Other operations ----
    // True when every member the constructor allocates exists; the factories test it.
    bool isValid() const;
    bool isModifiableInProject();
    std::string makeUniqueName(const std::string& base);
    bool copyPropertiesFrom(VNPRhapModelElement* source);
    void addReportedMessageId(std::int32_t id) { reportedMessageIds.insert(id); }
    bool isMessageIdReported(std::int32_t id) const { return reportedMessageIds.count(id) != 0; }

    // ---- Properties, tags and stereotypes ----
    VNPRhapProperty* getProperty(const std::string& propertyName);
    VNPRhapProperty* setProperty(const std::string& propertyName, const std::string& value);
    bool getInheritedPropertyValue(const std::string& propertyName, std::string& value);
    std::list<VNPRhapProperty*>* getListOfVNPRhapProperties();

    VNPTag* getTag(const std::string& tagName);
    VNPTag* getTag(const std::string& tagName, VNPRhapStereotype* stereotype, bool fallback);
    VNPTag* getTagOfPredefinedStereotype(const std::string& tagName, std::int32_t predefinedIndex, bool fallback);
    VNPTag* getTagFromTestingProfile(const std::string& tagName, bool fallback);
    std::string getTagValue(const std::string& tagName, VNPRhapStereotype* stereotype,
                            const std::string& defaultValue, bool fallback);
    std::string getTagValue(const std::string& tagName, const std::string& defaultValue);
    std::string getPredefinedTagValue(const std::string& tagName, std::int32_t predefinedIndex,
                                      const std::string& defaultValue, bool fallback);
    std::string getTestingProfileTagValue(const std::string& tagName, const std::string& defaultValue, bool fallback);
    VNPTag* setTag(const std::string& tagName, const std::string& value);
    VNPTag* setLocalTag(const std::string& tagName, const std::string& value);
    VNPTag* setTag(const std::string& tagName, const std::string& value, std::int32_t predefinedIndex);
    bool addItsVNPTag(VNPTag* tag);
    bool removeItsVNPTag(VNPTag* tag);

    bool addItsVNPRhapStereotype(VNPRhapStereotype* stereotype);
    bool removeItsVNPRhapStereotype(VNPRhapStereotype* stereotype);
    VNPRhapStereotype* setStereotype(VNPRhapStereotype* stereotype);
    VNPRhapStereotype* setPredefinedStereotype(std::int32_t predefinedIndex);
    VNPRhapStereotype* getStereotype(VNPRhapStereotype* stereotype);
    VNPRhapStereotype* getPredefinedStereotype(std::int32_t predefinedIndex);
    bool hasStereotype(VNPRhapStereotype* stereotype);
    bool hasPredefinedStereotype(std::int32_t predefinedIndex);
    bool isInPackage(VNPRhapPackage* package);
    bool isTestComponentClassOwnedByTestComponentObject();
    bool isTestComponentClassOwnedByStereotypedClass();
    bool isTestComponentClassOwnedByTestSUTObject();
    std::list<VNPRhapDependency*>* getDependenciesWithAppliedInvariantCheck();
    std::list<VNPRhapDependency*>* getDependenciesWithStereotype(VNPRhapStereotype* stereotype);
    std::list<VNPRhapDependency*>* getDependenciesWithPredefinedStereotype(std::int32_t predefinedIndex);
    VNPRhapModelElement* getVariantReferencedElement();
    // The test component class that stands in for this object in the test architecture, or null.
    VNPTestComponentClass* getLinkedVNPTestComponentClass();
    // The class of the system under test that this test component class replaces, or null.
    VNPClass* getLinkedVNPClass();
    // The test package this element depends on through "AssociatedReplacementsPkg", or null.
    VNPTestPackage* getLinkedVNPTestPackage();
    VNPRhapDependency* createVNPRhapDependency(VNPRhapModelElement* referenced, const std::string& dependencyName);
    VNPRhapDependency* createVNPRhapDependency(VNPRhapModelElement* referenced, const std::string& dependencyName,
                                               VNPRhapStereotype* stereotype);
    VNPRhapDependency* createVNPRhapDependency(VNPRhapModelElement* referenced, const std::string& dependencyName,
                                               std::int32_t predefinedIndex);

    // ---- Names and ordering ----
    // The name sorts before the other element's name, ignoring case.
    bool isNameLessIgnoringCase(const VNPRhapModelElement* other) const;
    // The name sorts before the other element's name in the given sort mode (0 to 3).
    bool compareNames(const VNPRhapModelElement* other, std::int32_t mode) const;

protected:
    std::string guid;
    std::string name;
    std::string qualifiedRhapsodyName;
    std::string description;
    bool isComplete = false;
    std::set<std::int32_t> reportedMessageIds;
    std::list<VNPTag*> itsVNPTag;
    bool isModifiable;
    bool isModifiedLocally = false;
    bool isModifiedContainer = false;
    bool suppressModificationTracking;
    InvalidityKind invalidityKind = none;
    std::string* invalidityError = nullptr;
    std::vector<VNPRhapComment*> itsVNPRhapComment;
    std::vector<VNPTag*> itsOwnedVNPTag;
    std::vector<VNPRhapRequirement*> itsVNPRhapRequirement;
    std::vector<VNPRhapControlledFile*> itsVNPRhapControlledFile;
    std::vector<VNPRhapDependency*> itsVNPRhapDependency;
    VNPBackList<VNPRhapDependency> itsReferencedElement_back;
    std::vector<VNPUnsupportedModelElement*> itsVNPUnsupportedModelElement;
    std::list<VNPRhapStereotype*> itsVNPRhapStereotype;
    VNPBackList<VNPRhapDependency> itsDependentElement_back;
    VNPVoid* itsVNPVoid = nullptr;
    void* reserved = nullptr; // kept for the other copy; never read or written here
    std::map<std::string, VNPRhapProperty*> properties;
};

// The order of element names in a sort mode: case-insensitive in mode 0 (and unknown modes), the
// natural orders in modes 1 to 3.
struct ElementNameOrder {
    std::int32_t mode;
    bool operator()(const VNPRhapModelElement* a, const VNPRhapModelElement* b) const {
        return mode == 0 ? a->isNameLessIgnoringCase(b) : a->compareNames(b, mode);
    }
};

// Sorts a vector or list of element pointers by their names in the mode.
template <class It>
void Sort_vector(It first, It end, std::int32_t mode) {
    Sort_vector(first, end, ElementNameOrder{mode});
}

// Checks what the element owns (every check runs; true only when all hold). A null element is
// reported and gives false.
bool ConsistencyCheck(VNPRhapModelElement* element);

// Expands the keywords of a property template for an element (may be null); every text may be null.
void expandPropertyKeywords(std::string& result, VNPRhapModelElement* element, const char* templateText,
                            const char* nameText, const char* targetText, const char* multiplicityText,
                            const char* eventText, const char* eventTypeText, const char* meText);

// Reports text 11517 and throws the non-modifiable exception; does not return.
[[noreturn]] void throwVNPADTNonModifiableMEIsModifiedException(VNPRhapModelElement* element, const char* file,
                                                                std::int32_t line, const char* function,
                                                                bool raisedByFactory);

// Checked down-cast by the run-time's dynamic cast; a failed cast (also of null) reports text 11504
// naming "VNPADT::vnp_cast<VNPRhapModelElement>" and gives null.
template <class T>
T* vnp_cast(VNPRhapModelElement* element) {
    T* result = dynamic_cast<T*>(element);
    if (result == nullptr)
        reportUnknownException("VNPRhapModelElement.h", __LINE__, "VNPADT::vnp_cast<VNPRhapModelElement>");
    return result;
}
template <class T>
const T* vnp_cast(const VNPRhapModelElement* element) {
    const T* result = dynamic_cast<const T*>(element);
    if (result == nullptr)
        reportUnknownException("VNPRhapModelElement.h", __LINE__, "VNPADT::vnp_cast<VNPRhapModelElement>");
    return result;
}

} // namespace VNPADT
