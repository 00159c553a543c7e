#include "VNPRhapDependency.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapDependency::VNPRhapDependency(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {
    // The owner becomes the first dependent element.
    if (owner != nullptr) {
        itsDependentElement = owner;
        owner->getItsDependentElement_back().push_back(this);
    }
}

VNPRhapDependency::VNPRhapDependency(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPRhapDependency::~VNPRhapDependency() = default;

bool VNPRhapDependency::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapDependency::deleteFromOwner"); }
xmlNodePtr VNPRhapDependency::getXml(bool) { notYetBuilt("VNPADT::VNPRhapDependency::getXml"); }
const char* VNPRhapDependency::getXmlId() { notYetBuilt("VNPADT::VNPRhapDependency::getXmlId"); }
VNPTestModel* VNPRhapDependency::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapDependency::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapDependency::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapDependency::getOwningVNPRhapProject");
}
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
