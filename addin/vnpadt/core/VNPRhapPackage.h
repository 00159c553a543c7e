// VNPRhapPackage: a package of the model. It owns nested packages and most kinds of elements in one
// vector per role; the test contexts and test packages are also listed in sub-lists of the
// test-component-class and package vectors. Its settings are copied from the owning package when
// it is constructed (the project, which has no owner, takes the defaults).
#pragma once

#include "VNPRhapUnit.h"

namespace VNPADT {

// The vectors hold raw pointers and the list getters hand them out as non-const references, so a
// caller can add or drop entries without passing through the deleteIts functions. Single settings
// are different: their getters give read access and changes go through setters. VNPRhapProject
// derives from this class and uses some of the protected members directly.
class VNPRhapPackage : public VNPRhapUnit {
public:
    // The enums are unscoped, so all their enumerators share the class scope: a second enumerator
    // called standard or never in this class would not compile. The fixed 32-bit underlying type
    // lets a variable hold a number outside the listed enumerators without undefined behaviour, so
    // code that uses the value as an index has to check its range.
    enum CreateTestArchitectureMode : std::int32_t { standard = 0, advanced = 1 };
    // Each literal table is laid out so that the enum value is the index: advanced is 1 and pairs
    // with the second string. A new enumerator needs its string at the same position, and values
    // must stay free of gaps.
    static constexpr const char* kCreateTestArchitectureModeLiterals[] = {"standard", "advanced"};
    enum OverwriteTestContextDiagram : std::int32_t { never = 0, always = 1, ask_user = 2 };
    static constexpr const char* kOverwriteTestContextDiagramLiterals[] = {"never", "always", "ask_user"};
    enum AnimatedSUT : std::int32_t { as_automatic = 0, as_true = 1, as_false = 2 };
    // true and false are reserved words in C++, so the enumerators carry a prefix that the strings
    // lack: as_true, value 1, pairs with "true", and as_automatic, value 0, with "automatic".
    static constexpr const char* kAnimatedSUTLiterals[] = {"automatic", "true", "false"};
    enum CoverageKind : std::int32_t {
        sut_flat = 0,
        sut_hierarchical = 1,
        testcontext_flat = 2,
        testcontext_hierarchical = 3,
    };
    static constexpr const char* kCoverageKindLiterals[] = {"sut_flat", "sut_hierarchical", "testcontext_flat",
                                                            "testcontext_hierarchical"};
    // Default mode and order of SD instances.
    enum Mode : std::int32_t { mk_monitor = 0, mk_driver = 1, mk_blackbox = 2 };
    static constexpr const char* kModeLiterals[] = {"mk_monitor", "mk_driver", "mk_blackbox"};
    enum Order : std::int32_t { ok_partial = 0, ok_linear = 1 };
    static constexpr const char* kOrderLiterals[] = {"ok_partial", "ok_linear"};

    // A nested package: settings copied from the owner.
    VNPRhapPackage(VNPRhapPackage* owner, bool suppressModificationTracking, bool isModifiable);
    // A package without owner (the project): settings take their defaults.
    VNPRhapPackage(bool suppressModificationTracking, bool isModifiable);

    // VNPRhapProject overrides this again because a project can hang directly under a test model
    // instead of a package. There the result is false when neither owner is set.
    bool deleteFromOwner() override;
    // The node returned belongs to the caller. VNPRhapProject::getXml hangs it below its own node
    // with xmlAddChild, frees it if that fails, and takes null as a failure of the whole export.
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    // Unlike getKind, which gives one value, this is cumulative along the class hierarchy: the
    // project's override accepts its own kind and otherwise asks this version, so a project also
    // passes for the kinds a package accepts.
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapPackage() override;
    // Virtual so that a derived class can release its own lists and then call this version, as
    // VNPRhapProject does for its three type lists. An override that leaves out that call leaves
    // the package's elements unreleased.
    void releaseOwnedElements() override;

    bool isValid() const;

    std::vector<VNPRhapPackage*>& getItsVNPRhapPackage() { return itsVNPRhapPackage; }
    bool deleteItsVNPRhapPackage(VNPRhapPackage* package);
    std::vector<VNPSD*>& getItsVNPSD() { return itsVNPSD; }
    bool deleteItsVNPSD(VNPSD* sd);
    VNPRhapPackage* getItsVNPRhapPackage_back() const { return itsVNPRhapPackage_back; }
    // A test context found here is also in the test component class list. Code that walks both
    // lists meets it twice, and taking it out of one list alone leaves its pointer in the other.
    std::vector<VNPTestContext*>& getItsVNPTestContext() { return itsVNPTestContext; }
    bool deleteItsVNPTestContext(VNPTestContext* testContext);
    std::vector<VNPTestPackage*>& getItsVNPTestPackage() { return itsVNPTestPackage; }
    bool deleteItsVNPTestPackage(VNPTestPackage* testPackage);
    std::vector<VNPSUTClass*>& getItsVNPSUTClass() { return itsVNPSUTClass; }
    bool deleteItsVNPSUTClass(VNPSUTClass* sutClass);
    std::vector<VNPFlowSpecification*>& getItsVNPFlowSpecification() { return itsVNPFlowSpecification; }
    bool deleteItsVNPFlowSpecification(VNPFlowSpecification* flowSpecification);
    std::vector<VNPRhapComponent*>& getItsVNPRhapComponent() { return itsVNPRhapComponent; }
    bool deleteItsVNPRhapComponent(VNPRhapComponent* component);
    std::vector<VNPLink*>& getItsVNPLink() { return itsVNPLink; }
    // Appends every link, in order, to the caller's vector.
    void collectItsVNPLink(std::vector<VNPLink*>& links);
    bool deleteItsVNPLink(VNPLink* link);
    std::vector<VNPInstance*>& getItsVNPInstance() { return itsVNPInstance; }
    bool deleteItsVNPInstance(VNPInstance* instance);
    std::vector<VNPEvent*>& getItsVNPEvent() { return itsVNPEvent; }
    bool deleteItsVNPEvent(VNPEvent* event);
    std::vector<VNPTestComponentClass*>& getItsVNPTestComponentClass() { return itsVNPTestComponentClass; }
    bool deleteItsVNPTestComponentClass(VNPTestComponentClass* testComponentClass);
    std::vector<VNPInterface*>& getItsVNPInterface() { return itsVNPInterface; }
    bool deleteItsVNPInterface(VNPInterface* interface);
    std::vector<VNPRhapType*>& getItsVNPRhapType() { return itsVNPRhapType; }
    bool deleteItsVNPRhapType(VNPRhapType* type);
    std::vector<VNPRhapStereotype*>& getItsOwnedVNPRhapStereotype() { return itsOwnedVNPRhapStereotype; }
    bool deleteItsOwnedVNPRhapStereotype(VNPRhapStereotype* stereotype);
    std::vector<VNPStatechart*>& getItsBehavioralDiagram() { return itsBehavioralDiagram; }
    bool deleteItsBehavioralDiagram(VNPStatechart* diagram);
    std::vector<VNPRhapUseCase*>& getItsVNPRhapUseCase() { return itsVNPRhapUseCase; }
    bool deleteItsVNPRhapUseCase(VNPRhapUseCase* useCase);
    // Returns the field as it stands and creates nothing, so the result can be null;
    // getOrCreateItsPackageClass is the call for code that needs a class.
    VNPSUTClass* getItsPackageClass() const { return itsPackageClass; }
    // Friendship gives this free function access to the protected itsPackageClass, for which there
    // is no public setter.
    friend VNPSUTClass* getOrCreateItsPackageClass(VNPRhapPackage* package);

    // Settings: each setter marks the package modified first.
    CreateTestArchitectureMode getCreateTestArchitectureMode() const { return createTestArchitectureMode; }
    bool setCreateTestArchitectureMode(CreateTestArchitectureMode value);
    OverwriteTestContextDiagram getOverwriteTestContextDiagram() const { return overwriteTestContextDiagram; }
    bool setOverwriteTestContextDiagram(OverwriteTestContextDiagram value);
    std::uint32_t getExecutionIdleTimeout() const { return executionIdleTimeout; }
    bool setExecutionIdleTimeout(std::uint32_t value);
    bool getResetAppBeforeStartTest() const { return resetAppBeforeStartTest; }
    bool setResetAppBeforeStartTest(bool value);
    bool getExecuteWithTracer() const { return executeWithTracer; }
    bool setExecuteWithTracer(bool value);
    bool getWriteExecutionLogfile() const { return writeExecutionLogfile; }
    bool setWriteExecutionLogfile(bool value);
    bool getComputeCoverage() const { return computeCoverage; }
    bool setComputeCoverage(bool value);
    bool getMultipleConditionCheck() const { return multipleConditionCheck; }
    bool setMultipleConditionCheck(bool value);
    bool getIsQMXTestCase() const { return isQMXTestCase; }
    bool setIsQMXTestCase(bool value);
    bool getCreateSDForFailedSDInstance() const { return createSDForFailedSDInstance; }
    bool setCreateSDForFailedSDInstance(bool value);
    bool getCallOperationsOnlyWhenCallstackEmpty() const { return callOperationsOnlyWhenCallstackEmpty; }
    bool setCallOperationsOnlyWhenCallstackEmpty(bool value);
    bool getTerminateAppOnQuitTest() const { return terminateAppOnQuitTest; }
    bool setTerminateAppOnQuitTest(bool value);
    bool getUse_OM_RETURN() const { return use_OM_RETURN; }
    bool setUse_OM_RETURN(bool value);
    bool getIsProfile() const { return isProfile; }
    bool setIsProfile(bool value);
    AnimatedSUT getAnimatedSUT() const { return animatedSUT; }
    bool setAnimatedSUT(AnimatedSUT value);
    CoverageKind getCoverageKind() const { return coverageKind; }
    bool setCoverageKind(CoverageKind value);
    // The reference is to the stored string itself: it shows later changes of the name and must
    // not be kept longer than the package lives.
    const std::string& getNamespaceName() const { return namespaceName; }
    bool setNamespaceName(const std::string& text);
    Mode getMode() const { return mode; }
    bool setMode(Mode value);
    Order getOrder() const { return order; }
    bool setOrder(Order value);
    std::uint32_t getIterations() const { return iterations; }
    bool setIterations(std::uint32_t value);

    // Property tests on the package's own properties.
    bool getIsAssertionMode();
    bool isMessageSignatureInterpretationCodeType();

protected:
    // Destroying a vector of raw pointers does not delete what they point to, so the elements in
    // these lists have to be freed explicitly.
    std::vector<VNPRhapPackage*> itsVNPRhapPackage;
    std::vector<VNPSD*> itsVNPSD;
    // Stays null for a package without an owner, so test it before following it upward.
    VNPRhapPackage* itsVNPRhapPackage_back = nullptr;
    std::vector<VNPTestContext*> itsVNPTestContext;
    std::vector<VNPTestPackage*> itsVNPTestPackage;
    std::vector<VNPSUTClass*> itsVNPSUTClass;
    std::vector<VNPFlowSpecification*> itsVNPFlowSpecification;
    std::vector<VNPRhapComponent*> itsVNPRhapComponent;
    std::vector<VNPLink*> itsVNPLink;
    std::vector<VNPInstance*> itsVNPInstance;
    std::vector<VNPEvent*> itsVNPEvent;
    std::vector<VNPTestComponentClass*> itsVNPTestComponentClass;
    std::vector<VNPInterface*> itsVNPInterface;
    std::vector<VNPRhapType*> itsVNPRhapType;
    std::vector<VNPRhapStereotype*> itsOwnedVNPRhapStereotype;
    std::vector<VNPStatechart*> itsBehavioralDiagram;
    std::vector<VNPRhapUseCase*> itsVNPRhapUseCase;
    VNPSUTClass* itsPackageClass = nullptr;
    // These initialisers are the defaults a package without an owner starts from. A new setting
    // also has to be copied in the constructor that takes an owner, or nested packages would start
    // from the value given here.
    CreateTestArchitectureMode createTestArchitectureMode = standard;
    OverwriteTestContextDiagram overwriteTestContextDiagram = never;
    std::uint32_t executionIdleTimeout = 600;
    // This flag and terminateAppOnQuitTest start as true while the other boolean settings start as
    // false, so zeroing the flags is not the same as restoring the defaults.
    bool resetAppBeforeStartTest = true;
    bool executeWithTracer = false;
    bool writeExecutionLogfile = false;
    bool computeCoverage = false;
    bool multipleConditionCheck = false;
    bool isQMXTestCase = false;
    bool createSDForFailedSDInstance = false;
    bool callOperationsOnlyWhenCallstackEmpty = false;
    bool terminateAppOnQuitTest = true;
    bool use_OM_RETURN = false;
    bool isProfile = false;
    AnimatedSUT animatedSUT = as_automatic;
    CoverageKind coverageKind = sut_flat;
    std::string namespaceName;
    Mode mode = mk_monitor;
    // The default is ok_linear, value 1, so a zero stands for ok_partial and not for the default
    // order.
    Order order = ok_linear;
    std::uint32_t iterations = 1;
};

VNPRhapPackage* CreateVNPRhapPackage(VNPRhapPackage* owner);
VNPRhapPackage* CreateTestArtifactContainerPackage(VNPRhapPackage* owner);
// Repeats the friend declaration at namespace level. The friend declaration alone is found just by
// argument-dependent lookup; this one makes the name visible to ordinary lookup too.
VNPSUTClass* getOrCreateItsPackageClass(VNPRhapPackage* package);
// Overloads are chosen by static type, so a project held as a VNPRhapPackage pointer comes here
// and not to the project's own overload. That overload relies on this and casts its argument to
// reach it.
bool ConsistencyCheck(VNPRhapPackage* package);

} // namespace VNPADT
