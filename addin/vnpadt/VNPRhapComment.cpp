#include "VNPRhapComment.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapComment::VNPRhapComment(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapComment::~VNPRhapComment() = default;

bool VNPRhapComment::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapComment::deleteFromOwner"); }
xmlNodePtr VNPRhapComment::getXml(bool) { notYetBuilt("VNPADT::VNPRhapComment::getXml"); }
const char* VNPRhapComment::getXmlId() { notYetBuilt("VNPADT::VNPRhapComment::getXmlId"); }
VNPTestModel* VNPRhapComment::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapComment::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapComment::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapComment::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapComment::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapComment::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapComment::getKind() const { return 36; }
bool VNPRhapComment::isKindOf(std::int32_t kind) const { return kind == 36 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapComment::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPRhapComment::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPRhapComment::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT
