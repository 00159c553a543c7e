#include "VNPLocationInIOTN.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLifeline.h"
#include "VNPLocationOfTestComponentClassInIOTN.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLocation.h"
#include "VNPXml.h"

#include <algorithm>
#include <list>

namespace VNPADT {

namespace {

const char kVNPLocationInIOTNFile[] = "VNPLocationInIOTN.cpp";

// Takes the location out of the old target's list (every entry), stores the new target and appends
// the location to its list. True when a target was given.
template <class Target>
bool relinkLocation(VNPLocationInIOTN* self, Target*& slot, Target* target) {
    if (slot != nullptr)
        std::erase(slot->getItsVNPLocationInIOTN(), self);
    slot = target;
    if (target != nullptr)
        target->getItsVNPLocationInIOTN().push_back(self);
    return target != nullptr;
}

// Takes the location out of a target's list. Each list holds a location once (the setters take
// every entry out before they append), and a lifeline deletes its locations in creation order,
// which is the order of the lists: the entry stands near the front, and releasing an expanded SD
// instance stays linear in its tree locations.
void unlistLocation(std::list<VNPLocationInIOTN*>& locations, VNPLocationInIOTN* self) {
    auto found = std::find(locations.begin(), locations.end(), self);
    if (found != locations.end())
        locations.erase(found);
}

} // namespace

VNPLocationInIOTN::VNPLocationInIOTN(VNPLifeline* owner) : itsVNPLifeline(owner) {}

// The node, the SD instance, the diagram location and the class record stop listing the location;
// the lifeline has taken it out of its vector before deleting it.
VNPLocationInIOTN::~VNPLocationInIOTN() {
    if (itsVNPSDInteractionOccurrenceTreeNode != nullptr)
        unlistLocation(itsVNPSDInteractionOccurrenceTreeNode->getItsVNPLocationInIOTN(), this);
    if (itsVNPSDInstance != nullptr)
        unlistLocation(itsVNPSDInstance->getItsVNPLocationInIOTN(), this);
    if (itsVNPSDLocation != nullptr)
        unlistLocation(itsVNPSDLocation->getItsVNPLocationInIOTN(), this);
    if (itsVNPLocationOfTestComponentClassInIOTN != nullptr)
        unlistLocation(itsVNPLocationOfTestComponentClassInIOTN->getItsVNPLocationInIOTN(), this);
}

const char* VNPLocationInIOTN::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPLocationInIOTN::getKind() const { return VNPKind::LocationInIOTN; }
bool VNPLocationInIOTN::isKindOf(std::int32_t kind) const { return kind == VNPKind::LocationInIOTN; }
void VNPLocationInIOTN::releaseOwnedElements() {}

VNPTestModel* VNPLocationInIOTN::getOwningVNPTestModel() { return itsVNPLifeline->getOwningVNPTestModel(); }
VNPRhapProject* VNPLocationInIOTN::getOwningVNPRhapProject() { return itsVNPLifeline->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPLocationInIOTN::getOwningVNPRhapPackage() { return itsVNPLifeline->getOwningVNPRhapPackage(); }
bool VNPLocationInIOTN::deleteFromOwner() { return itsVNPLifeline->deleteItsVNPLocationInIOTN(this); }

bool VNPLocationInIOTN::setItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node) {
    return relinkLocation(this, itsVNPSDInteractionOccurrenceTreeNode, node);
}
bool VNPLocationInIOTN::setItsVNPSDInstance(VNPSDInstance* instance) {
    return relinkLocation(this, itsVNPSDInstance, instance);
}
bool VNPLocationInIOTN::setItsVNPSDLocation(VNPSDLocation* location) {
    return relinkLocation(this, itsVNPSDLocation, location);
}
bool VNPLocationInIOTN::setItsVNPLocationOfTestComponentClassInIOTN(VNPLocationOfTestComponentClassInIOTN* record) {
    return relinkLocation(this, itsVNPLocationOfTestComponentClassInIOTN, record);
}

// The class record and the lifeline are not written: the lifeline writes its locations.
xmlNodePtr VNPLocationInIOTN::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPLocationInIOTN");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPLocationInIOTNFile, __LINE__, "VNPADT::VNPLocationInIOTN::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeInt(node, "iterations", iterations) &&
              roles::appendRef(node, "VNPLocationInIOTN_itsVNPSDInteractionOccurrenceTreeNode",
                               itsVNPSDInteractionOccurrenceTreeNode) &&
              roles::appendRef(node, "VNPLocationInIOTN_itsVNPSDInstance", itsVNPSDInstance) &&
              roles::appendRef(node, "VNPLocationInIOTN_itsVNPSDLocation", itsVNPSDLocation);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPLocationInIOTN* location) {
    if (location == nullptr) {
        reportNullParameter(kVNPLocationInIOTNFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPLocationInIOTN");
        return false;
    }
    return true;
}

VNPLocationInIOTN* CreateVNPLocationInIOTN(VNPLifeline* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPLocationInIOTN>(
        kVNPLocationInIOTNFile, __LINE__, "VNPADT::CreateVNPLocationInIOTN", [owner] { return new VNPLocationInIOTN(owner); },
        [owner](VNPLocationInIOTN* location) { owner->getItsVNPLocationInIOTN().push_back(location); });
}

} // namespace VNPADT
