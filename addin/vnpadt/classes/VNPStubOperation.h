// VNPStubOperation: an operation of a test component class generated from a message of an SD
// instance to stub a stubbed operation.
#pragma once

#include "VNPOperation.h"

namespace VNPADT {

class VNPStubOperation : public VNPOperation {
public:
    // A general message clears its stubs' link to it when it is destroyed.
    friend class VNPSDGeneralMessage;
    friend class VNPSDInstance;

    explicit VNPStubOperation(VNPTestComponentClass* owner);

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
    ~VNPStubOperation() override;
    void releaseOwnedElements() override;
    VNPClass* getOwningClass() override;

    bool isValid() const { return VNPOperation::isValid(); }
    VNPTestComponentClass* getItsVNPTestComponentClass() const { return itsVNPTestComponentClass; }
    VNPStubbedOperation* getItsVNPStubbedOperation() const { return itsVNPStubbedOperation; }
    bool setItsVNPStubbedOperation(VNPStubbedOperation* stubbed);
    std::list<VNPSDMessageInstance*>& getItsVNPSDMessageInstance() { return itsVNPSDMessageInstance; }
    VNPSDGeneralMessage* getItsVNPSDGeneralMessage() const { return itsVNPSDGeneralMessage; }
    bool setItsVNPSDGeneralMessage(VNPSDGeneralMessage* message);
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    bool setItsVNPSDInstance(VNPSDInstance* sdInstance);
    // The interaction-occurrence path the operation is tied to.
    VNPRhapDependency* getItsInteractionOccurrenceDependency();
    bool matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node);

    // The stubbed operation clears its stubs' link when it removes them or is destroyed.
    friend class VNPStubbedOperation;

protected:
    VNPTestComponentClass* itsVNPTestComponentClass;
    VNPStubbedOperation* itsVNPStubbedOperation = nullptr;
    std::list<VNPSDMessageInstance*> itsVNPSDMessageInstance;
    VNPSDGeneralMessage* itsVNPSDGeneralMessage = nullptr;
    VNPSDInstance* itsVNPSDInstance = nullptr;
};

VNPStubOperation* CreateVNPStubOperation(VNPTestComponentClass* owner);
bool ConsistencyCheck(const VNPStubOperation* operation);

} // namespace VNPADT
