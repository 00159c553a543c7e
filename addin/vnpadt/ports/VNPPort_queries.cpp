// The port's answers on interface items: whether it offers an operation, event or event reception
// on its provided or required side and through which interface, and which required interface
// carries an item.
#include "VNPPort.h"

#include "VNPClass.h"
#include "VNPEventReception.h"
#include "VNPInterface.h"
#include "VNPOperation.h"
#include "VNPType.h"

namespace VNPADT {

namespace {

bool isEvent(VNPRhapInterfaceItem* item) { return item->isKindOf(VNPKind::Event); }
bool isReception(VNPRhapInterfaceItem* item) { return item->isKindOf(VNPKind::EventReception); }

// The member has the item's name, both have a signature, and the item's signature has the same form.
bool sameItem(VNPRhapInterfaceItem* member, VNPRhapInterfaceItem* item) {
    VNPType* memberSignature = member->getItsVNPSignature();
    VNPType* itemSignature = item->getItsVNPSignature();
    // A missing signature on either side counts as no match, even when both are missing.
    return member->getName() == item->getName() && memberSignature != nullptr && itemSignature != nullptr &&
           itemSignature->isSameSignatureAs(memberSignature);
}

// The kind of item decides the comparison: an event is sought among the interface's receptions, a
// reception is judged by the class that declares it, and anything else is compared with the
// operations.
bool interfaceOffers(VNPInterface* interface, VNPRhapInterfaceItem* item) {
    if (isEvent(item)) {
        VNPType* itemSignature = item->getItsVNPSignature();
        for (VNPEventReception* reception : interface->getItsVNPEventReception()) {
            VNPType* signature = reception->getItsVNPSignature();
            // Events are compared through VNPType's == operator, whereas operations go through
            // isSameSignatureAs in sameItem.
            if (reception->getName() == item->getName() && signature != nullptr && itemSignature != nullptr &&
                *signature == itemSignature)
                return true;
        }
        return false;
    }
    if (isReception(item)) {
        // The cast depends on the isReception test just made. No name or signature is compared: a
        // reception declared by the interface itself or by one of its subclasses is enough.
        VNPClass* declaring = static_cast<VNPEventReception*>(item)->getItsVNPClass();
        return declaring == interface || interface->isSuperclassOf(declaring);
    }
    for (VNPOperation* operation : interface->getItsVNPOperation())
        if (sameItem(operation, item))
            return true;
    return false;
}

} // namespace

bool VNPPort::offersInterfaceItem(VNPRhapInterfaceItem* item, VNPInterface** via, bool provided) {
    // Cleared first, so that every path without a matching interface leaves null behind.
    if (via != nullptr)
        *via = nullptr;
    if (item == nullptr)
        return false;
    if (isProxyPort()) {
        VNPClass* type = getItsVNPClass();
        // A reversed port swaps the sides: asked for provided, it asks its type for required, and
        // the other way round. The port's own interface lists are not consulted for a proxy port.
        const bool side = getIsReverseInRhapsody() ? !provided : provided;
        return type != nullptr && type->offersInterfaceItem(item, side);
    }
    // The first interface in list order that offers the item wins.
    for (VNPInterface* interface : provided ? getItsVNPProvidedInterface() : getItsVNPRequiredInterface()) {
        if (interfaceOffers(interface, item)) {
            if (via != nullptr)
                *via = interface;
            return true;
        }
    }
    // A port without interfaces passes every event in on its provided side.
    return provided && acceptsEventWithoutInterfaces(item);
}

// Unlike offersInterfaceItem, this takes the side as given, without swapping it for a reversed
// port, and answers false for a port that is not a proxy.
bool VNPPort::typeOffersInterfaceItem(VNPRhapInterfaceItem* item, bool provided) {
    VNPClass* type = getItsVNPClass();
    return isProxyPort() && type != nullptr && type->offersInterfaceItem(item, provided);
}

VNPInterface* VNPPort::findRequiredInterfaceFor(VNPRhapInterfaceItem* item, VNPRhapInterfaceItem** match) {
    if (item == nullptr)
        return nullptr;
    for (VNPInterface* interface : getItsVNPRequiredInterface()) {
        VNPRhapInterfaceItem* found = nullptr;
        // Interfaces carry receptions, not events, so both kinds of item are looked up among the
        // receptions; the match handed back for an event is therefore a reception.
        if (isEvent(item) || isReception(item)) {
            for (VNPEventReception* reception : interface->getItsVNPEventReception())
                if (sameItem(reception, item)) {
                    found = reception;
                    break;
                }
        } else {
            for (VNPOperation* operation : interface->getItsVNPOperation())
                if (sameItem(operation, item)) {
                    found = operation;
                    break;
                }
        }
        if (found != nullptr) {
            if (match != nullptr)
                *match = found;
            return interface;
        }
    }
    return nullptr;
}

bool VNPPort::acceptsEventWithoutInterfaces(VNPRhapInterfaceItem* item) {
    // Both lists must be empty: a single required interface is enough to end the pass-through. The
    // null test comes first because isEvent dereferences the item.
    return item != nullptr && getItsVNPProvidedInterface().empty() && getItsVNPRequiredInterface().empty() &&
           isEvent(item);
}

} // namespace VNPADT
