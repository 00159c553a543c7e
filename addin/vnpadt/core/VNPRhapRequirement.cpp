/*
 * Implements a requirement as a thin element that leans on its owner: questions about the test
 * model, project, package and unit are passed to the owner, and XML output and the consistency
 * check go to shared annotation helpers. Creation runs through the factory function, which checks
 * the owner, builds the requirement and then enters it in the owner's list.
 */
#include "VNPRhapRequirement.h"

#include "VNPAnnotation.h"
#include "VNPFactory.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPRhapRequirementFile[] = "VNPRhapRequirement.cpp";
} // namespace

// A null owner only yields an element that is not modifiable. The ownership methods use the owner
// without a check, so a usable requirement needs one; CreateVNPRhapRequirement returns null
// without it.
VNPRhapRequirement::VNPRhapRequirement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapRequirement::~VNPRhapRequirement() = default;

bool VNPRhapRequirement::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapRequirement(this); }
xmlNodePtr VNPRhapRequirement::getXml(bool sortChildren) {
    // Both callbacks return true and add nothing, so the requirement contributes no XML content
    // beyond what annotationXml writes.
    return annotationXml(this, itsVNPRhapModelElement, "VNPRhapRequirement", "VNPADT::VNPRhapRequirement::getXml", kVNPRhapRequirementFile, __LINE__, sortChildren,
                         [](xmlNodePtr) { return true; },
                         [](xmlNodePtr, bool&) { return true; });
}
const char* VNPRhapRequirement::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapRequirement::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapRequirement::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapRequirement::getOwningVNPRhapPackage() {
    // The owner may itself be the package looked for. For a requirement held by a class, this test
    // fails and the class is asked for its package instead.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapPackage))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapRequirement::getKind() const { return VNPKind::RhapRequirement; }
bool VNPRhapRequirement::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapRequirement || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapRequirement::getOwningVNPRhapUnit() {
    // Same pattern as for the package: the nearest unit is the owner if it is one, otherwise the
    // owner's own unit.
    if (itsVNPRhapModelElement->isKindOf(VNPKind::RhapUnit))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapRequirement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapRequirement* element) {
    return checkOwnedAnnotation(element, "VNPADT::VNPRhapRequirement", kVNPRhapRequirementFile, __LINE__);
}

VNPRhapRequirement* CreateVNPRhapRequirement(VNPRhapModelElement* owner) {
    if (owner == nullptr)
        return nullptr;
    // The callbacks split creation into check, construction and linking, so the owner's list only
    // receives a requirement that was fully built.
    return runFactory<VNPRhapRequirement>(
        kVNPRhapRequirementFile, __LINE__, "VNPADT::CreateVNPRhapRequirement",
        [owner] { requireModifiableOwner(owner, kVNPRhapRequirementFile, __LINE__, "VNPADT::CreateVNPRhapRequirement"); },
        [owner] { return new VNPRhapRequirement(owner); },
        [owner](VNPRhapRequirement* element) { owner->getItsVNPRhapRequirement().push_back(element); });
}

} // namespace VNPADT
