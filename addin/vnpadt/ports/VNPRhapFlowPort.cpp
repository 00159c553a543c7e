#include "VNPRhapFlowPort.h"

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPOwnedClass.h"
#include "VNPFactory.h"
#include "VNPLink.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPRhapFlowPortFile[] = "VNPRhapFlowPort.cpp";

} // namespace

VNPRhapFlowPort::VNPRhapFlowPort(VNPClass* owner) : VNPGeneralPort(owner) {}

// The flow type and the links stay; they only stop naming this flow port.
VNPRhapFlowPort::~VNPRhapFlowPort() {
    if (itsVNPRhapClassifier != nullptr)
        itsVNPRhapClassifier->getItsVNPRhapClassifier_back().remove(this);
    for (VNPLink* link : itsVNPRhapFlowPort_1_back)
        link->clearItsVNPRhapFlowPort_1();
    itsVNPRhapFlowPort_1_back.clear();
    for (VNPLink* link : itsVNPRhapFlowPort_2_back)
        link->clearItsVNPRhapFlowPort_2();
    itsVNPRhapFlowPort_2_back.clear();
}

bool VNPRhapFlowPort::deleteFromOwner() {
    return itsOwnerVNPClass != nullptr && itsOwnerVNPClass->deleteItsVNPRhapFlowPort(this);
}

xmlNodePtr VNPRhapFlowPort::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapFlowPort");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapFlowPortFile, __LINE__, "VNPADT::VNPRhapFlowPort::getXml");
        return nullptr;
    }
    // A direction without a literal cannot be written: the node is dropped without a report.
    const char* directionText = direction >= d_in && direction <= d_unknown ? kDirectionLiterals[direction] : nullptr;
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeEnum(node, "direction", directionText) ||
        !setXmlAttributeBool(node, "isReversed", isReversed)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr general = VNPGeneralPort::getXml(sortChildren);
    bool ok = general != nullptr && xmlAddChild(node, general) != nullptr;
    if (!ok)
        xmlFreeNode(general);
    const bool s = sortChildren;
    ok = ok && appendRef(node, "VNPRhapFlowPort_itsVNPRhapClassifier", itsVNPRhapClassifier) &&
         appendRefs(node, "VNPRhapFlowPort_itsVNPRhapFlowPort_1_back", ordered(itsVNPRhapFlowPort_1_back, s, byName)) &&
         appendRefs(node, "VNPRhapFlowPort_itsVNPRhapFlowPort_2_back", ordered(itsVNPRhapFlowPort_2_back, s, byName));
    if (ok) {
        std::vector<VNPClass*> owned;
        if (itsOwnedVNPClass != nullptr)
            owned.push_back(itsOwnedVNPClass);
        ok = appendOwned(node, "VNPRhapFlowPort_itsOwnedVNPClass", owned, s);
    }
    if (!ok) {
        reportXmlLibraryError(kVNPRhapFlowPortFile, __LINE__, "VNPADT::VNPRhapFlowPort::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapFlowPort::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapFlowPort::getOwningVNPTestModel() { return VNPGeneralPort::getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapFlowPort::getOwningVNPRhapProject() { return VNPGeneralPort::getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapFlowPort::getOwningVNPRhapPackage() { return VNPGeneralPort::getOwningVNPRhapPackage(); }
std::int32_t VNPRhapFlowPort::getKind() const { return VNPKind::RhapFlowPort; }
bool VNPRhapFlowPort::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapFlowPort || VNPGeneralPort::isKindOf(kind); }
bool VNPRhapFlowPort::containsElementNamed(const std::string& name) {
    return VNPGeneralPort::containsElementNamed(name) ||
           (itsOwnedVNPClass != nullptr && itsOwnedVNPClass->getName() == name);
}
VNPRhapUnit* VNPRhapFlowPort::getOwningVNPRhapUnit() { return itsOwnerVNPClass; }
VNPRhapModelElement* VNPRhapFlowPort::getOwner() { return VNPGeneralPort::getOwner(); }

// Deletes the owned class (the deletion protocol deletes this flow port next).
void VNPRhapFlowPort::releaseOwnedElements() {
    owned_class::releaseAndDelete(itsOwnedVNPClass);
    VNPGeneralPort::releaseOwnedElements();
}

// Releases and deletes the owned class and clears the link; false when there is none.
bool VNPRhapFlowPort::deleteItsOwnedVNPClass() {
    try {
        return owned_class::releaseAndDelete(itsOwnedVNPClass);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapFlowPortFile, __LINE__, "VNPADT::VNPRhapFlowPort::deleteItsOwnedVNPClass");
        return false;
    }
}

bool VNPRhapFlowPort::setItsVNPRhapClassifier(VNPRhapClassifier* classifier) {
    setIsModifiedLocally();
    if (itsVNPRhapClassifier != nullptr)
        itsVNPRhapClassifier->getItsVNPRhapClassifier_back().remove(this);
    itsVNPRhapClassifier = classifier;
    if (classifier == nullptr)
        return false;
    classifier->getItsVNPRhapClassifier_back().push_back(this);
    return true;
}

bool VNPRhapFlowPort::setDirection(std::int32_t value) {
    setIsModifiedLocally();
    direction = value;
    return true;
}

bool VNPRhapFlowPort::setIsReversed(bool value) {
    setIsModifiedLocally();
    isReversed = value;
    return true;
}

// True when a link of the owner class joins this flow port and the other one as its two objects.
// A null flow port is linked with nothing: a link whose other end was deleted does not name it.
bool VNPRhapFlowPort::isLinkedWith(VNPRhapInstance* other) {
    if (other == nullptr || itsOwnerVNPClass == nullptr)
        return false;
    for (VNPLink* link : itsOwnerVNPClass->getItsVNPLink()) {
        VNPRhapInstance* first = link->getItsVNPInstance_1();
        VNPRhapInstance* second = link->getItsVNPInstance_2();
        if ((first == other && second == this) || (first == this && second == other))
            return true;
    }
    return false;
}

// True when a link of the owner class joins this flow port with the given flow port of a part (or
// with the part itself, for a null flow port). A null part is linked with nothing: a link whose
// part was deleted does not name it.
bool VNPRhapFlowPort::isLinkedWithPartFlowPort(VNPRhapInstance* part, VNPRhapFlowPort* partFlowPort) {
    if (part == nullptr || itsOwnerVNPClass == nullptr)
        return false;
    for (VNPLink* link : itsOwnerVNPClass->getItsVNPLink()) {
        if (link->getItsVNPInstance_1() == part && link->getItsVNPRhapFlowPort_1() == partFlowPort &&
            link->getItsVNPInstance_2() == this)
            return true;
        if (link->getItsVNPInstance_2() == part && link->getItsVNPRhapFlowPort_2() == partFlowPort &&
            link->getItsVNPInstance_1() == this)
            return true;
    }
    return false;
}

bool ConsistencyCheck(const VNPRhapFlowPort* port) {
    try {
        if (port == nullptr) {
            reportNullParameter(kVNPRhapFlowPortFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapFlowPort");
            return false;
        }
        bool ok = true;
        if (port->getItsVNPRhapClassifier() == nullptr) {
            reportInvalidMultiplicity(kVNPRhapFlowPortFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapFlowPort");
            ok = false;
        }
        ok = ConsistencyCheck(static_cast<const VNPGeneralPort*>(port)) && ok;
        if (VNPClass* owned = port->getItsOwnedVNPClass())
            ok = ConsistencyCheck(owned) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapFlowPortFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

VNPRhapFlowPort* CreateVNPRhapFlowPort(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapFlowPort>(
        kVNPRhapFlowPortFile, __LINE__, "VNPADT::CreateVNPRhapFlowPort",
        [owner] { requireModifiableOwner(owner, kVNPRhapFlowPortFile, __LINE__, "VNPADT::CreateVNPRhapFlowPort"); },
        [owner] { return new VNPRhapFlowPort(owner); },
        [owner](VNPRhapFlowPort* port) { owner->getItsVNPRhapFlowPort().push_back(port); });
}

} // namespace VNPADT
