// VNPStubbedOperation: an operation of a test component class that is stubbed, with its stub
// operations and its default operation.
#pragma once

#include "VNPOperation.h"

namespace VNPADT {

class VNPStubbedOperation : public VNPOperation {
public:
    explicit VNPStubbedOperation(VNPTestComponentClass* owner);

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
    ~VNPStubbedOperation() override;
    void releaseOwnedElements() override;
    VNPClass* getOwningClass() override;

    bool isValid() const { return VNPOperation::isValid(); }
    VNPTestComponentClass* getItsVNPTestComponentClass() const { return itsVNPTestComponentClass; }
    VNPDefaultOperation* getItsVNPDefaultOperation() const { return itsVNPDefaultOperation; }
    bool setItsVNPDefaultOperation(VNPDefaultOperation* defaultOperation);
    std::list<VNPStubOperation*>& getItsVNPStubOperation() { return itsVNPStubOperation; }
    bool removeItsVNPStubOperation(VNPStubOperation* stub);

    // The paired default operation and the stubs set and clear their side of the links.
    friend class VNPDefaultOperation;
    friend class VNPStubOperation;

protected:
    VNPTestComponentClass* itsVNPTestComponentClass;
    VNPDefaultOperation* itsVNPDefaultOperation = nullptr;
    std::list<VNPStubOperation*> itsVNPStubOperation;
};

VNPStubbedOperation* CreateVNPStubbedOperation(VNPTestComponentClass* owner);
bool ConsistencyCheck(const VNPStubbedOperation* operation);

} // namespace VNPADT
