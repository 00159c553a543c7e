/*
 * Implements an operation that belongs to a test component class and is tied to elements of a
 * sequence diagram. The item and the SD instance each list their drivers, while message instances
 * point back to the driver through a single field, so the destructor undoes the two forms of link
 * differently. Questions about the surrounding model are passed to the owning test component class
 * and give null without one. Relinking, XML output and the interaction occurrence queries are
 * handed to shared testops helpers.
 */
#include "VNPDriverOperation.h"

#include "VNPSDInstance.h"
#include "VNPSDItem.h"
#include "VNPSDMessageInstance.h"
#include "VNPTestOperations.h"


namespace VNPADT {

namespace {
const char kVNPDriverOperationFile[] = "VNPDriverOperation.cpp";
} // namespace

// Whether the driver can be modified is taken from the owner at construction; without an owner it
// cannot.
VNPDriverOperation::VNPDriverOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; every element that lists or names the driver lets go of it.
VNPDriverOperation::~VNPDriverOperation() {
    testops::unlist(itsVNPSDItem, &VNPSDItem::getItsVNPDriverOperation, this);
    testops::unlist(itsVNPSDInstance, &VNPSDInstance::getItsVNPDriverOperation, this);
    // A message instance holds one pointer to its driver and no list, so that field is what has to
    // be let go; otherwise it would outlive the driver and dangle.
    testops::releaseBackLinks(itsVNPSDMessageInstance, &VNPSDMessageInstance::itsVNPDriverOperation);
}

// False when there is no owner to remove the driver from; otherwise the owner's answer is
// returned.
bool VNPDriverOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPDriverOperation(this);
}

xmlNodePtr VNPDriverOperation::getXml(bool sortChildren) {
    return testops::xmlElement(
        this, sortChildren, "VNPDriverOperation", "VNPDriverOperation_itsVNPTestComponentClass", kVNPDriverOperationFile, __LINE__,
        "VNPADT::VNPDriverOperation::getXml", [this](xmlNodePtr node) {
            // The message instances come first, then the item, then the SD instance; a failure
            // stops the chain, so the references after it are not written and the result is false.
            return testops::appendRecordRefs(node, "VNPDriverOperation_itsVNPSDMessageInstance", itsVNPSDMessageInstance) &&
                   roles::appendRef(node, "VNPDriverOperation_itsVNPSDItem", itsVNPSDItem) &&
                   roles::appendRef(node, "VNPDriverOperation_itsVNPSDInstance", itsVNPSDInstance);
        });
}

// Qualified to reach the free function, since the member of the same name hides it here.
const char* VNPDriverOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPDriverOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPDriverOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPDriverOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPDriverOperation::getKind() const { return VNPKind::DriverOperation; }
// Also true for each kind the base class accepts, so a driver can be handled wherever a plain
// operation is expected.
bool VNPDriverOperation::isKindOf(std::int32_t kind) const { return kind == VNPKind::DriverOperation || VNPOperation::isKindOf(kind); }
bool VNPDriverOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDriverOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDriverOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDriverOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The SD links are not owned: the item and the SD instance keep lists of their drivers.
bool VNPDriverOperation::setItsVNPSDItem(VNPSDItem* item) {
    // The current link is passed next to the new item because two lists are affected: the driver
    // has to leave the old item's list and enter the new one's.
    return testops::relinkListed(this, itsVNPSDItem, item, &VNPSDItem::getItsVNPDriverOperation);
}

bool VNPDriverOperation::setItsVNPSDInstance(VNPSDInstance* sdInstance) {
    return testops::relinkListed(this, itsVNPSDInstance, sdInstance, &VNPSDInstance::getItsVNPDriverOperation);
}

VNPRhapDependency* VNPDriverOperation::getItsInteractionOccurrenceDependency() {
    return testops::interactionOccurrenceDependency(this);
}
bool VNPDriverOperation::matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node) {
    // Without the testops qualifier the name would resolve to this member, which does not take the
    // driver as an argument.
    return testops::matchesInteractionOccurrencePath(this, node);
}

VNPDriverOperation* CreateVNPDriverOperation(VNPTestComponentClass* owner) {
    // The accessor passed here selects the owner's list of drivers, as distinct from its lists of
    // other operation kinds.
    return testops::create<VNPDriverOperation>(owner, &VNPTestComponentClass::getItsVNPDriverOperation, kVNPDriverOperationFile,
                                               "VNPADT::CreateVNPDriverOperation");
}

bool ConsistencyCheck(const VNPDriverOperation* operation) {
    // Each pair ties the getter of a link to the qualified field name that stands for it in the
    // check.
    return testops::check(
        operation, kVNPDriverOperationFile, __LINE__, "VNPADT::VNPDriverOperation",
        std::pair{&VNPDriverOperation::getItsVNPSDItem, "VNPADT::VNPDriverOperation::itsVNPSDItem"},
        std::pair{&VNPDriverOperation::getItsVNPSDInstance, "VNPADT::VNPDriverOperation::itsVNPSDInstance"});
}

} // namespace VNPADT
