/*
 * Implements an operation that belongs to a test component class and is linked to two others: a
 * stubbed operation, paired one to one, and a model operation that keeps a list of the default
 * operations linked to it. Both links are recorded on both sides, so the setters and the
 * destructor have to update the partner along with the field here. Questions about the surrounding
 * model go to the owning test component class and give null when there is none. Construction, XML
 * output, pairing and checking go through the shared testops templates, which receive the
 * accessors and names of this type.
 */
#include "VNPDefaultOperation.h"

#include "VNPStubbedOperation.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kVNPDefaultOperationFile[] = "VNPDefaultOperation.cpp";
} // namespace

// A null owner is accepted and makes the operation non-modifiable; the null test has to stay in
// front of the getIsModifiable call.
VNPDefaultOperation::VNPDefaultOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; the partners only lose their link.
VNPDefaultOperation::~VNPDefaultOperation() {
    testops::unpair(this, &VNPDefaultOperation::itsVNPStubbedOperation, &VNPStubbedOperation::itsVNPDefaultOperation);
    // This needs the old pointer, so it must come before the field is reset; an entry left behind
    // in the list would point to a destroyed object.
    testops::unlist(itsVNPOperation, &VNPOperation::getItsVNPDefaultOperation, this);
    itsVNPOperation = nullptr;
}

// The owner carries out the removal, so an operation without an owner reports false.
bool VNPDefaultOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPDefaultOperation(this);
}

xmlNodePtr VNPDefaultOperation::getXml(bool sortChildren) {
    return testops::xmlElement(this, sortChildren, "VNPDefaultOperation", "VNPDefaultOperation_itsVNPTestComponentClass",
                               kVNPDefaultOperationFile, __LINE__, "VNPADT::VNPDefaultOperation::getXml", [this](xmlNodePtr node) {
                                   // The references are written in this order, and the && makes
                                   // the result false as soon as one fails, with the second then
                                   // not attempted.
                                   return roles::appendRef(node, "VNPDefaultOperation_itsVNPStubbedOperation",
                                                           itsVNPStubbedOperation) &&
                                          roles::appendRef(node, "VNPDefaultOperation_itsVNPOperation", itsVNPOperation);
                               });
}

// The namespace qualifier is needed: a plain getXmlId would find this member, which takes no
// argument, instead of the free function.
const char* VNPDefaultOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPDefaultOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPDefaultOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPDefaultOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPDefaultOperation::getKind() const { return VNPKind::DefaultOperation; }
bool VNPDefaultOperation::isKindOf(std::int32_t kind) const { return kind == VNPKind::DefaultOperation || VNPOperation::isKindOf(kind); }
bool VNPDefaultOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDefaultOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDefaultOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDefaultOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The one-to-one pairing: the former partners of both operations are left without partner.
bool VNPDefaultOperation::setItsVNPStubbedOperation(VNPStubbedOperation* stubbed) {
    return testops::pairOneToOne(this, stubbed, &VNPDefaultOperation::itsVNPStubbedOperation,
                                 &VNPStubbedOperation::itsVNPDefaultOperation);
}

// Unlike the SD links, clearing the link with null succeeds, and the model operation lists this one once.
bool VNPDefaultOperation::setItsVNPOperation(VNPOperation* operation) {
    return runGuarded(kVNPDefaultOperationFile, __LINE__, "VNPADT::VNPDefaultOperation::setItsVNPOperation", false, [&] {
        setIsModifiedLocally();
        // Must run while the field still names the former operation. Moving from operation A to B
        // takes this one off A's list, stores B, then enters it in B's list.
        testops::unlist(itsVNPOperation, &VNPOperation::getItsVNPDefaultOperation, this);
        itsVNPOperation = operation;
        if (operation != nullptr) {
            // Taken by reference so that the push_back below reaches the operation's own list and
            // not a copy.
            auto& listed = operation->getItsVNPDefaultOperation();
            if (std::find(listed.begin(), listed.end(), this) == listed.end())
                listed.push_back(this);
        }
        return true;
    });
}

VNPDefaultOperation* CreateVNPDefaultOperation(VNPTestComponentClass* owner) {
    return testops::create<VNPDefaultOperation>(owner, &VNPTestComponentClass::getItsVNPDefaultOperation, kVNPDefaultOperationFile,
                                                "VNPADT::CreateVNPDefaultOperation");
}

bool ConsistencyCheck(const VNPDefaultOperation* operation) {
    return testops::check(operation, kVNPDefaultOperationFile, __LINE__, "VNPADT::VNPDefaultOperation",
                          std::pair{&VNPDefaultOperation::getItsVNPStubbedOperation,
                                    "VNPADT::VNPDefaultOperation::itsVNPStubbedOperation"});
}

} // namespace VNPADT
