/*
 * Implements a statechart element of kind 82 that is owned by a classifier, a package or a
 * composite state. Each constructor fills the back link for its owner type and takes the
 * modifiable flag from that owner. A static helper turns the numeric statechart kind into its
 * text.
 */
#include "VNPStatechart.h"

#include "VNPCompositeState.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// Uses the kind as an index: 0 gives "statechart", 1 gives "activity_diagram" and 2 gives
// "flowchart". Values outside that range, such as -1 or 3, give nullptr, so callers must check
// before treating the result as a string.
const char* VNPStatechart::getStatechartKindText(std::int32_t value) {
    // The position in the table is the numeric kind, so entries must not be reordered, and the
    // upper bound in the next statement has to grow with the table.
    static const char* const texts[] = {"statechart", "activity_diagram", "flowchart"};
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}

// As in the two constructors below, the owner is read for its modifiable flag before the link is
// stored, so it must not be null.
VNPStatechart::VNPStatechart(VNPRhapClassifier* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPRhapClassifier(owner) {}
VNPStatechart::VNPStatechart(VNPRhapPackage* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
// For a statechart nested in a composite state; the link is kept apart from the classifier and
// package links.
VNPStatechart::VNPStatechart(VNPCompositeState* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsSubStatechart_back(owner) {}

VNPStatechart::~VNPStatechart() {}

const char* VNPStatechart::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPStatechart::getKind() const { return 82; }
// Accepts 82 itself and then whatever kinds VNPRhapModelElement accepts.
bool VNPStatechart::isKindOf(std::int32_t kind) const { return kind == 82 || VNPRhapModelElement::isKindOf(kind); }
bool VNPStatechart::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPStatechart::deleteFromOwner() { notYetBuilt("VNPADT::VNPStatechart::deleteFromOwner"); }
xmlNodePtr VNPStatechart::getXml(bool) { notYetBuilt("VNPADT::VNPStatechart::getXml"); }
VNPTestModel* VNPStatechart::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPStatechart::getOwningVNPTestModel");
}
VNPRhapProject* VNPStatechart::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPStatechart::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPStatechart::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPStatechart::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPStatechart::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPStatechart::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPStatechart::getOwner() { notYetBuilt("VNPADT::VNPStatechart::getOwner"); }
void VNPStatechart::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPStatechart::releaseOwnedElements");
}
bool VNPStatechart::setStatechartKind(std::int32_t) {
    notYetBuilt("VNPADT::VNPStatechart::setStatechartKind");
}
bool VNPStatechart::deleteItsVNPCompositeState() {
    notYetBuilt("VNPADT::VNPStatechart::deleteItsVNPCompositeState");
}
bool ConsistencyCheck(const VNPStatechart*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPStatechart*)");
}
VNPStatechart* CreateVNPStatechart(VNPRhapClassifier*) { notYetBuilt("VNPADT::CreateVNPStatechart"); }
VNPStatechart* CreateVNPStatechart(VNPRhapPackage*) { notYetBuilt("VNPADT::CreateVNPStatechart"); }
VNPStatechart* CreateVNPStatechart(VNPCompositeState*) { notYetBuilt("VNPADT::CreateVNPStatechart"); }

} // namespace VNPADT
