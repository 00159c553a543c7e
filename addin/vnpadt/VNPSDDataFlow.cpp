/*
 * Extends the general message with a value spec that it owns and a port that it only links to.
 * Reading or deleting the value spec through the accessors goes to the Autosar abstraction if that
 * is itself a data flow, while releasing and XML output use the object's own value spec. The port
 * link is kept on both sides: the data flow points to the port and the port lists the data flow.
 * Owned elements have to be released by releaseOwnedElements before the destructor runs, since the
 * destructor only undoes the port link.
 */
#include "VNPSDDataFlow.h"

#include "VNPArgValueSpec.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGeneralPort.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kFile[] = "VNPSDDataFlow.cpp";

} // namespace

VNPSDDataFlow::VNPSDDataFlow(VNPSD* owner) : VNPSDGeneralMessage(owner) {}

// The value spec was released before; the port only stops listing the data flow.
VNPSDDataFlow::~VNPSDDataFlow() {
    if (itsVNPGeneralPort != nullptr)
        std::erase(itsVNPGeneralPort->getItsVNPSDDataFlow(), this);
}

const char* VNPSDDataFlow::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDDataFlow::getKind() const { return 65; }
// A data flow answers to 65 and, through the base class, to 67 as well, so code that asks for
// general messages also accepts data flows.
bool VNPSDDataFlow::isKindOf(std::int32_t kind) const { return kind == 65 || VNPSDGeneralMessage::isKindOf(kind); }
// The base class deletes through the diagram's list of general messages, which is the list
// CreateVNPSDDataFlow adds to.
bool VNPSDDataFlow::deleteFromOwner() { return VNPSDGeneralMessage::deleteFromOwner(); }
bool VNPSDDataFlow::containsElementNamed(const std::string& name) {
    return VNPSDGeneralMessage::containsElementNamed(name);
}
VNPRhapModelElement* VNPSDDataFlow::getOwner() { return VNPSDGeneralMessage::getOwner(); }
VNPTestModel* VNPSDDataFlow::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDDataFlow::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDDataFlow::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }

void VNPSDDataFlow::releaseOwnedElements() {
    if (itsVNPArgValueSpec != nullptr) {
        VNPArgValueSpec* doomed = itsVNPArgValueSpec;
        // The member is cleared before the value spec is taken apart, so a query made during the
        // release finds null and not an object that is half gone. The object's own spec is meant
        // here, never that of the abstraction.
        itsVNPArgValueSpec = nullptr;
        doomed->releaseOwnedElements();
        delete doomed;
    }
    VNPSDGeneralMessage::releaseOwnedElements();
}

VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionAsDataFlow() {
    // The kind is tested before the cast, so an abstraction that is not a data flow is treated
    // like none at all.
    if (itsAutosarAbstraction == nullptr || !itsAutosarAbstraction->isKindOf(65))
        return nullptr;
    return vnp_cast<VNPSDDataFlow>(itsAutosarAbstraction);
}

// Follows one link only: the abstraction of the abstraction is not looked up. The result is never
// null, so callers can dereference it directly.
VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionOrSelf() {
    VNPSDDataFlow* abstraction = getAutosarAbstractionAsDataFlow();
    return abstraction != nullptr ? abstraction : this;
}

VNPArgValueSpec* VNPSDDataFlow::getItsVNPArgValueSpec() { return getAutosarAbstractionOrSelf()->itsVNPArgValueSpec; }

bool VNPSDDataFlow::deleteItsVNPArgValueSpec() {
    return runGuarded(kFile, __LINE__, "VNPADT::VNPSDDataFlow::deleteItsVNPArgValueSpec", false, [&] {
        // If this data flow has a data flow as its abstraction, the abstraction's value spec is
        // deleted and its own stays in place. This matches getItsVNPArgValueSpec, which reads from
        // the same holder. Having nothing to delete also counts as success.
        VNPSDDataFlow* holder = getAutosarAbstractionOrSelf();
        if (holder->itsVNPArgValueSpec != nullptr) {
            VNPArgValueSpec* doomed = holder->itsVNPArgValueSpec;
            holder->itsVNPArgValueSpec = nullptr;
            doomed->releaseOwnedElements();
            delete doomed;
        }
        return true;
    });
}

bool VNPSDDataFlow::setItsVNPGeneralPort(VNPGeneralPort* port) {
    // The old port must drop its entry before the pointer is overwritten, because afterwards it
    // could no longer be reached. Setting the same port again moves the entry to the end of its
    // list and leaves it listed once. Passing null just unlinks and returns false.
    if (itsVNPGeneralPort != nullptr)
        std::erase(itsVNPGeneralPort->getItsVNPSDDataFlow(), this);
    itsVNPGeneralPort = port;
    if (port != nullptr)
        port->getItsVNPSDDataFlow().push_back(this);
    return port != nullptr;
}

xmlNodePtr VNPSDDataFlow::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDDataFlow");
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDDataFlow::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr base = VNPSDGeneralMessage::getXml(sortChildren);
    bool ok = base != nullptr && xmlAddChild(node, base) != nullptr;
    if (!ok && base != nullptr)
        xmlFreeNode(base);
    // appendOwned takes a list, so the single value spec is wrapped in a vector that holds one
    // entry or, without a spec, none.
    std::vector<VNPArgValueSpec*> owned;
    if (itsVNPArgValueSpec != nullptr)
        owned.push_back(itsVNPArgValueSpec);
    ok = ok && appendOwned(node, "VNPSDDataFlow_itsVNPArgValueSpec", owned, sortChildren) &&
         appendRef(node, "VNPSDDataFlow_itsVNPGeneralPort", itsVNPGeneralPort);
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPSDDataFlow::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDDataFlow* dataFlow) {
    return runGuarded(kFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (dataFlow == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDDataFlow");
            return false;
        }
        // The cast picks the general message overload, which checks both locations and then the
        // item part. Without it this function would call itself.
        return ConsistencyCheck(static_cast<const VNPSDGeneralMessage*>(dataFlow));
    });
}

VNPSDDataFlow* CreateVNPSDDataFlow(VNPSD* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPSDDataFlow>(
        kFile, __LINE__, "VNPADT::CreateVNPSDDataFlow",
        [owner] { requireModifiableOwner(owner, kFile, __LINE__, "VNPADT::CreateVNPSDDataFlow"); },
        [owner] { return new VNPSDDataFlow(owner); },
        [owner](VNPSDDataFlow* dataFlow) { owner->getItsVNPSDGeneralMessage().push_back(dataFlow); });
}

} // namespace VNPADT
