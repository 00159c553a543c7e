/*
 * Implements a leaf element that keeps one pointer to its owner and answers questions about its
 * surroundings by passing them on to that owner. Lookups for the enclosing package and unit first
 * test whether the owner is itself the wanted kind, and go further up only if it is not. The
 * factory function ties creation to the owner's list of such elements, and deletion is requested
 * from the owner as well, so the list and the object's lifetime are handled from that side.
 */
#include "VNPUnsupportedModelElement.h"

#include "VNPAnnotation.h"
#include "VNPFactory.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPUnsupportedModelElementFile[] = "VNPUnsupportedModelElement.cpp";
} // namespace

// The modifiable flag is taken from the owner at construction, with false for a null owner. The
// null test protects this line alone: the lookups below use the owner pointer without a test.
VNPUnsupportedModelElement::VNPUnsupportedModelElement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPUnsupportedModelElement::~VNPUnsupportedModelElement() = default;

bool VNPUnsupportedModelElement::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPUnsupportedModelElement(this); }
xmlNodePtr VNPUnsupportedModelElement::getXml(bool sortChildren) {
    // Both callbacks just return true, so this class contributes no attributes or children of its
    // own to the frame that annotationXml builds.
    return annotationXml(this, itsVNPRhapModelElement, "VNPUnsupportedModelElement", "VNPADT::VNPUnsupportedModelElement::getXml", kVNPUnsupportedModelElementFile, __LINE__, sortChildren,
                         [](xmlNodePtr) { return true; },
                         [](xmlNodePtr, bool&) { return true; });
}
const char* VNPUnsupportedModelElement::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPUnsupportedModelElement::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPUnsupportedModelElement::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPUnsupportedModelElement::getOwningVNPRhapPackage() {
    // A package that owns this element directly is the answer itself; passing the question on
    // would ask for the package around that package.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPUnsupportedModelElement::getKind() const { return VNPKind::UnsupportedModelElement; }
bool VNPUnsupportedModelElement::isKindOf(std::int32_t kind) const { return kind == VNPKind::UnsupportedModelElement || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPUnsupportedModelElement::getOwningVNPRhapUnit() {
    // Same rule as for the package: an owner that is a unit is returned itself, and any other
    // owner is asked for its unit.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPUnsupportedModelElement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPUnsupportedModelElement* element) {
    return checkOwnedAnnotation(element, "VNPADT::VNPUnsupportedModelElement", kVNPUnsupportedModelElementFile, __LINE__);
}

VNPUnsupportedModelElement* CreateVNPUnsupportedModelElement(VNPRhapModelElement* owner) {
    // A null owner ends here with null, before runFactory is entered.
    if (owner == nullptr)
        return nullptr;
    // The three callables check the owner, construct the element and append it to the owner's
    // list. The constructor does not touch that list, so the last callable is what makes the
    // element reachable from its owner.
    return runFactory<VNPUnsupportedModelElement>(
        kVNPUnsupportedModelElementFile, __LINE__, "VNPADT::CreateVNPUnsupportedModelElement",
        [owner] { requireModifiableOwner(owner, kVNPUnsupportedModelElementFile, __LINE__, "VNPADT::CreateVNPUnsupportedModelElement"); },
        [owner] { return new VNPUnsupportedModelElement(owner); },
        [owner](VNPUnsupportedModelElement* element) { owner->getItsVNPUnsupportedModelElement().push_back(element); });
}

} // namespace VNPADT
