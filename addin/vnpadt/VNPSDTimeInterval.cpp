/*
 * Represents a time interval of a diagram: a condition text that applies between a begin and an
 * end location. A VNPSD is its sole kind of owner, so owner queries and deletion go straight to
 * that pointer. CreateVNPSDTimeInterval checks the diagram, builds the interval and appends it to
 * the diagram's list. The location links are set through sdlinks::bind and given up in the
 * destructor, while detachVNPSDLocation clears them when asked from outside.
 */
#include "VNPSDTimeInterval.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDTimeInterval.cpp";

} // namespace

// Reads the diagram's modifiable flag, so the owner must not be null; the factory rejects null
// before it gets this far.
VNPSDTimeInterval::VNPSDTimeInterval(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// Both ends are let go while the object still exists, since the helper is given this pointer along
// with each location.
VNPSDTimeInterval::~VNPSDTimeInterval() {
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

const char* VNPSDTimeInterval::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDTimeInterval::getKind() const { return 80; }
// 80 matches here and 73 in VNPSDItem, so an interval also counts as a diagram item.
bool VNPSDTimeInterval::isKindOf(std::int32_t kind) const { return kind == 80 || VNPSDItem::isKindOf(kind); }
bool VNPSDTimeInterval::isValid() const { return VNPSDItem::isValid(); }

// The diagram does the deletion, as it holds the list the interval was appended to. The pointer is
// used without a null test here and in the queries below.
bool VNPSDTimeInterval::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDTimeInterval(this); }
VNPTestModel* VNPSDTimeInterval::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDTimeInterval::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDTimeInterval::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDTimeInterval::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPSDTimeInterval::getOwner() { return itsVNPSD; }

// Clears each end that equals the given location, so an interval that begins and ends at the same
// one loses both. The result is true even if nothing matched.
bool VNPSDTimeInterval::detachVNPSDLocation(VNPSDLocation* location) {
    if (itsVNPSDLocationBegin == location)
        itsVNPSDLocationBegin = nullptr;
    if (itsVNPSDLocationEnd == location)
        itsVNPSDLocationEnd = nullptr;
    return true;
}

bool VNPSDTimeInterval::setItsVNPSDLocationBegin(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationBegin, location);
}
bool VNPSDTimeInterval::setItsVNPSDLocationEnd(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationEnd, location);
}

// Marks the interval as modified before storing the text, even when the new text equals the old
// one.
bool VNPSDTimeInterval::setCondition(const std::string& text) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDTimeInterval::setCondition", false, [&] {
        setIsModifiedLocally();
        // A caller may pass the stored condition itself by reference; comparing addresses skips
        // the needless copy onto itself.
        if (&text != &condition)
            condition = text;
        return true;
    });
}

// On success the caller receives the node and has to free it or attach it to a tree; each failure
// returns null after freeing what was built.
xmlNodePtr VNPSDTimeInterval::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDTimeInterval");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDTimeInterval::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeString(node, "condition", &condition)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // Frees the item only if it exists but did not become a child. After a successful attach the
    // node owns it, and xmlFreeNode on the node covers both.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    // Order matters for the output: the base item comes before the references, and the diagram
    // before begin and end.
    ok = ok && appendRef(node, "VNPSDTimeInterval_itsVNPSD", itsVNPSD) &&
         appendRef(node, "VNPSDTimeInterval_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
         appendRef(node, "VNPSDTimeInterval_itsVNPSDLocationEnd", itsVNPSDLocationEnd);
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDTimeInterval::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// Both locations are required. Each missing one is reported separately, so a caller sees all gaps
// in one run, and the base check still runs after such a failure.
bool ConsistencyCheck(const VNPSDTimeInterval* interval) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (interval == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDTimeInterval");
            return false;
        }
        bool ok = true;
        for (VNPSDLocation* location : {interval->getItsVNPSDLocationBegin(), interval->getItsVNPSDLocationEnd()})
            if (location == nullptr) {
                reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDTimeInterval");
                ok = false;
            }
        // Cast to the base type to reach its overload; the uncast pointer would lead back into
        // this function. Keeping ok on the right makes the base check run regardless.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(interval)) && ok;
    });
}

// Returns null at once for a null diagram. The append step comes after construction, because the
// constructor itself does not enter the interval in the diagram's list.
VNPSDTimeInterval* CreateVNPSDTimeInterval(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDTimeInterval>(
        kFile, __LINE__, "VNPADT::CreateVNPSDTimeInterval",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDTimeInterval"); },
        [owner] { return new VNPSDTimeInterval(owner); },
        [owner](VNPSDTimeInterval* interval) { owner->getItsVNPSDTimeInterval().push_back(interval); });
}

} // namespace VNPADT
