/*
 * Implements a stubbed operation of kind 83, owned by a test component class. It is paired
 * one-to-one with a default operation and lists the stub operations that stand for it. Pairing is
 * changed here from this side, and stubs can be removed here; a stub is added through
 * VNPStubOperation::setItsVNPStubbedOperation, which edits this list directly. Both ends of a link
 * have to change together, with the elements marked as modified beforehand. XML export and the
 * consistency check read the resulting links.
 */
#include "VNPStubbedOperation.h"

#include "VNPDefaultOperation.h"
#include "VNPStubOperation.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kFile[] = "VNPStubbedOperation.cpp";

// Wraps the member comparison as a plain function, the form in which the ordering helper takes it
// when stubs are exported.
bool interfaceItemLess(const VNPRhapInterfaceItem* a, const VNPRhapInterfaceItem* b) { return a->lessForSort(b); }
} // namespace

// With a null owner the operation is built as not modifiable.
VNPStubbedOperation::VNPStubbedOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; the default operation and the stubs only lose their link.
VNPStubbedOperation::~VNPStubbedOperation() {
    // The partners outlive this object and point back at it, so their pointers are reset before it
    // goes.
    if (itsVNPDefaultOperation != nullptr)
        itsVNPDefaultOperation->itsVNPStubbedOperation = nullptr;
    itsVNPDefaultOperation = nullptr;
    for (VNPStubOperation* stub : itsVNPStubOperation)
        stub->itsVNPStubbedOperation = nullptr;
    itsVNPStubOperation.clear();
}

bool VNPStubbedOperation::deleteFromOwner() {
    // The owner carries out the removal; with no owner the call just returns false.
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPStubbedOperation(this);
}

xmlNodePtr VNPStubbedOperation::getXml(bool sortChildren) {
    xmlNodePtr node = testops::xmlFrame(this, sortChildren, "VNPStubbedOperation",
                                        "VNPStubbedOperation_itsVNPTestComponentClass", kFile,
                                        "VNPADT::VNPStubbedOperation::getXml");
    // Nothing has been built that needs freeing yet, so null is returned directly.
    if (node == nullptr)
        return nullptr;
    // The default operation is written first, then the stubs. The sort flag is handed to the
    // ordering helper with the comparator, which works on the list for output.
    if (!roles::appendRef(node, "VNPStubbedOperation_itsVNPDefaultOperation", itsVNPDefaultOperation) ||
        !roles::appendRefs(node, "VNPStubbedOperation_itsVNPStubOperation",
                           roles::ordered(itsVNPStubOperation, sortChildren, interfaceItemLess))) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPStubbedOperation::getXml");
        // Frees the node with what was already appended, so no incomplete element leaves the
        // method.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPStubbedOperation::getXmlId() { return VNPADT::getXmlId(this); }
// The three owning lookups go through the test component class and yield null without one.
VNPTestModel* VNPStubbedOperation::getOwningVNPTestModel() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPStubbedOperation::getOwningVNPRhapProject() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPStubbedOperation::getOwningVNPRhapPackage() {
    return itsVNPTestComponentClass != nullptr ? itsVNPTestComponentClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPStubbedOperation::getKind() const { return 83; }
// Matches 83, then defers to VNPOperation for the broader kinds.
bool VNPStubbedOperation::isKindOf(std::int32_t kind) const { return kind == 83 || VNPOperation::isKindOf(kind); }
bool VNPStubbedOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubbedOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubbedOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubbedOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The one-to-one pairing, as the default operation's setter does it from the other side: every
// operation involved is marked before any link changes.
bool VNPStubbedOperation::setItsVNPDefaultOperation(VNPDefaultOperation* defaultOperation) {
    // Null is refused before anything is marked, so this setter cannot be used to clear the
    // pairing.
    if (defaultOperation == nullptr)
        return false;
    // Both former partners are read now because the assignments below overwrite these links.
    // Example: with A paired to X and B paired to Y, giving Y to A yields B as partnersFormer and
    // X as ownFormer.
    VNPStubbedOperation* partnersFormer = defaultOperation->itsVNPStubbedOperation;
    VNPDefaultOperation* ownFormer = itsVNPDefaultOperation;
    // Up to four elements are marked. If one of them throws, the exception leaves the method with
    // the pairs still intact.
    setIsModifiedLocally();
    if (partnersFormer != nullptr)
        partnersFormer->setIsModifiedLocally();
    if (ownFormer != nullptr)
        ownFormer->setIsModifiedLocally();
    defaultOperation->setIsModifiedLocally();
    // Cuts the old pairs: in the example B loses Y and X loses A. Otherwise two operations would
    // claim the same partner.
    if (partnersFormer != nullptr)
        partnersFormer->itsVNPDefaultOperation = nullptr;
    if (ownFormer != nullptr)
        ownFormer->itsVNPStubbedOperation = nullptr;
    // These assignments must follow the cuts. When the same partner is set again, the former
    // partners are this object and defaultOperation themselves, so the cuts empty both ends and
    // these lines restore them.
    itsVNPDefaultOperation = defaultOperation;
    defaultOperation->itsVNPStubbedOperation = this;
    return true;
}

bool VNPStubbedOperation::removeItsVNPStubOperation(VNPStubOperation* stub) {
    try {
        auto found = std::find(itsVNPStubOperation.begin(), itsVNPStubOperation.end(), stub);
        // A stub that is null or not in this list is refused with no change and no marking.
        if (stub == nullptr || found == itsVNPStubOperation.end())
            return false;
        // Both sides are marked before the link is cut, so a refusal leaves the stub listed and
        // linked.
        setIsModifiedLocally();
        stub->setIsModifiedLocally();
        stub->itsVNPStubbedOperation = nullptr;
        // Uses the iterator found above, so the list must not be altered between the search and
        // this line.
        itsVNPStubOperation.erase(found);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPStubbedOperation::removeItsVNPStubOperation");
        return false;
    }
}

VNPStubbedOperation* CreateVNPStubbedOperation(VNPTestComponentClass* owner) {
    // The accessor passed here names the owner's list of stubbed operations as the place for the
    // new element.
    return testops::create<VNPStubbedOperation>(owner, &VNPTestComponentClass::getItsVNPStubbedOperation, kFile,
                                                "VNPADT::CreateVNPStubbedOperation");
}

bool ConsistencyCheck(const VNPStubbedOperation* operation) {
    try {
        if (operation == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPStubbedOperation");
            return false;
        }
        bool ok = true;
        // A default operation is required. An empty list of stubs is not reported at this point.
        if (operation->getItsVNPDefaultOperation() == nullptr) {
            reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPStubbedOperation::itsVNPDefaultOperation");
            ok = false;
        }
        // Calls the shared check first, so its findings are reported even after a missing default
        // operation.
        return testops::checkOperationPart(operation) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
