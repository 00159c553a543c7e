/*
 * Makes the void type a kind of VNPType with number 104. Its constructors, release and search for
 * the owning project all lead to the base, so it shares the creation counter with the other types.
 */
#include "VNPVoidType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPVoidType::VNPVoidType(VNPClassType* owner) : VNPType(owner) {}
VNPVoidType::VNPVoidType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPVoidType::~VNPVoidType() {}

std::int32_t VNPVoidType::getKind() const { return 104; }
// 104 matches here and 97 in the base; 100 matches neither, so the result is false.
bool VNPVoidType::isKindOf(std::int32_t kind) const { return kind == 104 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPVoidType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
// Reaches the base's empty body: a void type has nothing to free.
void VNPVoidType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

xmlNodePtr VNPVoidType::getXml(bool) { notYetBuilt("VNPADT::VNPVoidType::getXml"); }
bool VNPVoidType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPVoidType::operator=="); }
std::string VNPVoidType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPVoidType::getMangledName");
}
bool ConsistencyCheck(const VNPVoidType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPVoidType*)");
}
VNPVoidType* CreateVNPVoidType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPVoidType"); }
VNPVoidType* CreateVNPVoidType_predefined(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPVoidType_predefined");
}
std::string VNPVoidType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPVoidType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
