/*
 * Implements an event owned by a package, together with its links to a base event, specialised
 * events, receptions and accept-event actions. Links are stored on both sides as raw pointers, so
 * the setters and the destructor have to change both ends together. The package pointer from the
 * constructor answers the ownership queries, and deletion is handed to that package.
 * CreateVNPEvent builds an event and enters it in the package's list, which the constructor does
 * not do.
 */
#include "VNPEvent.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPEventReception.h"
#include "VNPFactory.h"
#include "VNPRhapAcceptEventAction.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPEventFile[] = "VNPEvent.cpp";

// The mode-0 order of interface items.
template <class T>
bool interfaceItemLess(const T* a, const T* b) {
    // Compares the elements behind the pointers, so sorted output does not depend on memory
    // addresses.
    return a->lessForSort(b);
}

} // namespace

// The owner is dereferenced here without a test, so it must not be null; CreateVNPEvent turns a
// null owner away beforehand.
VNPEvent::VNPEvent(VNPRhapPackage* owner)
    : VNPRhapInterfaceItem(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

// Nothing related is deleted: specialisations, receptions and accept-event actions only lose their
// link to this event, and the event leaves its own base's list.
VNPEvent::~VNPEvent() {
    // The link is cleared directly because setItsBaseEvent would erase from the list this loop is
    // walking.
    for (VNPEvent* special : itsBaseEvent_back)
        special->itsBaseEvent = nullptr;
    itsBaseEvent_back.clear();
    if (itsBaseEvent != nullptr)
        std::erase(itsBaseEvent->itsBaseEvent_back, this);
    // The receptions live on without an event, a state that their own ConsistencyCheck reports as
    // an invalid multiplicity.
    for (VNPEventReception* reception : itsVNPEventReception)
        reception->itsVNPEvent = nullptr;
    itsVNPEventReception.clear();
    // The loop walks the member list itself, so the link setter must not take entries out of it.
    for (VNPRhapAcceptEventAction* action : itsVNPRhapAcceptEventAction)
        action->setItsVNPEventLink(nullptr);
    itsVNPRhapAcceptEventAction.clear();
}

const char* VNPEvent::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPEvent::getKind() const { return VNPKind::Event; }
bool VNPEvent::isKindOf(std::int32_t kind) const { return kind == VNPKind::Event || VNPRhapInterfaceItem::isKindOf(kind); }
bool VNPEvent::containsElementNamed(const std::string& name) {
    return VNPRhapInterfaceItem::containsElementNamed(name);
}
void VNPEvent::releaseOwnedElements() { VNPRhapInterfaceItem::releaseOwnedElements(); }
bool VNPEvent::isValid() const { return VNPRhapInterfaceItem::isValid(); }

// The package removes the event, so the caller should not use the event after a successful call.
bool VNPEvent::deleteFromOwner() { return itsVNPRhapPackage->deleteItsVNPEvent(this); }
VNPTestModel* VNPEvent::getOwningVNPTestModel() { return itsVNPRhapPackage->getOwningVNPTestModel(); }
VNPRhapProject* VNPEvent::getOwningVNPRhapProject() { return itsVNPRhapPackage->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPEvent::getOwningVNPRhapPackage() { return itsVNPRhapPackage; }
VNPRhapUnit* VNPEvent::getOwningVNPRhapUnit() { return itsVNPRhapPackage; }
VNPRhapModelElement* VNPEvent::getOwner() { return itsVNPRhapPackage; }

// Null detaches the event from its base. Setting the same base again moves the event to the end of
// the list: from A, B, C, setting A again gives B, C, A.
bool VNPEvent::setItsBaseEvent(VNPEvent* event) {
    try {
        if (itsBaseEvent != nullptr)
            std::erase(itsBaseEvent->itsBaseEvent_back, this);
        itsBaseEvent = event;
        if (event != nullptr && std::find(event->itsBaseEvent_back.begin(), event->itsBaseEvent_back.end(), this) ==
                                    event->itsBaseEvent_back.end())
            event->itsBaseEvent_back.push_back(this);
        return true;
    } catch (const VNPADTException&) {
        // The module's own exceptions go on to the caller; other exceptions end in a report and
        // false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPEventFile, __LINE__, "VNPADT::VNPEvent::setItsBaseEvent");
        return false;
    }
}

bool VNPEvent::removeItsBaseEvent_back(VNPEvent* event) {
    if (event == nullptr)
        return false;
    // Membership is tested before anything changes, so an event that specialises a different base
    // keeps its link and the call returns false.
    auto found = std::find(itsBaseEvent_back.begin(), itsBaseEvent_back.end(), event);
    if (found == itsBaseEvent_back.end())
        return false;
    event->itsBaseEvent = nullptr;
    itsBaseEvent_back.erase(found);
    return true;
}

// Writes the id, the interface item part and then the references. The && chain fixes the order of
// the children and stops at the first failure. sortChildren affects specialisations and
// receptions, while accept-event actions stay in list order.
xmlNodePtr VNPEvent::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPEvent");
    bool ok = node != nullptr && setXmlAttributeCString(node, "id", getXmlId());
    if (ok) {
        xmlNodePtr item = VNPRhapInterfaceItem::getXml(sortChildren);
        ok = item != nullptr && xmlAddChild(node, item) != nullptr;
        // An item that was not attached is out of reach when node is freed below, so it is freed
        // here; xmlFreeNode accepts null.
        if (!ok)
            xmlFreeNode(item);
    }
    ok = ok && appendRefs(node, "VNPEvent_itsVNPRhapAcceptEventAction", itsVNPRhapAcceptEventAction) &&
         appendRef(node, "VNPEvent_itsVNPRhapPackage", itsVNPRhapPackage) &&
         appendRefs(node, "VNPEvent_itsBaseEvent_back",
                    ordered(itsBaseEvent_back, sortChildren, interfaceItemLess<VNPEvent>)) &&
         appendRef(node, "VNPEvent_itsBaseEvent", itsBaseEvent) &&
         appendRefs(node, "VNPEvent_itsVNPEventReception",
                    ordered(itsVNPEventReception, sortChildren, interfaceItemLess<VNPEventReception>));
    if (!ok) {
        reportXmlLibraryError(kVNPEventFile, __LINE__, "VNPADT::VNPEvent::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPEvent* event) {
    try {
        if (event == nullptr) {
            reportNullParameter(kVNPEventFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPEvent");
            return false;
        }
        // The cast selects the interface item overload instead of this function, and const is
        // dropped because that overload takes a non-const pointer.
        return ConsistencyCheck(static_cast<VNPRhapInterfaceItem*>(const_cast<VNPEvent*>(event)));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPEventFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// Null for a null owner, without a report. The three lambdas hold the check that the package is
// modifiable, the construction and the entry in the package's event list.
VNPEvent* CreateVNPEvent(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPEvent>(
        kVNPEventFile, __LINE__, "VNPADT::CreateVNPEvent",
        [owner] { requireModifiableOwner(owner, kVNPEventFile, __LINE__, "VNPADT::CreateVNPEvent"); },
        [owner] { return new VNPEvent(owner); },
        [owner](VNPEvent* element) { owner->getItsVNPEvent().push_back(element); });
}

} // namespace VNPADT
