/*
 * Supplies a unit subtype that answers to kind 45 and leaves name lookup and cleanup to
 * VNPRhapUnit.
 */
#include "VNPRhapInstance.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// Both flags come from the caller, since no owner is passed from which the modifiable flag could
// be taken.
VNPRhapInstance::VNPRhapInstance(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable) {}

VNPRhapInstance::~VNPRhapInstance() = default;

xmlNodePtr VNPRhapInstance::getXml(bool) { notYetBuilt("VNPADT::VNPRhapInstance::getXml"); }
const char* VNPRhapInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapInstance::getKind() const { return 45; }
bool VNPRhapInstance::isKindOf(std::int32_t kind) const { return kind == 45 || VNPRhapUnit::isKindOf(kind); }
bool VNPRhapInstance::containsElementNamed(const std::string& name) { return VNPRhapUnit::containsElementNamed(name); }
void VNPRhapInstance::releaseOwnedElements() { VNPRhapUnit::releaseOwnedElements(); }

} // namespace VNPADT
