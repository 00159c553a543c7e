#include "VNPDriverOperation.h"

#include "VNPSDInstance.h"
#include "VNPSDItem.h"
#include "VNPSDMessageInstance.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kFile[] = "VNPDriverOperation.cpp";
} // namespace

VNPDriverOperation::VNPDriverOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; every element that lists or names the driver lets go of it.
VNPDriverOperation::~VNPDriverOperation() {
    if (itsVNPSDItem != nullptr)
        std::erase(itsVNPSDItem->getItsVNPDriverOperation(), this);
    if (itsVNPSDInstance != nullptr)
        std::erase(itsVNPSDInstance->getItsVNPDriverOperation(), this);
    for (VNPSDMessageInstance* messageInstance : itsVNPSDMessageInstance)
        messageInstance->itsVNPDriverOperation = nullptr;
    itsVNPSDMessageInstance.clear();
}

bool VNPDriverOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPDriverOperation(this);
}

xmlNodePtr VNPDriverOperation::getXml(bool sortChildren) {
    xmlNodePtr node = testops::xmlFrame(this, sortChildren, "VNPDriverOperation",
                                        "VNPDriverOperation_itsVNPTestComponentClass", kFile,
                                        "VNPADT::VNPDriverOperation::getXml");
    if (node == nullptr)
        return nullptr;
    if (!testops::appendRecordRefs(node, "VNPDriverOperation_itsVNPSDMessageInstance", itsVNPSDMessageInstance) ||
        !roles::appendRef(node, "VNPDriverOperation_itsVNPSDItem", itsVNPSDItem) ||
        !roles::appendRef(node, "VNPDriverOperation_itsVNPSDInstance", itsVNPSDInstance)) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPDriverOperation::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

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
std::int32_t VNPDriverOperation::getKind() const { return 13; }
bool VNPDriverOperation::isKindOf(std::int32_t kind) const { return kind == 13 || VNPOperation::isKindOf(kind); }
bool VNPDriverOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDriverOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDriverOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDriverOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The SD links are not owned: the item and the SD instance keep lists of their drivers.
bool VNPDriverOperation::setItsVNPSDItem(VNPSDItem* item) {
    setIsModifiedLocally();
    if (itsVNPSDItem != nullptr)
        std::erase(itsVNPSDItem->getItsVNPDriverOperation(), this);
    itsVNPSDItem = item;
    if (item != nullptr)
        item->getItsVNPDriverOperation().push_back(this);
    return item != nullptr;
}

bool VNPDriverOperation::setItsVNPSDInstance(VNPSDInstance* sdInstance) {
    setIsModifiedLocally();
    if (itsVNPSDInstance != nullptr)
        std::erase(itsVNPSDInstance->getItsVNPDriverOperation(), this);
    itsVNPSDInstance = sdInstance;
    if (sdInstance != nullptr)
        sdInstance->getItsVNPDriverOperation().push_back(this);
    return sdInstance != nullptr;
}

VNPRhapDependency* VNPDriverOperation::getItsInteractionOccurrenceDependency() {
    return testops::interactionOccurrenceDependency(this);
}
bool VNPDriverOperation::matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node) {
    return testops::matchesInteractionOccurrencePath(this, node);
}

VNPDriverOperation* CreateVNPDriverOperation(VNPTestComponentClass* owner) {
    return testops::create<VNPDriverOperation>(owner, &VNPTestComponentClass::getItsVNPDriverOperation, kFile,
                                               "VNPADT::CreateVNPDriverOperation");
}

bool ConsistencyCheck(const VNPDriverOperation* operation) {
    try {
        if (operation == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPDriverOperation");
            return false;
        }
        bool ok = true;
        if (operation->getItsVNPSDItem() == nullptr) {
            reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPDriverOperation::itsVNPSDItem");
            ok = false;
        }
        if (operation->getItsVNPSDInstance() == nullptr) {
            reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPDriverOperation::itsVNPSDInstance");
            ok = false;
        }
        return testops::checkOperationPart(operation) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
