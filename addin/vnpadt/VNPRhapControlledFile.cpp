/*
 * Implements a controlled file attached to a model element. The file relies on its owner for the
 * test model, project, package and unit it belongs to, and for its own deletion. These calls need
 * a non-null owner, although the constructor accepts null and then makes the file unmodifiable.
 */
#include "VNPRhapControlledFile.h"

#include "VNPNames.h"
#include "VNPPlaceholder.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapControlledFile::VNPRhapControlledFile(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapControlledFile::~VNPRhapControlledFile() = default;

// The owner's list holds this file, so removal has to go through the owner; treat this object as
// gone once the call succeeds.
bool VNPRhapControlledFile::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapControlledFile(this); }
xmlNodePtr VNPRhapControlledFile::getXml(bool) { notYetBuilt("VNPADT::VNPRhapControlledFile::getXml"); }
const char* VNPRhapControlledFile::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapControlledFile::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapControlledFile::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapControlledFile::getOwningVNPRhapPackage() {
    if (itsVNPRhapModelElement->isKindOf(48))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapControlledFile::getKind() const { return 39; }
bool VNPRhapControlledFile::isKindOf(std::int32_t kind) const { return kind == 39 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapControlledFile::getOwningVNPRhapUnit() {
    // A unit that owns the file directly is the answer; for an owner of another kind the question
    // passes to that owner's unit.
    if (itsVNPRhapModelElement->isKindOf(54))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapControlledFile::getOwner() { return itsVNPRhapModelElement; }
void VNPRhapControlledFile::deleteWithHyperlinks() { notYetBuilt("VNPADT::VNPRhapControlledFile::deleteWithHyperlinks"); }

} // namespace VNPADT

namespace VNPADT {

bool VNPRhapControlledFile::lessForSort(const VNPRhapControlledFile* a, const VNPRhapControlledFile* b, std::int32_t mode) {
    // Files are ordered by writtenPath, not by name. Modes 1 and 2 go to the same comparison, 3 to
    // another, and a value such as 0 or 4 to the last return; VNPRhapModelElement::getXml uses 0.
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a->writtenPath, b->writtenPath, mode);
    if (mode == 3)
        return compareNatural(a->writtenPath, b->writtenPath);
    return isLessIgnoringCase(a->writtenPath.c_str(), b->writtenPath.c_str());
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapControlledFile*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPRhapControlledFile)"); }

} // namespace VNPADT
