/*
 * Implements a test component class's operation that stands in for a stubbed operation and
 * remembers the message and SD instance it belongs to. The component class is its owner and
 * answers the owner queries; the other elements are linked, not owned. Links to the stubbed
 * operation, message and SD instance are two-sided, since each of those lists its stubs, so they
 * should be changed through the setters. Most of the shared work, such as XML output, relinking,
 * creation and checking, is handed to the testops helpers, while the stubbed operation's setter
 * does its own ordering of marks and list changes.
 */
#include "VNPStubOperation.h"

#include "VNPSDGeneralMessage.h"
#include "VNPSDInstance.h"
#include "VNPSDMessageInstance.h"
#include "VNPStubbedOperation.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kVNPStubOperationFile[] = "VNPStubOperation.cpp";
} // namespace

// The stub takes its modifiable state from the owner at construction; without an owner it is not
// modifiable. The owner's list is not touched here.
VNPStubOperation::VNPStubOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; every element that lists or names the stub lets go of it.
VNPStubOperation::~VNPStubOperation() {
    testops::unlist(itsVNPSDGeneralMessage, &VNPSDGeneralMessage::getItsVNPStubOperation, this);
    testops::unlist(itsVNPSDInstance, &VNPSDInstance::getItsVNPStubOperation, this);
    // Message instances point back through a single field rather than a list, so this call takes
    // that field where the others take a list accessor.
    testops::releaseBackLinks(itsVNPSDMessageInstance, &VNPSDMessageInstance::itsVNPStubOperation);
    testops::unlist(itsVNPStubbedOperation, &VNPStubbedOperation::getItsVNPStubOperation, this);
}

bool VNPStubOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPStubOperation(this);
}

xmlNodePtr VNPStubOperation::getXml(bool sortChildren) {
    // The lambda adds the links particular to a stub. The chain stops at the first append that
    // fails, and its result goes back to the helper.
    return testops::xmlElement(
        this, sortChildren, "VNPStubOperation", "VNPStubOperation_itsVNPTestComponentClass", kVNPStubOperationFile, __LINE__,
        "VNPADT::VNPStubOperation::getXml", [this](xmlNodePtr node) {
            return roles::appendRef(node, "VNPStubOperation_itsVNPStubbedOperation", itsVNPStubbedOperation) &&
                   testops::appendRecordRefs(node, "VNPStubOperation_itsVNPSDMessageInstance", itsVNPSDMessageInstance) &&
                   roles::appendRef(node, "VNPStubOperation_itsVNPSDGeneralMessage", itsVNPSDGeneralMessage) &&
                   roles::appendRef(node, "VNPStubOperation_itsVNPSDInstance", itsVNPSDInstance);
        });
}

const char* VNPStubOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPStubOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPStubOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPStubOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPStubOperation::getKind() const { return VNPKind::StubOperation; }
bool VNPStubOperation::isKindOf(std::int32_t kind) const { return kind == VNPKind::StubOperation || VNPOperation::isKindOf(kind); }
bool VNPStubOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubOperation::getOwningClass() { return itsVNPTestComponentClass; }

// Every operation involved is marked before any link changes, so a stubbed operation that may not
// be changed leaves the stub where it was instead of naming an operation that does not list it.
bool VNPStubOperation::setItsVNPStubbedOperation(VNPStubbedOperation* stubbed) {
    return runGuarded(kVNPStubOperationFile, __LINE__, "VNPADT::VNPStubOperation::setItsVNPStubbedOperation", false, [&] {
        // Kept because the field is overwritten below while the former operation's list still has
        // to be changed.
        VNPStubbedOperation* former = itsVNPStubbedOperation;
        setIsModifiedLocally();
        if (former != nullptr)
            former->setIsModifiedLocally();
        // The former list loses the stub first, so the same stubbed operation lists it again.
        const bool append = stubbed != nullptr &&
                            (stubbed == former || std::find(stubbed->itsVNPStubOperation.begin(),
                                                            stubbed->itsVNPStubOperation.end(),
                                                            this) == stubbed->itsVNPStubOperation.end());
        if (append)
            stubbed->setIsModifiedLocally();
        if (former != nullptr)
            std::erase(former->itsVNPStubOperation, this);
        itsVNPStubbedOperation = stubbed;
        if (append)
            stubbed->itsVNPStubOperation.push_back(this);
        // Clearing the link with null also ends here and returns true.
        return true;
    });
}

// The SD links are not owned: the message and the SD instance keep lists of their stubs.
bool VNPStubOperation::setItsVNPSDGeneralMessage(VNPSDGeneralMessage* message) {
    // The field and the accessor of the message's stub list are passed together, so that one
    // helper handles both ends of the link.
    return testops::relinkListed(this, itsVNPSDGeneralMessage, message, &VNPSDGeneralMessage::getItsVNPStubOperation);
}

bool VNPStubOperation::setItsVNPSDInstance(VNPSDInstance* sdInstance) {
    return testops::relinkListed(this, itsVNPSDInstance, sdInstance, &VNPSDInstance::getItsVNPStubOperation);
}

VNPRhapDependency* VNPStubOperation::getItsInteractionOccurrenceDependency() {
    // Worked out by the shared helper on each call; this class keeps no field for the dependency.
    return testops::interactionOccurrenceDependency(this);
}
bool VNPStubOperation::matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node) {
    return testops::matchesInteractionOccurrencePath(this, node);
}

VNPStubOperation* CreateVNPStubOperation(VNPTestComponentClass* owner) {
    // The helper receives the accessor of the owner's stub list because the constructor only
    // stores the owner and does not list the new stub.
    return testops::create<VNPStubOperation>(owner, &VNPTestComponentClass::getItsVNPStubOperation, kVNPStubOperationFile,
                                             "VNPADT::CreateVNPStubOperation");
}

bool ConsistencyCheck(const VNPStubOperation* operation) {
    // Each pair joins a link's getter to the name of that link. All three links start as null in a
    // new stub, so the setters have to run before the check can find them filled. The message
    // instance list is not among the links passed, so an empty one is not an issue here.
    return testops::check(
        operation, kVNPStubOperationFile, __LINE__, "VNPADT::VNPStubOperation",
        std::pair{&VNPStubOperation::getItsVNPStubbedOperation, "VNPADT::VNPStubOperation::itsVNPStubbedOperation"},
        std::pair{&VNPStubOperation::getItsVNPSDGeneralMessage, "VNPADT::VNPStubOperation::itsVNPSDGeneralMessage"},
        std::pair{&VNPStubOperation::getItsVNPSDInstance, "VNPADT::VNPStubOperation::itsVNPSDInstance"});
}

} // namespace VNPADT
