#include "VNPUnsupportedModelElement.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPUnsupportedModelElement::VNPUnsupportedModelElement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPUnsupportedModelElement::~VNPUnsupportedModelElement() = default;

bool VNPUnsupportedModelElement::deleteFromOwner() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::deleteFromOwner"); }
xmlNodePtr VNPUnsupportedModelElement::getXml(bool) { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getXml"); }
const char* VNPUnsupportedModelElement::getXmlId() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getXmlId"); }
VNPTestModel* VNPUnsupportedModelElement::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getOwningVNPTestModel"); }
VNPRhapProject* VNPUnsupportedModelElement::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPUnsupportedModelElement::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getOwningVNPRhapPackage"); }
std::int32_t VNPUnsupportedModelElement::getKind() const { return 101; }
bool VNPUnsupportedModelElement::isKindOf(std::int32_t kind) const { return kind == 101 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPUnsupportedModelElement::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPUnsupportedModelElement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT
