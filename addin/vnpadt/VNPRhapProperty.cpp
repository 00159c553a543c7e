#include "VNPRhapProperty.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

VNPRhapProperty::VNPRhapProperty(VNPRhapModelElement* element, const std::string& name, const std::string& value)
    : itsVNPRhapModelElement(element), name(name), value(value) {}

VNPRhapProperty::~VNPRhapProperty() = default;

xmlNodePtr VNPRhapProperty::getXml(bool) { notYetBuilt("VNPADT::VNPRhapProperty::getXml"); }

const char* VNPRhapProperty::getXmlId() { notYetBuilt("VNPADT::VNPRhapProperty::getXmlId"); }

} // namespace VNPADT
