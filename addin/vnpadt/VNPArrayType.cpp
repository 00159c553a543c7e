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

} // namespace VNPADT
