/*
 * Implements a configuration held by a component. The one pointer serves both as owner and as
 * owning unit, since a component is itself a unit. A configuration is not: isKindOf(54) fails
 * against 38 here and then against 47 in VNPRhapModelElement.
 */
#include "VNPRhapConfiguration.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapComponent.h"

namespace VNPADT {

// The modifiable flag is copied from the component once, at construction; a null component gives
// an unmodifiable configuration.
VNPRhapConfiguration::VNPRhapConfiguration(VNPRhapComponent* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapComponent(owner) {}

VNPRhapConfiguration::~VNPRhapConfiguration() = default;

bool VNPRhapConfiguration::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapConfiguration::deleteFromOwner"); }
xmlNodePtr VNPRhapConfiguration::getXml(bool) { notYetBuilt("VNPADT::VNPRhapConfiguration::getXml"); }
const char* VNPRhapConfiguration::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapConfiguration::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPRhapConfiguration::getOwningVNPTestModel"); }
VNPRhapProject* VNPRhapConfiguration::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPRhapConfiguration::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPRhapConfiguration::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPRhapConfiguration::getOwningVNPRhapPackage"); }
std::int32_t VNPRhapConfiguration::getKind() const { return 38; }
bool VNPRhapConfiguration::isKindOf(std::int32_t kind) const { return kind == 38 || VNPRhapModelElement::isKindOf(kind); }
// No search is needed as in VNPRhapComment, but the result is null if the configuration was built
// without a component.
VNPRhapUnit* VNPRhapConfiguration::getOwningVNPRhapUnit() { return itsVNPRhapComponent; }
VNPRhapModelElement* VNPRhapConfiguration::getOwner() { return itsVNPRhapComponent; }
void VNPRhapConfiguration::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

} // namespace VNPADT
