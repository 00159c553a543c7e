#include "VNPDefaultOperation.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPTestComponentClass.h"

namespace VNPADT {

VNPDefaultOperation::VNPDefaultOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

VNPDefaultOperation::~VNPDefaultOperation() = default;

bool VNPDefaultOperation::deleteFromOwner() { notYetBuilt("VNPADT::VNPDefaultOperation::deleteFromOwner"); }
xmlNodePtr VNPDefaultOperation::getXml(bool) { notYetBuilt("VNPADT::VNPDefaultOperation::getXml"); }
const char* VNPDefaultOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPDefaultOperation::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPDefaultOperation::getOwningVNPTestModel"); }
VNPRhapProject* VNPDefaultOperation::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPDefaultOperation::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPDefaultOperation::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPDefaultOperation::getOwningVNPRhapPackage"); }
std::int32_t VNPDefaultOperation::getKind() const { return 12; }
bool VNPDefaultOperation::isKindOf(std::int32_t kind) const { return kind == 12 || VNPOperation::isKindOf(kind); }
bool VNPDefaultOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPDefaultOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPDefaultOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPDefaultOperation::getOwningClass() { return itsVNPTestComponentClass; }

} // namespace VNPADT
