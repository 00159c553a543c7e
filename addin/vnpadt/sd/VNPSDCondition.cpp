/*
 * Implements a condition drawn on a sequence diagram: body text kept as lines, a special kind and
 * a link to one location. The diagram owns it, so creation and deletion both go through the
 * diagram. Line editing, linking, checking and XML output are mostly passed to shared helpers,
 * which receive the condition together with the member they work on.
 */
#include "VNPSDCondition.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLineLists.h"
#include "VNPOperation.h"
#include "VNPSD.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

#include <algorithm>
#include <iterator>

namespace VNPADT {

namespace {

const char kVNPSDConditionFile[] = "VNPSDCondition.cpp";

} // namespace

const char* VNPSDCondition::getSpecialKindText(std::int32_t value) {
    static const char* const texts[] = {"none", "sysml_precondition", "check_condition"};
    // The value is the index into the table, so the texts must stay in the order of the special
    // kind values. 2 gives "check_condition", while -1 or 3 falls back to "none".
    return value >= 0 && value <= 2 ? texts[value] : texts[0];
}

// The owner is read at once and must not be null.
VNPSDCondition::VNPSDCondition(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDCondition::~VNPSDCondition() {
    body.clear();
    sdlinks::letGo(this, itsVNPSDLocation);
}

const char* VNPSDCondition::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDCondition::getKind() const { return VNPKind::SDCondition; }
bool VNPSDCondition::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDCondition || VNPSDItem::isKindOf(kind); }
bool VNPSDCondition::containsElementNamed(const std::string& name) { return VNPSDItem::containsElementNamed(name); }
void VNPSDCondition::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDCondition::isValid() const { return VNPSDItem::isValid(); }

// Deleted through its diagram, as every other item.
bool VNPSDCondition::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDCondition(this); }
VNPADT_SD_OWNING_FROM(VNPSDCondition, itsVNPSD)
VNPRhapModelElement* VNPSDCondition::getOwner() { return itsVNPSD; }

bool VNPSDCondition::detachVNPSDLocation(VNPSDLocation* location) {
    // Clears the link only if it still names this location, so a call for a former location leaves
    // a newer link alone. Just this side changes: the location is not told and the condition is
    // not marked modified.
    if (itsVNPSDLocation != location)
        return false;
    itsVNPSDLocation = nullptr;
    return true;
}

bool VNPSDCondition::setItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocation, location);
}

bool VNPSDCondition::addSourcelineToBody(const std::string& line) { return linelists::addLine(this, body, line); }

bool VNPSDCondition::changeSourceline(std::size_t position, const std::string& line) {
    return runGuarded(kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition::changeSourceline", false, [&] {
        setIsModifiedLocally();
        // With three lines the positions 0 to 2 are valid and 3 is refused, since advancing to it
        // would give the end iterator, which must not be written through. The condition is already
        // marked by then, even if the answer is false.
        if (position >= body.size())
            return false;
        *std::next(body.begin(), static_cast<std::ptrdiff_t>(position)) = line;
        return true;
    });
}

bool VNPSDCondition::removeSourcelineFromBody(std::size_t first, std::size_t end) {
    return runGuarded(kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition::removeSourcelineFromBody", false,
                      [&] { return linelists::removeLines(this, body, first, end); });
}

bool VNPSDCondition::clearBody(bool suppressModifiedMark) {
    return runGuarded(kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition::clearBody", false,
                      [&] { return linelists::clearLines(this, body, suppressModifiedMark); });
}

bool VNPSDCondition::setIsSysmlPrecondition() {
    setIsModifiedLocally();
    // The special kind is a single value, so this replaces an earlier check condition, and
    // setIsCheckCondition replaces a precondition in turn.
    specialKind = sk_sysml_precondition;
    return true;
}

bool VNPSDCondition::setIsCheckCondition() {
    setIsModifiedLocally();
    specialKind = sk_check_condition;
    return true;
}

xmlNodePtr VNPSDCondition::getXml(bool sortChildren) {
    using namespace roles;
    // The first callable writes the attributes and the second the body lines and the location
    // reference. Each stops at its first failure and returns false to the helper.
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPSDCondition", kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition::getXml",
        [&](xmlNodePtr node) {
            return setXmlAttributeCString(node, "id", getXmlId()) &&
                   setXmlAttributeCString(node, "specialKind", getSpecialKindText(specialKind));
        },
        [&](xmlNodePtr node) {
            return linelists::appendLineRole(node, "VNPSDCondition_body", body) &&
                   appendRef(node, "VNPSDCondition_itsVNPSDLocation", itsVNPSDLocation);
        });
}

bool ConsistencyCheck(const VNPSDCondition* condition) {
    return sditems::check(condition, kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition", [&] {
        // The result is stored first so that the base class check below runs even when the
        // location is missing, and both problems can show up in one call.
        bool ok = sditems::requireLinks(kVNPSDConditionFile, __LINE__, "VNPADT::VNPSDCondition", condition->getItsVNPSDLocation());
        return ConsistencyCheck(static_cast<const VNPSDItem*>(condition)) && ok;
    });
}

VNPSDCondition* CreateVNPSDCondition(VNPSD* owner) {
    // The getter names the diagram's vector for conditions, which is the one
    // deleteItsVNPSDCondition later searches.
    return sditems::create<VNPSDCondition>(owner, &VNPSD::getItsVNPSDCondition, kVNPSDConditionFile, __LINE__,
                                           "VNPADT::CreateVNPSDCondition");
}

} // namespace VNPADT
