/*
 * The range form of an argument value specification, with kind number 3, a sibling of the constant
 * form and not derived from it. The base class keeps the owning data flow or message and receives
 * the forwarded owner queries. Only the kind number, the XML id call and the creating functions
 * are tied to the range type itself.
 */
#include "VNPArgValueSpecAsRange.h"

#include "VNPConstant.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"

namespace VNPADT {

VNPArgValueSpecAsRange::VNPArgValueSpecAsRange(VNPSDDataFlow* owner) : VNPArgValueSpec(owner) {}
VNPArgValueSpecAsRange::VNPArgValueSpecAsRange(VNPSDMessage* owner) : VNPArgValueSpec(owner) {}

VNPArgValueSpecAsRange::~VNPArgValueSpecAsRange() {}

// Naming the base class turns off virtual dispatch; without it this override and the three owner
// queries below would call themselves without end.
bool VNPArgValueSpecAsRange::deleteFromOwner() { return VNPArgValueSpec::deleteFromOwner(); }
VNPTestModel* VNPArgValueSpecAsRange::getOwningVNPTestModel() { return VNPArgValueSpec::getOwningVNPTestModel(); }
VNPRhapProject* VNPArgValueSpecAsRange::getOwningVNPRhapProject() {
    return VNPArgValueSpec::getOwningVNPRhapProject();
}
VNPRhapPackage* VNPArgValueSpecAsRange::getOwningVNPRhapPackage() {
    return VNPArgValueSpec::getOwningVNPRhapPackage();
}
// Overridden although the text equals the base version, because this now has the range type when
// it reaches the namespace function.
const char* VNPArgValueSpecAsRange::getXmlId() { return VNPADT::getXmlId(this); }
// Must stay different from the base's 1 and the constant's 2, as callers can tell the forms apart
// by this number.
std::int32_t VNPArgValueSpecAsRange::getKind() const { return 3; }
// A range answers true to 3 and, through the base, to 1; asked for 2 it answers false.
bool VNPArgValueSpecAsRange::isKindOf(std::int32_t kind) const { return kind == 3 || VNPArgValueSpec::isKindOf(kind); }

template <>
VNPArgValueSpecAsRange* CreateVNPArgInValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPArgInValueSpec<VNPArgValueSpecAsRange>");
}
template <>
VNPArgValueSpecAsRange* CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>");
}
template <>
VNPArgValueSpecAsRange* CreateVNPArgValueSpec<VNPArgValueSpecAsRange>(VNPSDDataFlow*) {
    notYetBuilt("VNPADT::CreateVNPArgValueSpec<VNPArgValueSpecAsRange>");
}

xmlNodePtr VNPArgValueSpecAsRange::getXml(bool) {
    notYetBuilt("VNPADT::VNPArgValueSpecAsRange::getXml");
}
VNPSDGeneralMessage* VNPArgValueSpecAsRange::getOwner() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsRange::getOwner");
}
void VNPArgValueSpecAsRange::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsRange::releaseOwnedElements");
}
bool VNPArgValueSpecAsRange::deleteItsLowerBound() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsRange::deleteItsLowerBound");
}
bool VNPArgValueSpecAsRange::deleteItsUpperBound() {
    notYetBuilt("VNPADT::VNPArgValueSpecAsRange::deleteItsUpperBound");
}
bool ConsistencyCheck(const VNPArgValueSpecAsRange*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPArgValueSpecAsRange*)");
}
VNPArgValueSpecAsRange* CreateVNPReturnValueSpecAsRange(VNPSDMessage*) {
    notYetBuilt("VNPADT::CreateVNPReturnValueSpecAsRange");
}

} // namespace VNPADT
