/*
 * Implements the link object between a class, which owns it, and the event that the class
 * receives. The class pointer is set by the constructor and answers the ownership queries, while
 * the event can be changed or missing. setItsVNPEvent and the destructor keep the event's
 * reception list in step with the pointer held here. A new reception has no event, so
 * setItsVNPEvent must follow CreateVNPEventReception before the consistency check can succeed.
 */
#include "VNPEventReception.h"

#include "VNPADTException.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPEvent.h"
#include "VNPFactory.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPEventReceptionFile[] = "VNPEventReception.cpp";

} // namespace

// The owner is dereferenced at once and must not be null. The reception is not entered in the
// class's list here; the factory does that.
VNPEventReception::VNPEventReception(VNPClass* owner)
    : VNPRhapInterfaceItem(false, owner->getIsModifiable()), itsVNPClass(owner) {}

// The event stays; it only stops listing this reception.
VNPEventReception::~VNPEventReception() {
    // An event destroyed earlier has already set this pointer to null, so event and reception can
    // be destroyed in either order.
    if (itsVNPEvent != nullptr)
        std::erase(itsVNPEvent->itsVNPEventReception, this);
}

const char* VNPEventReception::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPEventReception::getKind() const { return VNPKind::EventReception; }
bool VNPEventReception::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::EventReception || VNPRhapInterfaceItem::isKindOf(kind);
}
bool VNPEventReception::containsElementNamed(const std::string& name) {
    return VNPRhapInterfaceItem::containsElementNamed(name);
}
void VNPEventReception::releaseOwnedElements() { VNPRhapInterfaceItem::releaseOwnedElements(); }
VNPClass* VNPEventReception::getOwningClass() { return itsVNPClass; }
bool VNPEventReception::isValid() const { return VNPRhapInterfaceItem::isValid(); }

// The owning class removes the reception, so the caller should not use it after a successful call.
bool VNPEventReception::deleteFromOwner() { return itsVNPClass->deleteItsVNPEventReception(this); }
VNPTestModel* VNPEventReception::getOwningVNPTestModel() { return itsVNPClass->getOwningVNPTestModel(); }
VNPRhapProject* VNPEventReception::getOwningVNPRhapProject() { return itsVNPClass->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPEventReception::getOwningVNPRhapPackage() { return itsVNPClass->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPEventReception::getOwningVNPRhapUnit() { return itsVNPClass; }
VNPRhapModelElement* VNPEventReception::getOwner() { return itsVNPClass; }

// Every entry leaves the old event's list before the reception joins the new one's, so setting
// the same event again leaves exactly one entry.
bool VNPEventReception::setItsVNPEvent(VNPEvent* event) {
    if (itsVNPEvent != nullptr)
        std::erase(itsVNPEvent->itsVNPEventReception, this);
    itsVNPEvent = event;
    // False here means that no event was given, not that nothing happened: the old link is already
    // gone.
    if (event == nullptr)
        return false;
    // The reception joins at the end, so setting the same event again changes the order: R1, R2
    // becomes R2, R1 when R1 is set again.
    event->itsVNPEventReception.push_back(this);
    return true;
}

// The base part goes in as a child element, followed by references to the class and the event. One
// shared exit reports a failure and frees the partly built tree.
xmlNodePtr VNPEventReception::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPEventReception");
    bool ok = node != nullptr && setXmlAttributeCString(node, "id", getXmlId());
    if (ok) {
        xmlNodePtr item = VNPRhapInterfaceItem::getXml(sortChildren);
        ok = item != nullptr && xmlAddChild(node, item) != nullptr;
        // Only an unattached item gets here, and freeing node would not reach it. A null item is
        // fine for xmlFreeNode.
        if (!ok)
            xmlFreeNode(item);
    }
    ok = ok && appendRef(node, "VNPEventReception_itsVNPClass", itsVNPClass) &&
         appendRef(node, "VNPEventReception_itsVNPEvent", itsVNPEvent);
    if (!ok) {
        reportXmlLibraryError(kVNPEventReceptionFile, __LINE__, "VNPADT::VNPEventReception::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPEventReception* reception) {
    try {
        if (reception == nullptr) {
            reportNullParameter(kVNPEventReceptionFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPEventReception");
            return false;
        }
        bool ok = true;
        // A missing event fails the check but does not end it, so problems in the interface item
        // part are still looked for.
        if (reception->getItsVNPEvent() == nullptr) {
            reportInvalidMultiplicity(kVNPEventReceptionFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPEventReception::itsVNPEvent");
            ok = false;
        }
        // The base check stands left of && and therefore runs even when ok is already false. The
        // cast keeps the call from coming back to this overload.
        return ConsistencyCheck(static_cast<VNPRhapInterfaceItem*>(const_cast<VNPEventReception*>(reception))) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPEventReceptionFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// Null for a null owner, without a report. Otherwise the lambdas require a modifiable class, build
// the reception and append it to the class's reception list.
VNPEventReception* CreateVNPEventReception(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPEventReception>(
        kVNPEventReceptionFile, __LINE__, "VNPADT::CreateVNPEventReception",
        [owner] { requireModifiableOwner(owner, kVNPEventReceptionFile, __LINE__, "VNPADT::CreateVNPEventReception"); },
        [owner] { return new VNPEventReception(owner); },
        [owner](VNPEventReception* element) { owner->getItsVNPEventReception().push_back(element); });
}

} // namespace VNPADT
