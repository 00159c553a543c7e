/*
 * Implements the reference from one sequence diagram to another, mainly by keeping each link
 * consistent with its counterpart at the other end. The owner is fixed at construction as a
 * diagram or an operand, and deletion, owner lookup and the search for a free reference id all
 * start from whichever of the two is set. Setters mostly hand the relinking to shared helpers, and
 * the destructor undoes the links so that surviving diagrams and tree nodes keep no pointer to a
 * dead occurrence. Writing to XML and checking both build on the item part of the base class.
 */
#include "VNPSDInteractionOccurrence.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDItemParts.h"
#include "VNPSDLinks.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPXml.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPSDInteractionOccurrenceFile[] = "VNPSDInteractionOccurrence.cpp";

} // namespace

// The owner is read in the initializer list, so it must not be null. Each constructor sets one
// owner link and leaves the other at its null default; deleteFromOwner and getOwner depend on
// that.
VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

// The tree nodes belong to their SD instance's tree; they only lose the occurrence.
VNPSDInteractionOccurrence::~VNPSDInteractionOccurrence() {
    // Erases every matching entry, not just the first, because the back list is appended to
    // without a duplicate test.
    if (itsReferencedSD != nullptr)
        std::erase(itsReferencedSD->getItsReferencedSD_back(), this);
    sdlinks::letGoAll(this, itsVNPSDLocation);
    // A node's own destructor unlists it from the occurrence it still names. Clearing that link
    // here keeps a node that outlives the occurrence from reaching into a destroyed list.
    for (VNPSDInteractionOccurrenceTreeNode* node : itsVNPSDInteractionOccurrenceTreeNode)
        node->itsVNPSDInteractionOccurrence = nullptr;
    itsVNPSDInteractionOccurrenceTreeNode.clear();
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

// The qualifier selects the namespace function; the bare name would find this member, which takes
// no argument.
const char* VNPSDInteractionOccurrence::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInteractionOccurrence::getKind() const { return VNPKind::SDInteractionOccurrence; }
bool VNPSDInteractionOccurrence::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDInteractionOccurrence || VNPSDItem::isKindOf(kind); }
bool VNPSDInteractionOccurrence::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDInteractionOccurrence::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDInteractionOccurrence::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDInteractionOccurrence::deleteFromOwner() {
    // The operand link is used without a null test, relying on one of the two owner links being
    // set.
    return itsVNPSD != nullptr ? itsVNPSD->deleteItsVNPSDInteractionOccurrence(this)
                               : itsVNPSDOperand_back->deleteItsVNPSDInteractionOccurrence(this);
}
VNPRhapModelElement* VNPSDInteractionOccurrence::getOwner() {
    // The two pointer types have no common type of their own, so one side is cast to the base and
    // the other converts to it.
    return itsVNPSD != nullptr ? static_cast<VNPRhapModelElement*>(itsVNPSD) : itsVNPSDOperand_back;
}
VNPADT_SD_OWNING_FROM(VNPSDInteractionOccurrence, getOwner())

bool VNPSDInteractionOccurrence::detachVNPSDLocation(VNPSDLocation* location) {
    // The result reports only the list removal: a location that served just as begin or end is
    // cleared here, yet the call returns false.
    sdlinks::clearSlots(location, itsVNPSDLocationBegin, itsVNPSDLocationEnd);
    return removeItsVNPSDLocation(location);
}

bool VNPSDInteractionOccurrence::setItsReferencedSD(VNPSD* sd) {
    return sditems::relinkListed(this, itsReferencedSD, sd, &VNPSD::getItsReferencedSD_back);
}

bool VNPSDInteractionOccurrence::setRefId(const std::string& text) {
    return runGuarded(kVNPSDInteractionOccurrenceFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::setRefId", false, [&] {
        setIsModifiedLocally();
        // Passing the occurrence's own getRefId() back in skips the copy, but the modified mark is
        // set all the same.
        if (&text != &refId)
            refId = text;
        return true;
    });
}

// The ids of every occurrence of the diagram count, at any depth of operands: the tree paths of
// an SD instance name chains of occurrences by these ids, so two occurrences of one diagram must
// never share one.
std::string VNPSDInteractionOccurrence::createUniqueRefId() {
    VNPSD* sd = itsVNPSD;
    VNPSDOperand* operand = itsVNPSDOperand_back;
    // Climbs one operator per turn. For an occurrence in an operand nested inside another operand,
    // the first turn yields the outer operand and the second the diagram. An operator without an
    // owner ends the climb with no diagram.
    while (sd == nullptr && operand != nullptr) {
        VNPSDOperator* owner = operand->getItsVNPSDOperator_back();
        if (owner == nullptr)
            break;
        sd = owner->getItsVNPSD();
        operand = owner->getItsVNPSDOperand_back();
    }
    std::unordered_set<std::string> taken;
    if (sd != nullptr) {
        sdlinks::walkItems(sd, [&taken](VNPSDItem* item) {
            // The kind test must come first, since static_cast does not verify that the item is an
            // occurrence.
            if (item->isKindOf(VNPKind::SDInteractionOccurrence))
                taken.insert(static_cast<VNPSDInteractionOccurrence*>(item)->getRefId());
        });
    } else {
        // With no diagram to search, only the occurrence's own id is avoided: if it is "ref_0",
        // the result is "ref_1".
        taken.insert(refId);
    }
    // Takes the lowest free number, so gaps are reused: with "ref_0" and "ref_2" taken, the result
    // is "ref_1". Nothing is stored or reserved; until the caller passes the id to setRefId, a
    // second call can return the same one.
    for (std::uint32_t n = 0;; ++n) {
        std::string candidate = "ref_" + std::to_string(n);
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

bool VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node) {
    return runGuarded(kVNPSDInteractionOccurrenceFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode",
                      false, [&] {
                          auto& nodes = itsVNPSDInteractionOccurrenceTreeNode;
                          auto found = std::find(nodes.begin(), nodes.end(), node);
                          // A failed removal returns before the modified mark is set.
                          if (node == nullptr || found == nodes.end())
                              return false;
                          setIsModifiedLocally();
                          // The link is cleared directly because the node's setter would erase the
                          // list entry itself and leave the iterator below invalid.
                          node->itsVNPSDInteractionOccurrence = nullptr;
                          nodes.erase(found);
                          return true;
                      });
}

bool VNPSDInteractionOccurrence::setItsVNPSDLocationBegin(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationBegin, location);
}
bool VNPSDInteractionOccurrence::setItsVNPSDLocationEnd(VNPSDLocation* location) {
    return sdlinks::bind(this, itsVNPSDLocationEnd, location);
}

bool VNPSDInteractionOccurrence::addItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::addListed(this, itsVNPSDLocation, location, kVNPSDInteractionOccurrenceFile, __LINE__,
                              "VNPADT::VNPSDInteractionOccurrence::addItsVNPSDLocation");
}
bool VNPSDInteractionOccurrence::removeItsVNPSDLocation(VNPSDLocation* location) {
    return sdlinks::removeListed(this, itsVNPSDLocation, location, kVNPSDInteractionOccurrenceFile, __LINE__,
                                 "VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDLocation");
}

VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionAsInteractionOccurrence() {
    return sditems::abstractionAs<VNPSDInteractionOccurrence>(itsAutosarAbstraction, 71);
}
// Unlike the base version, which returns an abstraction of whatever kind, this one falls back to
// the occurrence when the abstraction is not an interaction occurrence.
VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionOrSelf() {
    return sditems::orSelf(getAutosarAbstractionAsInteractionOccurrence(), this);
}

VNPSDInteractionOccurrence* findConcreteInteractionOccurrence(VNPSDInteractionOccurrence* occurrence, VNPSD* sd) {
    // The auto& return type hands over the diagram's list by reference; a plain deduced type would
    // copy it.
    return sdlinks::findConcrete(
        occurrence, sd, [](VNPSD* in) -> auto& { return in->getItsVNPSDInteractionOccurrence(); },
        &VNPSDInteractionOccurrence::getAutosarAbstractionAsInteractionOccurrence);
}

xmlNodePtr VNPSDInteractionOccurrence::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDItem>(
        this, sortChildren, "VNPSDInteractionOccurrence", kVNPSDInteractionOccurrenceFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::getXml",
        [&](xmlNodePtr node) {
            return setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeString(node, "refId", &refId);
        },
        [&](xmlNodePtr node) {
            // These are references, not owned children. Sorting by name affects only the location
            // list. The tree nodes are left out, as each node writes the reference to its
            // occurrence itself.
            return appendRef(node, "VNPSDInteractionOccurrence_itsReferencedSD", itsReferencedSD) &&
                   appendRefs(node, "VNPSDInteractionOccurrence_itsVNPSDLocation",
                              ordered(itsVNPSDLocation, sortChildren, byName)) &&
                   appendRef(node, "VNPSDInteractionOccurrence_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
                   appendRef(node, "VNPSDInteractionOccurrence_itsVNPSDLocationEnd", itsVNPSDLocationEnd);
        });
}

// The item part is checked before the locations.
bool ConsistencyCheck(const VNPSDInteractionOccurrence* occurrence) {
    return sditems::check(occurrence, kVNPSDInteractionOccurrenceFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence", [&] {
        // The cast selects the item overload; without it the function would call itself. The
        // result is kept and combined last, so the begin and end links are still checked when the
        // item part has failed.
        bool ok = ConsistencyCheck(static_cast<const VNPSDItem*>(occurrence));
        return sditems::requireLinks(kVNPSDInteractionOccurrenceFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence",
                                     occurrence->getItsVNPSDLocationBegin(), occurrence->getItsVNPSDLocationEnd()) &&
               ok;
    });
}

// The overloads differ only in the owner's type, so a bare nullptr argument would be ambiguous.
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSD* owner) {
    return sditems::create<VNPSDInteractionOccurrence>(owner, &VNPSD::getItsVNPSDInteractionOccurrence, kVNPSDInteractionOccurrenceFile, __LINE__,
                                                       "VNPADT::CreateVNPSDInteractionOccurrence");
}

VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSDOperand* owner) {
    return sditems::create<VNPSDInteractionOccurrence>(owner, &VNPSDOperand::getItsVNPSDInteractionOccurrence, kVNPSDInteractionOccurrenceFile,
                                                       __LINE__, "VNPADT::CreateVNPSDInteractionOccurrence");
}

} // namespace VNPADT
