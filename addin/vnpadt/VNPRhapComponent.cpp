/*
 * Implements a component that sits either inside another component or directly in a package,
 * depending on which constructor built it. Owner and owning-unit queries return whichever link is
 * set, and the modifiable flag is taken from that container at construction.
 */
#include "VNPRhapComponent.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The two constructors differ only in pointer type, so a bare nullptr argument is ambiguous; a
// typed null pointer compiles and gives an unmodifiable component without a container.
VNPRhapComponent::VNPRhapComponent(VNPRhapComponent* parent)
    : VNPRhapUnit(false, parent != nullptr && parent->getIsModifiable()), itsParentVNPRhapComponent(parent) {}

VNPRhapComponent::VNPRhapComponent(VNPRhapPackage* package)
    : VNPRhapUnit(false, package != nullptr && package->getIsModifiable()), itsVNPRhapPackage(package) {}

VNPRhapComponent::~VNPRhapComponent() = default;

bool VNPRhapComponent::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapComponent::deleteFromOwner"); }
xmlNodePtr VNPRhapComponent::getXml(bool) { notYetBuilt("VNPADT::VNPRhapComponent::getXml"); }
const char* VNPRhapComponent::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapComponent::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapComponent::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapComponent::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapComponent::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapComponent::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapComponent::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapComponent::getKind() const { return 37; }
bool VNPRhapComponent::isKindOf(std::int32_t kind) const { return kind == 37 || VNPRhapUnit::isKindOf(kind); }
bool VNPRhapComponent::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPRhapComponent::containsElementNamed"); }
VNPRhapUnit* VNPRhapComponent::getOwningVNPRhapUnit() {
    // The parent component wins over the package. A component in a package reaches the second
    // return only because its parent link is null, so at most one of the two links should be set.
    if (itsParentVNPRhapComponent != nullptr)
        return itsParentVNPRhapComponent;
    return itsVNPRhapPackage;
}
// Has to make the same choice as getOwningVNPRhapUnit, because setIsModifiedLocally climbs through
// this result to mark the containers.
VNPRhapModelElement* VNPRhapComponent::getOwner() {
    if (itsParentVNPRhapComponent != nullptr)
        return itsParentVNPRhapComponent;
    return itsVNPRhapPackage;
}
void VNPRhapComponent::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapComponent::releaseOwnedElements"); }

bool ConsistencyCheck(const VNPRhapComponent*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPRhapComponent*)"); }

} // namespace VNPADT
