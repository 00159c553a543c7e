/*
 * Implements a diagram item that keeps a list of locations instead of a begin and an end.
 * Locations enter and leave the list through the sdlinks helpers, which also receive the item
 * itself, and the destructor lets go of the whole list. Deletion and owner lookups go through the
 * diagram. XML output adds the id and the location references to what VNPSDItem supplies.
 */
#include "VNPUninterpretedSDItem.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPUninterpretedSDItemFile[] = "VNPUninterpretedSDItem.cpp";

} // namespace

// The owner must not be null, because its modifiable flag is read before the body runs.
VNPUninterpretedSDItem::VNPUninterpretedSDItem(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// Lets the locations go without deleting them, as the item only refers to them.
VNPUninterpretedSDItem::~VNPUninterpretedSDItem() { sdlinks::letGoAll(this, itsVNPSDLocation); }

const char* VNPUninterpretedSDItem::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPUninterpretedSDItem::getKind() const { return VNPKind::UninterpretedSDItem; }
bool VNPUninterpretedSDItem::isKindOf(std::int32_t kind) const { return kind == VNPKind::UninterpretedSDItem || VNPSDItem::isKindOf(kind); }
bool VNPUninterpretedSDItem::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
// Only the base part has anything to release; the locations are not owned and stay linked until
// the destructor.
void VNPUninterpretedSDItem::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPUninterpretedSDItem::isValid() const { return VNPSDItem::isValid(); }

// Deleted through its diagram, as every other item.
bool VNPUninterpretedSDItem::deleteFromOwner() { return itsVNPSD->deleteItsVNPUninterpretedSDItem(this); }
VNPADT_SD_OWNING_FROM(VNPUninterpretedSDItem, itsVNPSD)
VNPRhapModelElement* VNPUninterpretedSDItem::getOwner() { return itsVNPSD; }

// Returns the result of the removal, whereas the items with begin and end slots return true from
// their detach in every case.
bool VNPUninterpretedSDItem::detachVNPSDLocation(VNPSDLocation* location) { return removeItsVNPSDLocation(location); }

bool VNPUninterpretedSDItem::addItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::addListed(this, itsVNPSDLocation, location, kVNPUninterpretedSDItemFile, __LINE__,
                              "VNPADT::VNPUninterpretedSDItem::addItsVNPSDLocation");
}
bool VNPUninterpretedSDItem::removeItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::removeListed(this, itsVNPSDLocation, location, kVNPUninterpretedSDItemFile, __LINE__,
                                 "VNPADT::VNPUninterpretedSDItem::removeItsVNPSDLocation");
}

xmlNodePtr VNPUninterpretedSDItem::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPUninterpretedSDItem", kVNPUninterpretedSDItemFile, __LINE__, "VNPADT::VNPUninterpretedSDItem::getXml",
        [&](xmlNodePtr node) { return setXmlAttributeCString(node, "id", getXmlId()); },
        [&](xmlNodePtr node) {
            // The sort flag and byName go to the ordering helper, so the order of the references
            // depends on the caller's choice; the member list is not reassigned here.
            return appendRefs(node, "VNPUninterpretedSDItem_itsVNPSDLocation",
                              ordered(itsVNPSDLocation, sortChildren, byName));
        });
}

// The location list always exists here, so only the item part is checked.
bool ConsistencyCheck(const VNPUninterpretedSDItem* item) {
    // The cast picks the VNPSDItem overload; calling with the item's own type would recurse
    // without end.
    return sditems::check(item, kVNPUninterpretedSDItemFile, __LINE__, "VNPADT::VNPUninterpretedSDItem",
                          [&] { return ConsistencyCheck(static_cast<const VNPSDItem*>(item)); });
}

VNPUninterpretedSDItem* CreateVNPUninterpretedSDItem(VNPSD* owner) {
    // The accessor passed here ties the new item to the diagram's own collection of uninterpreted
    // items, the counterpart of the delete call in deleteFromOwner.
    return sditems::create<VNPUninterpretedSDItem>(owner, &VNPSD::getItsVNPUninterpretedSDItem, kVNPUninterpretedSDItemFile, __LINE__,
                                                   "VNPADT::CreateVNPUninterpretedSDItem");
}

} // namespace VNPADT
