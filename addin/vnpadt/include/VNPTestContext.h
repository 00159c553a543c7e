// VNPTestContext: the test component class that holds test cases, in creation order (the
// test-case order of the context).
#pragma once

#include "VNPTestComponentClass.h"
#include <map>

namespace VNPADT {

// The kind of a test context: a standard one, or a unit-test context for C or for C++.
enum NewTermStereotypeKind : std::int32_t { standard = 0, c_unit = 1, cpp_unit = 2 };

// Extends the test component class with an ordered list of test cases, a context kind and an
// auto-arrange flag. It can be built under four types of owner, and the free functions below offer
// a matching creation call for each of them.
class VNPTestContext : public VNPTestComponentClass {
public:
    // The kinds are also reachable as members (VNPTestContext::standard and so on).
    using NewTermStereotypeKind = VNPADT::NewTermStereotypeKind;
    using enum VNPADT::NewTermStereotypeKind;
    // Indexed by the enum value, so the texts must stay in the order of the enumerators: c_unit is
    // 1 and reads "c_unit".
    static constexpr const char* kNewTermStereotypeKindLiterals[] = {"standard", "c_unit", "cpp_unit"};
    
    // The overloads are chosen by the static type of the owner pointer. A bare nullptr fits all
    // four and does not compile; a null owner has to be passed as a typed pointer.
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
    // Hands out the list itself, not a copy: a change made through the reference alters the
    // test-case order and the result of hasTestCases at once.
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
    std::int32_t getTestConfigurationKind();
    bool getIsAssertionMode();
    VNPOperation* getInvariantCheckOperation();
    std::string* getTestContextInstanceExpr(VNPRhapPackage* firstPackage);
    VNPTestComponentClass* findVNPTestComponentClassFor(VNPRhapModelElement* element);
    VNPTestComponentClass* findMarkedVNPTestComponentClassFor(VNPRhapModelElement* element);
    VNPRhapComment* getItsRequirementCoverageResult();

protected:
    // Holds plain pointers, so erasing an entry or destroying the vector frees no test case; that
    // has to be done explicitly.
    std::vector<VNPTestCase*> itsVNPTestCase;
    // The initializers here and below apply to whichever constructor runs, unless it sets the
    // member itself.
    NewTermStereotypeKind newTermStereotype = standard;
    bool operationsAutoArrange = true;
};

VNPTestContext* CreateVNPTestContext(VNPRhapPackage* owner);
VNPTestContext* CreateVNPTestContext(VNPClass* owner);
// The owner type decides the function name as well: instances and flow ports have this form,
// packages and classes the plain Create form.
VNPTestContext* CreateOrGetVNPTestContext(VNPInstance* owner);
VNPTestContext* CreateOrGetVNPTestContext(VNPRhapFlowPort* owner);
bool ConsistencyCheck(VNPTestContext* testContext);
bool usesActionLanguage(VNPRhapModelElement* element);
std::list<VNPOperation*>* getInvariantCheckFunctions(VNPClass* cls);
VNPInstance* findVNPInstanceOfClass(VNPClass* cls, VNPRhapPackage* package);
VNPClass* findInheritedVNPTestComponentClassFor(VNPTestContext* testContext, VNPClass* cls, VNPRhapModelElement* element);
// The last two parameters are non-const pointers, through which the function can hand results back
// besides its return value.
VNPAssociationEnd* findSUTObjectAssociationEnd(VNPClass* cls, const std::list<VNPNavigationStep>& path, VNPClass* target,
                                              std::string* text, VNPInstance** instance);
VNPNavigatedObject& getNavigatedObjects(VNPRhapModelElement* element, VNPNavigatedObject& result, const std::string& pathText);
bool isInSameVNPRhapPackageAs(VNPRhapModelElement* first, VNPRhapModelElement* second);

} // namespace VNPADT
