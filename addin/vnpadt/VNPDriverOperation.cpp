#include "VNPDriverOperation.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPTestComponentClass.h"

namespace VNPADT {

VNPDriverOperation::VNPDriverOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

VNPDriverOperation::~VNPDriverOperation() = default;

bool VNPDriverOperation::deleteFromOwner() { notYetBuilt("VNPADT::VNPDriverOperation::deleteFromOwner"); }
xmlNodePtr VNPDriverOperation::getXml(bool) { notYetBuilt("VNPADT::VNPDriverOperation::getXml"); }
const char* VNPDriverOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPDriverOperation::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPDriverOperation::getOwningVNPTestModel"); }
VNPRhapProject* VNPDriverOperation::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPDriverOperation::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPDriverOperation::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPDriverOperation::getOwningVNPRhapPackage"); }
std::int32_t VNPDriverOperation::getKind() const { return 13; }
bool VNPDriverOperation::isKindOf(std::int32_t kind) const { return kind == 13 || VNPOperation::isKindOf(kind); }
bool VNPDriverOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDriverOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDriverOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDriverOperation::getOwningClass() { return itsVNPTestComponentClass; }

} // namespace VNPADT
