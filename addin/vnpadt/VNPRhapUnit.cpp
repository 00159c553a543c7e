/*
 * Implements the layer between a plain model element and larger elements such as packages. It
 * mostly passes work to VNPRhapModelElement, adding its own kind number and a default rule for
 * names in code.
 */
#include "VNPRhapUnit.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapUnit::VNPRhapUnit(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPRhapUnit::~VNPRhapUnit() = default;

xmlNodePtr VNPRhapUnit::getXml(bool) { notYetBuilt("VNPADT::VNPRhapUnit::getXml"); }

const char* VNPRhapUnit::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPRhapUnit::getKind() const { return 54; }

bool VNPRhapUnit::isKindOf(std::int32_t kind) const { return kind == 54 || VNPRhapModelElement::isKindOf(kind); }

bool VNPRhapUnit::containsElementNamed(const std::string& name) {
    return VNPRhapModelElement::containsElementNamed(name);
}

std::string VNPRhapUnit::getQualifiedName(VNPTemplateUsage*) { notYetBuilt("VNPADT::VNPRhapUnit::getQualifiedName"); }

void VNPRhapUnit::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }

// The stored name is returned unchanged and the template argument is ignored.
std::string VNPRhapUnit::getCodeName(VNPTemplateUsage*) { return name; }

// The flag has no effect here, and the result is that of getCodeName: for a unit named Motor both
// give Motor.
std::string VNPRhapUnit::getMangledName(bool, VNPTemplateUsage* templateUsage) { return getCodeName(templateUsage); }

bool VNPRhapUnit::isValid() const { return VNPRhapModelElement::isValid(); }

} // namespace VNPADT
