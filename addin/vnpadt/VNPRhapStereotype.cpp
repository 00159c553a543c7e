/*
 * Implements a stereotype, a classifier whose owner is a package. Since the owner's type is fixed,
 * the nearest package, the nearest unit and the direct owner are one and the same pointer, and no
 * kind test is needed. The project and test model are found by asking that package, so those two
 * lookups need a non-null owner.
 */
#include "VNPRhapStereotype.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// A null owner is accepted here and makes the stereotype not modifiable.
VNPRhapStereotype::VNPRhapStereotype(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPRhapStereotype::~VNPRhapStereotype() = default;

bool VNPRhapStereotype::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapStereotype::deleteFromOwner"); }
xmlNodePtr VNPRhapStereotype::getXml(bool) { notYetBuilt("VNPADT::VNPRhapStereotype::getXml"); }
const char* VNPRhapStereotype::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapStereotype::getOwningVNPTestModel() { return itsVNPRhapPackage->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapStereotype::getOwningVNPRhapProject() { return itsVNPRhapPackage->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapStereotype::getOwningVNPRhapPackage() { return itsVNPRhapPackage; }
std::int32_t VNPRhapStereotype::getKind() const { return 52; }
// Kind 52 matches here; other numbers are left to VNPRhapClassifier, so a test for a base kind can
// still succeed.
bool VNPRhapStereotype::isKindOf(std::int32_t kind) const { return kind == 52 || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapStereotype::containsElementNamed(const std::string& name) { return VNPRhapClassifier::containsElementNamed(name); }
VNPRhapUnit* VNPRhapStereotype::getOwningVNPRhapUnit() { return itsVNPRhapPackage; }
VNPRhapModelElement* VNPRhapStereotype::getOwner() { return itsVNPRhapPackage; }
void VNPRhapStereotype::releaseOwnedElements() { VNPRhapClassifier::releaseOwnedElements(); }

bool ConsistencyCheck(const VNPRhapStereotype*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapStereotype*)"); }

} // namespace VNPADT
