/*
 * Makes a typeref type a kind of VNPType with number 98. Construction, release and the search for
 * the owning project go to the base, so a typeref draws its creation number from the same counter
 * as the other types.
 */
#include "VNPTyperefType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

// For a type that belongs to a class type; the constructor below is for one that belongs to a
// project and also needs the type list it goes into.
VNPTyperefType::VNPTyperefType(VNPClassType* owner) : VNPType(owner) {}
VNPTyperefType::VNPTyperefType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPTyperefType::~VNPTyperefType() {}

std::int32_t VNPTyperefType::getKind() const { return 98; }
// With 98 the first test succeeds; with 97 the base says true; with 100 both fail and the result
// is false.
bool VNPTyperefType::isKindOf(std::int32_t kind) const { return kind == 98 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPTyperefType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
// Ends in the base's empty body, so nothing is freed. Without the VNPType qualifier the method
// would call itself.
void VNPTyperefType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
std::string VNPTyperefType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPTyperefType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPTyperefType::getXml(bool) { notYetBuilt("VNPADT::VNPTyperefType::getXml"); }
bool VNPTyperefType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPTyperefType::operator=="); }
std::string VNPTyperefType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPTyperefType::getMangledName");
}
bool VNPTyperefType::setItsVNPType(VNPType*) { notYetBuilt("VNPADT::VNPTyperefType::setItsVNPType"); }
bool ConsistencyCheck(const VNPTyperefType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPTyperefType*)");
}
VNPTyperefType* CreateVNPTyperefType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPTyperefType"); }
VNPTyperefType* CreateVNPTyperefType_named(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPTyperefType_named");
}
VNPTyperefType* CreateVNPTyperefType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPTyperefType_unnamed");
}
VNPTyperefType* CreateVNPTyperefType_predefined(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPTyperefType_predefined");
}

} // namespace VNPADT
