#include "VNPTag.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPTag::VNPTag(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPTag::~VNPTag() = default;

bool VNPTag::deleteFromOwner() { notYetBuilt("VNPADT::VNPTag::deleteFromOwner"); }
xmlNodePtr VNPTag::getXml(bool) { notYetBuilt("VNPADT::VNPTag::getXml"); }
const char* VNPTag::getXmlId() { notYetBuilt("VNPADT::VNPTag::getXmlId"); }
VNPTestModel* VNPTag::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPTag::getOwningVNPTestModel"); }
VNPRhapProject* VNPTag::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPTag::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPTag::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPTag::getOwningVNPRhapPackage"); }
std::int32_t VNPTag::getKind() const { return 86; }
bool VNPTag::isKindOf(std::int32_t kind) const { return kind == 86 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPTag::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPTag::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPTag::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT
