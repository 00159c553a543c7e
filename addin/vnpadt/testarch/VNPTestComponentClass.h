// VNPTestComponentClass: a class of the test architecture, owned by a package, a class, an instance
// (as its implicit class) or a flow port. It owns the driver, stub, stubbed and default operations
// generated for it and lists the locations in interaction-occurrence trees that refer to it.
#pragma once

#include "VNPClass.h"

namespace VNPADT {

class VNPTestComponentClass : public VNPClass {
public:
    explicit VNPTestComponentClass(VNPRhapPackage* owner);
    explicit VNPTestComponentClass(VNPClass* owner);
    explicit VNPTestComponentClass(VNPInstance* owner);
    explicit VNPTestComponentClass(VNPRhapFlowPort* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPTestComponentClass() override;
    void releaseOwnedElements() override;
    VNPRhapPackage* getItsVNPRhapPackage() override;
    VNPInstance* getItsOwnedVNPClass_back() override;

    bool isValid() const { return VNPClass::isValid(); }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort() const { return itsVNPRhapFlowPort; }
    std::vector<VNPDriverOperation*>& getItsVNPDriverOperation() { return itsVNPDriverOperation; }
    bool deleteItsVNPDriverOperation(VNPDriverOperation* operation);
    std::vector<VNPStubOperation*>& getItsVNPStubOperation() { return itsVNPStubOperation; }
    bool deleteItsVNPStubOperation(VNPStubOperation* operation);
    std::vector<VNPStubbedOperation*>& getItsVNPStubbedOperation() { return itsVNPStubbedOperation; }
    bool deleteItsVNPStubbedOperation(VNPStubbedOperation* operation);
    std::vector<VNPDefaultOperation*>& getItsVNPDefaultOperation() { return itsVNPDefaultOperation; }
    bool deleteItsVNPDefaultOperation(VNPDefaultOperation* operation);
    // The locations list, kept by the locations themselves.
    std::list<VNPLocationOfTestComponentClassInIOTN*>& getItsVNPLocationOfTestComponentClassInIOTN() {
        return itsVNPLocationOfTestComponentClassInIOTN;
    }
    // A new list of the locations whose owning SD instance is the given one.
    std::list<VNPLocationOfTestComponentClassInIOTN*>* getLocationsInVNPSDInstance(VNPSDInstance* sdInstance);
    bool getIsTestCaseScheduler() const { return isTestCaseScheduler; }
    bool setIsTestCaseScheduler(bool value);

protected:
    std::vector<VNPDriverOperation*> itsVNPDriverOperation;
    std::vector<VNPStubOperation*> itsVNPStubOperation;
    std::vector<VNPStubbedOperation*> itsVNPStubbedOperation;
    std::vector<VNPDefaultOperation*> itsVNPDefaultOperation;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPClass* itsVNPClass = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort = nullptr;
    VNPInstance* itsOwnedVNPClass_back = nullptr;
    std::list<VNPLocationOfTestComponentClassInIOTN*> itsVNPLocationOfTestComponentClassInIOTN;
    bool isTestCaseScheduler = false;
};

VNPTestComponentClass* CreateVNPTestComponentClass(VNPRhapPackage* owner);
VNPTestComponentClass* CreateVNPTestComponentClass(VNPClass* owner);
VNPTestComponentClass* CreateOrGetVNPTestComponentClass(VNPInstance* owner);
VNPTestComponentClass* CreateOrGetVNPTestComponentClass(VNPRhapFlowPort* owner);
bool ConsistencyCheck(VNPTestComponentClass* testComponentClass);
// Replacement links of a test component class.
VNPClass* getReplacementClass(VNPRhapModelElement* element);
VNPClass* getGreyboxReplacementClass(VNPRhapModelElement* element);
VNPClass* getGreyboxInstanceReplacementClass(VNPRhapModelElement* element);
bool isInstantiatedClass(VNPClass* cls);
VNPClass* getCInterfaceFileSuperclass(VNPTestComponentClass* testComponentClass);

} // namespace VNPADT
