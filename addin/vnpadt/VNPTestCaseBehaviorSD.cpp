/*
 * Implements the element of kind 88. It supplies its kind number, a kind test and an XML id, the
 * last taken from the helper shared across the namespace.
 */
#include "VNPTestCaseBehaviorSD.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPTestCaseBehaviorSD::~VNPTestCaseBehaviorSD() = default;

bool VNPTestCaseBehaviorSD::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::deleteFromOwner"); }
VNPTestModel* VNPTestCaseBehaviorSD::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::getOwningVNPTestModel");
}
VNPRhapProject* VNPTestCaseBehaviorSD::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPTestCaseBehaviorSD::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::getOwningVNPRhapPackage");
}
xmlNodePtr VNPTestCaseBehaviorSD::getXml(bool) { notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::getXml"); }
// Qualified so that the namespace function is called and not this member.
const char* VNPTestCaseBehaviorSD::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTestCaseBehaviorSD::getKind() const { return 88; }
// Compares with 88 alone and asks no base class, so a test for a broader kind gives false here,
// unlike in VNPTestCase.
bool VNPTestCaseBehaviorSD::isKindOf(std::int32_t kind) const { return kind == 88; }
void VNPTestCaseBehaviorSD::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPTestCaseBehaviorSD::releaseOwnedElements");
}

} // namespace VNPADT
