/*
 * Implements the root of the package tree, a package without a parent that answers ownership
 * lookups with itself or with null. The link to the test model is stored apart from the parent
 * link, so a walk through getOwner ends here.
 */
#include "VNPRhapProject.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapProject::VNPRhapProject(VNPTestModel* testModel)
    : VNPRhapPackage(false, false), itsVNPRhapProject_back(testModel) {}

VNPRhapProject::~VNPRhapProject() = default;

bool VNPRhapProject::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapProject::deleteFromOwner"); }
xmlNodePtr VNPRhapProject::getXml(bool) { notYetBuilt("VNPADT::VNPRhapProject::getXml"); }
const char* VNPRhapProject::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapProject::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapProject::getOwningVNPTestModel");
}
// Returning itself ends the lookup that elements such as VNPRhapRequirement pass on to their
// owner.
VNPRhapProject* VNPRhapProject::getOwningVNPRhapProject() { return this; }
VNPRhapPackage* VNPRhapProject::getOwningVNPRhapPackage() { return this; }
std::int32_t VNPRhapProject::getKind() const { return 50; }
// A project also counts as a package: 48 fails the test for 50 but matches in VNPRhapPackage, and
// 54 matches one level further up.
bool VNPRhapProject::isKindOf(std::int32_t kind) const { return kind == 50 || VNPRhapPackage::isKindOf(kind); }
bool VNPRhapProject::containsElementNamed(const std::string& name) {
    return VNPRhapPackage::containsElementNamed(name);
}
VNPRhapUnit* VNPRhapProject::getOwningVNPRhapUnit() { return nullptr; }
VNPRhapModelElement* VNPRhapProject::getOwner() { return nullptr; }
void VNPRhapProject::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapProject::releaseOwnedElements"); }
bool VNPRhapProject::getIsMicroCProject() { return isMicroCProject; }

bool VNPRhapProject::isValid() const { return VNPRhapPackage::isValid(); }

} // namespace VNPADT
