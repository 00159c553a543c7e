/*
 * Implements a class that hangs on one of four kinds of owner (package, class, instance or flow
 * port) and owns four lists of test operations. The constructors store one owner link, and
 * deletion, the owner questions and the XML output all work from these links, while the factories
 * hand the owner's list or link to shared helpers. Owned operations have to go through
 * releaseOwnedElements before destruction, because the destructor only detaches the locations. XML
 * output and consistency checks handle the part added here and pass the rest to VNPClass. The free
 * functions at the end follow stereotyped dependencies from a replacing element to the class it
 * stands for.
 */
#include "VNPTestComponentClass.h"

#include "VNPADTException.h"
#include "VNPDefaultOperation.h"
#include "VNPDriverOperation.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPLocationOfTestComponentClassInIOTN.h"
#include "VNPNestedClassOwner.h"
#include "VNPReports.h"
#include "VNPRhapDependency.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"
#include "VNPStubOperation.h"
#include "VNPStubbedOperation.h"
#include "VNPXml.h"

#include <algorithm>
#include <initializer_list>

namespace VNPADT {

namespace {

const char kVNPTestComponentClassFile[] = "VNPTestComponentClass.cpp";

// One template serves all four operation lists, because each operation pointer converts to the
// model element pointer that the lambda takes.
template <class Container>
bool anyOperationNamed(const Container& operations, const std::string& name) {
    return std::any_of(operations.begin(), operations.end(),
                       [&name](const VNPRhapModelElement* operation) { return operation->getName() == name; });
}

// Deletes one test operation of the class by the deletion protocol; unexpected errors are reported
// under the deleting operation's name.
template <class T>
bool deleteOperation(std::vector<T*>& operations, T* operation, const char* function) {
    try {
        return roles::deleteOwned(operations, operation);
    } catch (const VNPADTException&) {
        // Rethrown so that the library's own errors reach the caller with their content; only
        // foreign exceptions are reported here and become false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestComponentClassFile, __LINE__, function);
        return false;
    }
}

// The operations of one role as child elements, in stored order or in the interface items' order.
template <class T>
bool appendOperations(xmlNodePtr parent, const char* roleName, const std::vector<T*>& operations, bool sortChildren) {
    return roles::appendOwned(parent, roleName, VNPRhapInterfaceItem::orderedForOutput(operations, sortChildren),
                              sortChildren);
}

// The class that the element's first dependency carrying one of the stereotypes refers to.
VNPClass* linkedClass(VNPRhapModelElement* element, std::initializer_list<std::int32_t> stereotypes) {
    if (element == nullptr)
        return nullptr;
    // The order of the dependencies decides, not the order of the stereotypes in the list. With
    // {107, 75}, a first dependency carrying 75 wins over a second one carrying 107.
    for (VNPRhapDependency* dependency : element->getItsDependentElement_back()) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        // A dependency may refer to nothing or to something other than a class, so both cases are
        // skipped before the stereotype test and the cast.
        if (referenced == nullptr || !referenced->isKindOf(VNPKind::Class))
            continue;
        if (std::any_of(stereotypes.begin(), stereotypes.end(),
                        [dependency](std::int32_t index) { return dependency->hasPredefinedStereotype(index); }))
            return vnp_cast<VNPClass>(referenced);
    }
    return nullptr;
}

} // namespace

// ---- Construction and destruction ----

VNPTestComponentClass::VNPTestComponentClass(VNPRhapPackage* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    // Each constructor sets one owner link and leaves the other three at the null given in the
    // header; deletion and the owner lookup rely on that. Entering the object in the owner's list
    // is not done here but is left to the factory. A null owner yields a class that is not
    // modifiable.
    itsVNPRhapPackage = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPClass* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsVNPClass = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPInstance* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsOwnedVNPClass_back = owner;
}

VNPTestComponentClass::VNPTestComponentClass(VNPRhapFlowPort* owner)
    : VNPClass(false, owner != nullptr && owner->getIsModifiable()) {
    itsVNPRhapFlowPort = owner;
}

// The locations live on with the SD instance that owns them; they only stop naming this class.
// The operations are gone already (releaseOwnedElements).
VNPTestComponentClass::~VNPTestComponentClass() {
    // Without this loop the surviving locations would keep a pointer to freed memory. The link is
    // cleared directly and the list emptied afterwards, so the list does not change while it is
    // being walked.
    for (VNPLocationOfTestComponentClassInIOTN* location : itsVNPLocationOfTestComponentClassInIOTN)
        location->itsVNPTestComponentClass = nullptr;
    itsVNPLocationOfTestComponentClassInIOTN.clear();
}

// Releases the operations added at this level and then lets VNPClass release its own share. A
// derived class with further owned elements has to release them and then call this method, as the
// test context does.
void VNPTestComponentClass::releaseOwnedElements() {
    roles::releaseAll(itsVNPDriverOperation);
    roles::releaseAll(itsVNPStubOperation);
    roles::releaseAll(itsVNPStubbedOperation);
    roles::releaseAll(itsVNPDefaultOperation);
    VNPClass::releaseOwnedElements();
}

// ---- The root's, the unit's and the class's operations ----

// A class owned by a part or a flow port is released and deleted through its owner, which clears
// its link: left alive it would stay in the GUID index with an owner link that may outlive the
// owner.
bool VNPTestComponentClass::deleteFromOwner() {
    // The links are tried in turn, and the owner found does the deletion. After a true result this
    // object no longer exists, so a caller must not touch it again. Without an owner nothing
    // happens and the answer is false.
    if (itsVNPClass != nullptr)
        return itsVNPClass->deleteItsVNPTestComponentClass(this);
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPTestComponentClass(this);
    // An instance holds a single owned class, so there is no list to search. The comparison makes
    // sure that the class deleted is this one and not another that has taken its place.
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back->getItsOwnedVNPClass() == this && itsOwnedVNPClass_back->deleteItsOwnedVNPClass();
    if (itsVNPRhapFlowPort != nullptr)
        return itsVNPRhapFlowPort->getItsOwnedVNPClass() == this && itsVNPRhapFlowPort->deleteItsOwnedVNPClass();
    return false;
}

const char* VNPTestComponentClass::getXmlId() { return VNPADT::getXmlId(this); }

VNPTestModel* VNPTestComponentClass::getOwningVNPTestModel() {
    // The question is handed to the owner, which answers it in its own way, so it climbs the
    // ownership tree. The qualified call fixes the getOwner of this level instead of dispatching
    // virtually.
    VNPRhapModelElement* owner = VNPTestComponentClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPTestComponentClass::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = VNPTestComponentClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPTestComponentClass::getOwningVNPRhapPackage() {
    // A direct package owner is the answer itself. Passing the question on to it would give that
    // package's own outer package instead.
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    VNPRhapModelElement* owner = VNPTestComponentClass::getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
}

std::int32_t VNPTestComponentClass::getKind() const { return VNPKind::TestComponentClass; }
// A kind matches if it is this one or one that VNPClass accepts, so the answer covers the whole
// base chain. Code that needs the exact kind compares getKind instead.
bool VNPTestComponentClass::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestComponentClass || VNPClass::isKindOf(kind); }

// Looks through the four operation lists and then through what VNPClass knows; the first hit ends
// the search.
bool VNPTestComponentClass::containsElementNamed(const std::string& name) {
    return anyOperationNamed(itsVNPDriverOperation, name) || anyOperationNamed(itsVNPStubOperation, name) ||
           anyOperationNamed(itsVNPStubbedOperation, name) || anyOperationNamed(itsVNPDefaultOperation, name) ||
           VNPClass::containsElementNamed(name);
}

// The order of the tests matters little, since a constructor sets only one link. The flow port
// comes last without a test, so a class without any owner answers null.
VNPRhapUnit* VNPTestComponentClass::getOwningVNPRhapUnit() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
VNPRhapModelElement* VNPTestComponentClass::getOwner() { return VNPTestComponentClass::getOwningVNPRhapUnit(); }
VNPRhapPackage* VNPTestComponentClass::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPTestComponentClass::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }

// The owner role names the owner whatever its kind (readers of the XML expect it there); the three
// roles after it name the class, flow-port and instance owner again when one of them is the owner.
xmlNodePtr VNPTestComponentClass::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTestComponentClass");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestComponentClassFile, __LINE__, "VNPADT::VNPTestComponentClass::getXml");
        return nullptr;
    }
    // A test context's own element carries the id; its test-component part has none.
    if ((getKind() == VNPKind::TestComponentClass && !setXmlAttributeCString(node, "id", getXmlId())) ||
        !setXmlAttributeBool(node, "isTestCaseScheduler", isTestCaseScheduler)) {
        // Nothing has been attached to another tree yet, so freeing this node is the whole
        // cleanup.
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified call builds only the VNPClass part, which becomes a nested element. Each level
    // of the class hierarchy thus writes an element of its own inside that of the derived level.
    xmlNodePtr cls = VNPClass::getXml(sortChildren);
    bool ok = cls != nullptr && xmlAddChild(node, cls) != nullptr;
    // Once xmlAddChild succeeds the parent owns the child and frees it with itself. Only a child
    // that could not be attached has to be freed separately.
    if (!ok && cls != nullptr)
        xmlFreeNode(cls);
    const bool s = sortChildren;
    // After a failure the rest of the chain is skipped. The operations are written as owned
    // children, the owners only as references.
    ok = ok && appendOperations(node, "VNPTestComponentClass_itsVNPDriverOperation", itsVNPDriverOperation, s) &&
         appendOperations(node, "VNPTestComponentClass_itsVNPStubOperation", itsVNPStubOperation, s) &&
         appendOperations(node, "VNPTestComponentClass_itsVNPStubbedOperation", itsVNPStubbedOperation, s) &&
         appendOperations(node, "VNPTestComponentClass_itsVNPDefaultOperation", itsVNPDefaultOperation, s) &&
         roles::appendRef(node, "VNPTestComponentClass_itsVNPRhapPackage",
                          static_cast<VNPRhapModelElement*>(VNPTestComponentClass::getOwningVNPRhapUnit())) &&
         roles::appendRef(node, "VNPTestComponentClass_itsVNPRhapFlowPort", itsVNPRhapFlowPort) &&
         roles::appendRef(node, "VNPTestComponentClass_itsVNPClass", itsVNPClass) &&
         roles::appendRef(node, "VNPTestComponentClass_itsOwnedVNPClass_back", itsOwnedVNPClass_back);
    if (!ok) {
        reportXmlLibraryError(kVNPTestComponentClassFile, __LINE__, "VNPADT::VNPTestComponentClass::getXml");
        // Frees the node together with all children attached so far, including the VNPClass
        // element.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// ---- Operations and other members ----

bool VNPTestComponentClass::deleteItsVNPDriverOperation(VNPDriverOperation* operation) {
    return deleteOperation(itsVNPDriverOperation, operation, "VNPADT::VNPTestComponentClass::deleteItsVNPDriverOperation");
}
bool VNPTestComponentClass::deleteItsVNPStubOperation(VNPStubOperation* operation) {
    return deleteOperation(itsVNPStubOperation, operation, "VNPADT::VNPTestComponentClass::deleteItsVNPStubOperation");
}
bool VNPTestComponentClass::deleteItsVNPStubbedOperation(VNPStubbedOperation* operation) {
    return deleteOperation(itsVNPStubbedOperation, operation,
                           "VNPADT::VNPTestComponentClass::deleteItsVNPStubbedOperation");
}
bool VNPTestComponentClass::deleteItsVNPDefaultOperation(VNPDefaultOperation* operation) {
    return deleteOperation(itsVNPDefaultOperation, operation,
                           "VNPADT::VNPTestComponentClass::deleteItsVNPDefaultOperation");
}

std::list<VNPLocationOfTestComponentClassInIOTN*>*
VNPTestComponentClass::getLocationsInVNPSDInstance(VNPSDInstance* sdInstance) {
    // The caller owns the list and has to delete it, but not the locations in it. No match gives
    // an empty list, not null.
    auto* result = new std::list<VNPLocationOfTestComponentClassInIOTN*>();
    for (VNPLocationOfTestComponentClassInIOTN* location : itsVNPLocationOfTestComponentClassInIOTN)
        if (location->getItsVNPSDInstance() == sdInstance)
            result->push_back(location);
    return result;
}

bool VNPTestComponentClass::setIsTestCaseScheduler(bool value) {
    // Marks the class as modified even when the value stays the same; the result is true in every
    // case.
    setIsModifiedLocally();
    isTestCaseScheduler = value;
    return true;
}

// ---- Factories ----

VNPTestComponentClass* CreateVNPTestComponentClass(VNPRhapPackage* owner) {
    // The pointer to the getter tells the shared helper which list of the owner is meant. The
    // overload for a class owner differs only in that list's getter.
    return nested::create<VNPTestComponentClass>(owner, &VNPRhapPackage::getItsVNPTestComponentClass, kVNPTestComponentClassFile,
                                                 "VNPADT::CreateVNPTestComponentClass");
}
VNPTestComponentClass* CreateVNPTestComponentClass(VNPClass* owner) {
    return nested::create<VNPTestComponentClass>(owner, &VNPClass::getItsVNPTestComponentClass, kVNPTestComponentClassFile,
                                                 "VNPADT::CreateVNPTestComponentClass");
}
// A test context owned by the part or flow port is a test component class and is returned as well.
VNPTestComponentClass* CreateOrGetVNPTestComponentClass(VNPInstance* owner) {
    return nested::createOrGet<VNPTestComponentClass>(owner, 89, "VNPInstance", kVNPTestComponentClassFile,
                                                      "VNPADT::CreateOrGetVNPTestComponentClass");
}
VNPTestComponentClass* CreateOrGetVNPTestComponentClass(VNPRhapFlowPort* owner) {
    return nested::createOrGet<VNPTestComponentClass>(owner, 89, "VNPRhapFlowPort", kVNPTestComponentClassFile,
                                                      "VNPADT::CreateOrGetVNPTestComponentClass");
}

// ---- Checks and queries ----

bool ConsistencyCheck(VNPTestComponentClass* testComponentClass) {
    try {
        if (testComponentClass == nullptr) {
            reportNullParameter(kVNPTestComponentClassFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestComponentClass");
            return false;
        }
        bool ok = true;
        // One generic lambda checks four lists of different element types and picks the matching
        // ConsistencyCheck overload for each. It collects failures in ok without stopping, so a
        // single run covers all operations.
        auto checkAll = [&ok](const auto& operations) {
            for (const auto* operation : operations)
                ok = ConsistencyCheck(operation) && ok;
        };
        checkAll(testComponentClass->getItsVNPDriverOperation());
        checkAll(testComponentClass->getItsVNPStubOperation());
        checkAll(testComponentClass->getItsVNPStubbedOperation());
        checkAll(testComponentClass->getItsVNPDefaultOperation());
        // The cast selects the overload for VNPClass; without it this function would call itself
        // without end. Standing before "&& ok", the base check runs even when an operation has
        // already failed.
        return ConsistencyCheck(static_cast<VNPClass*>(testComponentClass)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestComponentClassFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// The dependencies by which an element stands for a class of the system under test: "replacement",
// "use_replacement", "greyboxreplacement", "instancereplacement", "greyboxinstancereplacement",
// "filereplacement", "greyboxfilereplacement".
VNPClass* VNPRhapModelElement::getLinkedVNPClass() { return linkedClass(this, {107, 184, 75, 78, 71, 62, 72}); }
// These three accept a single stereotype each, while getLinkedVNPClass accepts any of its seven.
// They therefore answer null for an element that is linked only by another kind of replacement.
VNPClass* getReplacementClass(VNPRhapModelElement* element) { return linkedClass(element, {107}); }
VNPClass* getGreyboxReplacementClass(VNPRhapModelElement* element) { return linkedClass(element, {75}); }
VNPClass* getGreyboxInstanceReplacementClass(VNPRhapModelElement* element) { return linkedClass(element, {71}); }

bool isInstantiatedClass(VNPClass* cls) {
    if (cls == nullptr)
        return false;
    // Instances of the class itself are enough. Otherwise one replacement link is followed: a
    // class without instances that replaces a class with two instances counts as instantiated.
    // Links of the replaced class are not followed further.
    if (!cls->getItsVNPRhapInstance().empty())
        return true;
    VNPClass* replaced = cls->getLinkedVNPClass();
    return replaced != nullptr && !replaced->getItsVNPRhapInstance().empty();
}

// For a class of a "TestFile" or "TestSUTFile" part: its first superclass that is the class of a
// "CInterfaceFile" part.
VNPClass* getCInterfaceFileSuperclass(VNPTestComponentClass* testComponentClass) {
    // Null and a class outside such parts get the same answer as a class without a matching
    // superclass.
    if (testComponentClass == nullptr || !testComponentClass->isTestComponentClassOwnedByStereotypedClass())
        return nullptr;
    for (VNPClass* superclass : testComponentClass->getItsSuperclass()) {
        // Only a superclass that is the implicit class of an instance can match, because the
        // stereotype is read from that instance and not from the superclass.
        VNPInstance* instance = superclass->getItsOwnedVNPClass_back();
        if (instance != nullptr && instance->hasPredefinedStereotype(21))
            return superclass;
    }
    return nullptr;
}

} // namespace VNPADT
