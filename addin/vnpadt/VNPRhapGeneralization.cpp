/*
 * Implements a generalization that belongs to a class. Construction records the class and takes
 * over its modifiable flag, while kind, cleanup and validity build on VNPRhapModelElement.
 */
#include "VNPRhapGeneralization.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPClass.h"

namespace VNPADT {

// The owner is read in the initializer list, so it must not be null. The constructors of
// VNPRhapComment or VNPRhapDependency differ here: they accept null and come out unmodifiable.
VNPRhapGeneralization::VNPRhapGeneralization(VNPClass* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPClass(owner) {}

VNPRhapGeneralization::~VNPRhapGeneralization() {}

const char* VNPRhapGeneralization::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapGeneralization::getKind() const { return 43; }
bool VNPRhapGeneralization::isKindOf(std::int32_t kind) const {
    // Two values give true, 43 here and 47 in the base class. A query for 54, which other elements
    // use before casting to VNPRhapUnit, gives false.
    return kind == 43 || VNPRhapModelElement::isKindOf(kind);
}
// The class in itsVNPClass is the owner and not a child, so it is left alone here.
void VNPRhapGeneralization::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
// The base version returns true unconditionally, so this does too.
bool VNPRhapGeneralization::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPRhapGeneralization::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::deleteFromOwner");
}
xmlNodePtr VNPRhapGeneralization::getXml(bool) { notYetBuilt("VNPADT::VNPRhapGeneralization::getXml"); }
VNPTestModel* VNPRhapGeneralization::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapGeneralization::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapGeneralization::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPRhapGeneralization::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPRhapGeneralization::getOwner() {
    notYetBuilt("VNPADT::VNPRhapGeneralization::getOwner");
}
bool VNPRhapGeneralization::setItsVNPBaseClass(VNPClass*) {
    notYetBuilt("VNPADT::VNPRhapGeneralization::setItsVNPBaseClass");
}
int countGeneralizationsWithBaseClass(const VNPClass*, const VNPClass*) {
    notYetBuilt("VNPADT::countGeneralizationsWithBaseClass");
}
bool ConsistencyCheck(const VNPRhapGeneralization*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapGeneralization*)");
}
VNPRhapGeneralization* CreateVNPRhapGeneralization(VNPClass*) {
    notYetBuilt("VNPADT::CreateVNPRhapGeneralization");
}

} // namespace VNPADT
