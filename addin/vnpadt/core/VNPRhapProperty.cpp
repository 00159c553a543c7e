/*
 * Keeps a property's value, writes it as XML and ties changes of it to the modification rule of
 * its element and project. A change passes through setIsModifiedLocally, which marks the element
 * first, then the property, and records the address of the property's flag in the project. Because
 * of that recorded address, a property must end through release and not by a plain delete.
 */
#include "VNPRhapProperty.h"

#include "VNPADTException.h"
#include "VNPReports.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapProperty::VNPRhapProperty(VNPRhapModelElement* element, const std::string& name, const std::string& value)
    : itsVNPRhapModelElement(element), name(name), value(value) {}

VNPRhapProperty::~VNPRhapProperty() = default;

namespace {
const char kVNPRhapPropertyFile[] = "VNPRhapProperty.cpp";
} // namespace

xmlNodePtr VNPRhapProperty::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapProperty"));
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapPropertyFile, __LINE__, "VNPADT::VNPRhapProperty::getXml");
        return nullptr;
    }
    // The chain stops at the first attribute that fails. The node has no parent yet, so it has to
    // be freed here.
    if (!setXmlAttributeString(node, "name", &name) || !setXmlAttributeString(node, "value", &value) ||
        !setXmlAttributeBool(node, "isModifiedLocally", isModifiedLocally)) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapProperty::getXmlId() { return VNPADT::getXmlId(this); }

} // namespace VNPADT

#include "VNPRhapModelElement.h"
#include "VNPRhapProject.h"

namespace VNPADT {

void VNPRhapProperty::setIsModifiedLocally() {
    if (itsVNPRhapModelElement == nullptr)
        return;
    VNPRhapProject* project = itsVNPRhapModelElement->getOwningVNPRhapProject();
    if (project == nullptr || project->getModificationAllowed() || isModifiedLocally)
        return;
    // The element's modification rule decides first: a refused change (it throws) leaves the
    // property unmarked and unrecorded.
    if (!itsVNPRhapModelElement->getIsModifiedLocally())
        itsVNPRhapModelElement->setIsModifiedLocally();
    isModifiedLocally = true;
    project->getModifiedLocallyFlags().push_back(&isModifiedLocally);
}

bool VNPRhapProperty::setValue(const std::string& text) {
    try {
        // Marking comes first: if the element refuses by throwing a VNPADTException, the old value
        // stays and the exception reaches the caller. The new text is not compared with the old,
        // so setting an equal value marks the property too.
        setIsModifiedLocally();
        value = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapPropertyFile, __LINE__, "VNPADT::VNPRhapProperty::setValue");
        return false;
    }
}

// The flag's address leaves the project's list before the delete, since it points into this
// object.
void VNPRhapProperty::release() {
    if (itsVNPRhapModelElement != nullptr)
        if (VNPRhapProject* project = itsVNPRhapModelElement->getOwningVNPRhapProject())
            project->getModifiedLocallyFlags().remove(&isModifiedLocally);
    delete this;
}

} // namespace VNPADT
