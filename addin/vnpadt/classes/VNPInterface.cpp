/*
 * Implements the interface element on top of the class part inherited from VNPClass, plus the
 * links to the ports that provide or require it. A factory creates it under one of four owner
 * kinds and its constructor sets that one owner link. Every later owner question, deletion
 * included, goes through the nested helpers, which look for the link that is set. The port lists
 * are only read here, for the XML and for unhooking the ports at destruction.
 */
#include "VNPInterface.h"

#include "VNPXml.h"
#include "VNPNestedClassOwner.h"
#include "VNPReports.h"
#include "VNPPort.h"

#include "VNPInstance.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// Each constructor fills one owner link and leaves the other three null, which is what lets
// nested::owner pick the right one. The owner is dereferenced at once, so it must not be null; the
// factories below return before construction in that case.
VNPInterface::VNPInterface(VNPRhapPackage* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPInterface::VNPInterface(VNPClass* owner) : VNPClass(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPInterface::VNPInterface(VNPRhapFlowPort* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapFlowPort(owner) {}
VNPInterface::VNPInterface(VNPInstance* owner)
    : VNPClass(false, owner->getIsModifiable()), itsOwnedVNPClass_back(owner) {}

// The ports stay; they only stop naming this interface.
VNPInterface::~VNPInterface() {
    // The loop walks this interface's own list while changing only the port's list, so its
    // iterator stays valid.
    for (VNPPort* port : itsVNPPort_provided)
        port->getItsVNPProvidedInterface().remove(this);
    for (VNPPort* port : itsVNPPort_required)
        port->getItsVNPRequiredInterface().remove(this);
}

const char* VNPInterface::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPInterface::getKind() const { return VNPKind::Interface; }
bool VNPInterface::isKindOf(std::int32_t kind) const { return kind == VNPKind::Interface || VNPClass::isKindOf(kind); }
bool VNPInterface::containsElementNamed(const std::string& name) { return VNPClass::containsElementNamed(name); }
void VNPInterface::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
VNPRhapPackage* VNPInterface::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPInterface::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }
bool VNPInterface::isValid() const { return VNPClass::isValid(); }

xmlNodePtr VNPInterface::getXml(bool sortChildren) {
    xmlNodePtr node = nested::xmlWithOwners(this, sortChildren, "VNPInterface", "VNPInterface.cpp",
                                            "VNPADT::VNPInterface::getXml", "VNPInterface_itsVNPRhapPackage",
                                            "VNPInterface_itsVNPRhapFlowPort", "VNPInterface_itsVNPClass",
                                            "VNPInterface_itsOwnedVNPClass_back");
    // The helper has already reported the failure and freed its node, so nothing is left to do
    // here.
    if (node == nullptr)
        return nullptr;
    using namespace roles;
    // Ports are written as references, not as children, because the interface does not own them.
    if (!appendRefs(node, "VNPInterface_itsVNPPort_provided", ordered(itsVNPPort_provided, sortChildren, byName)) ||
        !appendRefs(node, "VNPInterface_itsVNPPort_required", ordered(itsVNPPort_required, sortChildren, byName))) {
        reportXmlLibraryError("VNPInterface.cpp", __LINE__, "VNPADT::VNPInterface::getXml");
        // Freeing the node also frees the class part that was already attached to it.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// On success the owner has deleted this interface, so a caller must not touch it afterwards.
bool VNPInterface::deleteFromOwner() { return nested::deleteFromOwner(this); }
VNPTestModel* VNPInterface::getOwningVNPTestModel() {
    VNPRhapModelElement* holder = nested::owner(this);
    return holder != nullptr ? holder->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPInterface::getOwningVNPRhapProject() {
    VNPRhapModelElement* holder = nested::owner(this);
    return holder != nullptr ? holder->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPInterface::getOwningVNPRhapPackage() { return nested::owningPackage(this); }
// Gives null both without an owner and when the owner is not a unit.
VNPRhapUnit* VNPInterface::getOwningVNPRhapUnit() { return dynamic_cast<VNPRhapUnit*>(nested::owner(this)); }
VNPRhapModelElement* VNPInterface::getOwner() { return nested::owner(this); }

bool ConsistencyCheck(const VNPInterface* element) {
    try {
        if (element == nullptr) {
            reportNullParameter("VNPInterface.cpp", __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPInterface");
            return false;
        }
        // The cast selects the overload for the class part; passing the interface itself would
        // call this function again without end.
        return ConsistencyCheck(static_cast<VNPClass*>(const_cast<VNPInterface*>(element)));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException("VNPInterface.cpp", __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// A class or package can hold many interfaces, so each call makes a new one and appends it to the
// owner's list.
VNPInterface* CreateVNPInterface(VNPClass* owner) {
    return nested::create<VNPInterface>(owner, &VNPClass::getItsVNPInterface, "VNPInterface.cpp", "VNPADT::CreateVNPInterface");
}
VNPInterface* CreateVNPInterface(VNPRhapPackage* owner) {
    return nested::create<VNPInterface>(owner, &VNPRhapPackage::getItsVNPInterface, "VNPInterface.cpp", "VNPADT::CreateVNPInterface");
}
// An instance has a single slot for an owned class. An interface already there is returned, and a
// class of another kind is reported and gives null. The kind passed must be one that only
// interfaces answer to, because the existing class is cast to VNPInterface on the strength of it.
VNPInterface* CreateOrGetVNPInterface(VNPInstance* owner) {
    return nested::createOrGet<VNPInterface>(owner, 22, "VNPInstance", "VNPInterface.cpp", "VNPADT::CreateOrGetVNPInterface");
}
VNPInterface* CreateOrGetVNPInterface(VNPRhapFlowPort* owner) {
    return nested::createOrGet<VNPInterface>(owner, 22, "VNPRhapFlowPort", "VNPInterface.cpp", "VNPADT::CreateOrGetVNPInterface");
}

} // namespace VNPADT
