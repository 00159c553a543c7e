#include "VNPTyperefType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPTyperefType::VNPTyperefType(VNPClassType* owner) : VNPType(owner) {}
VNPTyperefType::VNPTyperefType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPTyperefType::~VNPTyperefType() {}

std::int32_t VNPTyperefType::getKind() const { return 98; }
bool VNPTyperefType::isKindOf(std::int32_t kind) const { return kind == 98 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPTyperefType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPTyperefType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
std::string VNPTyperefType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPTyperefType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
