#include "VNPClassType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

const char* VNPClassType::getClassKindText(std::int32_t value) {
    static const char* const texts[] = {"class", "struct", "union"};
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}

VNPClassType::VNPClassType(VNPClassType* owner) : VNPType(owner) {}
VNPClassType::VNPClassType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

VNPClassType::~VNPClassType() {}

std::int32_t VNPClassType::getKind() const { return 8; }
bool VNPClassType::isKindOf(std::int32_t kind) const { return kind == 8 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPClassType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPClassType::isValid() const { return VNPType::isValid(); }
std::string VNPClassType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPClassType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPClassType::getXml(bool) { notYetBuilt("VNPADT::VNPClassType::getXml"); }
bool VNPClassType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPClassType::operator=="); }
std::string VNPClassType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPClassType::getMangledName");
}
void VNPClassType::releaseOwnedElements() { notYetBuilt("VNPADT::VNPClassType::releaseOwnedElements"); }
bool VNPClassType::deleteItsNestedType(VNPType*) {
    notYetBuilt("VNPADT::VNPClassType::deleteItsNestedType");
}
bool ConsistencyCheck(const VNPClassType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPClassType*)");
}
VNPClassType* CreateVNPClassType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPClassType"); }
VNPClassType* CreateVNPClassType_named(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPClassType_named");
}

} // namespace VNPADT
