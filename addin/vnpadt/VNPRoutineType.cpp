/*
 * Implements a routine type, the specialised VNPType to which VNPRoutineArgument objects point
 * back. It can be created below a class type or directly for a project, and VNPType receives the
 * owner in both cases. Project lookup and validity are left to that base class.
 */
#include "VNPRoutineType.h"

#include "VNPPlaceholder.h"
#include "VNPRoutineArgument.h"

namespace VNPADT {

// The owner goes straight to the base class; this constructor sets no field itself.
VNPRoutineType::VNPRoutineType(VNPClassType* owner) : VNPType(owner) {}
// Without a class type as owner, the caller must also say which of the project's type lists is
// meant.
VNPRoutineType::VNPRoutineType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPRoutineType::~VNPRoutineType() {}

std::int32_t VNPRoutineType::getKind() const { return 58; }
// 58 matches at once; any other number gets the answer of VNPType, so a routine type also passes
// as whatever its base accepts.
bool VNPRoutineType::isKindOf(std::int32_t kind) const { return kind == 58 || VNPType::isKindOf(kind); }
// The VNPType prefix is what prevents endless recursion here and in isValid.
VNPRhapProject* VNPRoutineType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPRoutineType::isValid() const { return VNPType::isValid(); }
bool VNPRoutineType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPRoutineType::operator==(VNPType*)"); }
bool VNPRoutineType::operator==(VNPRoutineType*) {
    notYetBuilt("VNPADT::VNPRoutineType::operator==(VNPRoutineType*)");
}
std::string VNPRoutineType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPRoutineType::getPrefixOfTypeDeclaration");
}

xmlNodePtr VNPRoutineType::getXml(bool) { notYetBuilt("VNPADT::VNPRoutineType::getXml"); }
std::string VNPRoutineType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPRoutineType::getMangledName");
}
void VNPRoutineType::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPRoutineType::releaseOwnedElements");
}
bool VNPRoutineType::setItsReturnType(VNPType*) {
    notYetBuilt("VNPADT::VNPRoutineType::setItsReturnType");
}
bool VNPRoutineType::deleteItsVNPRoutineArgument(VNPRoutineArgument*) {
    notYetBuilt("VNPADT::VNPRoutineType::deleteItsVNPRoutineArgument");
}
bool ConsistencyCheck(const VNPRoutineType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRoutineType*)");
}
VNPRoutineType* CreateVNPRoutineType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPRoutineType"); }
VNPRoutineType* CreateVNPRoutineType_unnamed(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPRoutineType_unnamed");
}

} // namespace VNPADT
