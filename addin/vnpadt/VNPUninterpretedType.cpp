/*
 * Makes an uninterpreted type a kind of VNPType with number 100. It can be made under a class type
 * or for a project with a type list. Validity, release and the owning project are left to the
 * base, which keeps the creation number as well.
 */
#include "VNPUninterpretedType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

// The one-argument form sets the link to the class type; the form with a project sets project and
// list kind instead. Both count in the creation order of types.
VNPUninterpretedType::VNPUninterpretedType(VNPClassType* owner) : VNPType(owner) {}
VNPUninterpretedType::VNPUninterpretedType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPUninterpretedType::~VNPUninterpretedType() {}

std::int32_t VNPUninterpretedType::getKind() const { return 100; }
// 100 is accepted here and 97 by the base; 98, the number of the sibling typeref type, fails both
// tests and gives false.
bool VNPUninterpretedType::isKindOf(std::int32_t kind) const { return kind == 100 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPUninterpretedType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
// The base body is empty, so nothing is freed now; the call means that a release added to VNPType
// would take effect here too.
void VNPUninterpretedType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
// The base answers true without a look at the object, so this is true for every uninterpreted
// type.
bool VNPUninterpretedType::isValid() const { return VNPType::isValid(); }
std::string VNPUninterpretedType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPUninterpretedType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPUninterpretedType::getXml(bool) { notYetBuilt("VNPADT::VNPUninterpretedType::getXml"); }
bool VNPUninterpretedType::operator==(VNPType*) {
    notYetBuilt("VNPADT::VNPUninterpretedType::operator==");
}
std::string VNPUninterpretedType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPUninterpretedType::getMangledName");
}
bool VNPUninterpretedType::setUserCode(const std::string&) {
    notYetBuilt("VNPADT::VNPUninterpretedType::setUserCode");
}
VNPType* VNPUninterpretedType::getCorrespondingPredefinedJavaType() {
    notYetBuilt("VNPADT::VNPUninterpretedType::getCorrespondingPredefinedJavaType");
}
bool ConsistencyCheck(const VNPUninterpretedType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPUninterpretedType*)");
}
VNPUninterpretedType* CreateVNPUninterpretedType(VNPClassType*) {
    notYetBuilt("VNPADT::CreateVNPUninterpretedType");
}
VNPUninterpretedType* CreateVNPUninterpretedType_named(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPUninterpretedType_named");
}
VNPUninterpretedType* CreateVNPUninterpretedType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPUninterpretedType_unnamed");
}
VNPUninterpretedType* CreateVNPUninterpretedType_predefined(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPUninterpretedType_predefined");
}

} // namespace VNPADT
