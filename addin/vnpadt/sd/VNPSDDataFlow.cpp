/*
 * Implements the data flow as a general message that adds one owned value spec and a link to a
 * port it does not own. Reading and deleting the spec go through the AUTOSAR abstraction when that
 * is a data flow, while destruction and XML output use the spec held here. The owned spec has to
 * be released through releaseOwnedElements before the destructor runs, as the destructor only
 * unlinks the port.
 */
#include "VNPSDDataFlow.h"

#include "VNPArgValueSpec.h"
#include "VNPElementRoles.h"
#include "VNPGeneralPort.h"
#include "VNPGuarded.h"
#include "VNPSD.h"
#include "VNPSDItemParts.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDDataFlowFile[] = "VNPSDDataFlow.cpp";

} // namespace

VNPSDDataFlow::VNPSDDataFlow(VNPSD* owner) : VNPSDGeneralMessage(owner) {}

// The value spec was released before; the port only stops listing the data flow.
VNPSDDataFlow::~VNPSDDataFlow() {
    // The port outlives the data flow, so an entry left in its list would point to a destroyed
    // object.
    if (itsVNPGeneralPort != nullptr)
        std::erase(itsVNPGeneralPort->getItsVNPSDDataFlow(), this);
}

const char* VNPSDDataFlow::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDDataFlow::getKind() const { return VNPKind::SDDataFlow; }
bool VNPSDDataFlow::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDDataFlow || VNPSDGeneralMessage::isKindOf(kind); }
bool VNPSDDataFlow::deleteFromOwner() { return VNPSDGeneralMessage::deleteFromOwner(); }
bool VNPSDDataFlow::containsElementNamed(const std::string& name) {
    return VNPSDGeneralMessage::containsElementNamed(name);
}
VNPRhapModelElement* VNPSDDataFlow::getOwner() { return VNPSDGeneralMessage::getOwner(); }
VNPTestModel* VNPSDDataFlow::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDDataFlow::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDDataFlow::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }

void VNPSDDataFlow::releaseOwnedElements() {
    // Uses the own field, not getAutosarAbstractionOrSelf, so that destroying this data flow
    // leaves the abstraction's spec alone.
    sditems::destroyHeld(itsVNPArgValueSpec);
    VNPSDGeneralMessage::releaseOwnedElements();
}

VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionAsDataFlow() {
    return sditems::abstractionAs<VNPSDDataFlow>(itsAutosarAbstraction, 65);
}
VNPSDDataFlow* VNPSDDataFlow::getAutosarAbstractionOrSelf() {
    return sditems::orSelf(getAutosarAbstractionAsDataFlow(), this);
}

VNPArgValueSpec* VNPSDDataFlow::getItsVNPArgValueSpec() { return getAutosarAbstractionOrSelf()->itsVNPArgValueSpec; }

bool VNPSDDataFlow::deleteItsVNPArgValueSpec() {
    return runGuarded(kVNPSDDataFlowFile, __LINE__, "VNPADT::VNPSDDataFlow::deleteItsVNPArgValueSpec", false, [&] {
        // With an abstraction, its spec is the one deleted, and a spec held by this data flow
        // stays.
        sditems::destroyHeld(getAutosarAbstractionOrSelf()->itsVNPArgValueSpec);
        return true;
    });
}

bool VNPSDDataFlow::setItsVNPGeneralPort(VNPGeneralPort* port) {
    return sditems::relinkListed(this, itsVNPGeneralPort, port, &VNPGeneralPort::getItsVNPSDDataFlow);
}

xmlNodePtr VNPSDDataFlow::getXml(bool sortChildren) {
    using namespace roles;
    return sditems::xmlElement<VNPSDGeneralMessage>(
        this, sortChildren, "VNPSDDataFlow", kVNPSDDataFlowFile, __LINE__, "VNPADT::VNPSDDataFlow::getXml",
        [&](xmlNodePtr node) { return setXmlAttributeCString(node, "id", getXmlId()); },
        [&](xmlNodePtr node) {
            // The list gets one entry or none, since a null pointer must not reach appendOwned as
            // an element.
            std::vector<VNPArgValueSpec*> owned;
            if (itsVNPArgValueSpec != nullptr)
                owned.push_back(itsVNPArgValueSpec);
            return appendOwned(node, "VNPSDDataFlow_itsVNPArgValueSpec", owned, sortChildren) &&
                   appendRef(node, "VNPSDDataFlow_itsVNPGeneralPort", itsVNPGeneralPort);
        });
}

bool ConsistencyCheck(const VNPSDDataFlow* dataFlow) {
    // The cast selects the overload for the base class; without it the function would call itself
    // again without end.
    return sditems::check(dataFlow, kVNPSDDataFlowFile, __LINE__, "VNPADT::VNPSDDataFlow",
                          [&] { return ConsistencyCheck(static_cast<const VNPSDGeneralMessage*>(dataFlow)); });
}

VNPSDDataFlow* CreateVNPSDDataFlow(VNPSD* owner) {
    // Data flows share the diagram's list of general messages, which findConcreteGeneralMessage
    // also searches.
    return sditems::create<VNPSDDataFlow>(owner, &VNPSD::getItsVNPSDGeneralMessage, kVNPSDDataFlowFile, __LINE__,
                                          "VNPADT::CreateVNPSDDataFlow");
}

} // namespace VNPADT
