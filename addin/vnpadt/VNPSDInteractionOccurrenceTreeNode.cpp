/*
 * Models one node of a tree that hangs below a VNPSDInstance. A root is built with the instance, a
 * lower node with just its parent, so the instance is handed over once, at the top. To find it
 * from further down, getItsVNPSDInstance climbs the parent pointers to the root and reads the
 * pointer kept there. The nodes identify themselves as kind 72.
 */
#include "VNPSDInteractionOccurrenceTreeNode.h"

#include "VNPLocationInIOTN.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPSDInteractionOccurrence.h"

namespace VNPADT {

// Root form: the instance is stored and no parent is given. The climb in getItsVNPSDInstance ends
// at a null parent, so a root's parent pointer has to stay null.
VNPSDInteractionOccurrenceTreeNode::VNPSDInteractionOccurrenceTreeNode(VNPSDInstance* owner)
    : itsVNPSDInstance(owner) {}
// Child form: just the parent is recorded. The constructor does not enter the node among the
// parent's children, and it sets no instance, because lookups read that from the root.
VNPSDInteractionOccurrenceTreeNode::VNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* parent)
    : itsParentVNPSDInteractionOccurrenceTreeNode(parent) {}

VNPSDInteractionOccurrenceTreeNode::~VNPSDInteractionOccurrenceTreeNode() {}

// The VNPADT:: prefix selects the free function. Without it the name would resolve to this member,
// which takes no argument.
const char* VNPSDInteractionOccurrenceTreeNode::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInteractionOccurrenceTreeNode::getKind() const { return 72; }
// Compares with 72 alone and asks no base class, so isKindOf(73) is false.
bool VNPSDInteractionOccurrenceTreeNode::isKindOf(std::int32_t kind) const { return kind == 72; }
void VNPSDInteractionOccurrenceTreeNode::releaseOwnedElements() {}
bool VNPSDInteractionOccurrenceTreeNode::isValid() const { return true; }
// Climbs from this node to the one without a parent and returns the instance stored there. With
// root R built on instance S, child C of R and grandchild G of C, a call on G visits G, C and R
// and returns S. A call on R skips the loop. The parent chain must be free of cycles, and each
// ancestor must outlive the nodes below it, or the walk does not end properly.
VNPSDInstance* VNPSDInteractionOccurrenceTreeNode::getItsVNPSDInstance() const {
    const VNPSDInteractionOccurrenceTreeNode* node = this;
    while (node->itsParentVNPSDInteractionOccurrenceTreeNode != nullptr)
        node = node->itsParentVNPSDInteractionOccurrenceTreeNode;
    return node->itsVNPSDInstance;
}

VNPTestModel* VNPSDInteractionOccurrenceTreeNode::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapPackage");
}
xmlNodePtr VNPSDInteractionOccurrenceTreeNode::getXml(bool) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::getXml");
}
bool VNPSDInteractionOccurrenceTreeNode::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::deleteFromOwner");
}
bool VNPSDInteractionOccurrenceTreeNode::setItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::setItsVNPSDInteractionOccurrence");
}
bool VNPSDInteractionOccurrenceTreeNode::setPath(const std::string&) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::setPath");
}
bool VNPSDInteractionOccurrenceTreeNode::deleteItsChildVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::deleteItsChildVNPSDInteractionOccurrenceTreeNode");
}
bool ConsistencyCheck(const VNPSDInteractionOccurrenceTreeNode*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDInteractionOccurrenceTreeNode*)");
}
VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInstance*) {
    notYetBuilt("VNPADT::CreateVNPSDInteractionOccurrenceTreeNode");
}
VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode*) {
    notYetBuilt("VNPADT::CreateVNPSDInteractionOccurrenceTreeNode");
}
VNPSDInteractionOccurrenceTreeNode* VNPSDInteractionOccurrenceTreeNode::findChildVNPSDInteractionOccurrenceTreeNode(
    VNPSDInteractionOccurrence*) const {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrenceTreeNode::findChildVNPSDInteractionOccurrenceTreeNode");
}

} // namespace VNPADT
