#include "VNPStubOperation.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPTestComponentClass.h"

namespace VNPADT {

VNPStubOperation::VNPStubOperation(VNPTestComponentClass* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestComponentClass(owner) {}

VNPStubOperation::~VNPStubOperation() = default;

bool VNPStubOperation::deleteFromOwner() { notYetBuilt("VNPADT::VNPStubOperation::deleteFromOwner"); }
xmlNodePtr VNPStubOperation::getXml(bool) { notYetBuilt("VNPADT::VNPStubOperation::getXml"); }
const char* VNPStubOperation::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPStubOperation::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPStubOperation::getOwningVNPTestModel"); }
VNPRhapProject* VNPStubOperation::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPStubOperation::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPStubOperation::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPStubOperation::getOwningVNPRhapPackage"); }
std::int32_t VNPStubOperation::getKind() const { return 84; }
bool VNPStubOperation::isKindOf(std::int32_t kind) const { return kind == 84 || VNPOperation::isKindOf(kind); }
bool VNPStubOperation::containsElementNamed(const std::string& name) { return VNPOperation::containsElementNamed(name); }
VNPRhapModelElement* VNPStubOperation::getOwner() { return itsVNPTestComponentClass; }
void VNPStubOperation::releaseOwnedElements() { VNPOperation::releaseOwnedElements(); }
VNPClass* VNPStubOperation::getOwningClass() { return itsVNPTestComponentClass; }

} // namespace VNPADT
