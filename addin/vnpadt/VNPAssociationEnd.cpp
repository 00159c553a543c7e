#include "VNPAssociationEnd.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPAssociationEnd::VNPAssociationEnd(VNPClass* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

VNPAssociationEnd::~VNPAssociationEnd() = default;

bool VNPAssociationEnd::deleteFromOwner() { notYetBuilt("VNPADT::VNPAssociationEnd::deleteFromOwner"); }
xmlNodePtr VNPAssociationEnd::getXml(bool) { notYetBuilt("VNPADT::VNPAssociationEnd::getXml"); }
const char* VNPAssociationEnd::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPAssociationEnd::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPAssociationEnd::getOwningVNPTestModel");
}
VNPRhapProject* VNPAssociationEnd::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPAssociationEnd::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPAssociationEnd::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPAssociationEnd::getOwningVNPRhapPackage");
}
std::int32_t VNPAssociationEnd::getKind() const { return 5; }
bool VNPAssociationEnd::isKindOf(std::int32_t kind) const { return kind == 5 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPAssociationEnd::getOwningVNPRhapUnit() { return itsVNPClass; }
VNPRhapModelElement* VNPAssociationEnd::getOwner() { return itsVNPClass; }
void VNPAssociationEnd::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

bool VNPAssociationEnd::isValid() const { return VNPRhapModelElement::isValid(); }

bool ConsistencyCheck(VNPAssociationEnd*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPAssociationEnd*)"); }

} // namespace VNPADT
