#include "VNPSDDataFlow.h"

#include "VNPArgValueSpec.h"
#include "VNPGeneralPort.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"

namespace VNPADT {

VNPSDDataFlow::VNPSDDataFlow(VNPSD* owner) : VNPSDGeneralMessage(owner) {}

VNPSDDataFlow::~VNPSDDataFlow() {}

const char* VNPSDDataFlow::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDDataFlow::getKind() const { return 65; }
bool VNPSDDataFlow::isKindOf(std::int32_t kind) const { return kind == 65 || VNPSDGeneralMessage::isKindOf(kind); }
bool VNPSDDataFlow::deleteFromOwner() { return VNPSDGeneralMessage::deleteFromOwner(); }
bool VNPSDDataFlow::containsElementNamed(const std::string& name) {
    return VNPSDGeneralMessage::containsElementNamed(name);
}
VNPRhapModelElement* VNPSDDataFlow::getOwner() { return VNPSDGeneralMessage::getOwner(); }

xmlNodePtr VNPSDDataFlow::getXml(bool) { notYetBuilt("VNPADT::VNPSDDataFlow::getXml"); }
VNPTestModel* VNPSDDataFlow::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDDataFlow::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDDataFlow::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getOwningVNPRhapPackage");
}
void VNPSDDataFlow::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPSDDataFlow::releaseOwnedElements");
}
VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionAsDataFlow() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getAutosarAbstractionAsDataFlow");
}
VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionOrSelf() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getAutosarAbstractionOrSelf");
}
VNPArgValueSpec* VNPSDDataFlow::getItsVNPArgValueSpec() {
    notYetBuilt("VNPADT::VNPSDDataFlow::getItsVNPArgValueSpec");
}
bool VNPSDDataFlow::deleteItsVNPArgValueSpec() {
    notYetBuilt("VNPADT::VNPSDDataFlow::deleteItsVNPArgValueSpec");
}
bool VNPSDDataFlow::setItsVNPGeneralPort(VNPGeneralPort*) {
    notYetBuilt("VNPADT::VNPSDDataFlow::setItsVNPGeneralPort");
}
bool ConsistencyCheck(const VNPSDDataFlow*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDDataFlow*)");
}
VNPSDDataFlow* CreateVNPSDDataFlow(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDDataFlow"); }

} // namespace VNPADT
