#include "VNPEnumType.h"

#include "VNPConstant.h"
#include "VNPPlaceholder.h"

namespace VNPADT {

VNPEnumType::VNPEnumType(VNPClassType* owner) : VNPIntegerType(owner) {}
VNPEnumType::VNPEnumType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPIntegerType(project, typeListKind) {}

VNPEnumType::~VNPEnumType() {}

std::int32_t VNPEnumType::getKind() const { return 14; }
bool VNPEnumType::isKindOf(std::int32_t kind) const { return kind == 14 || VNPIntegerType::isKindOf(kind); }
VNPRhapProject* VNPEnumType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPEnumType::isValid() const { return VNPType::isValid(); }

xmlNodePtr VNPEnumType::getXml(bool) { notYetBuilt("VNPADT::VNPEnumType::getXml"); }
bool VNPEnumType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPEnumType::operator=="); }
std::string VNPEnumType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPEnumType::getMangledName");
}
void VNPEnumType::releaseOwnedElements() { notYetBuilt("VNPADT::VNPEnumType::releaseOwnedElements"); }
bool VNPEnumType::deleteItsVNPConstant(VNPConstant*) {
    notYetBuilt("VNPADT::VNPEnumType::deleteItsVNPConstant");
}
bool ConsistencyCheck(const VNPEnumType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPEnumType*)");
}
VNPEnumType* CreateVNPEnumType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPEnumType"); }
VNPEnumType* CreateVNPEnumType_named(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPEnumType_named");
}
VNPEnumType* CreateVNPEnumType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPEnumType_unnamed");
}
std::string VNPEnumType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPEnumType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
