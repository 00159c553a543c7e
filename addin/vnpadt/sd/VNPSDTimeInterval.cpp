/*
 * Implements a diagram item that spans two locations and carries a condition text. The owner is a
 * diagram, and deletion and owner lookups go through that single link. The locations are not
 * owned: the setters bind them, detachVNPSDLocation clears them and the destructor lets them go.
 * XML output and the consistency check add the interval's own part to that of VNPSDItem through
 * the sditems helpers.
 */
#include "VNPSDTimeInterval.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPSDTimeIntervalFile[] = "VNPSDTimeInterval.cpp";

} // namespace

// The owner is dereferenced for its modifiable flag while the base is built, so it must not be
// null here.
VNPSDTimeInterval::VNPSDTimeInterval(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDTimeInterval::~VNPSDTimeInterval() {
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

const char* VNPSDTimeInterval::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDTimeInterval::getKind() const { return VNPKind::SDTimeInterval; }
bool VNPSDTimeInterval::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDTimeInterval || VNPSDItem::isKindOf(kind); }
bool VNPSDTimeInterval::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDTimeInterval::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDTimeInterval(this); }
VNPADT_SD_OWNING_FROM(VNPSDTimeInterval, itsVNPSD)
VNPRhapModelElement* VNPSDTimeInterval::getOwner() { return itsVNPSD; }

bool VNPSDTimeInterval::detachVNPSDLocation(VNPSDLocation* location) {
    // A location used as both begin and end is cleared from both slots in one call; a location in
    // neither slot still yields true.
    sdlinks::clearSlots(location, itsVNPSDLocationBegin, itsVNPSDLocationEnd);
    return true;
}

bool VNPSDTimeInterval::setItsVNPSDLocationBegin(VNPSDLocation* location) {
    // Null unlinks the current begin location and returns false, so false here does not mean an
    // error.
    return sdlinks::bind(this, itsVNPSDLocationBegin, location);
}
bool VNPSDTimeInterval::setItsVNPSDLocationEnd(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationEnd, location);
}

bool VNPSDTimeInterval::setCondition(const std::string& text) {
    return runGuarded(kVNPSDTimeIntervalFile, __LINE__, "VNPADT::VNPSDTimeInterval::setCondition", false, [&] {
        // The mark comes before the copy and does not depend on it: setting the same text again,
        // or a copy that throws, still leaves the interval marked modified.
        setIsModifiedLocally();
        if (&text != &condition)
            condition = text;
        return true;
    });
}

xmlNodePtr VNPSDTimeInterval::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPSDTimeInterval", kVNPSDTimeIntervalFile, __LINE__, "VNPADT::VNPSDTimeInterval::getXml",
        [&](xmlNodePtr node) {
            return setXmlAttributeCString(node, "id", getXmlId()) &&
                   setXmlAttributeString(node, "condition", &condition);
        },
        [&](xmlNodePtr node) {
            return appendRef(node, "VNPSDTimeInterval_itsVNPSD", itsVNPSD) &&
                   appendRef(node, "VNPSDTimeInterval_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
                   appendRef(node, "VNPSDTimeInterval_itsVNPSDLocationEnd", itsVNPSDLocationEnd);
        });
}

bool ConsistencyCheck(const VNPSDTimeInterval* interval) {
    return sditems::check(interval, kVNPSDTimeIntervalFile, __LINE__, "VNPADT::VNPSDTimeInterval", [&] {
        // The result is kept instead of returned at once, so that the item part below is checked
        // even when a location link is missing.
        bool ok = sditems::requireLinks(kVNPSDTimeIntervalFile, __LINE__, "VNPADT::VNPSDTimeInterval",
                                        interval->getItsVNPSDLocationBegin(), interval->getItsVNPSDLocationEnd());
        // Without the cast the call would resolve to this same function and recurse without end.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(interval)) && ok;
    });
}

VNPSDTimeInterval* CreateVNPSDTimeInterval(VNPSD* owner) {
    return sditems::create<VNPSDTimeInterval>(owner, &VNPSD::getItsVNPSDTimeInterval, kVNPSDTimeIntervalFile, __LINE__,
                                              "VNPADT::CreateVNPSDTimeInterval");
}

} // namespace VNPADT
