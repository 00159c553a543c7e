/*
 * Implements an attribute of a class as a kind of VNPRhapVariable. It parallels VNPRhapArgument,
 * but the owner is a VNPClass instead of an interface item. The constructor reads the modifiable
 * state from the class and keeps the pointer, and validity, name lookup and release follow the
 * variable base. Setters cover what an argument does not have, such as multiplicity, accessor,
 * mutator and the static and reference flags.
 */
#include "VNPRhapAttribute.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPClass.h"
#include "VNPMultiplicity.h"

namespace VNPADT {

// Requires a non-null class. Base classes are constructed before members, so the owner is
// dereferenced before itsVNPClass is set, and a check in the body would come too late.
VNPRhapAttribute::VNPRhapAttribute(VNPClass* owner)
    : VNPRhapVariable(false, owner->getIsModifiable()), itsVNPClass(owner) {}

VNPRhapAttribute::~VNPRhapAttribute() {}

// The qualified name reaches the free function that accepts the object. Within this class the
// short name means this member, which takes no argument.
const char* VNPRhapAttribute::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapAttribute::getKind() const { return 34; }
// Tests 34 first and then the kinds of VNPRhapVariable. A query for 33 is not matched here, so
// attributes and arguments can be told apart by their own numbers. Keep the literal the same as in
// getKind.
bool VNPRhapAttribute::isKindOf(std::int32_t kind) const {
    return kind == 34 || VNPRhapVariable::isKindOf(kind);
}
// Adds no names of its own to the search; the answer is exactly that of the variable base.
bool VNPRhapAttribute::containsElementNamed(const std::string& name) {
    return VNPRhapVariable::containsElementNamed(name);
}
// Release stops at what VNPRhapVariable releases. The owning class is not touched here, as
// itsVNPClass points back to the owner.
void VNPRhapAttribute::releaseOwnedElements() { VNPRhapVariable::releaseOwnedElements(); }
// Hands out the owning class as a non-const pointer even from a const attribute, so constness of
// the attribute does not protect its class.
VNPClass* VNPRhapAttribute::getItsVNPClass() const { return itsVNPClass; }
// Validity is judged by the base alone, so itsVNPClass is not examined at this level.
bool VNPRhapAttribute::isValid() const { return VNPRhapVariable::isValid(); }


bool VNPRhapAttribute::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapAttribute::deleteFromOwner"); }
xmlNodePtr VNPRhapAttribute::getXml(bool) { notYetBuilt("VNPADT::VNPRhapAttribute::getXml"); }
VNPTestModel* VNPRhapAttribute::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapAttribute::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapAttribute::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapAttribute::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapAttribute::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapAttribute::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPRhapAttribute::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPRhapAttribute::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPRhapAttribute::getOwner() { notYetBuilt("VNPADT::VNPRhapAttribute::getOwner"); }
bool VNPRhapAttribute::setMultiplicity(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapAttribute::setMultiplicity");
}
bool VNPRhapAttribute::setMutator(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapAttribute::setMutator");
}
bool VNPRhapAttribute::setInitialValue(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapAttribute::setInitialValue");
}
bool VNPRhapAttribute::setAccessor(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapAttribute::setAccessor");
}
bool VNPRhapAttribute::setIsJavaEnumValue(bool) {
    notYetBuilt("VNPADT::VNPRhapAttribute::setIsJavaEnumValue");
}
bool VNPRhapAttribute::setIsMutable(bool) { notYetBuilt("VNPADT::VNPRhapAttribute::setIsMutable"); }
bool VNPRhapAttribute::setIsStatic(bool) { notYetBuilt("VNPADT::VNPRhapAttribute::setIsStatic"); }
bool VNPRhapAttribute::setIsReference(bool) { notYetBuilt("VNPADT::VNPRhapAttribute::setIsReference"); }
VNPMultiplicity VNPRhapAttribute::getVNPMultiplicity() const {
    notYetBuilt("VNPADT::VNPRhapAttribute::getVNPMultiplicity");
}
bool matchesFlowDirection(const VNPRhapAttribute*, bool) {
    notYetBuilt("VNPADT::matchesFlowDirection");
}
bool ConsistencyCheck(const VNPRhapAttribute*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapAttribute*)");
}
VNPRhapAttribute* CreateVNPRhapAttribute(VNPClass*) { notYetBuilt("VNPADT::CreateVNPRhapAttribute"); }

} // namespace VNPADT
