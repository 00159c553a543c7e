#include "VNPRhapModelElement.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapModelElement::VNPRhapModelElement(bool suppressModificationTracking, bool isModifiable)
    : isModifiable(isModifiable), suppressModificationTracking(suppressModificationTracking) {}

VNPRhapModelElement::~VNPRhapModelElement() { delete invalidityError; }

xmlNodePtr VNPRhapModelElement::getXml(bool) { notYetBuilt("VNPADT::VNPRhapModelElement::getXml"); }

const char* VNPRhapModelElement::getXmlId() { notYetBuilt("VNPADT::VNPRhapModelElement::getXmlId"); }

std::int32_t VNPRhapModelElement::getKind() const { return 47; }

bool VNPRhapModelElement::isKindOf(std::int32_t kind) const { return kind == 47; }

bool VNPRhapModelElement::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapModelElement::containsElementNamed");
}

std::string VNPRhapModelElement::getQualifiedName(VNPTemplateUsage*) { return name; }

void VNPRhapModelElement::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPRhapModelElement::releaseOwnedElements");
}

bool VNPRhapModelElement::isValid() const {
    // Members are held by value and always exist; kept because the factories call it.
    return true;
}

} // namespace VNPADT
