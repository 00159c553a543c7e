// VNPDefaultOperation: a default operation of a test component class, standing for an
// operation and paired with a stubbed operation.
#pragma once

#include "VNPOperation.h"

namespace VNPADT {

class VNPDefaultOperation : public VNPOperation {
public:
    explicit VNPDefaultOperation(VNPTestComponentClass* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapModelElement* getOwner() override;
    ~VNPDefaultOperation() override;
    void releaseOwnedElements() override;
    VNPClass* getOwningClass() override;

    bool isValid() const { return VNPOperation::isValid(); }
    VNPTestComponentClass* getItsVNPTestComponentClass() const { return itsVNPTestComponentClass; }
    VNPStubbedOperation* getItsVNPStubbedOperation() const { return itsVNPStubbedOperation; }
    bool setItsVNPStubbedOperation(VNPStubbedOperation* stubbed);
    VNPOperation* getItsVNPOperation() const { return itsVNPOperation; }
    bool setItsVNPOperation(VNPOperation* operation);

    // An operation clears this element's link to it when the operation is destroyed.
    friend class VNPOperation;
    // The paired stubbed operation sets and clears this side of the pairing.
    friend class VNPStubbedOperation;

protected:
    VNPTestComponentClass* itsVNPTestComponentClass;
    VNPStubbedOperation* itsVNPStubbedOperation = nullptr;
    VNPOperation* itsVNPOperation = nullptr;
};

VNPDefaultOperation* CreateVNPDefaultOperation(VNPTestComponentClass* owner);
bool ConsistencyCheck(const VNPDefaultOperation* operation);

} // namespace VNPADT
