/*
 * Keeps a condition of a sequence diagram: a list of source lines, a special kind and a link to
 * one location, and writes them to XML. CreateVNPSDCondition ties a new condition to its diagram
 * from both sides, the constructor storing the owner and the factory step adding the condition to
 * the diagram's list. Edits mark the element as modified before they touch the data, while
 * clearing can be told not to. ConsistencyCheck reports a condition that has no location and then
 * lets the VNPSDItem check run too.
 */
#include "VNPSDCondition.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPOperation.h"
#include "VNPSD.h"
#include "VNPSDLinks.h"
#include "VNPXml.h"

#include <algorithm>
#include <iterator>

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDCondition.cpp";

} // namespace

// The position in the table must equal the numeric value stored in specialKind, because getXml
// passes that field in directly. A value outside 0 to 2 falls back to the first text: 2 gives
// "check_condition", while 3 and -1 both give "none". The result is never null.
const char* VNPSDCondition::getSpecialKindText(std::int32_t value) {
    static const char* const texts[] = {"none", "sysml_precondition", "check_condition"};
    return value >= 0 && value <= 2 ? texts[value] : texts[0];
}

VNPSDCondition::VNPSDCondition(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// The body is cleared directly and not through clearBody, so destroying a condition does not mark
// it as modified. The location is not deleted here; the link to it is handed to sdlinks::letGo.
VNPSDCondition::~VNPSDCondition() {
    body.clear();
    sdlinks::letGo(this, itsVNPSDLocation);
}

const char* VNPSDCondition::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDCondition::getKind() const { return 64; }
bool VNPSDCondition::isKindOf(std::int32_t kind) const { return kind == 64 || VNPSDItem::isKindOf(kind); }
bool VNPSDCondition::containsElementNamed(const std::string& name) { return VNPSDItem::containsElementNamed(name); }
void VNPSDCondition::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDCondition::isValid() const { return VNPSDItem::isValid(); }

// Deleted through its diagram, as every other item.
bool VNPSDCondition::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDCondition(this); }
// Ownership queries are answered by the diagram, so itsVNPSD has to be a live object whenever one
// of these is called.
VNPTestModel* VNPSDCondition::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDCondition::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDCondition::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDCondition::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPSDCondition::getOwner() { return itsVNPSD; }

// Clears only this side of the link, and only if the given location is the one currently held; a
// different location leaves the link alone and yields false.
bool VNPSDCondition::detachVNPSDLocation(VNPSDLocation* location) {
    if (itsVNPSDLocation != location)
        return false;
    itsVNPSDLocation = nullptr;
    return true;
}

bool VNPSDCondition::setItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocation, location);
}

// The mark comes first, so the element counts as modified even if AddSourcelineToStringList then
// returns false.
bool VNPSDCondition::addSourcelineToBody(const std::string& line) {
    setIsModifiedLocally();
    return AddSourcelineToStringList(body, line);
}

bool VNPSDCondition::changeSourceline(std::size_t position, const std::string& line) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDCondition::changeSourceline", false, [&] {
        setIsModifiedLocally();
        // Positions count from zero: with 3 lines, 0 to 2 can be replaced and 3 is refused. The
        // test must come before std::next, which may not step past the end. The modified mark is
        // already set when a position is refused.
        if (position >= body.size())
            return false;
        *std::next(body.begin(), static_cast<std::ptrdiff_t>(position)) = line;
        return true;
    });
}

bool VNPSDCondition::removeSourcelineFromBody(std::size_t first, std::size_t end) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDCondition::removeSourcelineFromBody", false, [&] {
        setIsModifiedLocally();
        // The range is half-open, and end is cut to the number of lines. With 5 lines, first 3 and
        // end 9 become 3 and 5, so the lines at 3 and 4 go. With first 7 the range is empty after
        // the cut, nothing is erased and the result is still true.
        end = std::min(end, body.size());
        if (first < end)
            body.erase(std::next(body.begin(), static_cast<std::ptrdiff_t>(first)),
                       std::next(body.begin(), static_cast<std::ptrdiff_t>(end)));
        return true;
    });
}

bool VNPSDCondition::clearBody(bool suppressModifiedMark) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDCondition::clearBody", false, [&] {
        if (!suppressModifiedMark)
            setIsModifiedLocally();
        body.clear();
        return true;
    });
}

// The special kind is a single field, so this replaces a check condition set earlier, and
// setIsCheckCondition does the reverse.
bool VNPSDCondition::setIsSysmlPrecondition() {
    setIsModifiedLocally();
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
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDCondition");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDCondition::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) ||
        !setXmlAttributeCString(node, "specialKind", getSpecialKindText(specialKind))) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base class part becomes a child node of its own. sortChildren matters only to that part;
    // the body lines are written in their stored order, since reordering them would change the
    // code they hold.
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // Until xmlAddChild succeeds, item is not part of the tree and must be freed separately. Once
    // attached, it is freed together with node.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    xmlNodePtr lines = ok ? xmlNewChild(node, nullptr, BAD_CAST "VNPSDCondition_body", nullptr) : nullptr;
    ok = lines != nullptr;
    for (const std::string& line : body) {
        if (!ok)
            break;
        // xmlNewChild attaches the new node at once, so a later failure needs no cleanup beyond
        // freeing node.
        xmlNodePtr child = xmlNewChild(lines, nullptr, BAD_CAST "Line", nullptr);
        ok = child != nullptr && setXmlAttributeString(child, "code", &line);
    }
    ok = ok && appendRef(node, "VNPSDCondition_itsVNPSDLocation", itsVNPSDLocation);
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDCondition::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDCondition* condition) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (condition == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDCondition");
            return false;
        }
        bool ok = true;
        if (condition->getItsVNPSDLocation() == nullptr) {
            reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDCondition");
            ok = false;
        }
        // The cast selects the VNPSDItem overload; without it the function would call itself
        // endlessly. The base check stands to the left of ok so that it runs even when the
        // location is missing, and one pass reports both sorts of problem.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(condition)) && ok;
    });
}

VNPSDCondition* CreateVNPSDCondition(VNPSD* owner) {
    // A null owner ends the call here, before the owner check and the constructor, which would
    // dereference it.
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDCondition>(
        kFile, __LINE__, "VNPADT::CreateVNPSDCondition",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDCondition"); },
        [owner] { return new VNPSDCondition(owner); },
        [owner](VNPSDCondition* condition) { owner->getItsVNPSDCondition().push_back(condition); });
}

} // namespace VNPADT
