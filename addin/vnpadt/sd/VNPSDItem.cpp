/*
 * Holds the part shared by sequence diagram items: links to drivers and operands, and the link
 * from a concrete item to its AUTOSAR abstraction. The abstraction link is kept on both sides, so
 * the setter and the destructor update the abstraction's back list along with the item's own
 * pointer. Derived items call into this part for kind tests, XML and consistency checks, and it
 * passes on to the model element base.
 */
#include "VNPSDItem.h"

#include "VNPDriverOperation.h"
#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPSDItemParts.h"
#include "VNPSDOperand.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDItemFile[] = "VNPSDItem.cpp";

} // namespace

VNPSDItem::VNPSDItem(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

// Undoes every link from the other side: drivers, operands and the abstraction links.
VNPSDItem::~VNPSDItem() {
    for (VNPDriverOperation* driver : itsVNPDriverOperation)
        driver->itsVNPSDItem = nullptr;
    itsVNPDriverOperation.clear();
    for (VNPSDOperand* operand : itsVNPSDOperand)
        std::erase(operand->getItsVNPSDItem(), this);
    itsVNPSDOperand.clear();
    if (itsAutosarAbstraction != nullptr)
        std::erase(itsAutosarAbstraction->itsAutosarAbstraction_back, this);
    // Writes the field directly, because setItsAutosarAbstraction(nullptr) would erase from the
    // very list being walked.
    for (VNPSDItem* concrete : itsAutosarAbstraction_back)
        concrete->itsAutosarAbstraction = nullptr;
    itsAutosarAbstraction_back.clear();
}

const char* VNPSDItem::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDItem::getKind() const { return VNPKind::SDItem; }
bool VNPSDItem::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDItem || VNPRhapModelElement::isKindOf(kind); }
bool VNPSDItem::containsElementNamed(const std::string& name) { return VNPRhapModelElement::containsElementNamed(name); }
void VNPSDItem::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDItem::isValid() const { return VNPRhapModelElement::isValid(); }
VNPSDItem* VNPSDItem::getAutosarAbstractionOrSelf() {
    // The abstraction is returned without a kind test, so callers needing a particular item type
    // must check it.
    return itsAutosarAbstraction != nullptr ? itsAutosarAbstraction : this;
}

bool VNPSDItem::setItsAutosarAbstraction(VNPSDItem* item) {
    // The old back entry has to go before the pointer is overwritten. Setting the same abstraction
    // again therefore leaves one entry, moved to the end: with back list [a, b], setting it again
    // on a gives [b, a].
    if (itsAutosarAbstraction != nullptr)
        std::erase(itsAutosarAbstraction->itsAutosarAbstraction_back, this);
    itsAutosarAbstraction = item;
    if (item != nullptr)
        item->itsAutosarAbstraction_back.push_back(this);
    // Passing null removes the link and still returns false, so false does not mean that nothing
    // changed.
    return item != nullptr;
}

// The item part has no attributes of its own.
xmlNodePtr VNPSDItem::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPRhapModelElement>(
        this, sortChildren, "VNPSDItem", kVNPSDItemFile, __LINE__, "VNPADT::VNPSDItem::getXml", [](xmlNodePtr) { return true; },
        [&](xmlNodePtr node) {
            // The operands keep their list order even when sorting is requested; only the back
            // list is sorted by name.
            return appendRefs(node, "VNPSDItem_itsVNPSDOperand", itsVNPSDOperand) &&
                   appendRef(node, "VNPSDItem_itsAutosarAbstraction", itsAutosarAbstraction) &&
                   appendRefs(node, "VNPSDItem_itsAutosarAbstraction_back",
                              ordered(itsAutosarAbstraction_back, sortChildren, byName));
        });
}

bool ConsistencyCheck(const VNPSDItem* item) {
    return runGuarded(kVNPSDItemFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (item == nullptr) {
            reportNullParameter(kVNPSDItemFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDItem");
            vnp_cast<VNPRhapModelElement>(static_cast<const VNPRhapModelElement*>(nullptr));
            return false;
        }
        // The cast to the base type selects the model element overload; with the item type the
        // function would call itself without end.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(const_cast<VNPSDItem*>(item)));
    });
}

} // namespace VNPADT
