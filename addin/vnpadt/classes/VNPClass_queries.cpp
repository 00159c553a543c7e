// The queries of a class that walk its members together with its superclasses, its ports and the
// classes of its proxy ports: links, attributes, association ends, the ports that offer an
// interface item, the items the class offers, and its operations that match an item.
//
// Every walk keeps the classes it has entered and does not enter one again while it is in it; the
// question whether a class offers an item enters each class once (see VNPClassWalk.h).
#include "VNPClass.h"

#include "VNPAssociationEnd.h"
#include "VNPClassWalk.h"
#include "VNPEventReception.h"
#include "VNPInterface.h"
#include "VNPLink.h"
#include "VNPOperation.h"
#include "VNPPort.h"
#include "VNPRhapAttribute.h"
#include "VNPStubbedOperation.h"
#include "VNPDefaultOperation.h"
#include "VNPDriverOperation.h"
#include "VNPStubOperation.h"
#include "VNPTestComponentClass.h"
#include "VNPType.h"

#include <unordered_set>

namespace VNPADT {

namespace {

using walk::Entered;
using walk::Entry;
using walk::proxyClass;

void collectLinksOf(VNPClass* cls, std::vector<VNPLink*>& links, Entered& entered) {
    Entry entry(entered, cls, false);
    if (!entry.entered())
        return;
    links.insert(links.end(), cls->getItsVNPLink().begin(), cls->getItsVNPLink().end());
    for (VNPClass* superclass : cls->getItsSuperclass())
        collectLinksOf(superclass, links, entered);
}

VNPRhapAttribute* findAttribute(VNPClass* cls, const std::string& attributeName, Entered& entered) {
    Entry entry(entered, cls, false);
    if (!entry.entered())
        return nullptr;
    for (VNPRhapAttribute* attribute : cls->getItsVNPRhapAttribute())
        if (attribute->getName() == attributeName)
            return attribute;
    for (VNPClass* superclass : cls->getItsSuperclass())
        if (VNPRhapAttribute* found = findAttribute(superclass, attributeName, entered))
            return found;
    return nullptr;
}

// Searches the class and then its superclasses for the next port that provides the item. While
// *pending is set, qualifying ports are passed over until the start port itself is met. Each class
// is searched once: a class reached again through another generalization path would yield its
// ports a second time.
VNPPort* findPortProviding(VNPClass* cls, VNPRhapInterfaceItem* item, VNPPort* start, bool& pending,
                           VNPInterface*& interface, std::unordered_set<VNPClass*>& searched) {
    if (!searched.insert(cls).second)
        return nullptr;
    for (VNPPort* port : cls->getItsVNPPort()) {
        VNPInterface* via = nullptr;
        if (!port->offersInterfaceItem(item, &via, true))
            continue;
        if (pending) {
            if (port == start)
                pending = false;
            continue;
        }
        interface = via;
        return port;
    }
    for (VNPClass* superclass : cls->getItsSuperclass())
        if (VNPPort* found = findPortProviding(superclass, item, start, pending, interface, searched))
            return found;
    return nullptr;
}

// A class asked once on a side gives the same answer every time: it is not asked again.
bool offers(VNPClass* cls, VNPRhapInterfaceItem* item, bool provided, Entered& entered) {
    if (!walk::enterOnce(entered, cls, provided))
        return false;
    if (item->getKind() == VNPKind::Event) {
        for (VNPEventReception* reception : cls->getItsVNPEventReception())
            if (reception->matchesInDirection(item, provided))
                return true;
    } else {
        for (VNPOperation* operation : cls->getItsVNPOperation())
            if (operation->matchesInDirection(item, provided))
                return true;
    }
    for (VNPPort* port : cls->getItsVNPPort())
        if (VNPClass* type = proxyClass(port))
            if (offers(type, item, port->getIsReverseInRhapsody() ? !provided : provided, entered))
                return true;
    for (VNPClass* superclass : cls->getItsSuperclass())
        if (offers(superclass, item, provided, entered))
            return true;
    return false;
}

// The operation has the item's name and a signature of the same form; an operation or item
// without a signature matches nothing.
template <class Operations>
bool anyMatches(const Operations& operations, VNPRhapInterfaceItem* item) {
    VNPType* itemSignature = item->getItsVNPSignature();
    for (VNPOperation* operation : operations) {
        VNPType* signature = operation->getItsVNPSignature();
        if (operation->getName() == item->getName() && signature != nullptr && itemSignature != nullptr &&
            signature->isSameSignatureAs(itemSignature))
            return true;
    }
    return false;
}

} // namespace

void VNPClass::collectLinks(std::vector<VNPLink*>& links) {
    Entered entered;
    collectLinksOf(this, links, entered);
}

VNPRhapAttribute* VNPClass::findVNPRhapAttributeNamed(const std::string& attributeName) {
    Entered entered;
    return findAttribute(this, attributeName, entered);
}

VNPAssociationEnd* findVNPAssociationEndNamed(VNPRhapModelElement* element, const std::string& endName) {
    if (element == nullptr || !element->isKindOf(VNPKind::Class))
        return nullptr;
    for (VNPAssociationEnd* end : static_cast<VNPClass*>(element)->getItsVNPAssociationEnd())
        if (end->getName() == endName)
            return end;
    return nullptr;
}

VNPPort* VNPClass::findNextPortProviding(VNPRhapInterfaceItem* item, VNPPort* start, VNPInterface*& interface) {
    bool pending = start != nullptr;
    std::unordered_set<VNPClass*> searched;
    return findPortProviding(this, item, start, pending, interface, searched);
}

std::list<VNPPort*> VNPClass::getPortsProviding(VNPRhapInterfaceItem* item) {
    std::list<VNPPort*> ports;
    VNPInterface* interface = nullptr;
    for (VNPPort* port = findNextPortProviding(item, nullptr, interface); port != nullptr;
         port = findNextPortProviding(item, port, interface))
        ports.push_back(port);
    return ports;
}

bool VNPClass::offersInterfaceItem(VNPRhapInterfaceItem* item, bool provided) {
    if (item == nullptr)
        return false;
    Entered entered;
    return offers(this, item, provided, entered);
}

bool VNPClass::ownsMatchingOperation(VNPRhapInterfaceItem* item) {
    if (item == nullptr)
        return false;
    if (anyMatches(itsVNPOperation, item))
        return true;
    if (!isKindOf(VNPKind::TestComponentClass))
        return false;
    auto* testComponentClass = static_cast<VNPTestComponentClass*>(this);
    return anyMatches(testComponentClass->getItsVNPDriverOperation(), item) ||
           anyMatches(testComponentClass->getItsVNPStubOperation(), item) ||
           anyMatches(testComponentClass->getItsVNPStubbedOperation(), item) ||
           anyMatches(testComponentClass->getItsVNPDefaultOperation(), item);
}

bool VNPClass::hasMatchingOperation(VNPRhapInterfaceItem* item) {
    if (ownsMatchingOperation(item))
        return true;
    for (VNPClass* superclass : itsSuperclass)
        if (superclass->ownsMatchingOperation(item))
            return true;
    return false;
}

} // namespace VNPADT
