/*
 * Implements the operand as a node between its owning operator and the elements nested in it.
 * Nested operators and interaction occurrences are owned: they are released, written in full and
 * checked together with the operand. The diagram items are only linked, with an entry on both
 * sides that addItsVNPSDItem, removeItsVNPSDItem and the destructor keep in step. Since operators
 * hold operands and operands hold operators, release, XML output and checking descend through the
 * nesting.
 */
#include "VNPSDOperand.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDItemParts.h"
#include "VNPSDOperator.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDOperandFile[] = "VNPSDOperand.cpp";

} // namespace

// The owner is read while the base is being built, so it must not be null.
VNPSDOperand::VNPSDOperand(VNPSDOperator* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperator_back(owner) {}

// The items that belong to the operand stay in their diagram; they stop listing the operand.
VNPSDOperand::~VNPSDOperand() {
    // The loop changes the lists of the items, not the one it walks, so the iteration stays valid.
    // Nested operators and occurrences are not deleted here; releaseOwnedElements has to run first
    // for that.
    for (VNPSDItem* item : itsVNPSDItem)
        std::erase(item->getItsVNPSDOperand(), this);
    itsVNPSDItem.clear();
}

const char* VNPSDOperand::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDOperand::getKind() const { return VNPKind::SDOperand; }
bool VNPSDOperand::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDOperand || VNPSDItem::isKindOf(kind); }
bool VNPSDOperand::detachVNPSDLocation(VNPSDLocation*) { return false; }
bool VNPSDOperand::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDOperand::deleteFromOwner() { return itsVNPSDOperator_back->deleteItsVNPSDOperand(this); }
VNPRhapModelElement* VNPSDOperand::getOwner() { return itsVNPSDOperator_back; }
VNPADT_SD_OWNING_FROM(VNPSDOperand, itsVNPSDOperator_back)

bool VNPSDOperand::containsElementNamed(const std::string& name) {
    // Only the direct children are compared by name; the search does not descend into a nested
    // operator here.
    for (VNPSDInteractionOccurrence* occurrence : itsVNPSDInteractionOccurrence)
        if (occurrence->getName() == name)
            return true;
    for (VNPSDOperator* nested : itsVNPSDOperator)
        if (nested->getName() == name)
            return true;
    return VNPRhapModelElement::containsElementNamed(name);
}

void VNPSDOperand::releaseOwnedElements() {
    roles::releaseAll(itsVNPSDInteractionOccurrence);
    roles::releaseAll(itsVNPSDOperator);
    // The base part is released last, after the nested elements are gone.
    VNPSDItem::releaseOwnedElements();
}

bool VNPSDOperand::setConstraint(const std::string& text) {
    return runGuarded(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::setConstraint", false, [&] {
        setIsModifiedLocally();
        // A caller may pass the reference that getConstraint returned; there is nothing to copy
        // then. The operand is marked modified even if the text stays the same.
        if (&text != &constraint)
            constraint = text;
        return true;
    });
}

bool VNPSDOperand::addItsVNPSDItem(VNPSDItem* item) {
    return runGuarded(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::addItsVNPSDItem", false, [&] {
        // The test keeps one entry per item, and with it one entry for this operand in the item's
        // list. Adding the same item twice changes nothing the second time and returns false.
        if (item == nullptr || std::find(itsVNPSDItem.begin(), itsVNPSDItem.end(), item) != itsVNPSDItem.end())
            return false;
        itsVNPSDItem.push_back(item);
        item->getItsVNPSDOperand().push_back(this);
        return true;
    });
}

bool VNPSDOperand::removeItsVNPSDItem(VNPSDItem* item) {
    return runGuarded(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::removeItsVNPSDItem", false, [&] {
        auto found = std::find(itsVNPSDItem.begin(), itsVNPSDItem.end(), item);
        if (item == nullptr || found == itsVNPSDItem.end())
            return false;
        itsVNPSDItem.erase(found);
        // Both sides must be cleared, or the item would go on listing an operand that no longer
        // lists it.
        std::erase(item->getItsVNPSDOperand(), this);
        return true;
    });
}

bool VNPSDOperand::deleteItsVNPSDOperator(VNPSDOperator* sdOperator) {
    return runGuarded(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::deleteItsVNPSDOperator", false,
                      [&] { return roles::deleteOwned(itsVNPSDOperator, sdOperator); });
}

bool VNPSDOperand::deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence) {
    return runGuarded(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::deleteItsVNPSDInteractionOccurrence", false,
                      [&] { return roles::deleteOwned(itsVNPSDInteractionOccurrence, occurrence); });
}

// The base part comes last in an operand's element.
xmlNodePtr VNPSDOperand::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDOperand");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeString(node, "constraint", &constraint)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // Items are written as references because their diagram owns them, sorted by name on request;
    // the nested elements are written whole.
    bool ok = appendRefs(node, "VNPSDOperand_itsVNPSDItem", ordered(itsVNPSDItem, sortChildren, byName)) &&
              appendOwned(node, "VNPSDOperand_itsVNPSDInteractionOccurrence", itsVNPSDInteractionOccurrence,
                          sortChildren) &&
              appendOwned(node, "VNPSDOperand_itsVNPSDOperator", itsVNPSDOperator, sortChildren);
    // The qualified call runs the base version; an unqualified one would come back to this method.
    // It is skipped once an earlier step has failed.
    xmlNodePtr item = ok ? VNPSDItem::getXml(sortChildren) : nullptr;
    ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // An item that could not be attached is not yet part of the node, so freeing the node would
    // miss it.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    if (!ok) {
        reportXmlLibraryError(kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDOperand* operand) {
    return sditems::check(operand, kVNPSDOperandFile, __LINE__, "VNPADT::VNPSDOperand", [&] {
        bool ok = true;
        for (const VNPSDOperator* nested : operand->getItsVNPSDOperator())
            ok = ConsistencyCheck(nested) && ok;
        for (const VNPSDInteractionOccurrence* occurrence : operand->getItsVNPSDInteractionOccurrence())
            ok = ConsistencyCheck(occurrence) && ok;
        // The cast selects the overload for the base class; without it the function would call
        // itself without end.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(operand)) && ok;
    });
}

VNPSDOperand* CreateVNPSDOperand(VNPSDOperator* owner) {
    // The member pointer names the operator's list that the new operand belongs to.
    return sditems::create<VNPSDOperand>(owner, &VNPSDOperator::getItsVNPSDOperand, kVNPSDOperandFile, __LINE__,
                                         "VNPADT::CreateVNPSDOperand");
}

} // namespace VNPADT
