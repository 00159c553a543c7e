/*
 * Sets up an element that belongs to exactly one sequence diagram and identifies itself as kind
 * 69. The diagram is handed in at construction and also supplies the modifiable flag. Kind queries
 * beyond its own number, validity and the release of owned elements are left to
 * VNPRhapModelElement.
 */
#include "VNPSDInstLine.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"

namespace VNPADT {

// The owner must not be null, as its modifiable flag is read before the body of the constructor
// starts. The flag is read once, at creation.
VNPSDInstLine::VNPSDInstLine(VNPSD* owner) : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDInstLine::~VNPSDInstLine() {}

// Names the namespace function explicitly, since the member of the same name would hide it.
const char* VNPSDInstLine::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstLine::getKind() const { return 69; }
// The number has to agree with getKind; the base class is asked only when it does not match.
bool VNPSDInstLine::isKindOf(std::int32_t kind) const { return kind == 69 || VNPRhapModelElement::isKindOf(kind); }
void VNPSDInstLine::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDInstLine::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPSDInstLine::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDInstLine::deleteFromOwner"); }
xmlNodePtr VNPSDInstLine::getXml(bool) { notYetBuilt("VNPADT::VNPSDInstLine::getXml"); }
VNPTestModel* VNPSDInstLine::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDInstLine::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDInstLine::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDInstLine::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDInstLine::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDInstLine::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDInstLine::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDInstLine::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDInstLine::getOwner() { notYetBuilt("VNPADT::VNPSDInstLine::getOwner"); }
bool VNPSDInstLine::setItsVNPClass(VNPClass*) { notYetBuilt("VNPADT::VNPSDInstLine::setItsVNPClass"); }
bool VNPSDInstLine::setHasMonitorTag(bool) { notYetBuilt("VNPADT::VNPSDInstLine::setHasMonitorTag"); }
bool VNPSDInstLine::setItsDecomposition(VNPSD*) {
    notYetBuilt("VNPADT::VNPSDInstLine::setItsDecomposition");
}
bool VNPSDInstLine::removeItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInstLine::removeItsVNPSDLocation");
}
bool VNPSDInstLine::removeItsVNPSDInstLineInstance(VNPSDInstLineInstance*) {
    notYetBuilt("VNPADT::VNPSDInstLine::removeItsVNPSDInstLineInstance");
}
VNPNavigationPath VNPSDInstLine::parseName(VNPSDInstance*) {
    notYetBuilt("VNPADT::VNPSDInstLine::parseName");
}
bool ConsistencyCheck(const VNPSDInstLine*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDInstLine*)");
}
VNPSDInstLine* CreateVNPSDInstLine(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDInstLine"); }

} // namespace VNPADT
