/*
 * Supplies the classifier layer of the element hierarchy: it answers the kind query for 35 and
 * tears down the behavioral diagrams it owns before the unit layer cleans up.
 */
#include "VNPRhapClassifier.h"

#include "VNPPlaceholder.h"
#include "VNPStatechart.h"

namespace VNPADT {

VNPRhapClassifier::VNPRhapClassifier(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable) {}

VNPRhapClassifier::~VNPRhapClassifier() = default;

xmlNodePtr VNPRhapClassifier::getXml(bool) { notYetBuilt("VNPADT::VNPRhapClassifier::getXml"); }

std::int32_t VNPRhapClassifier::getKind() const { return 35; }

// Values other than 35 are passed up the class chain, so a classifier also answers to the kinds of
// VNPRhapUnit.
bool VNPRhapClassifier::isKindOf(std::int32_t kind) const { return kind == 35 || VNPRhapUnit::isKindOf(kind); }

bool VNPRhapClassifier::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapClassifier::containsElementNamed");
}

void VNPRhapClassifier::releaseOwnedElements() {
    // Each diagram releases its own contents before it is deleted, and the list is then emptied so
    // that no dangling pointer remains when the base class runs its part.
    for (VNPStatechart* diagram : itsBehavioralDiagram) {
        diagram->releaseOwnedElements();
        delete diagram;
    }
    itsBehavioralDiagram.clear();
    VNPRhapUnit::releaseOwnedElements();
}

std::string VNPRhapClassifier::getCodeName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPRhapClassifier::getCodeName");
}

bool VNPRhapClassifier::isValid() const { return VNPRhapUnit::isValid(); }

VNPType* VNPRhapClassifier::getItsVNPType(std::int32_t) { notYetBuilt("VNPADT::VNPRhapClassifier::getItsVNPType"); }

} // namespace VNPADT
