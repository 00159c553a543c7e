/*
 * Connects two vertices of a chart and keeps both of them informed. Each end is a pointer in the
 * transition paired with a back list in the vertex, and moveEnd changes the two together, while
 * the destructor takes the transition out of both lists. The composite state owns the transition
 * and answers its ownership lookups. Names can be compared in several modes, and XML output refers
 * to the vertices without containing them. A new transition has no ends, so its target must be set
 * before ConsistencyCheck can succeed.
 */
#include "VNPTransition.h"

#include "VNPChartSupport.h"
#include "VNPCompositeState.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPNames.h"
#include "VNPVertex.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPTransitionFile[] = "VNPTransition.cpp";

// Modes 1 and 2 are handed on to compareNaturalWithMode and mode 3 uses compareNatural. Any other
// value, such as 0 or 7, falls through to the comparison that ignores case.
bool compareTransitionTexts(const std::string& a, const std::string& b, std::int32_t mode) {
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a, b, mode);
    if (mode == 3)
        return compareNatural(a, b);
    return isLessIgnoringCase(a.c_str(), b.c_str());
}

// Moves a transition end: leaves every entry of the old vertex's list, joins the new one's.
bool moveEnd(VNPTransition* transition, VNPVertex*& end, VNPVertex* vertex,
             std::list<VNPTransition*>& (VNPVertex::*list)()) {
    // The reference end is the transition's own pointer and list selects the matching back list,
    // so one body serves both ends. Moving the target from V to W erases the transition from V's
    // itsToVertex_back and appends it to W's. Setting V again moves the entry to the end of V's
    // list, still listed once.
    if (end != nullptr)
        std::erase((end->*list)(), transition);
    // The pointer is stored before the null test, so null clears the end. The false returned then
    // means that no vertex is linked, not that the call had no effect.
    end = vertex;
    if (vertex == nullptr)
        return false;
    (vertex->*list)().push_back(transition);
    return true;
}

} // namespace

// The owner must not be null, as its modifiable flag is read at once.
VNPTransition::VNPTransition(VNPCompositeState* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPCompositeState(owner) {}

VNPTransition::~VNPTransition() {
    // The two ends are kept in separate back lists, so both need clearing, even for a transition
    // that starts and ends at the same vertex. A skipped erase would leave that vertex with a
    // pointer to a deleted transition.
    if (itsFromVertex != nullptr)
        std::erase(itsFromVertex->getItsFromVertex_back(), this);
    if (itsToVertex != nullptr)
        std::erase(itsToVertex->getItsToVertex_back(), this);
}

const char* VNPTransition::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTransition::getKind() const { return VNPKind::Transition; }
bool VNPTransition::isKindOf(std::int32_t kind) const { return kind == VNPKind::Transition || VNPRhapModelElement::isKindOf(kind); }
void VNPTransition::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPTransition::isValid() const { return VNPRhapModelElement::isValid(); }

// The owner is used untested here and in the lookups below, so a transition must have its
// composite state for as long as it lives.
bool VNPTransition::deleteFromOwner() { return itsVNPCompositeState->deleteItsVNPTransition(this); }
VNPRhapModelElement* VNPTransition::getOwner() { return itsVNPCompositeState; }
VNPRhapUnit* VNPTransition::getOwningVNPRhapUnit() { return itsVNPCompositeState->getOwningVNPRhapUnit(); }
VNPTestModel* VNPTransition::getOwningVNPTestModel() { return itsVNPCompositeState->getOwningVNPTestModel(); }
VNPRhapProject* VNPTransition::getOwningVNPRhapProject() { return itsVNPCompositeState->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTransition::getOwningVNPRhapPackage() { return itsVNPCompositeState->getOwningVNPRhapPackage(); }

bool VNPTransition::setItsToVertex(VNPVertex* vertex) {
    return moveEnd(this, itsToVertex, vertex, &VNPVertex::getItsToVertex_back);
}

bool VNPTransition::setItsFromVertex(VNPVertex* vertex) {
    return moveEnd(this, itsFromVertex, vertex, &VNPVertex::getItsFromVertex_back);
}

bool VNPTransition::setHierarchicalName(const std::string& text) {
    return chart::guarded(kVNPTransitionFile, __LINE__, "VNPADT::VNPTransition::setHierarchicalName", [&] {
        // The mark is set even when the text turns out to be the same, and before the copy, so a
        // throw while marking leaves the old name in place.
        setIsModifiedLocally();
        // Handing in the transition's own name makes source and target one string, so there is
        // nothing to copy.
        if (&text != &hierarchicalName)
            hierarchicalName = text;
        return true;
    });
}

bool VNPTransition::setIsDefaultTransition(bool value) {
    setIsModifiedLocally();
    isDefaultTransition = value;
    return true;
}

bool VNPTransition::setIsInternal(bool value) {
    setIsModifiedLocally();
    isInternal = value;
    return true;
}

bool VNPTransition::isHierarchicalNameLessIgnoringCase(const VNPTransition* a, const VNPTransition* b) {
    // Mode 0 selects the comparison that ignores case, so this gives the same answer as
    // compareHierarchicalNames with mode 0. Both pointers must be non-null.
    return compareTransitionTexts(a->hierarchicalName, b->hierarchicalName, 0);
}

bool VNPTransition::compareHierarchicalNames(const VNPTransition* a, const VNPTransition* b, std::int32_t mode) {
    return compareTransitionTexts(a->hierarchicalName, b->hierarchicalName, mode);
}

xmlNodePtr VNPTransition::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPTransition::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTransition");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTransitionFile, __LINE__, function);
        return nullptr;
    }
    // A failed attribute ends the chain, and freeing node also frees the attributes already
    // written.
    if (!setXmlAttributeCString(node, "id", getXmlId()) ||
        !setXmlAttributeString(node, "hierarchicalName", &hierarchicalName) ||
        !setXmlAttributeBool(node, "isDefaultTransition", isDefaultTransition) ||
        !setXmlAttributeBool(node, "isInternal", isInternal)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    bool ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // Until xmlAddChild succeeds, the base part has no parent and would leak if it were not freed
    // here.
    if (!ok)
        xmlFreeNode(root);
    // The owner and both ends are written as references, since the vertices belong to the chart
    // and not to the transition.
    ok = ok && roles::appendRef(node, "VNPTransition_itsVNPCompositeState", itsVNPCompositeState) &&
         roles::appendRef(node, "VNPTransition_itsToVertex", itsToVertex) &&
         roles::appendRef(node, "VNPTransition_itsFromVertex", itsFromVertex);
    if (!ok) {
        reportXmlLibraryError(kVNPTransitionFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPTransition* transition) {
    return chart::guarded(kVNPTransitionFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        if (transition == nullptr) {
            reportNullParameter(kVNPTransitionFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTransition");
            return false;
        }
        // A missing source is no fault: a default transition has none.
        bool hasTarget = transition->getItsToVertex() != nullptr;
        if (!hasTarget)
            reportInvalidMultiplicity(kVNPTransitionFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTransition::itsToVertex");
        // rootCheck comes before hasTarget so that the inherited checks still run, and can report,
        // when the target is missing.
        return chart::rootCheck(transition) && hasTarget;
    });
}

VNPTransition* CreateVNPTransition(VNPCompositeState* owner) {
    if (owner == nullptr)
        return nullptr;
    // The last callable enters the transition in the composite state's list, which deleteFromOwner
    // later relies on. Neither end is set here; the caller does that through the two vertex
    // setters.
    return runFactory<VNPTransition>(
        kVNPTransitionFile, __LINE__, "VNPADT::CreateVNPTransition",
        [owner] { requireModifiableOwner(owner, kVNPTransitionFile, __LINE__, "VNPADT::CreateVNPTransition"); },
        [owner] { return new VNPTransition(owner); },
        [owner](VNPTransition* transition) { owner->getItsVNPTransition().push_back(transition); });
}

} // namespace VNPADT
