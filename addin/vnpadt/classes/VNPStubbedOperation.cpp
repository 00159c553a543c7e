/*
 * Implements an operation that belongs to a test component class and is linked to at most one
 * default operation and to a list of stubs. These links are plain pointers with a counterpart on
 * the other side, so setting, removing and destroying work on both ends. Questions about the
 * surrounding model, project and package go up through the owning class, and the XML output refers
 * to the linked operations by id instead of containing them.
 */
#include "VNPStubbedOperation.h"

#include "VNPDefaultOperation.h"
#include "VNPStubOperation.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kVNPStubbedOperationFile[] = "VNPStubbedOperation.cpp";

// Gives the sort of the stubs its order by asking the items themselves; it is used only when
// sorted output is requested.
bool interfaceItemLess(const VNPRhapInterfaceItem* a, const VNPRhapInterfaceItem* b) { return a->lessForSort(b); }
} // namespace

// The base receives the owner's modifiable state as it is at construction, and false for a null
// owner. The parameter is tested, not the field, because the base is initialised before the field.
VNPStubbedOperation::VNPStubbedOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; the default operation and the stubs only lose their link.
VNPStubbedOperation::~VNPStubbedOperation() {
    testops::unpair(this, &VNPStubbedOperation::itsVNPDefaultOperation, &VNPDefaultOperation::itsVNPStubbedOperation);
    // Each stub holds a bare pointer back to this object, which would dangle if it outlived the
    // destructor.
    testops::releaseBackLinks(itsVNPStubOperation, &VNPStubOperation::itsVNPStubbedOperation);
}

bool VNPStubbedOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPStubbedOperation(this);
}

xmlNodePtr VNPStubbedOperation::getXml(bool sortChildren) {
    return testops::xmlElement(
        this, sortChildren, "VNPStubbedOperation", "VNPStubbedOperation_itsVNPTestComponentClass", kVNPStubbedOperationFile, __LINE__,
        "VNPADT::VNPStubbedOperation::getXml", [this, sortChildren](xmlNodePtr node) {
            // Without a default operation its role element is still written, but empty. If that
            // step fails, the stubs are not written and the failure is passed on. Sorting works on
            // a copy, so the stored order of the stubs stays as it was.
            return roles::appendRef(node, "VNPStubbedOperation_itsVNPDefaultOperation", itsVNPDefaultOperation) &&
                   roles::appendRefs(node, "VNPStubbedOperation_itsVNPStubOperation",
                                     roles::ordered(itsVNPStubOperation, sortChildren, interfaceItemLess));
        });
}

const char* VNPStubbedOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPStubbedOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPStubbedOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPStubbedOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPStubbedOperation::getKind() const { return VNPKind::StubbedOperation; }
bool VNPStubbedOperation::isKindOf(std::int32_t kind) const { return kind == VNPKind::StubbedOperation || VNPOperation::isKindOf(kind); }
bool VNPStubbedOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubbedOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubbedOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubbedOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The one-to-one pairing, as the default operation's setter does it from the other side.
bool VNPStubbedOperation::setItsVNPDefaultOperation(VNPDefaultOperation* defaultOperation) {
    return testops::pairOneToOne(this, defaultOperation, &VNPStubbedOperation::itsVNPDefaultOperation,
                                 &VNPDefaultOperation::itsVNPStubbedOperation);
}

bool VNPStubbedOperation::removeItsVNPStubOperation(VNPStubOperation* stub) {
    return runGuarded(kVNPStubbedOperationFile, __LINE__, "VNPADT::VNPStubbedOperation::removeItsVNPStubOperation", false, [&] {
        auto found = std::find(itsVNPStubOperation.begin(), itsVNPStubOperation.end(), stub);
        if (stub == nullptr || found == itsVNPStubOperation.end())
            return false;
        // Both marks come before the links change: if either element refuses modification, the
        // exception leaves through runGuarded with the list and the back pointer still in
        // agreement.
        setIsModifiedLocally();
        stub->setIsModifiedLocally();
        stub->itsVNPStubbedOperation = nullptr;
        // Erasing drops only the list entry; the stub itself is not deleted here.
        itsVNPStubOperation.erase(found);
        return true;
    });
}

VNPStubbedOperation* CreateVNPStubbedOperation(VNPTestComponentClass* owner) {
    return testops::create<VNPStubbedOperation>(owner, &VNPTestComponentClass::getItsVNPStubbedOperation, kVNPStubbedOperationFile,
                                                "VNPADT::CreateVNPStubbedOperation");
}

bool ConsistencyCheck(const VNPStubbedOperation* operation) {
    return testops::check(operation, kVNPStubbedOperationFile, __LINE__, "VNPADT::VNPStubbedOperation",
                          std::pair{&VNPStubbedOperation::getItsVNPDefaultOperation,
                                    "VNPADT::VNPStubbedOperation::itsVNPDefaultOperation"});
}

} // namespace VNPADT
