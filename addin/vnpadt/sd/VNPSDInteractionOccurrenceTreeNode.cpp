#include "VNPSDInteractionOccurrenceTreeNode.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPLocationInIOTN.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDInteractionOccurrenceTreeNodeFile[] = "VNPSDInteractionOccurrenceTreeNode.cpp";

// Takes the node out of its occurrence's list. The list holds a node exactly while the node names
// the occurrence, so there is one entry. The nodes of one occurrence never lie below one another,
// so a released tree deletes them in the order they were made: the entry stands at the front.
void unlistTreeNode(VNPSDInteractionOccurrence* occurrence, VNPSDInteractionOccurrenceTreeNode* node) {
    auto& nodes = occurrence->getItsVNPSDInteractionOccurrenceTreeNode();
    auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found != nodes.end())
        nodes.erase(found);
}

} // namespace

VNPSDInteractionOccurrenceTreeNode::VNPSDInteractionOccurrenceTreeNode(VNPSDInstance* owner)
    : itsVNPSDInstance(owner) {}
VNPSDInteractionOccurrenceTreeNode::VNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* parent)
    : itsParentVNPSDInteractionOccurrenceTreeNode(parent) {}

// The occurrence and the tree locations survive; they only stop naming the node. Children still
// here (a node deleted without its release) go with it, so that no subtree is left unowned.
VNPSDInteractionOccurrenceTreeNode::~VNPSDInteractionOccurrenceTreeNode() {
    roles::releaseAll(itsVNPSDInteractionOccurrenceTreeNode);
    if (itsVNPSDInteractionOccurrence != nullptr)
        unlistTreeNode(itsVNPSDInteractionOccurrence, this);
    for (VNPLocationInIOTN* location : itsVNPLocationInIOTN)
        location->itsVNPSDInteractionOccurrenceTreeNode = nullptr;
    itsVNPLocationInIOTN.clear();
}

const char* VNPSDInteractionOccurrenceTreeNode::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInteractionOccurrenceTreeNode::getKind() const { return VNPKind::SDInteractionOccurrenceTreeNode; }
bool VNPSDInteractionOccurrenceTreeNode::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDInteractionOccurrenceTreeNode; }
bool VNPSDInteractionOccurrenceTreeNode::isValid() const { return true; }

// The children are owned by the node: they are released and deleted with it.
void VNPSDInteractionOccurrenceTreeNode::releaseOwnedElements() {
    roles::releaseAll(itsVNPSDInteractionOccurrenceTreeNode);
}

VNPSDInstance* VNPSDInteractionOccurrenceTreeNode::getItsVNPSDInstance() const {
    const VNPSDInteractionOccurrenceTreeNode* node = this;
    while (node->itsParentVNPSDInteractionOccurrenceTreeNode != nullptr)
        node = node->itsParentVNPSDInteractionOccurrenceTreeNode;
    return node->itsVNPSDInstance;
}

VNPTestModel* VNPSDInteractionOccurrenceTreeNode::getOwningVNPTestModel() {
    return getItsVNPSDInstance()->getOwningVNPTestModel();
}
VNPRhapProject* VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapProject() {
    return getItsVNPSDInstance()->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPSDInteractionOccurrenceTreeNode::getOwningVNPRhapPackage() {
    return getItsVNPSDInstance()->getOwningVNPRhapPackage();
}

bool VNPSDInteractionOccurrenceTreeNode::deleteFromOwner() {
    if (itsParentVNPSDInteractionOccurrenceTreeNode != nullptr)
        return itsParentVNPSDInteractionOccurrenceTreeNode->deleteItsChildVNPSDInteractionOccurrenceTreeNode(this);
    return itsVNPSDInstance->deleteItsVNPSDInteractionOccurrenceTreeNode(this);
}

bool VNPSDInteractionOccurrenceTreeNode::setItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence) {
    return runGuarded(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::VNPSDInteractionOccurrenceTreeNode::setItsVNPSDInteractionOccurrence",
                      false, [&] {
                          // The occurrence lists the node exactly while the node names it: naming
                          // it again leaves the one entry, and a new occurrence cannot list the
                          // node yet. So a diagram expanded many times does not search the
                          // growing list of its occurrence's nodes for each new node.
                          if (itsVNPSDInteractionOccurrence == occurrence)
                              return true;
                          if (itsVNPSDInteractionOccurrence != nullptr)
                              unlistTreeNode(itsVNPSDInteractionOccurrence, this);
                          itsVNPSDInteractionOccurrence = occurrence;
                          if (occurrence != nullptr)
                              occurrence->itsVNPSDInteractionOccurrenceTreeNode.push_back(this);
                          return true;
                      });
}

bool VNPSDInteractionOccurrenceTreeNode::setPath(const std::string& text) {
    return runGuarded(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::VNPSDInteractionOccurrenceTreeNode::setPath", false, [&] {
        if (&text != &path)
            path = text;
        return true;
    });
}

bool VNPSDInteractionOccurrenceTreeNode::deleteItsChildVNPSDInteractionOccurrenceTreeNode(
    VNPSDInteractionOccurrenceTreeNode* child) {
    return runGuarded(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__,
                      "VNPADT::VNPSDInteractionOccurrenceTreeNode::deleteItsChildVNPSDInteractionOccurrenceTreeNode",
                      false, [&] { return roles::deleteOwned(itsVNPSDInteractionOccurrenceTreeNode, child); });
}

VNPSDInteractionOccurrenceTreeNode* VNPSDInteractionOccurrenceTreeNode::findChildVNPSDInteractionOccurrenceTreeNode(
    VNPSDInteractionOccurrence* occurrence) const {
    for (VNPSDInteractionOccurrenceTreeNode* child : itsVNPSDInteractionOccurrenceTreeNode)
        if (child->itsVNPSDInteractionOccurrence == occurrence)
            return child;
    return nullptr;
}

// The children are written in creation order: their order is the order of the scenario.
xmlNodePtr VNPSDInteractionOccurrenceTreeNode::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDInteractionOccurrenceTreeNode");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::VNPSDInteractionOccurrenceTreeNode::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeString(node, "path", &path) &&
              roles::appendOwned(node, "VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrenceTreeNode",
                                 itsVNPSDInteractionOccurrenceTreeNode, sortChildren) &&
              roles::appendRef(node, "VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrence",
                               itsVNPSDInteractionOccurrence);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDInteractionOccurrenceTreeNode* node) {
    if (node == nullptr) {
        reportNullParameter(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInteractionOccurrenceTreeNode");
        return false;
    }
    bool result = true;
    for (const VNPSDInteractionOccurrenceTreeNode* child : node->getItsChildVNPSDInteractionOccurrenceTreeNode())
        if (!ConsistencyCheck(child))
            result = false;
    if (node->getItsVNPSDInteractionOccurrence() == nullptr) {
        reportInvalidMultiplicity(kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::ConsistencyCheck",
                                  "VNPADT::VNPSDInteractionOccurrenceTreeNode::itsVNPSDInteractionOccurrence");
        return false;
    }
    return result;
}

VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInstance* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPSDInteractionOccurrenceTreeNode>(
        kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrenceTreeNode",
        [owner] { return new VNPSDInteractionOccurrenceTreeNode(owner); },
        [owner](VNPSDInteractionOccurrenceTreeNode* node) {
            owner->getItsVNPSDInteractionOccurrenceTreeNode().push_back(node);
        });
}

VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* parent) {
    if (parent == nullptr)
        return nullptr;
    return runRecordFactory<VNPSDInteractionOccurrenceTreeNode>(
        kVNPSDInteractionOccurrenceTreeNodeFile, __LINE__, "VNPADT::CreateVNPSDInteractionOccurrenceTreeNode",
        [parent] { return new VNPSDInteractionOccurrenceTreeNode(parent); },
        [parent](VNPSDInteractionOccurrenceTreeNode* node) {
            parent->getItsChildVNPSDInteractionOccurrenceTreeNode().push_back(node);
        });
}

} // namespace VNPADT
