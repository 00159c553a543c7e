/*
 * Implements the diagram item that groups operands between a begin and an end location. A factory
 * builds it under a diagram or under an operand, and whichever owner link is set then steers
 * deletion and owner lookups. Operands are owned and go in releaseOwnedElements, which has to run
 * before the destructor; the two locations are only linked, and the destructor lets them go.
 * getXml and ConsistencyCheck hand lambdas for the operator's own part to the sditems helpers.
 */
#include "VNPSDOperator.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPSDOperand.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPSDOperatorFile[] = "VNPSDOperator.cpp";

} // namespace

const char* VNPSDOperator::getOperatorKindText(std::int32_t value) {
    static const char* const texts[] = {"alt", "opt", "loop", "parallel", "consider", "break", "unsupported"};
    // The value is the index, so the texts must stay in the order of VNPSDOperatorKind and the
    // bound 6 must follow the last entry: 2 gives "loop", while -1 and 7 give null.
    return value >= 0 && value <= 6 ? texts[value] : nullptr;
}

VNPSDOperator::VNPSDOperator(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDOperator::VNPSDOperator(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

// The operands were released before.
VNPSDOperator::~VNPSDOperator() {
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

const char* VNPSDOperator::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDOperator::getKind() const { return VNPKind::SDOperator; }
bool VNPSDOperator::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDOperator || VNPSDItem::isKindOf(kind); }
bool VNPSDOperator::isValid() const { return VNPSDItem::isValid(); }

// The owner element is the diagram, or the operand the operator is nested in.
bool VNPSDOperator::deleteFromOwner() {
    return itsVNPSD != nullptr ? itsVNPSD->deleteItsVNPSDOperator(this)
                               : itsVNPSDOperand_back->deleteItsVNPSDOperator(this);
}
VNPRhapModelElement* VNPSDOperator::getOwner() {
    // The cast gives both branches a common type; VNPSD* and VNPSDOperand* alone would not convert
    // to each other.
    return itsVNPSD != nullptr ? static_cast<VNPRhapModelElement*>(itsVNPSD) : itsVNPSDOperand_back;
}
VNPADT_SD_OWNING_FROM(VNPSDOperator, getOwner())

bool VNPSDOperator::containsElementNamed(const std::string& name) {
    // Compares only the names of direct operands; this loop does not descend into items nested in
    // them.
    for (VNPSDOperand* operand : itsVNPSDOperand)
        if (operand->getName() == name)
            return true;
    return VNPRhapModelElement::containsElementNamed(name);
}

void VNPSDOperator::releaseOwnedElements() {
    // The destructor does not delete operands, so an operator destroyed without this call would
    // drop only the pointers.
    roles::releaseAll(itsVNPSDOperand);
    VNPSDItem::releaseOwnedElements();
}

bool VNPSDOperator::detachVNPSDLocation(VNPSDLocation* location) {
    // Both slots are passed because one location may fill either or both; the result is true even
    // when neither matched.
    sdlinks::clearSlots(location, itsVNPSDLocationBegin, itsVNPSDLocationEnd);
    return true;
}

bool VNPSDOperator::setItsVNPSDLocationBegin(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationBegin, location);
}
bool VNPSDOperator::setItsVNPSDLocationEnd(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationEnd, location);
}

bool VNPSDOperator::deleteItsVNPSDOperand(VNPSDOperand* operand) {
    return runGuarded(kVNPSDOperatorFile, __LINE__, "VNPADT::VNPSDOperator::deleteItsVNPSDOperand", false,
                      [&] { return roles::deleteOwned(itsVNPSDOperand, operand); });
}

bool VNPSDOperator::setOperatorKind(std::int32_t value) {
    setIsModifiedLocally();
    // The value is stored without a range check; one outside 0 to 6 is kept, and getXml then
    // leaves the attribute out.
    operatorKind = value;
    return true;
}

// A kind without text writes no "operatorKind"; the operands are written in vector order always.
xmlNodePtr VNPSDOperator::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPSDOperator", kVNPSDOperatorFile, __LINE__, "VNPADT::VNPSDOperator::getXml",
        [&](xmlNodePtr node) {
            const char* kindText = getOperatorKindText(operatorKind);
            return setXmlAttributeCString(node, "id", getXmlId()) &&
                   (kindText == nullptr || setXmlAttributeCString(node, "operatorKind", kindText));
        },
        [&](xmlNodePtr node) {
            // One of the two owner links is null on every operator, so one of these first two
            // calls gets a null pointer.
            return appendRef(node, "VNPSDOperator_itsVNPSD", itsVNPSD) &&
                   appendRef(node, "VNPSDOperator_itsVNPSDOperand_back", itsVNPSDOperand_back) &&
                   appendRef(node, "VNPSDOperator_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
                   appendRef(node, "VNPSDOperator_itsVNPSDLocationEnd", itsVNPSDLocationEnd) &&
                   appendOwned(node, "VNPSDOperator_itsVNPSDOperand", itsVNPSDOperand, sortChildren);
        });
}

bool ConsistencyCheck(const VNPSDOperator* sdOperator) {
    return sditems::check(sdOperator, kVNPSDOperatorFile, __LINE__, "VNPADT::VNPSDOperator", [&] {
        bool ok = sditems::requireLinks(kVNPSDOperatorFile, __LINE__, "VNPADT::VNPSDOperator",
                                        sdOperator->getItsVNPSDLocationBegin(), sdOperator->getItsVNPSDLocationEnd());
        // The operand's check stands left of && so that it runs even after an earlier failure; the
        // other way round, the first failure would skip the remaining operands.
        for (const VNPSDOperand* operand : sdOperator->getItsVNPSDOperand())
            ok = ConsistencyCheck(operand) && ok;
        // The cast selects the overload for the item part; without it this function would call
        // itself without end.
        return ConsistencyCheck(static_cast<const VNPSDItem*>(sdOperator)) && ok;
    });
}

VNPSDOperator* CreateVNPSDOperator(VNPSD* owner) {
    return sditems::create<VNPSDOperator>(owner, &VNPSD::getItsVNPSDOperator, kVNPSDOperatorFile, __LINE__,
                                          "VNPADT::CreateVNPSDOperator");
}

VNPSDOperator* CreateVNPSDOperator(VNPSDOperand* owner) {
    // Leads to the constructor that sets itsVNPSDOperand_back and leaves itsVNPSD null, which is
    // what deleteFromOwner and getOwner test.
    return sditems::create<VNPSDOperator>(owner, &VNPSDOperand::getItsVNPSDOperator, kVNPSDOperatorFile, __LINE__,
                                          "VNPADT::CreateVNPSDOperator");
}

} // namespace VNPADT
