/*
 * Base of the argument value specifications, which belong either to a data flow or to a message.
 * Each constructor sets just the one owner pointer that matches its parameter. The derived
 * specifications build on this class's kind number, 1, and forward their owner queries to it.
 */
#include "VNPArgValueSpec.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapArgument.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"

namespace VNPADT {

VNPArgValueSpec::VNPArgValueSpec(VNPSDDataFlow* owner) : itsVNPSDDataFlow(owner) {}
VNPArgValueSpec::VNPArgValueSpec(VNPSDMessage* owner) : itsVNPSDMessage(owner) {}

VNPArgValueSpec::~VNPArgValueSpec() {}

const char* VNPArgValueSpec::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPArgValueSpec::getKind() const { return 1; }
// Derived classes fall back to this test after checking their own number, so 1 matches the whole
// family while getKind tells the exact type.
bool VNPArgValueSpec::isKindOf(std::int32_t kind) const { return kind == 1; }
void VNPArgValueSpec::releaseOwnedElements() {}

bool VNPArgValueSpec::deleteFromOwner() { notYetBuilt("VNPADT::VNPArgValueSpec::deleteFromOwner"); }
VNPTestModel* VNPArgValueSpec::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPArgValueSpec::getOwningVNPTestModel");
}
VNPRhapProject* VNPArgValueSpec::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPArgValueSpec::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPArgValueSpec::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPArgValueSpec::getOwningVNPRhapPackage");
}
xmlNodePtr VNPArgValueSpec::getXml(bool) { notYetBuilt("VNPADT::VNPArgValueSpec::getXml"); }
bool VNPArgValueSpec::setItsVNPRhapArgument(VNPRhapArgument*) {
    notYetBuilt("VNPADT::VNPArgValueSpec::setItsVNPRhapArgument");
}
bool ConsistencyCheck(const VNPArgValueSpec*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPArgValueSpec*)");
}


} // namespace VNPADT
