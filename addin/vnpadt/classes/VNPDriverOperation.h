// VNPDriverOperation: an operation of a test component class generated to drive an item of an
// SD instance.
#pragma once

#include "VNPOperation.h"

namespace VNPADT {

class VNPDriverOperation : public VNPOperation {
public:
    explicit VNPDriverOperation(VNPTestComponentClass* owner);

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
    ~VNPDriverOperation() override;
    void releaseOwnedElements() override;
    VNPClass* getOwningClass() override;

    bool isValid() const { return VNPOperation::isValid(); }
    VNPTestComponentClass* getItsVNPTestComponentClass() const { return itsVNPTestComponentClass; }
    std::list<VNPSDMessageInstance*>& getItsVNPSDMessageInstance() { return itsVNPSDMessageInstance; }
    VNPSDItem* getItsVNPSDItem() const { return itsVNPSDItem; }
    bool setItsVNPSDItem(VNPSDItem* item);
    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    bool setItsVNPSDInstance(VNPSDInstance* sdInstance);
    // The interaction-occurrence path the operation is tied to.
    VNPRhapDependency* getItsInteractionOccurrenceDependency();
    bool matchesInteractionOccurrencePath(VNPSDInteractionOccurrenceTreeNode* node);

protected:
    // An SD item clears its drivers' link to it when it is destroyed.
    friend class VNPSDItem;
    friend class VNPSDInstance;

    VNPTestComponentClass* itsVNPTestComponentClass;
    std::list<VNPSDMessageInstance*> itsVNPSDMessageInstance;
    VNPSDItem* itsVNPSDItem = nullptr;
    VNPSDInstance* itsVNPSDInstance = nullptr;
};

VNPDriverOperation* CreateVNPDriverOperation(VNPTestComponentClass* owner);
bool ConsistencyCheck(const VNPDriverOperation* operation);

} // namespace VNPADT
