/*
 * Implements a stub operation of kind 84, owned by a test component class and linked to a stubbed
 * operation, a general message, an SD instance and a set of message instances. These links are
 * two-sided: the setters and the destructor here update the partner's list or pointer together
 * with the stub's own. Setters mark the elements they change as modified, while the destructor
 * just unhooks. XML output writes the links as references, and the consistency check reports the
 * ones that are empty. Creation, the shared XML frame and the common checks come from the testops
 * helpers.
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
const char kFile[] = "VNPStubOperation.cpp";
} // namespace

// A null owner is tolerated and makes the stub not modifiable; otherwise the owner's flag is used.
VNPStubOperation::VNPStubOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; every element that lists or names the stub lets go of it.
VNPStubOperation::~VNPStubOperation() {
    // The partners hold raw pointers to this stub, so each entry must go before the object does,
    // or their lists would dangle.
    if (itsVNPSDGeneralMessage != nullptr)
        std::erase(itsVNPSDGeneralMessage->getItsVNPStubOperation(), this);
    if (itsVNPSDInstance != nullptr)
        std::erase(itsVNPSDInstance->getItsVNPStubOperation(), this);
    // Here the partner holds one pointer instead of a list, so it is reset rather than erased.
    for (VNPSDMessageInstance* messageInstance : itsVNPSDMessageInstance)
        messageInstance->itsVNPStubOperation = nullptr;
    itsVNPSDMessageInstance.clear();
    if (itsVNPStubbedOperation != nullptr)
        std::erase(itsVNPStubbedOperation->itsVNPStubOperation, this);
}

bool VNPStubOperation::deleteFromOwner() {
    // Without an owner there is no list to be removed from, and the answer is false. Otherwise the
    // owner does the removal and its result is passed on.
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPStubOperation(this);
}

xmlNodePtr VNPStubOperation::getXml(bool sortChildren) {
    // The helper builds the part common to operations, including the reference to the owner. A
    // null result ends the export at once.
    xmlNodePtr node = testops::xmlFrame(this, sortChildren, "VNPStubOperation", "VNPStubOperation_itsVNPTestComponentClass",
                                        kFile, "VNPADT::VNPStubOperation::getXml");
    if (node == nullptr)
        return nullptr;
    // The references are appended in this order and the chain stops at the first failure, so later
    // ones are not attempted.
    if (!roles::appendRef(node, "VNPStubOperation_itsVNPStubbedOperation", itsVNPStubbedOperation) ||
        !testops::appendRecordRefs(node, "VNPStubOperation_itsVNPSDMessageInstance", itsVNPSDMessageInstance) ||
        !roles::appendRef(node, "VNPStubOperation_itsVNPSDGeneralMessage", itsVNPSDGeneralMessage) ||
        !roles::appendRef(node, "VNPStubOperation_itsVNPSDInstance", itsVNPSDInstance)) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPStubOperation::getXml");
        // Drops the whole partly filled node, so a caller gets either a complete element or null.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPStubOperation::getXmlId() { return VNPADT::getXmlId(this); }
// This and the next two lookups ask the owning class and give null when there is none.
VNPTestModel* VNPStubOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPStubOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPStubOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPStubOperation::getKind() const { return 84; }
// Besides 84, the kinds accepted by VNPOperation match.
bool VNPStubOperation::isKindOf(std::int32_t kind) const { return kind == 84 || VNPOperation::isKindOf(kind); }
bool VNPStubOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubOperation::getOwningClass() { return itsVNPTestComponentClass; }

// Every operation involved is marked before any link changes, so a stubbed operation that may not
// be changed leaves the stub where it was instead of naming an operation that does not list it.
bool VNPStubOperation::setItsVNPStubbedOperation(VNPStubbedOperation* stubbed) {
    try {
        VNPStubbedOperation* former = itsVNPStubbedOperation;
        // Marking comes first because it can be refused with an exception; at this point no link
        // has been touched.
        setIsModifiedLocally();
        if (former != nullptr)
            former->setIsModifiedLocally();
        // The former list loses the stub first, so the same stubbed operation lists it again.
        const bool append = stubbed != nullptr &&
                            (stubbed == former || std::find(stubbed->itsVNPStubOperation.begin(),
                                                            stubbed->itsVNPStubOperation.end(),
                                                            this) == stubbed->itsVNPStubOperation.end());
        // True when the target's list will need the stub added. Moving from A to B marks and
        // extends B, unless B already lists the stub, in which case no duplicate is made. Setting
        // A again also counts, since the erase below takes the stub out of A first.
        if (append)
            stubbed->setIsModifiedLocally();
        // Has to run before the append. With the same stubbed operation [this, T] becomes [T] and
        // then [T, this]; in reverse order the new entry would be erased as well.
        if (former != nullptr)
            std::erase(former->itsVNPStubOperation, this);
        itsVNPStubbedOperation = stubbed;
        if (append)
            stubbed->itsVNPStubOperation.push_back(this);
        // Clearing the link with null also reports true, unlike the two SD setters below, which
        // then return false.
        return true;
    } catch (const VNPADTException&) {
        // The project's own exceptions reach the caller unchanged; others are reported and turned
        // into false.
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPStubOperation::setItsVNPStubbedOperation");
        return false;
    }
}

// The SD links are not owned: the message and the SD instance keep lists of their stubs.
bool VNPStubOperation::setItsVNPSDGeneralMessage(VNPSDGeneralMessage* message) {
    // Marks the stub alone; the message is not marked although its list changes.
    setIsModifiedLocally();
    // Leaving the old list before joining the new one keeps a single entry when the same message
    // is set again.
    if (itsVNPSDGeneralMessage != nullptr)
        std::erase(itsVNPSDGeneralMessage->getItsVNPStubOperation(), this);
    itsVNPSDGeneralMessage = message;
    if (message != nullptr)
        message->getItsVNPStubOperation().push_back(this);
    // False means that the link is now empty, not that the call was without effect: passing null
    // still detaches the stub.
    return message != nullptr;
}

// Works as the message setter does: mark, leave the old list, store, join the new list. Null
// detaches and returns false.
bool VNPStubOperation::setItsVNPSDInstance(VNPSDInstance* sdInstance) {
    setIsModifiedLocally();
    if (itsVNPSDInstance != nullptr)
        std::erase(itsVNPSDInstance->getItsVNPStubOperation(), this);
    itsVNPSDInstance = sdInstance;
    if (sdInstance != nullptr)
        sdInstance->getItsVNPStubOperation().push_back(this);
    return sdInstance != nullptr;
}

VNPRhapDependency* VNPStubOperation::getItsInteractionOccurrenceDependency() {
    return testops::interactionOccurrenceDependency(this);
}
bool VNPStubOperation::matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node) {
    return testops::matchesInteractionOccurrencePath(this, node);
}

VNPStubOperation* CreateVNPStubOperation(VNPTestComponentClass* owner) {
    // The helper is given the accessor for the owner's stub list along with the owner, so the new
    // stub is tied to that list.
    return testops::create<VNPStubOperation>(owner, &VNPTestComponentClass::getItsVNPStubOperation, kFile,
                                             "VNPADT::CreateVNPStubOperation");
}

bool ConsistencyCheck(const VNPStubOperation* operation) {
    try {
        // Null is reported and fails the check before the links are read.
        if (operation == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPStubOperation");
            return false;
        }
        bool ok = true;
        // Records a failure without returning, so one run reports every missing link of the three
        // tested below.
        auto require = [&ok](const void* link, const char* relation) {
            if (link == nullptr) {
                reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", relation);
                ok = false;
            }
        };
        require(operation->getItsVNPStubbedOperation(), "VNPADT::VNPStubOperation::itsVNPStubbedOperation");
        require(operation->getItsVNPSDGeneralMessage(), "VNPADT::VNPStubOperation::itsVNPSDGeneralMessage");
        require(operation->getItsVNPSDInstance(), "VNPADT::VNPStubOperation::itsVNPSDInstance");
        // The shared check stands on the left so that it still runs, and reports, when ok is
        // already false.
        return testops::checkOperationPart(operation) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
