// The abstract base of every item of a sequence diagram (messages, data flows, time intervals,
// operators, operands, interaction occurrences, conditions, uninterpreted items).
//
// It holds what all items share: the driver operations that drive the item and the operands that
// contain it (both kept by the other side), and an optional AUTOSAR abstraction, another item that
// this one concretises (the abstraction lists this item in itsAutosarAbstraction_back).
#pragma once

#include "VNPRhapModelElement.h"

#include <list>

namespace VNPADT {

class VNPSDItem : public VNPRhapModelElement {
public:
    VNPSDItem(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPSDItem() override;
    void releaseOwnedElements() override;
    // Makes the item forget a location that is being destroyed.
    virtual bool detachVNPSDLocation(VNPSDLocation* location) = 0;

    bool isValid() const;

    std::list<VNPDriverOperation*>& getItsVNPDriverOperation() { return itsVNPDriverOperation; }
    std::list<VNPSDOperand*>& getItsVNPSDOperand() { return itsVNPSDOperand; }
    const std::list<VNPSDOperand*>& getItsVNPSDOperand() const { return itsVNPSDOperand; }
    VNPSDItem* getItsAutosarAbstraction() const { return itsAutosarAbstraction; }
    // Moves the item to the new abstraction's back list (appended without a duplicate test); no
    // modified mark. True when a target was given.
    bool setItsAutosarAbstraction(VNPSDItem* item);
    std::list<VNPSDItem*>& getItsAutosarAbstraction_back() { return itsAutosarAbstraction_back; }
    const std::list<VNPSDItem*>& getItsAutosarAbstraction_back() const { return itsAutosarAbstraction_back; }
    // The abstraction when set, else the item itself.
    VNPSDItem* getAutosarAbstractionOrSelf();

protected:
    std::list<VNPDriverOperation*> itsVNPDriverOperation;
    std::list<VNPSDOperand*> itsVNPSDOperand;
    VNPSDItem* itsAutosarAbstraction = nullptr;
    std::list<VNPSDItem*> itsAutosarAbstraction_back;
};

bool ConsistencyCheck(const VNPSDItem* item);

} // namespace VNPADT
