/*
 * Implements one level of a state hierarchy, which holds sub-states, transitions and possibly a
 * statechart nested below it. Its own owner is either another composite state or, for a root, a
 * statechart, and this decides how it is created, found and deleted. Destruction takes two steps,
 * releaseOwnedElements and then delete, because the destructor frees nothing itself. XML output
 * and the consistency check both combine the VNPState part with the parts owned here.
 */
#include "VNPCompositeState.h"

#include "VNPChartSupport.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPStatechart.h"
#include "VNPTransition.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPCompositeStateFile[] = "VNPCompositeState.cpp";
} // namespace

VNPCompositeState::VNPCompositeState(VNPCompositeState* owner) : VNPState(owner) {}
// A root has no owning state to pass to VNPState, so the modifiable flag is read from the
// statechart, which must therefore not be null. isRootState stays false here and has to be set
// separately.
VNPCompositeState::VNPCompositeState(VNPStatechart* owner)
    : VNPState(false, owner->getIsModifiable()), itsVNPStatechart(owner) {}

// The sub-states, transitions and sub-statechart were released and deleted before.
VNPCompositeState::~VNPCompositeState() {}

// The qualified name is needed: inside the class, the plain name finds this member and hides the
// free function.
const char* VNPCompositeState::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPCompositeState::getKind() const { return VNPKind::CompositeState; }
bool VNPCompositeState::isKindOf(std::int32_t kind) const { return kind == VNPKind::CompositeState || VNPState::isKindOf(kind); }
bool VNPCompositeState::isValid() const { return VNPState::isValid(); }

// Deletion goes through the owner so that its list or link is updated too. After a successful call
// this object must not be used any more.
bool VNPCompositeState::deleteFromOwner() {
    if (itsVNPCompositeState != nullptr)
        return itsVNPCompositeState->deleteItsVNPState(this);
    // The statechart's delete call takes no argument and acts on whatever root it has. The
    // comparison keeps a state that is no longer the root from removing its successor.
    if (itsVNPStatechart != nullptr && itsVNPStatechart->getItsVNPCompositeState() == this)
        return itsVNPStatechart->deleteItsVNPCompositeState();
    return false;
}

// The owning composite state, or for a root state its statechart.
VNPRhapModelElement* VNPCompositeState::getOwner() {
    if (itsVNPCompositeState != nullptr)
        return itsVNPCompositeState;
    return itsVNPStatechart;
}

VNPRhapUnit* VNPCompositeState::getOwningVNPRhapUnit() { return VNPState::getOwningVNPRhapUnit(); }
VNPTestModel* VNPCompositeState::getOwningVNPTestModel() { return VNPState::getOwningVNPTestModel(); }
VNPRhapProject* VNPCompositeState::getOwningVNPRhapProject() { return VNPState::getOwningVNPRhapProject(); }
VNPRhapPackage* VNPCompositeState::getOwningVNPRhapPackage() { return VNPState::getOwningVNPRhapPackage(); }

// Sub-states go before transitions: a vertex clears the ends of the transitions that name it, so
// no transition destroyed afterwards names a destroyed vertex.
void VNPCompositeState::releaseOwnedElements() {
    roles::releaseAll(itsVNPState);
    roles::releaseAll(itsVNPTransition);
    if (itsSubStatechart != nullptr) {
        VNPStatechart* sub = itsSubStatechart;
        // The link is cleared first, so that nothing reached during the teardown finds a
        // half-released statechart through this state.
        itsSubStatechart = nullptr;
        sub->releaseOwnedElements();
        delete sub;
    }
    VNPState::releaseOwnedElements();
}

// Changes only the flag that getXml writes. It neither moves the state to another owner nor
// touches the statechart's root link.
bool VNPCompositeState::setIsRootState(bool value) {
    setIsModifiedLocally();
    isRootState = value;
    return true;
}

// False has two meanings here: the state is not owned by this one, or an exception was caught and
// reported. A VNPADTException still reaches the caller.
bool VNPCompositeState::deleteItsVNPState(VNPState* state) {
    return chart::guarded(kVNPCompositeStateFile, __LINE__, "VNPADT::VNPCompositeState::deleteItsVNPState",
                          [&] { return roles::deleteOwned(itsVNPState, state); });
}

bool VNPCompositeState::deleteItsVNPTransition(VNPTransition* transition) {
    return chart::guarded(kVNPCompositeStateFile, __LINE__, "VNPADT::VNPCompositeState::deleteItsVNPTransition",
                          [&] { return roles::deleteOwned(itsVNPTransition, transition); });
}

// With no sub-statechart the result is false, so a second call after a successful one returns
// false and does no harm.
bool VNPCompositeState::deleteItsSubStatechart() {
    return chart::guarded(kVNPCompositeStateFile, __LINE__, "VNPADT::VNPCompositeState::deleteItsSubStatechart", [&] {
        if (itsSubStatechart == nullptr)
            return false;
        itsSubStatechart->releaseOwnedElements();
        delete itsSubStatechart;
        itsSubStatechart = nullptr;
        return true;
    });
}

// The VNPState part becomes a nested child element, followed by the owned groups in a fixed order:
// sub-states, transitions, sub-statechart.
xmlNodePtr VNPCompositeState::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPCompositeState::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPCompositeState");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPCompositeStateFile, __LINE__, function);
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !setXmlAttributeBool(node, "isRootState", isRootState)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr state = VNPState::getXml(sortChildren);
    bool ok = state != nullptr && xmlAddChild(node, state) != nullptr;
    // A child that could not be attached still belongs to this function and is freed on its own.
    // When VNPState::getXml gave null, xmlFreeNode does nothing.
    if (!ok)
        xmlFreeNode(state);
    // The single sub-statechart is put into a list so that it can go through the same appendOwned
    // call as the other groups; the list stays empty when there is none.
    std::vector<VNPStatechart*> sub;
    if (itsSubStatechart != nullptr)
        sub.push_back(itsSubStatechart);
    ok = ok && roles::appendOwned(node, "VNPCompositeState_itsVNPState", itsVNPState, sortChildren) &&
         roles::appendOwned(node, "VNPCompositeState_itsVNPTransition", itsVNPTransition, sortChildren) &&
         roles::appendOwned(node, "VNPCompositeState_itsSubStatechart", sub, sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPCompositeStateFile, __LINE__, function);
        // Frees the node together with all children attached so far.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPCompositeState* state) {
    return chart::guarded(kVNPCompositeStateFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        if (state == nullptr) {
            reportNullParameter(kVNPCompositeStateFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPCompositeState");
            return false;
        }
        // Sub-states get the plain state check: what they own below is not visited here.
        bool result = true;
        // The call stands left of the && so that each sub-state is checked even after an earlier
        // one has failed; the transitions below work the same way.
        for (const VNPState* sub : state->getItsVNPState())
            result = ConsistencyCheck(sub) && result;
        for (const VNPTransition* transition : state->getItsVNPTransition())
            result = ConsistencyCheck(transition) && result;
        // The cast selects the VNPState overload; without it the function would call itself
        // without end.
        return ConsistencyCheck(static_cast<const VNPState*>(state)) && result;
    });
}

// Makes the new state the root of the statechart. A former root is deleted only in the last step,
// which already needs the new state, so a creation that fails before it leaves the old root in
// place.
VNPCompositeState* CreateVNPCompositeState(VNPStatechart* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPCompositeState>(
        kVNPCompositeStateFile, __LINE__, "VNPADT::CreateVNPCompositeState",
        [owner] { requireModifiableOwner(owner, kVNPCompositeStateFile, __LINE__, "VNPADT::CreateVNPCompositeState"); },
        [owner] { return new VNPCompositeState(owner); },
        [owner](VNPCompositeState* state) {
            // A former root is released and deleted, so that it neither leaks nor stays in the
            // GUID index and the change lists naming this statechart.
            if (VNPCompositeState* former = owner->itsVNPCompositeState) {
                // The statechart stops naming the former root before that root is torn down, and
                // names the new one only afterwards.
                owner->itsVNPCompositeState = nullptr;
                former->releaseOwnedElements();
                delete former;
            }
            owner->itsVNPCompositeState = state;
        });
}

// Appends the new state at the end of the owner's sub-states, the list from which the owner later
// writes, checks and releases it.
VNPCompositeState* CreateVNPCompositeState(VNPCompositeState* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPCompositeState>(
        kVNPCompositeStateFile, __LINE__, "VNPADT::CreateVNPCompositeState",
        [owner] { requireModifiableOwner(owner, kVNPCompositeStateFile, __LINE__, "VNPADT::CreateVNPCompositeState"); },
        [owner] { return new VNPCompositeState(owner); },
        [owner](VNPCompositeState* state) { owner->getItsVNPState().push_back(state); });
}

} // namespace VNPADT
