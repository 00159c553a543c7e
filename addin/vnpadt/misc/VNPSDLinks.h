// The links between the items of a sequence diagram and its locations.
//
// A location names one item (its itsVNPSDItem), the one that last bound it; several items may hold
// the same location. So an item lets go of a location only when the location still names the item,
// and a location that is destroyed makes every item of its diagram forget it (walkItems), not only
// the item it names: no item keeps a pointer to a freed location.
#pragma once

#include "VNPSD.h"
#include "VNPSDCondition.h"
#include "VNPSDGeneralMessage.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDLocation.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPSDTimeInterval.h"
#include "VNPUninterpretedSDItem.h"

#include <list>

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
