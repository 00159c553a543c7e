/*
 * Manages a behaviour diagram and its single root state for three kinds of owner: a classifier, a
 * package or a composite state. Each constructor fills one owner link and leaves the other two
 * null, and the lookups and deleteFromOwner test the links in turn to find the one that applies.
 * The creation functions then enter the chart on the owner's side, in a list or, for a composite
 * state, in a single pointer. The root state is created separately, so a new chart fails
 * ConsistencyCheck until it has one. Before deletion, releaseOwnedElements must run, since the
 * destructor only detaches classifiers.
 */
#include "VNPStatechart.h"

#include "VNPChartSupport.h"
#include "VNPCompositeState.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {
const char kVNPStatechartFile[] = "VNPStatechart.cpp";
} // namespace

const char* VNPStatechart::getStatechartKindText(std::int32_t value) {
    static const char* const texts[] = {"statechart", "activity_diagram", "flowchart"};
    // The value is used as the index, so the order of the texts must follow StatechartKind: 1
    // gives "activity_diagram", while 3 or -1 gives null.
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}

// As in the other two constructors, the owner must not be null because its modifiable flag is
// copied; the creation functions filter null out beforehand.
VNPStatechart::VNPStatechart(VNPRhapClassifier* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPRhapClassifier(owner) {}
VNPStatechart::VNPStatechart(VNPRhapPackage* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
// Only the chart's side of the link is set here. The state's itsSubStatechart pointer follows in
// CreateVNPStatechart.
VNPStatechart::VNPStatechart(VNPCompositeState* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsSubStatechart_back(owner) {}

// The classifiers whose main behaviour this chart is stay, without it.
VNPStatechart::~VNPStatechart() {
    std::list<VNPRhapClassifier*> classifiers;
    // Swapping the list out lets the loop walk a local copy, so a setItsMainBehavior that edits
    // itsMainBehavior_back cannot disturb the iteration. The comparison in the loop leaves alone a
    // classifier that already has another main behaviour.
    classifiers.swap(itsMainBehavior_back);
    for (VNPRhapClassifier* classifier : classifiers)
        if (classifier->getItsMainBehavior() == this)
            classifier->setItsMainBehavior(nullptr);
}

const char* VNPStatechart::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPStatechart::getKind() const { return VNPKind::Statechart; }
bool VNPStatechart::isKindOf(std::int32_t kind) const { return kind == VNPKind::Statechart || VNPRhapModelElement::isKindOf(kind); }
bool VNPStatechart::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPStatechart::deleteFromOwner() {
    if (itsVNPRhapClassifier != nullptr)
        return itsVNPRhapClassifier->deleteItsBehavioralDiagram(this);
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsBehavioralDiagram(this);
    // deleteItsSubStatechart takes no argument and acts on whatever chart the state holds, so the
    // state must first be seen to hold this one. Otherwise the result is false.
    if (itsSubStatechart_back != nullptr && itsSubStatechart_back->getItsSubStatechart() == this)
        return itsSubStatechart_back->deleteItsSubStatechart();
    return false;
}

VNPRhapModelElement* VNPStatechart::getOwner() {
    if (itsVNPRhapClassifier != nullptr)
        return itsVNPRhapClassifier;
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    return itsSubStatechart_back;
}

VNPRhapUnit* VNPStatechart::getOwningVNPRhapUnit() {
    if (itsVNPRhapClassifier != nullptr)
        return itsVNPRhapClassifier;
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    // A composite state is not itself a unit, so a sub-statechart continues the climb through that
    // state, up to the classifier or package around it.
    return itsSubStatechart_back != nullptr ? itsSubStatechart_back->getOwningVNPRhapUnit() : nullptr;
}

VNPTestModel* VNPStatechart::getOwningVNPTestModel() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPStatechart::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}

VNPRhapPackage* VNPStatechart::getOwningVNPRhapPackage() {
    // The package link is tested first so that the chart's own package is the answer, rather than
    // whatever that package reports as its owning package.
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
}

void VNPStatechart::releaseOwnedElements() {
    if (itsVNPCompositeState != nullptr) {
        // The link is cleared before the root is torn down, so code that asks the chart for its
        // root during the release gets null, and a second call finds nothing to delete.
        VNPCompositeState* root = itsVNPCompositeState;
        itsVNPCompositeState = nullptr;
        root->releaseOwnedElements();
        delete root;
    }
    VNPRhapModelElement::releaseOwnedElements();
}

bool VNPStatechart::setStatechartKind(std::int32_t value) {
    // Marking comes first, so if it throws the old kind is kept.
    setIsModifiedLocally();
    kind = value;
    return true;
}

bool VNPStatechart::deleteItsVNPCompositeState() {
    return chart::guarded(kVNPStatechartFile, __LINE__, "VNPADT::VNPStatechart::deleteItsVNPCompositeState", [&] {
        if (itsVNPCompositeState == nullptr)
            return false;
        // The root's own elements must be released before the delete, because state destructors do
        // not delete what they own. Here the link is cleared last, so the chart still names its
        // root during the release.
        itsVNPCompositeState->releaseOwnedElements();
        delete itsVNPCompositeState;
        itsVNPCompositeState = nullptr;
        return true;
    });
}

xmlNodePtr VNPStatechart::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPStatechart::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPStatechart");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPStatechartFile, __LINE__, function);
        return nullptr;
    }
    const char* kindText = getStatechartKindText(kind);
    // The null test on kindText precedes its use in the || chain, so a kind outside 0 to 2
    // produces no XML instead of a null attribute text. The id is written only when the object's
    // kind is exactly Statechart; an object of a derived kind gets none from this part.
    if ((getKind() == VNPKind::Statechart && !setXmlAttributeCString(node, "id", getXmlId())) || kindText == nullptr ||
        !setXmlAttributeEnum(node, "kind", kindText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr root = VNPRhapModelElement::getXml(sortChildren);
    bool ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // A base part that could not be attached has no parent to free it, so it is freed here;
    // xmlFreeNode accepts null, which covers a failed getXml.
    if (!ok)
        xmlFreeNode(root);
    // appendOwned is given a container, so the single root is wrapped in a vector with one entry,
    // or none when the chart has no root yet.
    std::vector<VNPCompositeState*> rootState;
    if (itsVNPCompositeState != nullptr)
        rootState.push_back(itsVNPCompositeState);
    ok = ok && roles::appendRef(node, "VNPStatechart_itsSubStatechart_back", itsSubStatechart_back) &&
         roles::appendOwned(node, "VNPStatechart_itsVNPCompositeState", rootState, sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPStatechartFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPStatechart* statechart) {
    return chart::guarded(kVNPStatechartFile, __LINE__, "VNPADT::ConsistencyCheck", [&] {
        if (statechart == nullptr) {
            reportNullParameter(kVNPStatechartFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPStatechart");
            return false;
        }
        bool result = true;
        if (const VNPCompositeState* root = statechart->getItsVNPCompositeState()) {
            result = ConsistencyCheck(root);
        } else {
            // A chart needs exactly one root state. Its absence is reported as a multiplicity
            // error, and the check goes on to find further problems.
            reportInvalidMultiplicity(kVNPStatechartFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPStatechart::itsVNPCompositeState");
            result = false;
        }
        // rootCheck stands to the left of && so that it runs even when the root state is missing
        // or inconsistent.
        return chart::rootCheck(statechart) && result;
    });
}

VNPStatechart* CreateVNPStatechart(VNPRhapClassifier* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPStatechart>(
        kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart",
        [owner] { requireModifiableOwner(owner, kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart"); },
        [owner] { return new VNPStatechart(owner); },
        [owner](VNPStatechart* statechart) {
            owner->getItsBehavioralDiagram().push_back(statechart);
            // The first chart of a classifier becomes its main behaviour.
            if (owner->getItsMainBehavior() == nullptr)
                owner->setItsMainBehavior(statechart);
        });
}

VNPStatechart* CreateVNPStatechart(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    // A package only lists the chart; unlike the classifier version, no main behaviour is set.
    return runFactory<VNPStatechart>(
        kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart",
        [owner] { requireModifiableOwner(owner, kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart"); },
        [owner] { return new VNPStatechart(owner); },
        [owner](VNPStatechart* statechart) { owner->getItsBehavioralDiagram().push_back(statechart); });
}

VNPStatechart* CreateVNPStatechart(VNPCompositeState* owner) {
    if (owner == nullptr)
        return nullptr;
    // A composite state holds at most one sub-statechart; this is tested before anything else.
    if (owner->getItsSubStatechart() != nullptr) {
        reportMaximumPartsReached(kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart");
        return nullptr;
    }
    // The link is a plain assignment, which is why the test above must come first: with a
    // sub-statechart already present, the assignment would overwrite the state's only pointer to
    // it.
    return runFactory<VNPStatechart>(
        kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart",
        [owner] { requireModifiableOwner(owner, kVNPStatechartFile, __LINE__, "VNPADT::CreateVNPStatechart"); },
        [owner] { return new VNPStatechart(owner); },
        [owner](VNPStatechart* statechart) { owner->itsSubStatechart = statechart; });
}

} // namespace VNPADT
