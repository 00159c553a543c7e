/*
 * Implements a location record that belongs to a VNPLifeline and declares setters tying it to a
 * tree node, an instance, a location and a test component location. The shown behaviour is small:
 * the owner is stored at construction, the kind is one exact number and the XML id comes from a
 * shared helper.
 */
#include "VNPLocationInIOTN.h"

#include "VNPLifeline.h"
#include "VNPLocationOfTestComponentClassInIOTN.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLocation.h"

namespace VNPADT {

// Only the owner is recorded; the pointer is not dereferenced. The associations handled by the
// setters below are not given values here.
VNPLocationInIOTN::VNPLocationInIOTN(VNPLifeline* owner) : itsVNPLifeline(owner) {}

VNPLocationInIOTN::~VNPLocationInIOTN() {}

// Passes this object to the helper in the namespace. Dropping the qualifier would make the call
// resolve to this member, which has no parameter.
const char* VNPLocationInIOTN::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLocationInIOTN::getKind() const { return 25; }
// An exact comparison with no fallback to a base class. The number has to stay equal to the one
// from getKind, or an object would deny its own kind.
bool VNPLocationInIOTN::isKindOf(std::int32_t kind) const { return kind == 25; }
// Does nothing, so a call leaves the owner pointer and the object's associations as they are.
void VNPLocationInIOTN::releaseOwnedElements() {}

VNPTestModel* VNPLocationInIOTN::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPLocationInIOTN::getOwningVNPTestModel");
}
VNPRhapProject* VNPLocationInIOTN::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPLocationInIOTN::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPLocationInIOTN::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPLocationInIOTN::getOwningVNPRhapPackage");
}
xmlNodePtr VNPLocationInIOTN::getXml(bool) { notYetBuilt("VNPADT::VNPLocationInIOTN::getXml"); }
bool VNPLocationInIOTN::deleteFromOwner() { notYetBuilt("VNPADT::VNPLocationInIOTN::deleteFromOwner"); }
bool VNPLocationInIOTN::setItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode*) {
    notYetBuilt("VNPADT::VNPLocationInIOTN::setItsVNPSDInteractionOccurrenceTreeNode");
}
bool VNPLocationInIOTN::setItsVNPSDInstance(VNPSDInstance*) {
    notYetBuilt("VNPADT::VNPLocationInIOTN::setItsVNPSDInstance");
}
bool VNPLocationInIOTN::setItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPLocationInIOTN::setItsVNPSDLocation");
}
bool VNPLocationInIOTN::setItsVNPLocationOfTestComponentClassInIOTN(VNPLocationOfTestComponentClassInIOTN*) {
    notYetBuilt("VNPADT::VNPLocationInIOTN::setItsVNPLocationOfTestComponentClassInIOTN");
}
bool ConsistencyCheck(const VNPLocationInIOTN*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPLocationInIOTN*)");
}
VNPLocationInIOTN* CreateVNPLocationInIOTN(VNPLifeline*) {
    notYetBuilt("VNPADT::CreateVNPLocationInIOTN");
}

} // namespace VNPADT
