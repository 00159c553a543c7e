// A node of the interaction-occurrence tree of an SD instance: one interaction occurrence met while
// expanding the bound diagram, with the path of reference ids from the top. Root nodes are owned
// by the SD instance, the others by their parent. A record with a root of its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <list>
#include <string>
#include <vector>

namespace VNPADT {

class VNPSDInteractionOccurrenceTreeNode {
public:
    // A root node of the SD instance.
    explicit VNPSDInteractionOccurrenceTreeNode(VNPSDInstance* owner);
    // A child of another node.
    explicit VNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* parent);
    VNPSDInteractionOccurrenceTreeNode(const VNPSDInteractionOccurrenceTreeNode&) = delete;
    VNPSDInteractionOccurrenceTreeNode& operator=(const VNPSDInteractionOccurrenceTreeNode&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPSDInteractionOccurrenceTreeNode();
    virtual bool deleteFromOwner();
    virtual void releaseOwnedElements();

    bool isValid() const;

    VNPSDInteractionOccurrence* getItsVNPSDInteractionOccurrence() const { return itsVNPSDInteractionOccurrence; }
    // Moves the node to the new occurrence's node list (once); false after an unexpected error.
    bool setItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence);
    const std::string& getPath() const { return path; }
    // Copies the text (no modified mark); false after an unexpected error.
    bool setPath(const std::string& text);
    // The SD instance of the tree's root, at any depth.
    VNPSDInstance* getItsVNPSDInstance() const;
    VNPSDInteractionOccurrenceTreeNode* getItsParentVNPSDInteractionOccurrenceTreeNode() const {
        return itsParentVNPSDInteractionOccurrenceTreeNode;
    }
    std::vector<VNPSDInteractionOccurrenceTreeNode*>& getItsChildVNPSDInteractionOccurrenceTreeNode() {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    const std::vector<VNPSDInteractionOccurrenceTreeNode*>& getItsChildVNPSDInteractionOccurrenceTreeNode() const {
        return itsVNPSDInteractionOccurrenceTreeNode;
    }
    std::list<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() { return itsVNPLocationInIOTN; }
    // The first child whose occurrence is the given one; null when none.
    VNPSDInteractionOccurrenceTreeNode* findChildVNPSDInteractionOccurrenceTreeNode(
        VNPSDInteractionOccurrence* occurrence) const;
    // Removes, releases and deletes a child; false when it is not a child of this node.
    bool deleteItsChildVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* child);

protected:
    friend class VNPSDInteractionOccurrence;
    friend class VNPLocationInIOTN;

    VNPSDInteractionOccurrence* itsVNPSDInteractionOccurrence = nullptr;
    std::string path;
    VNPSDInstance* itsVNPSDInstance = nullptr;
    std::list<VNPLocationInIOTN*> itsVNPLocationInIOTN;
    VNPSDInteractionOccurrenceTreeNode* itsParentVNPSDInteractionOccurrenceTreeNode = nullptr;
    std::vector<VNPSDInteractionOccurrenceTreeNode*> itsVNPSDInteractionOccurrenceTreeNode;
};

bool ConsistencyCheck(const VNPSDInteractionOccurrenceTreeNode* node);
VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInstance* owner);
VNPSDInteractionOccurrenceTreeNode* CreateVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode* parent);

} // namespace VNPADT
