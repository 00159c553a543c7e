#include "VNPDefaultOperation.h"

#include "VNPStubbedOperation.h"
#include "VNPTestOperations.h"

#include <algorithm>

namespace VNPADT {

namespace {
const char kFile[] = "VNPDefaultOperation.cpp";
} // namespace

VNPDefaultOperation::VNPDefaultOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

// Nothing is marked modified; the partners only lose their link.
VNPDefaultOperation::~VNPDefaultOperation() {
    if (itsVNPStubbedOperation != nullptr)
        itsVNPStubbedOperation->itsVNPDefaultOperation = nullptr;
    itsVNPStubbedOperation = nullptr;
    if (itsVNPOperation != nullptr)
        std::erase(itsVNPOperation->getItsVNPDefaultOperation(), this);
    itsVNPOperation = nullptr;
}

bool VNPDefaultOperation::deleteFromOwner() {
    return itsVNPTestComponentClass != nullptr && itsVNPTestComponentClass->deleteItsVNPDefaultOperation(this);
}

xmlNodePtr VNPDefaultOperation::getXml(bool sortChildren) {
    xmlNodePtr node = testops::xmlFrame(this, sortChildren, "VNPDefaultOperation",
                                        "VNPDefaultOperation_itsVNPTestComponentClass", kFile,
                                        "VNPADT::VNPDefaultOperation::getXml");
    if (node == nullptr)
        return nullptr;
    if (!roles::appendRef(node, "VNPDefaultOperation_itsVNPStubbedOperation", itsVNPStubbedOperation) ||
        !roles::appendRef(node, "VNPDefaultOperation_itsVNPOperation", itsVNPOperation)) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPDefaultOperation::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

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
std::int32_t VNPDefaultOperation::getKind() const { return 12; }
bool VNPDefaultOperation::isKindOf(std::int32_t kind) const { return kind == 12 || VNPOperation::isKindOf(kind); }
bool VNPDefaultOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDefaultOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDefaultOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDefaultOperation::getOwningClass() { return itsVNPTestComponentClass; }

// The one-to-one pairing: the former partners of both operations are left without partner. Every
// operation whose link changes is marked before any link changes, so one that may not be changed
// stops the pairing with all links as they were; a link changed on one side only would dangle once
// the other side is deleted.
bool VNPDefaultOperation::setItsVNPStubbedOperation(VNPStubbedOperation* stubbed) {
    if (stubbed == nullptr)
        return false;
    VNPDefaultOperation* partnersFormer = stubbed->itsVNPDefaultOperation;
    VNPStubbedOperation* ownFormer = itsVNPStubbedOperation;
    setIsModifiedLocally();
    if (partnersFormer != nullptr)
        partnersFormer->setIsModifiedLocally();
    if (ownFormer != nullptr)
        ownFormer->setIsModifiedLocally();
    stubbed->setIsModifiedLocally();
    if (partnersFormer != nullptr)
        partnersFormer->itsVNPStubbedOperation = nullptr;
    if (ownFormer != nullptr)
        ownFormer->itsVNPDefaultOperation = nullptr;
    itsVNPStubbedOperation = stubbed;
    stubbed->itsVNPDefaultOperation = this;
    return true;
}

bool VNPDefaultOperation::setItsVNPOperation(VNPOperation* operation) {
    try {
        setIsModifiedLocally();
        if (itsVNPOperation != nullptr)
            std::erase(itsVNPOperation->getItsVNPDefaultOperation(), this);
        itsVNPOperation = operation;
        if (operation != nullptr) {
            auto& listed = operation->getItsVNPDefaultOperation();
            if (std::find(listed.begin(), listed.end(), this) == listed.end())
                listed.push_back(this);
        }
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPDefaultOperation::setItsVNPOperation");
        return false;
    }
}

VNPDefaultOperation* CreateVNPDefaultOperation(VNPTestComponentClass* owner) {
    return testops::create<VNPDefaultOperation>(owner, &VNPTestComponentClass::getItsVNPDefaultOperation, kFile,
                                                "VNPADT::CreateVNPDefaultOperation");
}

bool ConsistencyCheck(const VNPDefaultOperation* operation) {
    try {
        if (operation == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPDefaultOperation");
            return false;
        }
        bool ok = true;
        if (operation->getItsVNPStubbedOperation() == nullptr) {
            reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPDefaultOperation::itsVNPStubbedOperation");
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
