/*
 * Represents an operator such as "alt" or "loop" that spans two locations and owns a list of
 * operands. It sits either directly in a VNPSD or inside an operand of another operator, and
 * getOwner settles which, so the owner queries go through it. The factories check the owner, build
 * the operator and append it to the owner's list. Links to the begin and end locations are changed
 * through the sdlinks helpers, and detachVNPSDLocation clears them from the location's side.
 * Operands have to be released before the destructor runs.
 */
#include "VNPSDOperator.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDLinks.h"
#include "VNPSDOperand.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

// Handed with __LINE__ to the guard, factory and report helpers to state where a call came from.
// The unnamed namespace lets VNPSDTimeInterval.cpp use the same name for its own text.
const char kFile[] = "VNPSDOperator.cpp";

} // namespace

// Maps 0 to "alt" up to 6 for "unsupported"; for example 2 gives "loop". Anything outside 0 to 6
// yields null, which getXml relies on to leave the attribute out. The order of the table fixes the
// meaning of stored kinds, and the limit 6 must follow its length.
const char* VNPSDOperator::getOperatorKindText(std::int32_t value) {
    static const char* const texts[] = {"alt", "opt", "loop", "parallel", "consider", "break", "unsupported"};
    return value >= 0 && value <= 6 ? texts[value] : nullptr;
}

// Sets the diagram as owner, or in the overload below the enclosing operand. Either owner must be
// non-null because its modifiable flag is read at once. The object is not in the owner's list yet;
// the factory adds it.
VNPSDOperator::VNPSDOperator(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDOperator::VNPSDOperator(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

// The operands were released before.
VNPSDOperator::~VNPSDOperator() {
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

const char* VNPSDOperator::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDOperator::getKind() const { return 78; }
bool VNPSDOperator::isKindOf(std::int32_t kind) const { return kind == 78 || VNPSDItem::isKindOf(kind); }
bool VNPSDOperator::isValid() const { return VNPSDItem::isValid(); }

// The owner element is the diagram, or the operand the operator is nested in.
bool VNPSDOperator::deleteFromOwner() {
    // The diagram is tried first. If it is null, the operand pointer is used without a test, so
    // one of the two owners has to be set.
    return itsVNPSD != nullptr ? itsVNPSD->deleteItsVNPSDOperator(this)
                               : itsVNPSDOperand_back->deleteItsVNPSDOperator(this);
}
VNPRhapModelElement* VNPSDOperator::getOwner() {
    // The cast gives both branches a common base type; the two pointer types alone would not fit
    // in one conditional expression.
    return itsVNPSD != nullptr ? static_cast<VNPRhapModelElement*>(itsVNPSD) : itsVNPSDOperand_back;
}
// This query and the three after it start from getOwner, so the choice between diagram and operand
// is made in one place.
VNPTestModel* VNPSDOperator::getOwningVNPTestModel() { return getOwner()->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDOperator::getOwningVNPRhapProject() { return getOwner()->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDOperator::getOwningVNPRhapPackage() { return getOwner()->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDOperator::getOwningVNPRhapUnit() { return getOwner()->getOwningVNPRhapUnit(); }

// Looks at the names of the direct operands and does not descend into them, then lets the base
// class decide. With no operands the base answer is the whole result.
bool VNPSDOperator::containsElementNamed(const std::string& name) {
    for (VNPSDOperand* operand : itsVNPSDOperand)
        if (operand->getName() == name)
            return true;
    return VNPRhapModelElement::containsElementNamed(name);
}

// Operands go first, then the elements held by the base class.
void VNPSDOperator::releaseOwnedElements() {
    roles::releaseAll(itsVNPSDOperand);
    VNPSDItem::releaseOwnedElements();
}

// Called with a location that must no longer be referenced. The two tests are independent because
// one location may serve as both begin and end, and then both pointers are cleared. A location
// that matches neither still gives true.
bool VNPSDOperator::detachVNPSDLocation(VNPSDLocation* location) {
    if (itsVNPSDLocationBegin == location)
        itsVNPSDLocationBegin = nullptr;
    if (itsVNPSDLocationEnd == location)
        itsVNPSDLocationEnd = nullptr;
    return true;
}

// The member is passed to bind along with the new location, so that helper handles the change of
// link, not a plain assignment here.
bool VNPSDOperator::setItsVNPSDLocationBegin(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationBegin, location);
}
bool VNPSDOperator::setItsVNPSDLocationEnd(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationEnd, location);
}

bool VNPSDOperator::deleteItsVNPSDOperand(VNPSDOperand* operand) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDOperator::deleteItsVNPSDOperand", false,
                      [&] { return roles::deleteOwned(itsVNPSDOperand, operand); });
}

// Any integer is accepted. Storing 7, say, succeeds, but getOperatorKindText then returns null and
// the kind has no text.
bool VNPSDOperator::setOperatorKind(std::int32_t value) {
    setIsModifiedLocally();
    operatorKind = value;
    return true;
}

// A kind without text writes no "operatorKind"; the operands are written in vector order always.
xmlNodePtr VNPSDOperator::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDOperator");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDOperator::getXml");
        return nullptr;
    }
    const char* kindText = getOperatorKindText(operatorKind);
    if (!setXmlAttributeCString(node, "id", getXmlId()) ||
        (kindText != nullptr && !setXmlAttributeCString(node, "operatorKind", kindText))) {
        // Nothing else holds the node yet, so it has to be freed here before leaving.
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // An item that could not be attached is not part of the tree and needs its own free. Once
    // attached, it is freed together with the node, so freeing it here as well would be a double
    // free.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    // The chain stops at the first step that fails, and the block below then frees the partly
    // filled node as a whole.
    ok = ok && appendRef(node, "VNPSDOperator_itsVNPSD", itsVNPSD) &&
         appendRef(node, "VNPSDOperator_itsVNPSDOperand_back", itsVNPSDOperand_back) &&
         appendRef(node, "VNPSDOperator_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
         appendRef(node, "VNPSDOperator_itsVNPSDLocationEnd", itsVNPSDLocationEnd) &&
         appendOwned(node, "VNPSDOperator_itsVNPSDOperand", itsVNPSDOperand, sortChildren);
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDOperator::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// Collects problems instead of stopping at the first: with both locations missing, two
// multiplicity reports are made and the result is false. Only a null operator ends the check
// early.
bool ConsistencyCheck(const VNPSDOperator* sdOperator) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (sdOperator == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDOperator");
            return false;
        }
        bool ok = true;
        for (VNPSDLocation* location : {sdOperator->getItsVNPSDLocationBegin(), sdOperator->getItsVNPSDLocationEnd()})
            if (location == nullptr) {
                reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDOperator");
                ok = false;
            }
        // The call stands before "&& ok" so that each operand is checked even after an earlier
        // failure; the other way round, short-circuiting would skip it.
        for (const VNPSDOperand* operand : sdOperator->getItsVNPSDOperand())
            ok = ConsistencyCheck(operand) && ok;
        // The cast selects the overload for VNPSDItem. Without it this function would call itself
        // with the same pointer.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(sdOperator)) && ok;
    });
}

// A null diagram gives null with no report. Otherwise runFactory receives three steps: check that
// the owner may be changed, construct, and append to the diagram's operator list.
VNPSDOperator* CreateVNPSDOperator(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDOperator>(
        kFile, __LINE__, "VNPADT::CreateVNPSDOperator",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDOperator"); },
        [owner] { return new VNPSDOperator(owner); },
        [owner](VNPSDOperator* sdOperator) { owner->getItsVNPSDOperator().push_back(sdOperator); });
}

// Same steps for a nested operator; the overload is chosen by the owner's type, and the new object
// lands in the operand's list instead.
VNPSDOperator* CreateVNPSDOperator(VNPSDOperand* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDOperator>(
        kFile, __LINE__, "VNPADT::CreateVNPSDOperator",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDOperator"); },
        [owner] { return new VNPSDOperator(owner); },
        [owner](VNPSDOperator* sdOperator) { owner->getItsVNPSDOperator().push_back(sdOperator); });
}

} // namespace VNPADT
