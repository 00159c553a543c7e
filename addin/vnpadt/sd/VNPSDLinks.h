// The links between the items of a sequence diagram and its locations.
//
// A location names one item (its itsVNPSDItem), the one that last bound it; several items may hold
// the same location. So an item lets go of a location only when the location still names the item,
// and a location that is destroyed makes every item of its diagram forget it (walkItems), not only
// the item it names: no item keeps a pointer to a freed location.
#pragma once

#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDCondition.h"
#include "VNPSDGeneralMessage.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDLocation.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPSDTimeInterval.h"
#include "VNPUninterpretedSDItem.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <unordered_set>
#include <vector>

namespace VNPADT::sdlinks {

// The location forgets the item, when it names it.
inline void letGo(VNPSDItem* item, VNPSDLocation* location) {
    if (location != nullptr && location->getItsVNPSDItem() == item)
        location->setItsVNPSDItemLink(nullptr);
}

// Stores the location in the slot: the location held so far forgets the item, the new one names
// it. True when a location was given.
inline bool bind(VNPSDItem* item, VNPSDLocation*& slot, VNPSDLocation* location) {
    letGo(item, slot);
    slot = location;
    if (location != nullptr)
        location->setItsVNPSDItemLink(item);
    return location != nullptr;
}

// Every location of the list forgets the item; the list is emptied.
inline void letGoAll(VNPSDItem* item, std::list<VNPSDLocation*>& locations) {
    for (VNPSDLocation* location : locations)
        letGo(item, location);
    locations.clear();
}

// Each slot that holds the location lets go of it.
template <class... Slots>
void clearSlots(VNPSDLocation* location, Slots&... slots) {
    auto clear = [location](VNPSDLocation*& slot) {
        if (slot == location)
            slot = nullptr;
    };
    (clear(slots), ...);
}

// Adds the location to the item's list, where it names the item. False for a null location or one
// already listed. Guarded under the caller's file, line and operation name.
inline bool addListed(VNPSDItem* item, std::list<VNPSDLocation*>& locations, VNPSDLocation* location,
                      const char* file, std::int32_t line, const char* operation) {
    return runGuarded(file, line, operation, false, [&] {
        if (location == nullptr || std::find(locations.begin(), locations.end(), location) != locations.end())
            return false;
        locations.push_back(location);
        location->setItsVNPSDItemLink(item);
        return true;
    });
}

// Takes the location out of the item's list; it forgets the item when it names it. False for a
// null location or one not listed.
inline bool removeListed(VNPSDItem* item, std::list<VNPSDLocation*>& locations, VNPSDLocation* location,
                         const char* file, std::int32_t line, const char* operation) {
    return runGuarded(file, line, operation, false, [&] {
        auto found = std::find(locations.begin(), locations.end(), location);
        if (location == nullptr || found == locations.end())
            return false;
        locations.erase(found);
        letGo(item, location);
        return true;
    });
}

// The search for the concrete item of an abstraction: the first item of candidates(sd) whose
// abstraction (abstractionOf) is the given one, else the same search in the diagrams the
// occurrences of sd refer to, depth first; the given item when none is found. path holds the
// diagrams being searched, from the first one down to this one: a diagram already on it is not
// entered again, so a cycle of references (possible through occurrences in operands, which the
// cycle check does not follow) adds no answer. missed holds the diagrams whose search gave no
// answer: a diagram that several occurrences refer to is searched once, so layers of shared
// diagrams cost no more than their count, and on diagrams free of cycles the answer is that of the
// plain depth-first search.
template <class T, class Candidates>
T* findConcrete(T* item, VNPSD* sd, Candidates& candidates, T* (T::*abstractionOf)(),
                std::vector<const VNPSD*>& path, std::unordered_set<const VNPSD*>& missed) {
    if (sd == nullptr || missed.count(sd) != 0 || std::find(path.begin(), path.end(), sd) != path.end())
        return item;
    for (T* candidate : candidates(sd))
        if ((candidate->*abstractionOf)() == item)
            return candidate;
    path.push_back(sd);
    for (VNPSDInteractionOccurrence* occurrence : sd->getItsVNPSDInteractionOccurrence()) {
        T* found = findConcrete(item, occurrence->getItsReferencedSD(), candidates, abstractionOf, path, missed);
        if (found != item) {
            path.pop_back();
            return found;
        }
    }
    path.pop_back();
    missed.insert(sd);
    return item;
}

template <class T, class Candidates>
T* findConcrete(T* item, VNPSD* sd, Candidates candidates, T* (T::*abstractionOf)()) {
    std::vector<const VNPSD*> path;
    std::unordered_set<const VNPSD*> missed;
    return findConcrete(item, sd, candidates, abstractionOf, path, missed);
}

// Calls visit(item) for every item of the diagram, including the operators and interaction
// occurrences nested in operands at any depth.
template <class Visit>
void walkOperator(VNPSDOperator* sdOperator, Visit& visit) {
    visit(static_cast<VNPSDItem*>(sdOperator));
    for (VNPSDOperand* operand : sdOperator->getItsVNPSDOperand()) {
        visit(static_cast<VNPSDItem*>(operand));
        for (VNPSDInteractionOccurrence* occurrence : operand->getItsVNPSDInteractionOccurrence())
            visit(static_cast<VNPSDItem*>(occurrence));
        for (VNPSDOperator* nested : operand->getItsVNPSDOperator())
            walkOperator(nested, visit);
    }
}

template <class Visit>
void walkItems(VNPSD* sd, Visit visit) {
    for (VNPSDGeneralMessage* message : sd->getItsVNPSDGeneralMessage())
        visit(static_cast<VNPSDItem*>(message));
    for (VNPSDTimeInterval* interval : sd->getItsVNPSDTimeInterval())
        visit(static_cast<VNPSDItem*>(interval));
    for (VNPSDOperator* sdOperator : sd->getItsVNPSDOperator())
        walkOperator(sdOperator, visit);
    for (VNPSDInteractionOccurrence* occurrence : sd->getItsVNPSDInteractionOccurrence())
        visit(static_cast<VNPSDItem*>(occurrence));
    for (VNPSDCondition* condition : sd->getItsVNPSDCondition())
        visit(static_cast<VNPSDItem*>(condition));
    for (VNPUninterpretedSDItem* item : sd->getItsVNPUninterpretedSDItem())
        visit(static_cast<VNPSDItem*>(item));
}

} // namespace VNPADT::sdlinks
