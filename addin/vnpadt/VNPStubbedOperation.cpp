#include "VNPStubbedOperation.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPTestComponentClass.h"

namespace VNPADT {

VNPStubbedOperation::VNPStubbedOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

VNPStubbedOperation::~VNPStubbedOperation() = default;

bool VNPStubbedOperation::deleteFromOwner() { notYetBuilt("VNPADT::VNPStubbedOperation::deleteFromOwner"); }
xmlNodePtr VNPStubbedOperation::getXml(bool) { notYetBuilt("VNPADT::VNPStubbedOperation::getXml"); }
const char* VNPStubbedOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPStubbedOperation::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPStubbedOperation::getOwningVNPTestModel"); }
VNPRhapProject* VNPStubbedOperation::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPStubbedOperation::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPStubbedOperation::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPStubbedOperation::getOwningVNPRhapPackage"); }
std::int32_t VNPStubbedOperation::getKind() const { return 83; }
bool VNPStubbedOperation::isKindOf(std::int32_t kind) const { return kind == 83 || VNPOperation::isKindOf(kind); }
bool VNPStubbedOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubbedOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubbedOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubbedOperation::getOwningClass() { return itsVNPTestComponentClass; }

} // namespace VNPADT
