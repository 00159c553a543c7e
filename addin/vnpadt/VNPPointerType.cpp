/*
 * Implements the pointer type as a specialised VNPType, owned by a class type or placed in a
 * project's type list. Construction, project lookup and the release of owned elements pass
 * straight to VNPType, so the part specific to this type in the shown logic is its kind number,
 * 28.
 */
#include "VNPPointerType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPPointerType::VNPPointerType(VNPClassType* owner) : VNPType(owner) {}
// The list kind travels with the project, so the caller decides which of the project's type lists
// is meant; both values are forwarded unchanged.
VNPPointerType::VNPPointerType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPPointerType::~VNPPointerType() {}

std::int32_t VNPPointerType::getKind() const { return 28; }
// Accepts 28 itself and leaves other numbers to VNPType, so a pointer type still passes tests for
// the general type.
bool VNPPointerType::isKindOf(std::int32_t kind) const { return kind == 28 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPPointerType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
// Adds no release step of its own; whatever is released is decided by VNPType.
void VNPPointerType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
std::string VNPPointerType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPPointerType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPPointerType::getXml(bool) { notYetBuilt("VNPADT::VNPPointerType::getXml"); }
bool VNPPointerType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPPointerType::operator=="); }
std::string VNPPointerType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPPointerType::getMangledName");
}
bool VNPPointerType::setItsVNPType(VNPType*) { notYetBuilt("VNPADT::VNPPointerType::setItsVNPType"); }
bool ConsistencyCheck(const VNPPointerType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPPointerType*)");
}
VNPPointerType* CreateVNPPointerType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPPointerType"); }
VNPPointerType* CreateVNPPointerType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPPointerType_unnamed");
}
VNPPointerType* CreateVNPPointerType_predefined(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPPointerType_predefined");
}

} // namespace VNPADT
