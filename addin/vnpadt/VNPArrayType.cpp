#include "VNPArrayType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPArrayType::VNPArrayType(VNPClassType* owner) : VNPType(owner) {}
VNPArrayType::VNPArrayType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPArrayType::~VNPArrayType() {}

std::int32_t VNPArrayType::getKind() const { return 4; }
bool VNPArrayType::isKindOf(std::int32_t kind) const { return kind == 4 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPArrayType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPArrayType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
std::string VNPArrayType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPArrayType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPArrayType::getXml(bool) { notYetBuilt("VNPADT::VNPArrayType::getXml"); }
bool VNPArrayType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPArrayType::operator=="); }
std::string VNPArrayType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPArrayType::getMangledName");
}
bool VNPArrayType::setItsVNPType(VNPType*) { notYetBuilt("VNPADT::VNPArrayType::setItsVNPType"); }
bool ConsistencyCheck(const VNPArrayType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPArrayType*)");
}
VNPArrayType* CreateVNPArrayType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPArrayType"); }
VNPArrayType* CreateVNPArrayType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPArrayType_unnamed");
}

} // namespace VNPADT
