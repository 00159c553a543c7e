// A combined fragment of a sequence diagram (alternative, option, loop, ...) between two locations,
// owning its operands. It lies directly in a diagram or is nested in an operand; exactly one of the
// two owner links is set.
#pragma once

#include "VNPSDItem.h"

#include <vector>

namespace VNPADT {

class VNPSDOperator : public VNPSDItem {
public:
    // The interaction operator; the texts are those written to XML.
    enum VNPSDOperatorKind : std::int32_t {
        op_alt = 0,
        op_opt = 1,
        op_loop = 2,
        op_parallel = 3,
        op_consider = 4,
        op_break = 5,
        op_unsupported = 6,
    };
    // "alt", "opt", "loop", "parallel", "consider", "break", "unsupported"; null otherwise.
    static const char* getOperatorKindText(std::int32_t kind);

    explicit VNPSDOperator(VNPSD* owner);
    explicit VNPSDOperator(VNPSDOperand* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    // True when an operand has exactly this name, else the root's test.
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDOperator() override;
    // Releases and deletes every operand.
    void releaseOwnedElements() override;
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDOperand* getItsVNPSDOperand_back() const { return itsVNPSDOperand_back; }
    VNPSDLocation* getItsVNPSDLocationBegin() const { return itsVNPSDLocationBegin; }
    VNPSDLocation* getItsVNPSDLocationEnd() const { return itsVNPSDLocationEnd; }
    bool setItsVNPSDLocationBegin(VNPSDLocation* location);
    bool setItsVNPSDLocationEnd(VNPSDLocation* location);
    std::vector<VNPSDOperand*>& getItsVNPSDOperand() { return itsVNPSDOperand; }
    const std::vector<VNPSDOperand*>& getItsVNPSDOperand() const { return itsVNPSDOperand; }
    // Removes, releases and deletes an operand; false when the operator does not own it.
    bool deleteItsVNPSDOperand(VNPSDOperand* operand);
    std::int32_t getOperatorKind() const { return operatorKind; }
    // Marks the operator modified, then stores the value.
    bool setOperatorKind(std::int32_t value);

protected:
    VNPSD* itsVNPSD = nullptr;
    VNPSDOperand* itsVNPSDOperand_back = nullptr;
    VNPSDLocation* itsVNPSDLocationBegin = nullptr;
    VNPSDLocation* itsVNPSDLocationEnd = nullptr;
    std::vector<VNPSDOperand*> itsVNPSDOperand;
    std::int32_t operatorKind = op_alt;
};

bool ConsistencyCheck(const VNPSDOperator* sdOperator);
VNPSDOperator* CreateVNPSDOperator(VNPSD* owner);
VNPSDOperator* CreateVNPSDOperator(VNPSDOperand* owner);

} // namespace VNPADT
