#include "VNPRhapRequirement.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapRequirement::VNPRhapRequirement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapRequirement::~VNPRhapRequirement() = default;

bool VNPRhapRequirement::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapRequirement::deleteFromOwner"); }
xmlNodePtr VNPRhapRequirement::getXml(bool) { notYetBuilt("VNPADT::VNPRhapRequirement::getXml"); }
const char* VNPRhapRequirement::getXmlId() { notYetBuilt("VNPADT::VNPRhapRequirement::getXmlId"); }
VNPTestModel* VNPRhapRequirement::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapRequirement::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapRequirement::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapRequirement::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapRequirement::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapRequirement::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapRequirement::getKind() const { return 51; }
bool VNPRhapRequirement::isKindOf(std::int32_t kind) const { return kind == 51 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapRequirement::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPRhapRequirement::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPRhapRequirement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT
