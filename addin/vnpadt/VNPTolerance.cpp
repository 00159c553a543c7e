/*
 * Ties a tolerance to the test case it is made for and answers the simple questions about it:
 * kind, XML id and validity. None of these answers looks at the test case or calls a base class.
 */
#include "VNPTolerance.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPRhapArgument.h"
#include "VNPTestCase.h"

namespace VNPADT {

VNPTolerance::VNPTolerance(VNPTestCase* owner) : itsVNPTestCase(owner) {}

VNPTolerance::~VNPTolerance() {}

const char* VNPTolerance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTolerance::getKind() const { return 95; }
// Compares with 95 alone and asks no base, so 94 or 96 gives false.
bool VNPTolerance::isKindOf(std::int32_t kind) const { return kind == 95; }
// Nothing is freed: itsVNPTestCase, the pointer the constructor sets, leads up to the owner.
void VNPTolerance::releaseOwnedElements() {}
// True without reading a field, so it tells nothing about the specification or the argument.
bool VNPTolerance::isValid() const { return true; }

bool VNPTolerance::deleteFromOwner() { notYetBuilt("VNPADT::VNPTolerance::deleteFromOwner"); }
VNPTestModel* VNPTolerance::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPTolerance::getOwningVNPTestModel");
}
VNPRhapProject* VNPTolerance::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPTolerance::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPTolerance::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPTolerance::getOwningVNPRhapPackage");
}
xmlNodePtr VNPTolerance::getXml(bool) { notYetBuilt("VNPADT::VNPTolerance::getXml"); }
bool VNPTolerance::setSpecification(const std::string&) {
    notYetBuilt("VNPADT::VNPTolerance::setSpecification");
}
bool VNPTolerance::setItsVNPRhapArgument(VNPRhapArgument*) {
    notYetBuilt("VNPADT::VNPTolerance::setItsVNPRhapArgument");
}
bool ConsistencyCheck(const VNPTolerance*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPTolerance*)");
}
VNPTolerance* CreateVNPTolerance(VNPTestCase*) { notYetBuilt("VNPADT::CreateVNPTolerance"); }

} // namespace VNPADT
