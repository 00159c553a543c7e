// VNPClass: a class of the model. It owns ports, attributes, parts, operations, association ends,
// links, flow ports, generalizations and nested classes of every kind, one vector per role. Abstract:
// the specializations (SUT classes, test component classes, interfaces, flow specs) answer
// the owner-related operations and the two operations the class adds.
#pragma once

#include "VNPRhapClassifier.h"
#include "VNPTemplateUsage.h"
#include <optional>

namespace VNPADT {

// The container type shows the ownership: the vectors hold elements that this class owns and
// deletes in releaseOwnedElements, the lists hold elements that live elsewhere and are only
// unlinked by the destructor.
class VNPClass : public VNPRhapClassifier {
public:
    VNPClass(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPClass() override;
    // Must be called before the object is deleted, because the destructor does not delete the
    // owned elements. An override in a specialization has to end by calling this version, or the
    // roles held here would leak.
    void releaseOwnedElements() override;
    // Added after the classifier's operations.
    // The package that owns the specialization.
    virtual VNPRhapPackage* getItsVNPRhapPackage() = 0;
    // The instance whose implicit class the specialization is, or null.
    virtual VNPInstance* getItsOwnedVNPClass_back() = 0;

    // The qualified name is needed, since a plain isValid() would call this method again.
    bool isValid() const { return VNPRhapClassifier::isValid(); }
    
    // The role getters return the live vector, not a copy. Adding or deleting an element can
    // invalidate iterators a caller holds on it, so a loop that deletes members should not keep
    // iterating over the same vector.
    std::vector<VNPPort*>& getItsVNPPort() { return itsVNPPort; }
    bool deleteItsVNPPort(VNPPort* element);
    std::vector<VNPRhapAttribute*>& getItsVNPRhapAttribute() { return itsVNPRhapAttribute; }
    bool deleteItsVNPRhapAttribute(VNPRhapAttribute* element);
    std::vector<VNPSD*>& getItsVNPSD() { return itsVNPSD; }
    bool deleteItsVNPSD(VNPSD* element);
    std::vector<VNPInstance*>& getItsPart() { return itsPart; }
    bool deleteItsPart(VNPInstance* element);
    std::vector<VNPEventReception*>& getItsVNPEventReception() { return itsVNPEventReception; }
    bool deleteItsVNPEventReception(VNPEventReception* element);
    std::vector<VNPRhapType*>& getItsVNPRhapType() { return itsVNPRhapType; }
    bool deleteItsVNPRhapType(VNPRhapType* element);
    std::vector<VNPSUTClass*>& getItsVNPSUTClass() { return itsVNPSUTClass; }
    bool deleteItsVNPSUTClass(VNPSUTClass* element);
    std::vector<VNPFlowSpecification*>& getItsVNPFlowSpecification() { return itsVNPFlowSpecification; }
    bool deleteItsVNPFlowSpecification(VNPFlowSpecification* element);
    std::vector<VNPTestComponentClass*>& getItsVNPTestComponentClass() { return itsVNPTestComponentClass; }
    bool deleteItsVNPTestComponentClass(VNPTestComponentClass* element);
    std::vector<VNPInterface*>& getItsVNPInterface() { return itsVNPInterface; }
    bool deleteItsVNPInterface(VNPInterface* element);
    std::vector<VNPOperation*>& getItsVNPOperation() { return itsVNPOperation; }
    bool deleteItsVNPOperation(VNPOperation* element);
    std::vector<VNPAssociationEnd*>& getItsVNPAssociationEnd() { return itsVNPAssociationEnd; }
    bool deleteItsVNPAssociationEnd(VNPAssociationEnd* element);
    std::vector<VNPLink*>& getItsVNPLink() { return itsVNPLink; }
    bool deleteItsVNPLink(VNPLink* element);
    std::vector<VNPRhapFlowPort*>& getItsVNPRhapFlowPort() { return itsVNPRhapFlowPort; }
    bool deleteItsVNPRhapFlowPort(VNPRhapFlowPort* element);
    std::vector<VNPRhapGeneralization*>& getItsVNPRhapGeneralization() { return itsVNPRhapGeneralization; }
    bool deleteItsVNPRhapGeneralization(VNPRhapGeneralization* element);
    
    std::list<VNPRhapInstance*>& getItsVNPRhapInstance() { return itsVNPRhapInstance; }
    // Only unlinks, unlike the delete methods above: the instance stays alive with its class
    // pointer set to null.
    bool removeItsVNPRhapInstance(VNPRhapInstance* instance);
    std::list<VNPSDInstLine*>& getItsVNPSDInstLine() { return itsVNPSDInstLine; }
    bool removeItsVNPSDInstLine(VNPSDInstLine* instLine);
    // A class added here must also get this class in its itsSuperclass_back. If B lists A but A
    // does not list B back, destroying A leaves B with a dangling pointer, because A's destructor
    // reaches its subclasses only through the back list.
    std::list<VNPClass*>& getItsSuperclass() { return itsSuperclass; }
    // Back lists kept by the setters at their other end.
    std::list<VNPAssociationEnd*>& getItsRelatedClass_back() { return itsRelatedClass_back; }
    std::list<VNPClass*>& getItsSuperclass_back() { return itsSuperclass_back; }
    std::list<VNPRhapGeneralization*>& getItsVNPBaseClass_back() { return itsVNPBaseClass_back; }
    
    bool getIsImplicitClass() const { return isImplicitClass; }
    // This setter and the ones below mark the element as modified on each call, even for an
    // unchanged value, and return true.
    bool setIsImplicitClass(bool value);
    bool getIsEmbeddable() const { return isEmbeddable; }
    bool setIsEmbeddable(bool value);
    bool getIsActor() const { return isActor; }
    bool setIsActor(bool value);
    bool getIsJavaAbstract() const { return isJavaAbstract; }
    bool setIsJavaAbstract(bool value);
    bool getIsJavaEnum() const { return isJavaEnum; }
    bool setIsJavaEnum(bool value);
    bool getIsJavaFinal() const { return isJavaFinal; }
    bool setIsJavaFinal(bool value);
    bool set_follow(std::int8_t value);
    // The Ada names: null until first set.
    const std::string* getAdaAccessTypeName() const { return adaAccessTypeName ? &*adaAccessTypeName : nullptr; }
    // Stores a copy of text, so passing the string returned by the matching getter is fine. The
    // getter's pointer refers to storage inside this object and must not outlive it.
    bool setAdaAccessTypeName(const std::string& text);
    const std::string* getAdaPackageName() const { return adaPackageName ? &*adaPackageName : nullptr; }
    bool setAdaPackageName(const std::string& text);
    const std::string* getAdaRecordTypeName() const { return adaRecordTypeName ? &*adaRecordTypeName : nullptr; }
    bool setAdaRecordTypeName(const std::string& text);
    bool hasReservedLink() const { return itsReservedLink != nullptr; }
    
    // Queries on the generalization graph.
    std::list<VNPClass*>* getNestedClasses();
    // Both queries follow superclass links over any number of levels and answer false for null
    // and, in a graph without cycles, for the class itself.
    bool isSuperclassOf(VNPClass* other);
    bool isSubclassOf(VNPClass* other);
    
    // Queries on members, superclasses in a test context, ports and interfaces.
    struct DepthAndClass {
        std::int32_t depth;
        // A plain pointer that owns nothing: copying or dropping the struct leaves the class as it
        // is.
        VNPClass* cls;
    };
    struct InterfaceOperation {
        VNPOperation* operation;
        bool isAbstract;
    };
    // Returned by value, so there is nothing for the caller to delete, in contrast to the list
    // from getNestedClasses.
    std::list<VNPClass*> getSuperclassesInTestContext(VNPTestContext* testContext);
    bool hasSuperclassInTestContext(VNPClass* other, VNPTestContext* testContext);
    void collectSuperclassesInTestContext(std::list<DepthAndClass>& result, VNPTestContext* testContext, std::int32_t depth);
    void collectLinks(std::vector<VNPLink*>& links);
    VNPRhapAttribute* findVNPRhapAttributeNamed(const std::string& attributeName);
    // The last parameter is a reference to the caller's pointer, which lets the search hand back
    // an interface besides the port it returns. Some Windows headers define interface as a macro,
    // so including them before this header breaks the declaration.
    VNPPort* findNextPortProviding(VNPRhapInterfaceItem* item, VNPPort* start, VNPInterface*& interface);
    std::list<VNPPort*> getPortsProviding(VNPRhapInterfaceItem* item);
    bool offersInterfaceItem(VNPRhapInterfaceItem* item, bool provided);
    std::list<InterfaceOperation> getInterfaceOperations(VNPTemplateUsage* templateUsage, bool required);
    bool ownsMatchingOperation(VNPRhapInterfaceItem* item);
    bool hasMatchingOperation(VNPRhapInterfaceItem* item);
    VNPInstance* findGreyboxFileReplacementInstance(const std::string& elementName, VNPRhapModelElement* element);

protected:
    // Adding another owned vector means extending four functions as well: containsElementNamed,
    // releaseOwnedElements, getXml and ConsistencyCheck. A role missing from releaseOwnedElements
    // would leak its elements.
    std::vector<VNPPort*> itsVNPPort;
    std::vector<VNPRhapAttribute*> itsVNPRhapAttribute;
    std::vector<VNPSD*> itsVNPSD;
    // Besides being owned, the parts lead getNestedClasses to the implicit classes that belong to
    // them.
    std::vector<VNPInstance*> itsPart;
    std::vector<VNPEventReception*> itsVNPEventReception;
    std::vector<VNPRhapType*> itsVNPRhapType;
    std::vector<VNPSUTClass*> itsVNPSUTClass;
    std::vector<VNPFlowSpecification*> itsVNPFlowSpecification;
    std::vector<VNPTestComponentClass*> itsVNPTestComponentClass;
    std::vector<VNPInterface*> itsVNPInterface;
    std::vector<VNPOperation*> itsVNPOperation;
    std::vector<VNPAssociationEnd*> itsVNPAssociationEnd;
    std::vector<VNPLink*> itsVNPLink;
    std::vector<VNPRhapFlowPort*> itsVNPRhapFlowPort;
    // Not owned. Each instance points back through its itsVNPClass, which has to be reset whenever
    // an entry leaves this list.
    std::list<VNPRhapInstance*> itsVNPRhapInstance;
    // Association ends elsewhere that have this class as their related class; the ends this class
    // owns are in itsVNPAssociationEnd.
    std::list<VNPAssociationEnd*> itsRelatedClass_back;
    std::list<VNPSDInstLine*> itsVNPSDInstLine;
    // One half of a pair with itsSuperclass_back. The search behind isSuperclassOf climbs this
    // list, and the destructor needs both halves to unlink neighbours in either direction.
    std::list<VNPClass*> itsSuperclass;
    std::list<VNPClass*> itsSuperclass_back;
    std::vector<VNPRhapGeneralization*> itsVNPRhapGeneralization;
    // Generalizations that name this class as their base, as opposed to the owned ones in
    // itsVNPRhapGeneralization. They are told of this object's end by having their base set to
    // null.
    std::list<VNPRhapGeneralization*> itsVNPBaseClass_back;
    // Being a void pointer it cannot be deleted through this field, and the destructor leaves it
    // alone; hasReservedLink merely tests it for null.
    void* itsReservedLink = nullptr;
    // No value and an empty string are different states: the first makes the getter return null
    // and getXml omit the attribute, the second is written out.
    std::optional<std::string> adaAccessTypeName;
    std::optional<std::string> adaPackageName;
    std::optional<std::string> adaRecordTypeName;
    // Decides whether getNestedClasses lists this class when it is reached through a part.
    bool isImplicitClass = false;
    // The only flag here that starts as true.
    bool isEmbeddable = true;
    bool isActor = false;
    bool isJavaAbstract = false;
    bool isJavaEnum = false;
    bool isJavaFinal = false;
    std::int8_t _follow = 0;
};

// Chosen at compile time from the pointer's static type, not by virtual dispatch, so a call
// through a base pointer runs the base's check.
bool ConsistencyCheck(VNPClass* cls);
bool isSuperclassInTestContext(VNPClass* cls, VNPClass* other, VNPTestContext* testContext);
VNPAssociationEnd* findVNPAssociationEndNamed(VNPRhapModelElement* element, const std::string& endName);
VNPInstance* findGreyboxInstanceReplacementInstance(VNPRhapModelElement* element, VNPRhapModelElement* owner);

} // namespace VNPADT
