/*
 * Implements the occurrence that stands for one diagram inside another, owned either by a diagram
 * or by an operand. A factory builds it and enters it in the owner's list, and deletion goes back
 * through that owner. Its links to the referenced diagram and to tree nodes are held at both ends,
 * so the code that cuts or changes one has to update the other side too. Reference ids take two
 * steps: createUniqueRefId picks a free one, and it counts as taken only after setRefId has stored
 * it. A separate search leads from an abstract occurrence to the concrete one that names it as its
 * abstraction.
 */
#include "VNPSDInteractionOccurrence.h"

#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLinks.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPXml.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDInteractionOccurrence.cpp";

// The search of findConcreteInteractionOccurrence; path holds the diagrams being searched, from
// the first one down to this one. A diagram already on the path is not entered again: a cycle of
// references (possible through occurrences in operands, which the cycle check does not follow)
// adds no answer. missed holds the diagrams whose search gave no answer; a diagram that several
// occurrences refer to is searched once, so layers of shared diagrams cost no more than their
// count, and on diagrams free of cycles the answer is that of the plain depth-first search.
VNPSDInteractionOccurrence* findConcrete(VNPSDInteractionOccurrence* occurrence, VNPSD* sd,
                                         std::vector<const VNPSD*>& path, std::unordered_set<const VNPSD*>& missed) {
    // Giving back the occurrence itself means "nothing found"; the caller's loop compares against
    // it. A null diagram, from a candidate that references none, ends the branch the same way.
    if (sd == nullptr || missed.count(sd) != 0 || std::find(path.begin(), path.end(), sd) != path.end())
        return occurrence;
    // The diagram's own occurrences are all tested before any reference is followed, so a match at
    // this level wins over a deeper one below an earlier candidate.
    for (VNPSDInteractionOccurrence* candidate : sd->getItsVNPSDInteractionOccurrence())
        if (candidate->getAutosarAbstractionAsInteractionOccurrence() == occurrence)
            return candidate;
    path.push_back(sd);
    for (VNPSDInteractionOccurrence* candidate : sd->getItsVNPSDInteractionOccurrence()) {
        VNPSDInteractionOccurrence* found = findConcrete(occurrence, candidate->getItsReferencedSD(), path, missed);
        if (found != occurrence) {
            path.pop_back();
            return found;
        }
    }
    path.pop_back();
    // Recorded only after every candidate has failed; a diagram still being searched is held by
    // path instead.
    missed.insert(sd);
    return occurrence;
}

} // namespace

// Sets one of the two owner fields, and the other methods tell the owners apart by testing
// itsVNPSD for null. The owner must not be null, as it is read for its modifiable flag. Entering
// the new object in the owner's list is left to the factories.
VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

// The tree nodes belong to their SD instance's tree; they only lose the occurrence.
VNPSDInteractionOccurrence::~VNPSDInteractionOccurrence() {
    // The referenced diagram keeps a back list of raw pointers to its occurrences; without this
    // erase it would go on pointing to a destroyed object.
    if (itsReferencedSD != nullptr)
        std::erase(itsReferencedSD->getItsReferencedSD_back(), this);
    sdlinks::letGoAll(this, itsVNPSDLocation);
    // The field is cleared directly. Going through removeItsVNPSDInteractionOccurrenceTreeNode
    // would erase from the very list this loop is walking and invalidate its iterator.
    for (VNPSDInteractionOccurrenceTreeNode* node : itsVNPSDInteractionOccurrenceTreeNode)
        node->itsVNPSDInteractionOccurrence = nullptr;
    itsVNPSDInteractionOccurrenceTreeNode.clear();
    sdlinks::letGo(this, itsVNPSDLocationBegin);
    sdlinks::letGo(this, itsVNPSDLocationEnd);
}

// The qualification is needed: inside the class the plain name finds this member, which hides the
// free function that takes the element.
const char* VNPSDInteractionOccurrence::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInteractionOccurrence::getKind() const { return 71; }
// Callers such as the tree expansion test for 71 and then use static_cast, so this answer must
// stay true for exactly the objects that can be cast to this class.
bool VNPSDInteractionOccurrence::isKindOf(std::int32_t kind) const { return kind == 71 || VNPSDItem::isKindOf(kind); }
bool VNPSDInteractionOccurrence::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDInteractionOccurrence::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDInteractionOccurrence::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDInteractionOccurrence::deleteFromOwner() {
    // With no owning diagram the operand is used unchecked, which relies on one of the two owners
    // being set.
    return itsVNPSD != nullptr ? itsVNPSD->deleteItsVNPSDInteractionOccurrence(this)
                               : itsVNPSDOperand_back->deleteItsVNPSDInteractionOccurrence(this);
}
VNPRhapModelElement* VNPSDInteractionOccurrence::getOwner() {
    // The cast gives both branches a common type, since pointers to a diagram and to an operand
    // have none the conditional could pick by itself.
    return itsVNPSD != nullptr ? static_cast<VNPRhapModelElement*>(itsVNPSD) : itsVNPSDOperand_back;
}
VNPTestModel* VNPSDInteractionOccurrence::getOwningVNPTestModel() { return getOwner()->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDInteractionOccurrence::getOwningVNPRhapProject() { return getOwner()->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDInteractionOccurrence::getOwningVNPRhapPackage() { return getOwner()->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDInteractionOccurrence::getOwningVNPRhapUnit() { return getOwner()->getOwningVNPRhapUnit(); }

// Clears each role the location plays here, then takes it off the list. The result speaks of the
// list only: a location that was just the begin or end is detached, yet gives false.
bool VNPSDInteractionOccurrence::detachVNPSDLocation(VNPSDLocation* location) {
    if (itsVNPSDLocationBegin == location)
        itsVNPSDLocationBegin = nullptr;
    if (itsVNPSDLocationEnd == location)
        itsVNPSDLocationEnd = nullptr;
    return removeItsVNPSDLocation(location);
}

bool VNPSDInteractionOccurrence::setItsReferencedSD(VNPSD* sd) {
    // Leaving the old diagram before joining the new one keeps the back list free of duplicates:
    // setting the same diagram again removes the entry and appends it once. Null only unlinks, and
    // gives false.
    if (itsReferencedSD != nullptr)
        std::erase(itsReferencedSD->getItsReferencedSD_back(), this);
    itsReferencedSD = sd;
    if (sd != nullptr)
        sd->getItsReferencedSD_back().push_back(this);
    return sd != nullptr;
}

bool VNPSDInteractionOccurrence::setRefId(const std::string& text) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::setRefId", false, [&] {
        // Marked before the change, so if this throws, the old id stays. An empty text is
        // accepted; the tree expansion uses it to take back an id it gave.
        setIsModifiedLocally();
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
    // Climbs from the operand to its operator, then to the diagram or operand that holds it. For
    // an occurrence two operators deep, the first round finds no diagram and moves to the outer
    // operand, and the second finds the diagram. A break in the chain leaves sd null.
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
            if (item->isKindOf(71))
                taken.insert(static_cast<VNPSDInteractionOccurrence*>(item)->getRefId());
        });
    } else {
        // With no diagram reached there are no neighbours to compare with, so only the
        // occurrence's own id is avoided.
        taken.insert(refId);
    }
    // Gives the lowest free number: with ref_0 and ref_2 taken, the result is ref_1. Nothing is
    // reserved, so a second call before setRefId gives the same id again.
    for (std::uint32_t n = 0;; ++n) {
        std::string candidate = "ref_" + std::to_string(n);
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

bool VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* node) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode",
                      false, [&] {
                          auto& nodes = itsVNPSDInteractionOccurrenceTreeNode;
                          auto found = std::find(nodes.begin(), nodes.end(), node);
                          if (node == nullptr || found == nodes.end())
                              return false;
                          setIsModifiedLocally();
                          // The node itself lives on in its tree and only loses its occurrence.
                          // Both ends are cut together, so neither keeps a pointer the other has
                          // dropped.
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
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::addItsVNPSDLocation", false, [&] {
        // Refusing a location already listed matters for removal, which erases a single entry.
        if (location == nullptr ||
            std::find(itsVNPSDLocation.begin(), itsVNPSDLocation.end(), location) != itsVNPSDLocation.end())
            return false;
        itsVNPSDLocation.push_back(location);
        location->setItsVNPSDItemLink(this);
        return true;
    });
}

bool VNPSDInteractionOccurrence::removeItsVNPSDLocation(VNPSDLocation* location) {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDLocation", false, [&] {
        auto found = std::find(itsVNPSDLocation.begin(), itsVNPSDLocation.end(), location);
        if (location == nullptr || found == itsVNPSDLocation.end())
            return false;
        // The entry goes first, so that letGo runs when the list no longer names the location.
        itsVNPSDLocation.erase(found);
        sdlinks::letGo(this, location);
        return true;
    });
}

VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionAsInteractionOccurrence() {
    if (itsAutosarAbstraction == nullptr || !itsAutosarAbstraction->isKindOf(71))
        return nullptr;
    return vnp_cast<VNPSDInteractionOccurrence>(itsAutosarAbstraction);
}

// Concrete occurrences that share an abstraction resolve to the same object here, so in the tree
// expansion they also share its reference id.
VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionOrSelf() {
    VNPSDInteractionOccurrence* abstraction = getAutosarAbstractionAsInteractionOccurrence();
    return abstraction != nullptr ? abstraction : this;
}

VNPSDInteractionOccurrence* findConcreteInteractionOccurrence(VNPSDInteractionOccurrence* occurrence, VNPSD* sd) {
    // Both collections start empty for each search, because a miss holds only for the occurrence
    // being sought.
    std::vector<const VNPSD*> path;
    std::unordered_set<const VNPSD*> missed;
    return findConcrete(occurrence, sd, path, missed);
}

xmlNodePtr VNPSDInteractionOccurrence::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDInteractionOccurrence");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeString(node, "refId", &refId)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr item = VNPSDItem::getXml(sortChildren);
    bool ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    // A child that could not be attached is not yet owned by node, so freeing node would not reach
    // it. Once attached, it is freed along with node and must not be freed here.
    if (!ok && item != nullptr)
        xmlFreeNode(item);
    ok = ok && appendRef(node, "VNPSDInteractionOccurrence_itsReferencedSD", itsReferencedSD) &&
         appendRefs(node, "VNPSDInteractionOccurrence_itsVNPSDLocation", ordered(itsVNPSDLocation, sortChildren, byName)) &&
         appendRef(node, "VNPSDInteractionOccurrence_itsVNPSDLocationBegin", itsVNPSDLocationBegin) &&
         appendRef(node, "VNPSDInteractionOccurrence_itsVNPSDLocationEnd", itsVNPSDLocationEnd);
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDInteractionOccurrence::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDInteractionOccurrence* occurrence) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (occurrence == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInteractionOccurrence");
            return false;
        }
        // The cast selects the base class's check; without it the call would pick this same
        // overload and recurse without end.
        bool ok = ConsistencyCheck(static_cast<const VNPSDItem*>(occurrence));
        // Begin and end are both required and are checked without stopping early, so an occurrence
        // lacking both gives two reports.
        for (VNPSDLocation* location : {occurrence->getItsVNPSDLocationBegin(), occurrence->getItsVNPSDLocationEnd()})
            if (location == nullptr) {
                reportInvalidMultiplicity(kFile, __LINE__, "VNPADT::ConsistencyCheck",
                                          "VNPADT::VNPSDInteractionOccurrence");
                ok = false;
            }
        return ok;
    });
}

VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDInteractionOccurrence>(
        kFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrence",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrence"); },
        [owner] { return new VNPSDInteractionOccurrence(owner); },
        [owner](VNPSDInteractionOccurrence* occurrence) { owner->getItsVNPSDInteractionOccurrence().push_back(occurrence); });
}

// An occurrence made here has an operand as owner, so createUniqueRefId has to climb to find its
// diagram.
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSDOperand* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDInteractionOccurrence>(
        kFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrence",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrence"); },
        [owner] { return new VNPSDInteractionOccurrence(owner); },
        [owner](VNPSDInteractionOccurrence* occurrence) { owner->getItsVNPSDInteractionOccurrence().push_back(occurrence); });
}

} // namespace VNPADT
