#include "VNPPointerType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPPointerType::VNPPointerType(VNPClassType* owner) : VNPType(owner) {}
VNPPointerType::VNPPointerType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPPointerType::~VNPPointerType() {}

std::int32_t VNPPointerType::getKind() const { return 28; }
bool VNPPointerType::isKindOf(std::int32_t kind) const { return kind == 28 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPPointerType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPPointerType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
std::string VNPPointerType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPPointerType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
