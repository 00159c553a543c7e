/*
 * Implements the event points of a sequence diagram, chiefly by keeping both ends of their links
 * in step. A location belongs to one diagram, which answers for its owning model, project, package
 * and unit. Instance lines, tree locations and the cached lifeline point back at it, so the
 * setters and the destructor undo the far end of a link as well as the near one. Locations are
 * made by the factory at the end, which also enters them in the diagram's list.
 */
#include "VNPSDLocation.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPLifeline.h"
#include "VNPLocationInIOTN.h"
#include "VNPSD.h"
#include "VNPSDInstLine.h"
#include "VNPSDItem.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDLocationFile[] = "VNPSDLocation.cpp";

} // namespace

// The owner is dereferenced at once, so it must not be null. The constructor does not list the
// location in the diagram; the factory does that afterwards.
VNPSDLocation::VNPSDLocation(VNPSD* owner) : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// The item it names forgets it, and so does every other item of the diagram that holds it (several
// items may have bound it, while it names only the last one). The tree locations lose their SD
// location; the cached lifeline is not the location's.
VNPSDLocation::~VNPSDLocation() {
    if (itsVNPSDInstLine != nullptr)
        std::erase(itsVNPSDInstLine->itsVNPSDLocation, this);
    if (itsVNPSDItem != nullptr)
        itsVNPSDItem->detachVNPSDLocation(this);
    if (itsVNPSD != nullptr)
        sdlinks::walkItems(itsVNPSD, [this](VNPSDItem* item) { item->detachVNPSDLocation(this); });
    // The far pointers are reset directly, so the list being walked does not change under the
    // loop.
    for (VNPLocationInIOTN* treeLocation : itsVNPLocationInIOTN)
        treeLocation->itsVNPSDLocation = nullptr;
    itsVNPLocationInIOTN.clear();
    // Goes through the setter so that the lifeline also drops this location from its caching list
    // and keeps no pointer to freed memory.
    setCachedVNPLifeline(nullptr);
}

// Returning early for the same lifeline keeps the location listed once there, since the append
// below has no duplicate test.
void VNPSDLocation::setCachedVNPLifeline(VNPLifeline* lifeline) {
    if (cachedVNPLifeline == lifeline)
        return;
    if (cachedVNPLifeline != nullptr)
        std::erase(cachedVNPLifeline->cachingVNPSDLocations, this);
    cachedVNPLifeline = lifeline;
    if (lifeline != nullptr)
        lifeline->cachingVNPSDLocations.push_back(this);
}

const char* VNPSDLocation::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDLocation::getKind() const { return VNPKind::SDLocation; }
bool VNPSDLocation::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDLocation || VNPRhapModelElement::isKindOf(kind); }
void VNPSDLocation::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDLocation::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPSDLocation::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDLocation(this); }
VNPTestModel* VNPSDLocation::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDLocation::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDLocation::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDLocation::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPSDLocation::getOwner() { return itsVNPSD; }

// The location leaves its old line before it joins the new one, so setting the same line again
// moves it to the end: with a list of a, b, setting a again gives b, a. A null line just unlinks
// it and still returns true.
bool VNPSDLocation::setItsVNPSDInstLine(VNPSDInstLine* line) {
    return runGuarded(kVNPSDLocationFile, __LINE__, "VNPADT::VNPSDLocation::setItsVNPSDInstLine", false, [&] {
        if (itsVNPSDInstLine != nullptr)
            std::erase(itsVNPSDInstLine->itsVNPSDLocation, this);
        itsVNPSDInstLine = line;
        if (line != nullptr) {
            auto& locations = line->itsVNPSDLocation;
            if (std::find(locations.begin(), locations.end(), this) == locations.end())
                locations.push_back(this);
        }
        return true;
    });
}

// A null instance selects the tree locations whose lifeline has no SD instance; those without a
// lifeline are left out in either case.
std::list<VNPLocationInIOTN*> VNPSDLocation::getItsVNPLocationInIOTNOfSDInstance(const VNPSDInstance* instance) const {
    std::list<VNPLocationInIOTN*> result;
    for (VNPLocationInIOTN* treeLocation : itsVNPLocationInIOTN) {
        VNPLifeline* lifeline = treeLocation->getItsVNPLifeline();
        if (lifeline != nullptr && lifeline->getItsVNPSDInstance() == instance)
            result.push_back(treeLocation);
    }
    return result;
}

xmlNodePtr VNPSDLocation::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDLocation");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDLocationFile, __LINE__, "VNPADT::VNPSDLocation::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId());
    xmlNodePtr root = ok ? VNPRhapModelElement::getXml(sortChildren) : nullptr;
    // Once added, the base part belongs to the node and is freed with it; a part that could not be
    // added must be freed separately.
    ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    if (!ok && root != nullptr)
        xmlFreeNode(root);
    ok = ok && appendRef(node, "VNPSDLocation_itsVNPSD", itsVNPSD) &&
         appendRef(node, "VNPSDLocation_itsVNPSDItem", itsVNPSDItem) &&
         appendRef(node, "VNPSDLocation_itsVNPSDInstLine", itsVNPSDInstLine);
    if (!ok) {
        reportXmlLibraryError(kVNPSDLocationFile, __LINE__, "VNPADT::VNPSDLocation::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDLocation* location) {
    return runGuarded(kVNPSDLocationFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (location == nullptr) {
            reportNullParameter(kVNPSDLocationFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDLocation");
            vnp_cast<VNPRhapModelElement>(static_cast<const VNPRhapModelElement*>(nullptr));
            return false;
        }
        // The cast to the base type selects the general element check; without it the call would
        // pick this overload again and recurse.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(const_cast<VNPSDLocation*>(location)));
    });
}

// A null owner gives null without a report. The new location goes to the end of the diagram's
// list, so it becomes the last event in the order.
VNPSDLocation* CreateVNPSDLocation(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDLocation>(
        kVNPSDLocationFile, __LINE__, "VNPADT::CreateVNPSDLocation",
        [owner] { requireModifiableOwner(owner, kVNPSDLocationFile, __LINE__, "VNPADT::CreateVNPSDLocation"); },
        [owner] { return new VNPSDLocation(owner); },
        [owner](VNPSDLocation* location) { owner->getItsVNPSDLocation().push_back(location); });
}

} // namespace VNPADT
