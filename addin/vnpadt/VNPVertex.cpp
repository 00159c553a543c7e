/*
 * Base part of a vertex in the model element hierarchy: it adds kind 102 and an XML id, and leaves
 * validity and release to VNPRhapModelElement.
 */
#include "VNPVertex.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// Takes both flags from the caller and stores no owner, whereas VNPTransition reads the modifiable
// flag from its composite state. A derived class must therefore work out the flag itself.
VNPVertex::VNPVertex(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPVertex::~VNPVertex() {}

const char* VNPVertex::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPVertex::getKind() const { return 102; }
// 102 is decided here; 96, a transition's number, is left to the base.
bool VNPVertex::isKindOf(std::int32_t kind) const { return kind == 102 || VNPRhapModelElement::isKindOf(kind); }
// The vertex frees nothing of its own; transitions that end at it are not touched here.
void VNPVertex::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPVertex::isValid() const { return VNPRhapModelElement::isValid(); }

xmlNodePtr VNPVertex::getXml(bool) { notYetBuilt("VNPADT::VNPVertex::getXml"); }
bool VNPVertex::setLabel(const std::string&) { notYetBuilt("VNPADT::VNPVertex::setLabel"); }
bool VNPVertex::setHierarchicalName(const std::string&) {
    notYetBuilt("VNPADT::VNPVertex::setHierarchicalName");
}
bool VNPVertex::removeItsToVertex_back(VNPTransition*) {
    notYetBuilt("VNPADT::VNPVertex::removeItsToVertex_back");
}
bool VNPVertex::removeItsFromVertex_back(VNPTransition*) {
    notYetBuilt("VNPADT::VNPVertex::removeItsFromVertex_back");
}
bool VNPVertex::isHierarchicalNameLessIgnoringCase(const VNPVertex*, const VNPVertex*) {
    notYetBuilt("VNPADT::VNPVertex::isHierarchicalNameLessIgnoringCase");
}
bool VNPVertex::compareHierarchicalNames(const VNPVertex*, const VNPVertex*, std::int32_t) {
    notYetBuilt("VNPADT::VNPVertex::compareHierarchicalNames");
}
bool ConsistencyCheck(const VNPVertex*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPVertex*)"); }

} // namespace VNPADT
