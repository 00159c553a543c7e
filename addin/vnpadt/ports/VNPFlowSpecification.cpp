/*
 * Places a flow spec under one of its four possible owners and leaves the rest of its behaviour to
 * VNPClass. Each constructor sets one owner link, and the owner queries, XML output and deletion
 * hand the object to the shared nested helpers, which work from those links. The free functions at
 * the end check a flow spec, create one for a class or package, or get the one that an instance or
 * flow port already holds.
 */
#include "VNPFlowSpecification.h"

#include "VNPXml.h"
#include "VNPNestedClassOwner.h"
#include "VNPReports.h"
#include "VNPPort.h"

#include "VNPInstance.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The owner is dereferenced to pass its modifiable state to the base, so it must not be null. The
// other three constructors need the same. Each fills its own link and leaves the rest at the null
// set in the class definition.
VNPFlowSpecification::VNPFlowSpecification(VNPClass* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPRhapPackage* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPRhapFlowPort* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapFlowPort(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPInstance* owner)
    : VNPClass(false, owner->getIsModifiable()), itsOwnedVNPClass_back(owner) {}

VNPFlowSpecification::~VNPFlowSpecification() {}

// The namespace has to be spelled out: inside the class the plain name finds this member, which
// takes no argument and hides the free function.
const char* VNPFlowSpecification::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPFlowSpecification::getKind() const { return VNPKind::FlowSpecification; }
bool VNPFlowSpecification::isKindOf(std::int32_t kind) const { return kind == VNPKind::FlowSpecification || VNPClass::isKindOf(kind); }
bool VNPFlowSpecification::containsElementNamed(const std::string& name) {
    return VNPClass::containsElementNamed(name);
}
void VNPFlowSpecification::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
VNPRhapPackage* VNPFlowSpecification::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPFlowSpecification::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }
bool VNPFlowSpecification::isValid() const { return VNPClass::isValid(); }

xmlNodePtr VNPFlowSpecification::getXml(bool sortChildren) {
    // The four role names go by position: package, flow port, class, instance. The fields are
    // declared in another order (class, package, flow port, instance), so take care when adding or
    // moving a name.
    return nested::xmlWithOwners(this, sortChildren, "VNPFlowSpecification", "VNPFlowSpecification.cpp",
                                 "VNPADT::VNPFlowSpecification::getXml", "VNPFlowSpecification_itsVNPRhapPackage",
                                 "VNPFlowSpecification_itsVNPRhapFlowPort", "VNPFlowSpecification_itsVNPClass",
                                 "VNPFlowSpecification_itsOwnedVNPClass_back");
}

bool VNPFlowSpecification::deleteFromOwner() { return nested::deleteFromOwner(this); }
VNPTestModel* VNPFlowSpecification::getOwningVNPTestModel() {
    // The search climbs one step at a time: the holder is asked for its own test model, and a flow
    // spec without a holder answers null.
    VNPRhapModelElement* holder = nested::owner(this);
    return holder != nullptr ? holder->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPFlowSpecification::getOwningVNPRhapProject() {
    VNPRhapModelElement* holder = nested::owner(this);
    return holder != nullptr ? holder->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPFlowSpecification::getOwningVNPRhapPackage() { return nested::owningPackage(this); }
// The cast yields null both when there is no owner and when the owner is not itself a unit.
VNPRhapUnit* VNPFlowSpecification::getOwningVNPRhapUnit() { return dynamic_cast<VNPRhapUnit*>(nested::owner(this)); }
VNPRhapModelElement* VNPFlowSpecification::getOwner() { return nested::owner(this); }

bool ConsistencyCheck(const VNPFlowSpecification* element) {
    try {
        if (element == nullptr) {
            reportNullParameter("VNPFlowSpecification.cpp", __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPFlowSpecification");
            return false;
        }
        // The cast to VNPClass selects the base overload. Without it the call would match this
        // function again and recurse without end.
        return ConsistencyCheck(static_cast<VNPClass*>(const_cast<VNPFlowSpecification*>(element)));
    } catch (const VNPADTException&) {
        // This handler must stay ahead of the catch-all, which would otherwise turn a
        // VNPADTException into a report and a false result.
        throw;
    } catch (...) {
        reportUnknownException("VNPFlowSpecification.cpp", __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

VNPFlowSpecification* CreateVNPFlowSpecification(VNPClass* owner) {
    return nested::create<VNPFlowSpecification>(owner, &VNPClass::getItsVNPFlowSpecification, "VNPFlowSpecification.cpp", "VNPADT::CreateVNPFlowSpecification");
}
VNPFlowSpecification* CreateVNPFlowSpecification(VNPRhapPackage* owner) {
    return nested::create<VNPFlowSpecification>(owner, &VNPRhapPackage::getItsVNPFlowSpecification, "VNPFlowSpecification.cpp", "VNPADT::CreateVNPFlowSpecification");
}
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPInstance* owner) {
    return nested::createOrGet<VNPFlowSpecification>(owner, 18, "VNPInstance", "VNPFlowSpecification.cpp", "VNPADT::CreateOrGetVNPFlowSpecification");
}
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPRhapFlowPort* owner) {
    return nested::createOrGet<VNPFlowSpecification>(owner, 18, "VNPRhapFlowPort", "VNPFlowSpecification.cpp", "VNPADT::CreateOrGetVNPFlowSpecification");
}

} // namespace VNPADT
