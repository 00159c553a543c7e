/*
 * Implements a hyperlink as a special dependency, so its owner becomes the dependent element and
 * the base destructor undoes the links.
 */
#include "VNPRhapHyperlink.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapHyperlink::VNPRhapHyperlink(VNPRhapModelElement* owner) : VNPRhapDependency(owner) {}

VNPRhapHyperlink::~VNPRhapHyperlink() = default;

xmlNodePtr VNPRhapHyperlink::getXml(bool) { notYetBuilt("VNPADT::VNPRhapHyperlink::getXml"); }
const char* VNPRhapHyperlink::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapHyperlink::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapHyperlink::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapHyperlink::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapHyperlink::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapHyperlink::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapHyperlink::getOwningVNPRhapPackage");
}
std::int32_t VNPRhapHyperlink::getKind() const { return 44; }
// Three values give true: 44 here, 40 in VNPRhapDependency and 47 in VNPRhapModelElement. Code
// that tests for 40 therefore receives hyperlinks as well.
bool VNPRhapHyperlink::isKindOf(std::int32_t kind) const { return kind == 44 || VNPRhapDependency::isKindOf(kind); }

} // namespace VNPADT
