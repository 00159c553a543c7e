// Kind table of the core, test-architecture, classifier, class, operation, instance and port
// classes.
#include "kind_table.h"

namespace VNPADT::testing {
namespace {

// A type of the family with nothing of its own, to reach the type root's answers.
struct RootOnlyType : VNPType {
    // The null takes the place where other type cases pass &o.project. The single instance of this
    // struct is static and outlives every KindOwners, so it must not hold a pointer into one.
    RootOnlyType() : VNPType(nullptr, VNPType::named) {}
    // This and the next three overrides return fixed neutral values and say nothing about kinds,
    // so the number 97 and its set can come only from VNPType itself. Adding a kind answer here
    // would make the VNPType row test this struct instead.
    bool operator==(VNPType*) override { return false; }
    std::string getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) override { return ""; }
    std::string getMangledName(VNPTemplateUsage*) override { return ""; }
    // Agrees with the null given to the constructor: the object belongs to no project, and a
    // caller asking for one gets null.
    VNPRhapProject* getOwnerVNPRhapProject() override { return nullptr; }
};

// What a VNPOperation answers: its own 27, then its bases 46 (VNPRhapInterfaceItem), 35
// (VNPRhapClassifier), 54 (VNPRhapUnit) and 47 (VNPRhapModelElement). It is a set, so the order
// written here has no meaning. It must stay above the registration below, because namespace-scope
// objects of one source are initialised from top to bottom and the rows copy it while they are
// being built.
const std::set<std::int32_t> kOperationKinds = {27, 46, 35, 54, 47};
// The set is taken by value, so the shared constant stays as it is and each row gets its own copy.
// For example, with(kOperationKinds, 12) gives {12, 27, 35, 46, 47, 54}. Adding a kind that is
// already there changes nothing, so a mistyped number that repeats a base goes unnoticed here and
// shows up only when the answers are compared.
std::set<std::int32_t> with(std::set<std::int32_t> kinds, std::int32_t kind) {
    kinds.insert(kind);
    return kinds;
}

// The bool exists only so that its initialiser runs the registration. A row gives the class name,
// its own number, the full set it must answer (itself and its bases) and a factory. Factories of
// concreteKind rows return a new object; those of abstractKind rows lend one that something else
// owns, such as a member of KindOwners. A set follows the whole base chain: VNPTestContext has
// {90, 89, 7, 35, 54, 47}, since it is also a VNPTestComponentClass and a VNPClass. A new number
// must also fit the alphabetical order across both tables.
const bool registered = registerKindCases({
    concreteKind<VNPAssociationEnd>("VNPAssociationEnd", 5, {5, 47},
                                    [](KindOwners& o) { return new VNPAssociationEnd(&o.testComponentClass); }),
    abstractKind<VNPClass>("VNPClass", 7, {7, 35, 54, 47}, [](KindOwners& o) { return &o.testComponentClass; }),
    concreteKind<VNPDefaultOperation>("VNPDefaultOperation", 12, with(kOperationKinds, 12),
                                      [](KindOwners& o) { return new VNPDefaultOperation(&o.testComponentClass); }),
    concreteKind<VNPDriverOperation>("VNPDriverOperation", 13, with(kOperationKinds, 13),
                                     [](KindOwners& o) { return new VNPDriverOperation(&o.testComponentClass); }),
    abstractKind<VNPGeneralPort>("VNPGeneralPort", 19, {19, 45, 54, 47}, [](KindOwners& o) { return &o.port; }),
    concreteKind<VNPInstance>("VNPInstance", 20, {20, 45, 54, 47},
                              [](KindOwners& o) { return new VNPInstance(&o.package); }),
    concreteKind<VNPLink>("VNPLink", 24, {24, 47}, [](KindOwners& o) { return new VNPLink(&o.package); }),
    concreteKind<VNPOperation>("VNPOperation", 27, kOperationKinds,
                               [](KindOwners& o) { return new VNPOperation(&o.testComponentClass); }),
    concreteKind<VNPPort>("VNPPort", 29, {29, 19, 45, 54, 47},
                          [](KindOwners& o) { return new VNPPort(&o.testComponentClass); }),
    abstractKind<VNPRhapClassifier>("VNPRhapClassifier", 35, {35, 54, 47},
                                    [](KindOwners& o) { return &o.testComponentClass; }),
    concreteKind<VNPRhapComment>("VNPRhapComment", 36, {36, 47},
                                 [](KindOwners& o) { return new VNPRhapComment(&o.package); }),
    concreteKind<VNPRhapComponent>("VNPRhapComponent", 37, {37, 54, 47},
                                   [](KindOwners& o) { return new VNPRhapComponent(&o.component); }),
    concreteKind<VNPRhapConfiguration>("VNPRhapConfiguration", 38, {38, 47},
                                       [](KindOwners& o) { return new VNPRhapConfiguration(&o.component); }),
    concreteKind<VNPRhapControlledFile>("VNPRhapControlledFile", 39, {39, 47},
                                        [](KindOwners& o) { return new VNPRhapControlledFile(&o.package); }),
    concreteKind<VNPRhapDependency>("VNPRhapDependency", 40, {40, 47},
                                    [](KindOwners& o) { return new VNPRhapDependency(&o.package); }),
    concreteKind<VNPRhapFlowPort>("VNPRhapFlowPort", 41, {41, 19, 45, 54, 47},
                                  [](KindOwners& o) { return new VNPRhapFlowPort(&o.testComponentClass); }),
    concreteKind<VNPRhapHyperlink>("VNPRhapHyperlink", 44, {44, 40, 47},
                                   [](KindOwners& o) { return new VNPRhapHyperlink(&o.package); }),
    abstractKind<VNPRhapInstance>("VNPRhapInstance", 45, {45, 54, 47}, [](KindOwners& o) { return &o.part; }),
    abstractKind<VNPRhapInterfaceItem>("VNPRhapInterfaceItem", 46, {46, 35, 54, 47},
                                       [](KindOwners& o) { return &o.operation; }),
    abstractKind<VNPRhapModelElement>("VNPRhapModelElement", 47, {47}, [](KindOwners& o) { return &o.package; }),
    concreteKind<VNPRhapPackage>("VNPRhapPackage", 48, {48, 54, 47},
                                 [](KindOwners& o) { return new VNPRhapPackage(&o.package, false, true); }),
    concreteKind<VNPRhapProject>("VNPRhapProject", 50, {50, 48, 54, 47},
                                 [](KindOwners& o) { return new VNPRhapProject(&o.model); }),
    concreteKind<VNPRhapRequirement>("VNPRhapRequirement", 51, {51, 47},
                                     [](KindOwners& o) { return new VNPRhapRequirement(&o.package); }),
    concreteKind<VNPRhapStereotype>("VNPRhapStereotype", 52, {52, 35, 54, 47},
                                    [](KindOwners& o) { return new VNPRhapStereotype(&o.package); }),
    abstractKind<VNPRhapUnit>("VNPRhapUnit", 54, {54, 47}, [](KindOwners& o) { return &o.package; }),
    concreteKind<VNPRhapUseCase>("VNPRhapUseCase", 55, {55, 35, 54, 47},
                                 [](KindOwners& o) { return new VNPRhapUseCase(&o.package); }),
    concreteKind<VNPStubbedOperation>("VNPStubbedOperation", 83, with(kOperationKinds, 83),
                                      [](KindOwners& o) { return new VNPStubbedOperation(&o.testComponentClass); }),
    concreteKind<VNPStubOperation>("VNPStubOperation", 84, with(kOperationKinds, 84),
                                   [](KindOwners& o) { return new VNPStubOperation(&o.testComponentClass); }),
    concreteKind<VNPSUTClass>("VNPSUTClass", 85, {85, 7, 35, 54, 47},
                              [](KindOwners& o) { return new VNPSUTClass(&o.package); }),
    concreteKind<VNPTag>("VNPTag", 86, {86, 47}, [](KindOwners& o) { return new VNPTag(&o.package); }),
    concreteKind<VNPTestCase>("VNPTestCase", 87, with(kOperationKinds, 87),
                              [](KindOwners& o) { return new VNPTestCase(&o.testContext); }),
    concreteKind<VNPTestCaseBehaviorSD>("VNPTestCaseBehaviorSD", 88, {88},
                                        [](KindOwners& o) { return new VNPTestCaseBehaviorSD(&o.testCase); }),
    concreteKind<VNPTestComponentClass>("VNPTestComponentClass", 89, {89, 7, 35, 54, 47},
                                        [](KindOwners& o) { return new VNPTestComponentClass(&o.testComponentClass); }),
    concreteKind<VNPTestContext>("VNPTestContext", 90, {90, 89, 7, 35, 54, 47},
                                 [](KindOwners& o) { return new VNPTestContext(&o.part); }),
    concreteKind<VNPTestModel>("VNPTestModel", 91, {91}, [](KindOwners&) { return new VNPTestModel(); }),
    concreteKind<VNPTestObjective>("VNPTestObjective", 92, {92, 40, 47},
                                   [](KindOwners& o) { return new VNPTestObjective(&o.testCase); }),
    concreteKind<VNPTestPackage>("VNPTestPackage", 93, {93, 48, 54, 47},
                                 [](KindOwners& o) { return new VNPTestPackage(&o.project); }),
    abstractKind<VNPType>("VNPType", 97, {97}, [](KindOwners&) {
        // No member of KindOwners is lent for this row, so the object is made here. It is static
        // because the factory returns a bare pointer that is used after the lambda has ended; an
        // automatic variable would be gone by then.
        static RootOnlyType type;
        // The pointer is lent, as in the other abstractKind rows, and the static keeps ownership.
        // Later calls return the same object, which is harmless because it has no state of its
        // own.
        return &type;
    }),
    concreteKind<VNPUnsupportedModelElement>("VNPUnsupportedModelElement", 101, {101, 47},
                                             [](KindOwners& o) { return new VNPUnsupportedModelElement(&o.package); }),
});

} // namespace
} // namespace VNPADT::testing
