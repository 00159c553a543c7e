#include "VNPRhapControlledFile.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapControlledFile::VNPRhapControlledFile(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapControlledFile::~VNPRhapControlledFile() = default;

bool VNPRhapControlledFile::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapControlledFile::deleteFromOwner"); }
xmlNodePtr VNPRhapControlledFile::getXml(bool) { notYetBuilt("VNPADT::VNPRhapControlledFile::getXml"); }
const char* VNPRhapControlledFile::getXmlId() { notYetBuilt("VNPADT::VNPRhapControlledFile::getXmlId"); }
VNPTestModel* VNPRhapControlledFile::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapControlledFile::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapControlledFile::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapControlledFile::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapControlledFile::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapControlledFile::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapControlledFile::getKind() const { return 39; }
bool VNPRhapControlledFile::isKindOf(std::int32_t kind) const { return kind == 39 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapControlledFile::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPRhapControlledFile::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPRhapControlledFile::getOwner() { return itsVNPRhapModelElement; }
void VNPRhapControlledFile::deleteWithHyperlinks() { notYetBuilt("VNPADT::VNPRhapControlledFile::deleteWithHyperlinks"); }

} // namespace VNPADT
