#include "VNPConstant.h"

#include "VNPArgValueSpecAsConstant.h"
#include "VNPArgValueSpecAsRange.h"
#include "VNPEnumType.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"

namespace VNPADT {

VNPConstant::VNPConstant(VNPArgValueSpecAsConstant* owner) : itsVNPArgValueSpecAsConstant(owner) {}
VNPConstant::VNPConstant(VNPArgValueSpecAsRange* owner) : itsVNPArgValueSpecAsRange(owner) {}
VNPConstant::VNPConstant(VNPEnumType* owner) : itsVNPEnumType(owner) {}

VNPConstant::~VNPConstant() {}

const char* VNPConstant::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPConstant::getKind() const { return 11; }
bool VNPConstant::isKindOf(std::int32_t kind) const { return kind == 11; }
void VNPConstant::releaseOwnedElements() {}
bool VNPConstant::isValid() const { return true; }

bool VNPConstant::deleteFromOwner() { notYetBuilt("VNPADT::VNPConstant::deleteFromOwner"); }
VNPTestModel* VNPConstant::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPConstant::getOwningVNPTestModel");
}
VNPRhapProject* VNPConstant::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPConstant::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPConstant::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPConstant::getOwningVNPRhapPackage");
}
xmlNodePtr VNPConstant::getXml(bool) { notYetBuilt("VNPADT::VNPConstant::getXml"); }
bool VNPConstant::setValue(const std::string&) { notYetBuilt("VNPADT::VNPConstant::setValue"); }
bool VNPConstant::setName(const std::string&) { notYetBuilt("VNPADT::VNPConstant::setName"); }
bool ConsistencyCheck(const VNPConstant*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPConstant*)");
}
VNPConstant* CreateVNPConstant(VNPArgValueSpecAsConstant*) { notYetBuilt("VNPADT::CreateVNPConstant"); }
VNPConstant* CreateVNPConstant(VNPEnumType*) { notYetBuilt("VNPADT::CreateVNPConstant"); }
VNPConstant* CreateVNPConstant_lower(VNPArgValueSpecAsRange*) {
    notYetBuilt("VNPADT::CreateVNPConstant_lower");
}
VNPConstant* CreateVNPConstant_upper(VNPArgValueSpecAsRange*) {
    notYetBuilt("VNPADT::CreateVNPConstant_upper");
}

} // namespace VNPADT
