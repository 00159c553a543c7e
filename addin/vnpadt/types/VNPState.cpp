/*
 * Places a state in its chart, releases its connectors, writes it as XML and checks it. Questions
 * about the owning unit, project, package or test model climb from the state to its composite
 * state, and a missing owner ends the climb with null. Teardown runs the other way:
 * releaseOwnedElements has to empty the connector list before the destructor, which deletes
 * nothing itself. CreateVNPState completes the link in both directions, because the constructor
 * sets only the pointer to the owner.
 */
#include "VNPState.h"

#include "VNPChartSupport.h"
#include "VNPCompositeState.h"
#include "VNPConnector.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPStateFile[] = "VNPState.cpp";
} // namespace

// The owner's modifiable flag is read here, so the owner must not be null; CreateVNPState returns
// early for a null one.
VNPState::VNPState(VNPCompositeState* owner)
    : VNPVertex(false, owner->getIsModifiable()), itsVNPCompositeState(owner) {}
// The owner link stays null in this form, and getOwningVNPStatechart relies on that to recognise a
// root.
VNPState::VNPState(bool suppressModificationTracking, bool isModifiable)
    : VNPVertex(suppressModificationTracking, isModifiable) {}

// The connectors were released and deleted before (releaseOwnedElements).
VNPState::~VNPState() {}

const char* VNPState::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPState::getKind() const { return VNPKind::State; }
bool VNPState::isKindOf(std::int32_t kind) const { return kind == VNPKind::State || VNPVertex::isKindOf(kind); }
bool VNPState::isValid() const { return VNPVertex::isValid(); }
VNPState* VNPState::getOwningState() { return itsVNPCompositeState; }

bool VNPState::deleteFromOwner() {
    return itsVNPCompositeState != nullptr && itsVNPCompositeState->deleteItsVNPState(this);
}

VNPRhapModelElement* VNPState::getOwner() { return itsVNPCompositeState; }

// Every state of a chart, however deep, answers the classifier or package of the outermost chart.
VNPRhapUnit* VNPState::getOwningVNPRhapUnit() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapUnit() : nullptr;
}

VNPTestModel* VNPState::getOwningVNPTestModel() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPState::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}

VNPRhapPackage* VNPState::getOwningVNPRhapPackage() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
}

VNPStatechart* VNPState::getOwningVNPStatechart() {
    // A nested state passes the question up one level. With state S in composite C in root R, S
    // asks C, C asks R, and R, having no owner, answers from its own statechart link.
    if (itsVNPCompositeState != nullptr)
        return itsVNPCompositeState->getOwningVNPStatechart();
    // Only a composite state carries the statechart link, so an ownerless state of another kind
    // fails the cast and yields null.
    VNPCompositeState* root = vnp_cast<VNPCompositeState>(static_cast<VNPRhapModelElement*>(this));
    return root != nullptr ? root->getItsVNPStatechart() : nullptr;
}

void VNPState::releaseOwnedElements() {
    // Connectors go first, while the vertex part of the state is still intact.
    roles::releaseAll(itsVNPConnector);
    VNPVertex::releaseOwnedElements();
}

bool VNPState::deleteItsVNPConnector(VNPConnector* connector) {
    return chart::guarded(kVNPStateFile, __LINE__, "VNPADT::VNPState::deleteItsVNPConnector",
                          [&] { return roles::deleteOwned(itsVNPConnector, connector); });
}

xmlNodePtr VNPState::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPState::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPState");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPStateFile, __LINE__, function);
        return nullptr;
    }
    // The state part of a composite state carries no id of its own.
    if (getKind() == VNPKind::State && !setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr vertex = VNPVertex::getXml(sortChildren);
    bool ok = vertex != nullptr && xmlAddChild(node, vertex) != nullptr;
    // A part that was not attached still belongs to this function and must be freed here; once
    // attached, it is freed together with node.
    if (!ok)
        xmlFreeNode(vertex);
    // The chain stops at the first failure, so nothing more is added to a node that is about to be
    // freed.
    ok = ok && roles::appendRef(node, "VNPState_itsVNPCompositeState", itsVNPCompositeState) &&
         roles::appendOwned(node, "VNPState_itsVNPConnector", itsVNPConnector, sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPStateFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPState* state) {
    return chart::guarded(kVNPStateFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        if (state == nullptr) {
            reportNullParameter(kVNPStateFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPState");
            return false;
        }
        bool result = true;
        // The check stands to the left of && so that it runs for later connectors even after one
        // has failed; a false result then stays false.
        for (const VNPConnector* connector : state->getItsVNPConnector())
            result = ConsistencyCheck(connector) && result;
        return ConsistencyCheck(static_cast<const VNPVertex*>(state)) && result;
    });
}

VNPState* CreateVNPState(VNPCompositeState* owner) {
    if (owner == nullptr)
        return nullptr;
    // The callables supply the owner check, the construction and the linking. Without the
    // push_back the state would know its owner, but the owner would neither list nor release it.
    return runFactory<VNPState>(
        kVNPStateFile, __LINE__, "VNPADT::CreateVNPState",
        [owner] { requireModifiableOwner(owner, kVNPStateFile, __LINE__, "VNPADT::CreateVNPState"); },
        [owner] { return new VNPState(owner); },
        [owner](VNPState* state) { owner->getItsVNPState().push_back(state); });
}

} // namespace VNPADT
