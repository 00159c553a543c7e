/*
 * Ties a port to the class that owns it and to the data flows that name it, on top of what
 * VNPRhapInstance provides. Questions about the enclosing model, project and package are passed to
 * the owning class, and give null when there is none. The list of data flows is filled from the
 * data flow's side; here it is only written out as references and undone on destruction.
 */
#include "VNPGeneralPort.h"

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPSDDataFlow.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPGeneralPortFile[] = "VNPGeneralPort.cpp";

} // namespace

// A null owner is accepted and makes the port not modifiable.
VNPGeneralPort::VNPGeneralPort(VNPClass* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsOwnerVNPClass(owner) {}

// The data flows stay; they only stop naming this port.
VNPGeneralPort::~VNPGeneralPort() {
    // Each flow's pointer is cleared directly, not through its setter, because the setter
    // maintains this very list and would change it during the loop.
    for (VNPSDDataFlow* dataFlow : itsVNPSDDataFlow)
        dataFlow->itsVNPGeneralPort = nullptr;
    itsVNPSDDataFlow.clear();
}

// Nothing is removed at this level, and false tells the caller so.
bool VNPGeneralPort::deleteFromOwner() { return false; }

xmlNodePtr VNPGeneralPort::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPGeneralPort");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPGeneralPortFile, __LINE__, "VNPADT::VNPGeneralPort::getXml");
        return nullptr;
    }
    xmlNodePtr instance = VNPRhapInstance::getXml(sortChildren);
    bool ok = instance != nullptr && xmlAddChild(node, instance) != nullptr;
    // A node that could not be attached has no parent to free it, so it is released here. Once
    // attached, it belongs to the tree and goes with the outer node below. xmlFreeNode accepts
    // null, which covers a failed base call.
    if (!ok)
        xmlFreeNode(instance);
    ok = ok && roles::appendRefs(node, "VNPGeneralPort_itsVNPSDDataFlow",
                                 roles::ordered(itsVNPSDDataFlow, sortChildren, roles::byName));
    if (!ok) {
        reportXmlLibraryError(kVNPGeneralPortFile, __LINE__, "VNPADT::VNPGeneralPort::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

VNPTestModel* VNPGeneralPort::getOwningVNPTestModel() {
    return itsOwnerVNPClass != nullptr ? itsOwnerVNPClass->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPGeneralPort::getOwningVNPRhapProject() {
    return itsOwnerVNPClass != nullptr ? itsOwnerVNPClass->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPGeneralPort::getOwningVNPRhapPackage() {
    return itsOwnerVNPClass != nullptr ? itsOwnerVNPClass->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPGeneralPort::getKind() const { return VNPKind::GeneralPort; }
bool VNPGeneralPort::isKindOf(std::int32_t kind) const { return kind == VNPKind::GeneralPort || VNPRhapInstance::isKindOf(kind); }
bool VNPGeneralPort::containsElementNamed(const std::string& name) { return VNPRhapInstance::containsElementNamed(name); }
VNPRhapModelElement* VNPGeneralPort::getOwner() { return itsOwnerVNPClass; }
void VNPGeneralPort::releaseOwnedElements() { VNPRhapInstance::releaseOwnedElements(); }
const char* VNPGeneralPort::getGeneralPortXmlId() { return VNPADT::getXmlId(this); }

bool ConsistencyCheck(const VNPGeneralPort* port) {
    try {
        if (port == nullptr) {
            reportNullParameter(kVNPGeneralPortFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPGeneralPort");
            return false;
        }
        // The cast picks the VNPRhapInstance overload; without it this function would call itself.
        return ConsistencyCheck(static_cast<VNPRhapInstance*>(const_cast<VNPGeneralPort*>(port)));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPGeneralPortFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
