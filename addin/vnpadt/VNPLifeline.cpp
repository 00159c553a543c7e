/*
 * Implements a lifeline that belongs to a VNPSDInstance and keeps a pointer to it. Unlike the
 * elements built on VNPRhapInstance or VNPType, it answers kind queries by itself, with one exact
 * number, and its validity answer is constant.
 */
#include "VNPLifeline.h"

#include "VNPLocationInIOTN.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"

namespace VNPADT {

// Stores the owner without dereferencing it, so construction does not read any state from the
// instance.
VNPLifeline::VNPLifeline(VNPSDInstance* owner) : itsVNPSDInstance(owner) {}

VNPLifeline::~VNPLifeline() {}

// The qualifier selects the namespace function that takes the object; the plain name would resolve
// to this member and fail to compile.
const char* VNPLifeline::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLifeline::getKind() const { return 23; }
// Matches 23 and nothing else, with no base class consulted, so a query for a more general kind
// returns false.
bool VNPLifeline::isKindOf(std::int32_t kind) const { return kind == 23; }
// No state is inspected, so a true result says nothing about whether the owner pointer is set.
bool VNPLifeline::isValid() const { return true; }

VNPTestModel* VNPLifeline::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPLifeline::getOwningVNPTestModel");
}
VNPRhapProject* VNPLifeline::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPLifeline::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPLifeline::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPLifeline::getOwningVNPRhapPackage");
}
xmlNodePtr VNPLifeline::getXml(bool) { notYetBuilt("VNPADT::VNPLifeline::getXml"); }
bool VNPLifeline::deleteFromOwner() { notYetBuilt("VNPADT::VNPLifeline::deleteFromOwner"); }
void VNPLifeline::releaseOwnedElements() { notYetBuilt("VNPADT::VNPLifeline::releaseOwnedElements"); }
std::uint32_t VNPLifeline::getIterationsOfVNPSDLocation(const VNPSDLocation*) const {
    notYetBuilt("VNPADT::VNPLifeline::getIterationsOfVNPSDLocation");
}
bool VNPLifeline::deleteItsVNPLocationInIOTN(VNPLocationInIOTN*) {
    notYetBuilt("VNPADT::VNPLifeline::deleteItsVNPLocationInIOTN");
}
bool ConsistencyCheck(const VNPLifeline*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPLifeline*)");
}
VNPLifeline* CreateVNPLifeline(VNPSDInstance*, const VNPNavigatedObject&) {
    notYetBuilt("VNPADT::CreateVNPLifeline");
}

} // namespace VNPADT
