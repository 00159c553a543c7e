/*
 * The constant form of an argument value specification, with kind number 2. Construction hands the
 * data flow or message to the base class, which stores it, and the owner queries go back to the
 * base as well. The kind test accepts both its own number and the base's.
 */
#include "VNPArgValueSpecAsConstant.h"

#include "VNPConstant.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"

namespace VNPADT {

VNPArgValueSpecAsConstant::VNPArgValueSpecAsConstant(VNPSDDataFlow* owner) : VNPArgValueSpec(owner) {}
VNPArgValueSpecAsConstant::VNPArgValueSpecAsConstant(VNPSDMessage* owner) : VNPArgValueSpec(owner) {}

VNPArgValueSpecAsConstant::~VNPArgValueSpecAsConstant() {}

// The explicit base qualifier matters here and in the owner queries below: an unqualified call
// would be virtual and come straight back to this override.
bool VNPArgValueSpecAsConstant::deleteFromOwner() { return VNPArgValueSpec::deleteFromOwner(); }
VNPTestModel* VNPArgValueSpecAsConstant::getOwningVNPTestModel() { return VNPArgValueSpec::getOwningVNPTestModel(); }
VNPRhapProject* VNPArgValueSpecAsConstant::getOwningVNPRhapProject() {
    return VNPArgValueSpec::getOwningVNPRhapProject();
}
VNPRhapPackage* VNPArgValueSpecAsConstant::getOwningVNPRhapPackage() {
    return VNPArgValueSpec::getOwningVNPRhapPackage();
}
// The namespace qualifier is needed because the plain name would find this member, which takes no
// argument. The pointer passed has the derived type, unlike in the base version.
const char* VNPArgValueSpecAsConstant::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPArgValueSpecAsConstant::getKind() const { return 2; }
// For a constant, 2 matches directly, 1 matches through the base, and 3, the range's number, fails
// both tests.
bool VNPArgValueSpecAsConstant::isKindOf(std::int32_t kind) const { return kind == 2 || VNPArgValueSpec::isKindOf(kind); }

// The class appears only in the return type, so callers have to name it in angle brackets.
template <>
VNPArgValueSpecAsConstant* CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>");
}
template <>
VNPArgValueSpecAsConstant* CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>");
}
template <>
VNPArgValueSpecAsConstant* CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(VNPSDDataFlow*) {
    notYetBuilt("VNPADT::CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>");
}

xmlNodePtr VNPArgValueSpecAsConstant::getXml(bool) {
    notYetBuilt("VNPADT::VNPArgValueSpecAsConstant::getXml");
}
VNPSDGeneralMessage* VNPArgValueSpecAsConstant::getOwner() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsConstant::getOwner");
}
void VNPArgValueSpecAsConstant::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsConstant::releaseOwnedElements");
}
bool VNPArgValueSpecAsConstant::deleteItsVNPConstant() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsConstant::deleteItsVNPConstant");
}
bool ConsistencyCheck(const VNPArgValueSpecAsConstant*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPArgValueSpecAsConstant*)");
}
VNPArgValueSpecAsConstant* CreateVNPReturnValueSpecAsConstant(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPReturnValueSpecAsConstant");
}

} // namespace VNPADT
