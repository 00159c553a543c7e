/*
 * Implements a type element that can be owned by a package, a class, an operation or a variable.
 * Each sort of owner has its own constructor and its own pointer field, and a constructor fills
 * just the field that fits its argument. The classifier base class does the shared work, such as
 * name lookup, validity and release of owned elements, while this class adds its kind number and
 * the owner links.
 */
#include "VNPRhapType.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPClass.h"
#include "VNPOperation.h"
#include "VNPRhapPackage.h"
#include "VNPRhapVariable.h"

namespace VNPADT {

// The owner is dereferenced for its modifiable flag before any field is set, so null is not
// allowed in any of these four constructors. A bare nullptr would not compile either, as it fits
// all four overloads equally well.
VNPRhapType::VNPRhapType(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPRhapType::VNPRhapType(VNPClass* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPRhapType::VNPRhapType(VNPOperation* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPOperation(owner) {}
// This is the owner side that VNPRhapVariable handles in deleteItsVNPRhapType.
VNPRhapType::VNPRhapType(VNPRhapVariable* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPRhapVariable(owner) {}

VNPRhapType::~VNPRhapType() {}

const char* VNPRhapType::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapType::getKind() const { return 53; }
bool VNPRhapType::isKindOf(std::int32_t kind) const { return kind == 53 || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapType::containsElementNamed(const std::string& name) {
    // The class prefix makes this a direct call to the base version; without it the method would
    // call itself without end. The same holds for the release and validity methods below.
    return VNPRhapClassifier::containsElementNamed(name);
}
void VNPRhapType::releaseOwnedElements() { VNPRhapClassifier::releaseOwnedElements(); }
bool VNPRhapType::isValid() const { return VNPRhapClassifier::isValid(); }

bool VNPRhapType::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapType::deleteFromOwner"); }
xmlNodePtr VNPRhapType::getXml(bool) { notYetBuilt("VNPADT::VNPRhapType::getXml"); }
VNPTestModel* VNPRhapType::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapType::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapType::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapType::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapType::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapType::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPRhapType::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPRhapType::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPRhapType::getOwner() { notYetBuilt("VNPADT::VNPRhapType::getOwner"); }
bool VNPRhapType::setDeclaration(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapType::setDeclaration");
}
bool VNPRhapType::setIsImplicit(bool) { notYetBuilt("VNPADT::VNPRhapType::setIsImplicit"); }
bool VNPRhapType::copyPropertiesFrom(const VNPRhapType*) {
    notYetBuilt("VNPADT::VNPRhapType::copyPropertiesFrom");
}
bool VNPRhapType::hasStereotypedOwningPackage() {
    notYetBuilt("VNPADT::VNPRhapType::hasStereotypedOwningPackage");
}
bool ConsistencyCheck(const VNPRhapType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapType*)");
}
VNPRhapType* CreateVNPRhapType(VNPRhapPackage*) { notYetBuilt("VNPADT::CreateVNPRhapType"); }
VNPRhapType* CreateVNPRhapType(VNPClass*) { notYetBuilt("VNPADT::CreateVNPRhapType"); }
VNPRhapType* CreateVNPRhapType(VNPOperation*) { notYetBuilt("VNPADT::CreateVNPRhapType"); }
VNPRhapType* CreateVNPRhapType(VNPRhapVariable*) { notYetBuilt("VNPADT::CreateVNPRhapType"); }

} // namespace VNPADT
