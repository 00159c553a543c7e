#include "VNPUninterpretedType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPUninterpretedType::VNPUninterpretedType(VNPClassType* owner) : VNPType(owner) {}
VNPUninterpretedType::VNPUninterpretedType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPUninterpretedType::~VNPUninterpretedType() {}

std::int32_t VNPUninterpretedType::getKind() const { return 100; }
bool VNPUninterpretedType::isKindOf(std::int32_t kind) const { return kind == 100 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPUninterpretedType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPUninterpretedType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
bool VNPUninterpretedType::isValid() const { return VNPType::isValid(); }
std::string VNPUninterpretedType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPUninterpretedType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
