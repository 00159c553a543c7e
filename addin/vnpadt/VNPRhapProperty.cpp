/*
 * Implements a name and value pair attached to a model element, including its removal from the
 * project's change tracking when it is released.
 */
#include "VNPRhapProperty.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapProperty::VNPRhapProperty(VNPRhapModelElement* element, const std::string& name, const std::string& value)
    : itsVNPRhapModelElement(element), name(name), value(value) {}

VNPRhapProperty::~VNPRhapProperty() = default;

xmlNodePtr VNPRhapProperty::getXml(bool) { notYetBuilt("VNPADT::VNPRhapProperty::getXml"); }

const char* VNPRhapProperty::getXmlId() { return VNPADT::getXmlId(this); }

} // namespace VNPADT

#include "VNPRhapModelElement.h"
#include "VNPRhapProject.h"

namespace VNPADT {

void VNPRhapProperty::release() {
    // The project's collection is given the address of a field inside this object, so that address
    // must be taken out before the delete or it would dangle. An element without a project skips
    // this step.
    if (itsVNPRhapModelElement != nullptr)
        if (VNPRhapProject* project = itsVNPRhapModelElement->getOwningVNPRhapProject())
            project->getModifiedLocallyFlags().remove(&isModifiedLocally);
    // The object must come from new, and the caller must not touch it afterwards.
    delete this;
}

} // namespace VNPADT
