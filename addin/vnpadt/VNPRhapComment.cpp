/*
 * Implements a comment attached to a model element. Its place in the model comes from the owner
 * pointer: test model, project, package and unit queries go to the owner, and so does deletion.
 * Those calls dereference the owner unchecked, so they need a comment that was built with a
 * non-null one.
 */
#include "VNPRhapComment.h"

#include "VNPNames.h"
#include "VNPPlaceholder.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

// A null owner is accepted here and gives a comment that is not modifiable.
VNPRhapComment::VNPRhapComment(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapComment::~VNPRhapComment() = default;

bool VNPRhapComment::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapComment(this); }
xmlNodePtr VNPRhapComment::getXml(bool) { notYetBuilt("VNPADT::VNPRhapComment::getXml"); }
const char* VNPRhapComment::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapComment::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapComment::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapComment::getOwningVNPRhapPackage() {
    // An owner that is a package is itself the answer; otherwise the question moves one level up,
    // to the owner's own package.
    if (itsVNPRhapModelElement->isKindOf(48))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapComment::getKind() const { return 36; }
bool VNPRhapComment::isKindOf(std::int32_t kind) const { return kind == 36 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapComment::getOwningVNPRhapUnit() {
    if (itsVNPRhapModelElement->isKindOf(54))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapComment::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool VNPRhapComment::lessForSort(const VNPRhapComment* a, const VNPRhapComment* b, std::int32_t mode) {
    // Modes 1 and 2 share one comparison and mode 3 has its own; all other values, including the 0
    // passed by VNPRhapModelElement::getXml, reach the last return.
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a->description, b->description, mode);
    if (mode == 3)
        return compareNatural(a->description, b->description);
    return isLessIgnoringCase(a->description.c_str(), b->description.c_str());
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapComment*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPRhapComment)"); }

} // namespace VNPADT
