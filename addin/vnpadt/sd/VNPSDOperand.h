// One operand of a combined fragment: a guard text, the items that belong to it (not owned; they
// belong to their diagram and list their operands) and the operators and interaction occurrences
// nested in it (owned).
#pragma once

#include "VNPSDItem.h"

#include <list>
#include <string>
#include <vector>

namespace VNPADT {

class VNPSDOperand : public VNPSDItem {
public:
    explicit VNPSDOperand(VNPSDOperator* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    // True when a nested occurrence or operator has exactly this name, else the root's test.
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDOperand() override;
    // Releases and deletes the nested occurrences, then the nested operators.
    void releaseOwnedElements() override;
    // An operand has no locations: does nothing.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSDOperator* getItsVNPSDOperator_back() const { return itsVNPSDOperator_back; }
    std::vector<VNPSDOperator*>& getItsVNPSDOperator() { return itsVNPSDOperator; }
    const std::vector<VNPSDOperator*>& getItsVNPSDOperator() const { return itsVNPSDOperator; }
    std::vector<VNPSDInteractionOccurrence*>& getItsVNPSDInteractionOccurrence() {
        return itsVNPSDInteractionOccurrence;
    }
    const std::vector<VNPSDInteractionOccurrence*>& getItsVNPSDInteractionOccurrence() const {
        return itsVNPSDInteractionOccurrence;
    }
    const std::string& getConstraint() const { return constraint; }
    // Marks the operand modified, then copies; false after an unexpected error.
    bool setConstraint(const std::string& text);
    std::list<VNPSDItem*>& getItsVNPSDItem() { return itsVNPSDItem; }
    const std::list<VNPSDItem*>& getItsVNPSDItem() const { return itsVNPSDItem; }
    // Link or unlink an item in both directions; false for null, an item already (not) in the list.
    bool addItsVNPSDItem(VNPSDItem* item);
    bool removeItsVNPSDItem(VNPSDItem* item);
    // Remove, release and delete a nested element; false when the operand does not own it.
    bool deleteItsVNPSDOperator(VNPSDOperator* sdOperator);
    bool deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence* occurrence);

protected:
    VNPSDOperator* itsVNPSDOperator_back;
    std::vector<VNPSDOperator*> itsVNPSDOperator;
    std::vector<VNPSDInteractionOccurrence*> itsVNPSDInteractionOccurrence;
    std::string constraint;
    std::list<VNPSDItem*> itsVNPSDItem;
};

bool ConsistencyCheck(const VNPSDOperand* operand);
VNPSDOperand* CreateVNPSDOperand(VNPSDOperator* owner);

} // namespace VNPADT
