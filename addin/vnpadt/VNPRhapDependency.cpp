/*
 * Implements a link from a dependent element to a referenced one. Each of the two elements keeps a
 * back list of the dependencies that point at it. The constructor enters the dependency on the
 * dependent side, and the destructor takes it out on both. If an element goes first, the
 * destructor of VNPRhapModelElement clears the link here instead, so neither side keeps a dangling
 * pointer.
 */
#include "VNPRhapDependency.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapDependency::VNPRhapDependency(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {
    // The owner becomes the first dependent element.
    if (owner != nullptr) {
        itsDependentElement = owner;
        // The pointer and the back list entry belong together: the owner's destructor finds the
        // links it must clear only through this list.
        owner->getItsDependentElement_back().push_back(this);
    }
}

// Sets no owner and neither end, so deleteFromOwner and the queries that go through the owner must
// not be called on a dependency in this state.
VNPRhapDependency::VNPRhapDependency(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPRhapDependency::~VNPRhapDependency() {
    // A null link means that the end was not set or that its element has already been destroyed,
    // so only existing elements are touched.
    if (itsReferencedElement != nullptr)
        itsReferencedElement->getItsReferencedElement_back().remove(this);
    if (itsDependentElement != nullptr)
        itsDependentElement->getItsDependentElement_back().remove(this);
}

bool VNPRhapDependency::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsOwnedVNPRhapDependency(this); }
xmlNodePtr VNPRhapDependency::getXml(bool) { notYetBuilt("VNPADT::VNPRhapDependency::getXml"); }
const char* VNPRhapDependency::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapDependency::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapDependency::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapDependency::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapDependency::getOwningVNPRhapPackage");
}
std::int32_t VNPRhapDependency::getKind() const { return 40; }
bool VNPRhapDependency::isKindOf(std::int32_t kind) const {
    return kind == 40 || VNPRhapModelElement::isKindOf(kind);
}
VNPRhapUnit* VNPRhapDependency::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPRhapDependency::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPRhapDependency::getOwner() { return itsVNPRhapModelElement; }
void VNPRhapDependency::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool VNPRhapDependency::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPRhapDependency::setItsDependentElement(VNPRhapModelElement*) {
    notYetBuilt("VNPADT::VNPRhapDependency::setItsDependentElement");
}

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(VNPRhapDependency*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPRhapDependency)"); }

} // namespace VNPADT
