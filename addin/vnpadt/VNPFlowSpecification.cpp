#include "VNPFlowSpecification.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPInstance.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

VNPFlowSpecification::VNPFlowSpecification(VNPClass* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPRhapPackage* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPRhapFlowPort* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapFlowPort(owner) {}
VNPFlowSpecification::VNPFlowSpecification(VNPInstance* owner)
    : VNPClass(false, owner->getIsModifiable()), itsOwnedVNPClass_back(owner) {}

VNPFlowSpecification::~VNPFlowSpecification() {}

const char* VNPFlowSpecification::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPFlowSpecification::getKind() const { return 18; }
bool VNPFlowSpecification::isKindOf(std::int32_t kind) const { return kind == 18 || VNPClass::isKindOf(kind); }
bool VNPFlowSpecification::containsElementNamed(const std::string& name) {
    return VNPClass::containsElementNamed(name);
}
void VNPFlowSpecification::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
VNPRhapPackage* VNPFlowSpecification::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPFlowSpecification::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }
bool VNPFlowSpecification::isValid() const { return VNPClass::isValid(); }

bool VNPFlowSpecification::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPFlowSpecification::deleteFromOwner");
}
xmlNodePtr VNPFlowSpecification::getXml(bool) { notYetBuilt("VNPADT::VNPFlowSpecification::getXml"); }
VNPTestModel* VNPFlowSpecification::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPFlowSpecification::getOwningVNPTestModel");
}
VNPRhapProject* VNPFlowSpecification::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPFlowSpecification::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPFlowSpecification::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPFlowSpecification::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPFlowSpecification::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPFlowSpecification::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPFlowSpecification::getOwner() {
    notYetBuilt("VNPADT::VNPFlowSpecification::getOwner");
}
bool ConsistencyCheck(const VNPFlowSpecification*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPFlowSpecification*)");
}
VNPFlowSpecification* CreateVNPFlowSpecification(VNPClass*) {
    notYetBuilt("VNPADT::CreateVNPFlowSpecification");
}
VNPFlowSpecification* CreateVNPFlowSpecification(VNPRhapPackage*) {
    notYetBuilt("VNPADT::CreateVNPFlowSpecification");
}
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPInstance*) {
    notYetBuilt("VNPADT::CreateOrGetVNPFlowSpecification");
}
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPRhapFlowPort*) {
    notYetBuilt("VNPADT::CreateOrGetVNPFlowSpecification");
}

} // namespace VNPADT
