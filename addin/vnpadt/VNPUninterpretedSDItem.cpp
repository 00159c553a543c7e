/*
 * Implements an item of a VNPSD that keeps a list of the locations linked to it. The factory makes
 * the item under its owner and enters it in the owner's sequence; questions about the owning
 * model, project, package and unit are passed to that owner. Adding and removing a location change
 * both this list and the location's side, and the destructor lets go of the locations still
 * listed. The XML wraps the base item's element and then refers to the locations.
 */
#include "VNPUninterpretedSDItem.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

// Goes with __LINE__ into the guard, factory and report calls, to tell where in the source they
// were made.
const char kFile[] = "VNPUninterpretedSDItem.cpp";

} // namespace

// Reads the owner's flag before a body could test the pointer, so the owner must not be null; the
// factory below returns early on null for this reason.
VNPUninterpretedSDItem::VNPUninterpretedSDItem(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// The destructor body runs before the members are destroyed, so the list can still be walked here.
VNPUninterpretedSDItem::~VNPUninterpretedSDItem() { sdlinks::letGoAll(this, itsVNPSDLocation); }

const char* VNPUninterpretedSDItem::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPUninterpretedSDItem::getKind() const { return 99; }
bool VNPUninterpretedSDItem::isKindOf(std::int32_t kind) const { return kind == 99 || VNPSDItem::isKindOf(kind); }
bool VNPUninterpretedSDItem::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPUninterpretedSDItem::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPUninterpretedSDItem::isValid() const { return VNPSDItem::isValid(); }

// Deleted through its diagram, as every other item.
bool VNPUninterpretedSDItem::deleteFromOwner() { return itsVNPSD->deleteItsVNPUninterpretedSDItem(this); }
// This and the following getters use itsVNPSD without a test, so the diagram must still exist when
// they are called.
VNPTestModel* VNPUninterpretedSDItem::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPUninterpretedSDItem::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPUninterpretedSDItem::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPUninterpretedSDItem::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPUninterpretedSDItem::getOwner() { return itsVNPSD; }

bool VNPUninterpretedSDItem::detachVNPSDLocation(VNPSDLocation* location) { return removeItsVNPSDLocation(location); }

// Gives false for null and for a location already listed, so each location is entered once through
// here.
bool VNPUninterpretedSDItem::addItsVNPSDLocation(VNPSDLocation* location) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPUninterpretedSDItem::addItsVNPSDLocation", false, [&] {
        if (location == nullptr ||
            std::find(itsVNPSDLocation.begin(), itsVNPSDLocation.end(), location) != itsVNPSDLocation.end())
            return false;
        // Listed first, linked second: if push_back throws, the location has not been touched.
        itsVNPSDLocation.push_back(location);
        location->setItsVNPSDItemLink(this);
        return true;
    });
}

bool VNPUninterpretedSDItem::removeItsVNPSDLocation(VNPSDLocation* location) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPUninterpretedSDItem::removeItsVNPSDLocation", false, [&] {
        // Searching before the null test does no harm, since find only compares pointers.
        auto found = std::find(itsVNPSDLocation.begin(), itsVNPSDLocation.end(), location);
        if (location == nullptr || found == itsVNPSDLocation.end())
            return false;
        // Erasing invalidates the iterator, so the location is let go through the parameter, and
        // only once the list no longer names it.
        itsVNPSDLocation.erase(found);
        sdlinks::letGo(this, location);
        return true;
    });
}

// Gives a node without a parent, which the caller must attach or free, or null on failure.
xmlNodePtr VNPUninterpretedSDItem::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPUninterpretedSDItem");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPUninterpretedSDItem::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base must be named, or the method would call itself.
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // An item that could not be attached is not part of node's tree, so freeing node later would
    // not reach it. Once attached, it is freed with node and must not be freed here.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    // Runs only when the base element is in place, so the references come after it.
    ok = ok && appendRefs(node, "VNPUninterpretedSDItem_itsVNPSDLocation", ordered(itsVNPSDLocation, sortChildren, byName));
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPUninterpretedSDItem::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The location list always exists here, so only the item part is checked.
bool ConsistencyCheck(const VNPUninterpretedSDItem* item) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (item == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPUninterpretedSDItem");
            return false;
        }
        // The cast selects the overload for the base item; without it the call would come back to
        // this function without end.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(item));
    });
}

VNPUninterpretedSDItem* CreateVNPUninterpretedSDItem(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    // Hands over three steps: the check that the owner may be modified, the construction, and the
    // entry in the owner's sequence. A null owner has already left above, so the steps can
    // dereference it.
    return runFactory<VNPUninterpretedSDItem>(
        kFile, __LINE__, "VNPADT::CreateVNPUninterpretedSDItem",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPUninterpretedSDItem"); },
        [owner] { return new VNPUninterpretedSDItem(owner); },
        [owner](VNPUninterpretedSDItem* item) { owner->getItsVNPUninterpretedSDItem().push_back(item); });
}

} // namespace VNPADT
