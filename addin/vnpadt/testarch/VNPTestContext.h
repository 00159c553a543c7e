// VNPTestContext: the test component class that holds test cases, in creation order (the
// test-case order of the context).
#pragma once

#include "VNPTestComponentClass.h"
#include <map>

namespace VNPADT {

// The kind of a test context: a standard one, or a unit-test context for C or for C++.
enum NewTermStereotypeKind : std::int32_t { standard = 0, c_unit = 1, cpp_unit = 2 };

class VNPTestContext : public VNPTestComponentClass {
public:
    // The kinds are also reachable as members (VNPTestContext::standard and so on).
    using NewTermStereotypeKind = VNPADT::NewTermStereotypeKind;
    using enum VNPADT::NewTermStereotypeKind;
    static constexpr const char* kNewTermStereotypeKindLiterals[] = {"standard", "c_unit", "cpp_unit"};
    
    explicit VNPTestContext(VNPRhapPackage* owner);
    explicit VNPTestContext(VNPClass* owner);
    explicit VNPTestContext(VNPInstance* owner);
    explicit VNPTestContext(VNPRhapFlowPort* owner);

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
    ~VNPTestContext() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPTestComponentClass::isValid(); }
    std::vector<VNPTestCase*>& getItsVNPTestCase() { return itsVNPTestCase; }
    bool deleteItsVNPTestCase(VNPTestCase* testCase);
    NewTermStereotypeKind getNewTermStereotype() const { return newTermStereotype; }
    bool setNewTermStereotype(NewTermStereotypeKind value);
    bool getOperationsAutoArrange() const { return operationsAutoArrange; }
    bool setOperationsAutoArrange(bool value);
    bool hasTestCases() const { return !itsVNPTestCase.empty(); }
    std::map<VNPTestCase*, std::int32_t>* getTestCaseNumbers();
    std::list<VNPTestSet*>* getItsVNPTestSet();
    VNPRhapConfiguration* getItsTestConfiguration();
    // 3 SMXF, 1 SXF, 2 main loop, 4 RXF, else 0; the configuration's (or its component's)
    // stereotypes decide, tested in this order.
    std::int32_t getTestConfigurationKind();
    bool isSMXFConfiguration();
    bool isSXFConfiguration();
    bool isMainLoopConfiguration();
    bool isRXFConfiguration();
    bool getIsAssertionMode();
    VNPOperation* getInvariantCheckOperation();
    std::string* getTestContextInstanceExpr(VNPRhapPackage* firstPackage);
    VNPTestComponentClass* findVNPTestComponentClassFor(VNPRhapModelElement* element);
    VNPTestComponentClass* findMarkedVNPTestComponentClassFor(VNPRhapModelElement* element);
    VNPRhapComment* getItsRequirementCoverageResult();

protected:
    std::vector<VNPTestCase*> itsVNPTestCase;
    NewTermStereotypeKind newTermStereotype = standard;
    bool operationsAutoArrange = true;
};

VNPTestContext* CreateVNPTestContext(VNPRhapPackage* owner);
VNPTestContext* CreateVNPTestContext(VNPClass* owner);
VNPTestContext* CreateOrGetVNPTestContext(VNPInstance* owner);
VNPTestContext* CreateOrGetVNPTestContext(VNPRhapFlowPort* owner);
bool ConsistencyCheck(VNPTestContext* testContext);
// The configuration that the element depends on, when the project knows assertion-based testing.
VNPRhapConfiguration* getLinkedVNPRhapConfiguration(VNPRhapModelElement* element);
// The test component class standing for the element in the package tree, or null.
VNPTestComponentClass* findVNPTestComponentClassInPackage(VNPTestContext* testContext, VNPRhapPackage* package,
                                                          VNPRhapModelElement* element);
VNPTestComponentClass* findMarkedVNPTestComponentClassInPackage(VNPTestContext* testContext,
                                                                VNPRhapPackage* package,
                                                                VNPRhapModelElement* element);
bool usesActionLanguage(VNPRhapModelElement* element);
std::list<VNPOperation*>* getInvariantCheckFunctions(VNPClass* cls);
VNPInstance* findVNPInstanceOfClass(VNPClass* cls, VNPRhapPackage* package);
VNPClass* findInheritedVNPTestComponentClassFor(VNPTestContext* testContext, VNPClass* cls, VNPRhapModelElement* element);
VNPAssociationEnd* findSUTObjectAssociationEnd(VNPClass* cls, const std::list<VNPNavigationStep>& path, VNPClass* target,
                                              std::string* text, VNPInstance** instance);
VNPNavigatedObject& getNavigatedObjects(VNPRhapModelElement* element, VNPNavigatedObject& result, const std::string& pathText);
bool isInSameVNPRhapPackageAs(VNPRhapModelElement* first, VNPRhapModelElement* second);

} // namespace VNPADT
