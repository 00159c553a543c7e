/*
 * Implements a tag of kind 86 attached to a model element. Questions about its place in the model
 * are answered through that element, which also carries out deletion. A static comparison orders
 * tags by name, stereotype, base tag and value.
 */
#include "VNPTag.h"

#include "VNPNames.h"
#include "VNPPlaceholder.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

VNPTag::VNPTag(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPTag::~VNPTag() = default;

bool VNPTag::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsOwnedVNPTag(this); }
xmlNodePtr VNPTag::getXml(bool) { notYetBuilt("VNPADT::VNPTag::getXml"); }
const char* VNPTag::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTag::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPTag::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTag::getOwningVNPRhapPackage() {
    // When the tagged element is itself a package, that package is the answer; asking it for its
    // owner would skip a level.
    if (itsVNPRhapModelElement->isKindOf(48))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPTag::getKind() const { return 86; }
bool VNPTag::isKindOf(std::int32_t kind) const { return kind == 86 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPTag::getOwningVNPRhapUnit() {
    // The same shortcut for units: an element of kind 54 is returned itself instead of its owning
    // unit.
    if (itsVNPRhapModelElement->isKindOf(54))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPTag::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool VNPTag::lessForSort(const VNPTag* a, const VNPTag* b) {
    // A tag is never less than itself, as sorting requires.
    if (a == b)
        return false;
    if (isLessIgnoringCase(a->name.c_str(), b->name.c_str()))
        return true;
    // Testing the reverse direction separates "greater" from "equal": "Speed" and "speed" tie here
    // and go on to the next key.
    if (isLessIgnoringCase(b->name.c_str(), a->name.c_str()))
        return false;
    if (a->itsStereotype != b->itsStereotype)
        return a->itsStereotype < b->itsStereotype;
    // If just one of the two has a base tag, the one without it sorts first.
    if ((a->itsBaseTag == nullptr) != (b->itsBaseTag == nullptr))
        return a->itsBaseTag == nullptr;
    // Both have a base here. The bases are compared by the same rules, recursively, so a chain of
    // base tags must end.
    if (a->itsBaseTag != nullptr) {
        if (lessForSort(a->itsBaseTag, b->itsBaseTag))
            return true;
        if (lessForSort(b->itsBaseTag, a->itsBaseTag))
            return false;
    }
    return isLessIgnoringCase(a->value.c_str(), b->value.c_str());
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPTag*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPTag)"); }

} // namespace VNPADT
