/*
 * Implements a use case, a classifier that belongs to a package. The constructor stores the
 * package pointer, and the lookups for owner, owning unit and owning package all hand back that
 * same pointer. It may be null, so callers have to test what they get.
 */
#include "VNPRhapUseCase.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The null test must come before the call to getIsModifiable, and the short-circuit of the &&
// operator guarantees that order. The flag is read once, so a later change in the package is not
// picked up here.
VNPRhapUseCase::VNPRhapUseCase(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPRhapUseCase::~VNPRhapUseCase() = default;

bool VNPRhapUseCase::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapUseCase::deleteFromOwner"); }
xmlNodePtr VNPRhapUseCase::getXml(bool) { notYetBuilt("VNPADT::VNPRhapUseCase::getXml"); }
const char* VNPRhapUseCase::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapUseCase::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapUseCase::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapUseCase::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapUseCase::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapUseCase::getOwningVNPRhapPackage() { return itsVNPRhapPackage; }
std::int32_t VNPRhapUseCase::getKind() const { return 55; }
// Kind 55 is answered here, and the rest is decided by VNPRhapClassifier.
bool VNPRhapUseCase::isKindOf(std::int32_t kind) const { return kind == 55 || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapUseCase::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPRhapUseCase::containsElementNamed"); }
VNPRhapUnit* VNPRhapUseCase::getOwningVNPRhapUnit() { return itsVNPRhapPackage; }
VNPRhapModelElement* VNPRhapUseCase::getOwner() { return itsVNPRhapPackage; }
void VNPRhapUseCase::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapUseCase::releaseOwnedElements"); }

bool ConsistencyCheck(const VNPRhapUseCase*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapUseCase*)"); }

} // namespace VNPADT
