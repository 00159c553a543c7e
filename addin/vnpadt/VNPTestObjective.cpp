/*
 * Places a test objective, which a test case owns, among the dependencies: it carries kind number
 * 92, still answers to the kinds of its base, and takes its XML id from the shared id function.
 */
#include "VNPTestObjective.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPTestCase.h"

namespace VNPADT {

VNPTestObjective::VNPTestObjective(VNPTestCase* owner) : VNPRhapDependency(owner) {}

VNPTestObjective::~VNPTestObjective() = default;

bool VNPTestObjective::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestObjective::deleteFromOwner"); }
xmlNodePtr VNPTestObjective::getXml(bool) { notYetBuilt("VNPADT::VNPTestObjective::getXml"); }
// The namespace qualifier is needed: a plain getXmlId(this) would find this member, which takes no
// argument, and not compile.
const char* VNPTestObjective::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestObjective::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPTestObjective::getOwningVNPTestModel");
}
VNPRhapProject* VNPTestObjective::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPTestObjective::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPTestObjective::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPTestObjective::getOwningVNPRhapPackage");
}
std::int32_t VNPTestObjective::getKind() const { return 92; }
// Kind 92 is settled here; another number, say 93, gets whatever answer the dependency base gives.
bool VNPTestObjective::isKindOf(std::int32_t kind) const { return kind == 92 || VNPRhapDependency::isKindOf(kind); }

} // namespace VNPADT
