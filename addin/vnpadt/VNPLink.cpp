/*
 * Implements a link element that belongs to either a class or a package. The constructors fill one
 * of two owner pointers, and the owner queries return the class if present and the package
 * otherwise. Releasing owned elements is left to VNPRhapModelElement.
 */
#include "VNPLink.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// A null class is accepted and passes false as the second base argument. Evaluation stops at the
// null test, so getIsModifiable is not called on it.
VNPLink::VNPLink(VNPClass* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

VNPLink::VNPLink(VNPRhapPackage* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPLink::~VNPLink() = default;

bool VNPLink::deleteFromOwner() { notYetBuilt("VNPADT::VNPLink::deleteFromOwner"); }
xmlNodePtr VNPLink::getXml(bool) { notYetBuilt("VNPADT::VNPLink::getXml"); }
const char* VNPLink::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPLink::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPLink::getOwningVNPTestModel"); }
VNPRhapProject* VNPLink::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPLink::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPLink::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPLink::getOwningVNPRhapPackage"); }
std::int32_t VNPLink::getKind() const { return 24; }
bool VNPLink::isKindOf(std::int32_t kind) const { return kind == 24 || VNPRhapModelElement::isKindOf(kind); }
// The package is returned only when no class is set, and the result is null if both pointers are
// null.
VNPRhapUnit* VNPLink::getOwningVNPRhapUnit() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return itsVNPRhapPackage;
}
// Repeats the choice made in getOwningVNPRhapUnit under a different return type, so a new kind of
// owner has to be added to both.
VNPRhapModelElement* VNPLink::getOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return itsVNPRhapPackage;
}
void VNPLink::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool ConsistencyCheck(VNPLink*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPLink*)"); }

} // namespace VNPADT
