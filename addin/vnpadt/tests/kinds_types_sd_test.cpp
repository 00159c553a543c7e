// Kind table of the variable, interface, model-type, statechart, event, value, type-family and
// sequence-diagram classes.
#include "kind_table.h"

#include <memory>

namespace VNPADT::testing {
namespace {

// Intermediate owners that KindOwners does not hold. They outlive the measure (only their
// isModifiable flag is read by the constructors) and are freed at exit.
template <class T>
T* kept(T* object) {
    // The static belongs to the template instantiation, so each T has its own vector.
    // Function-local statics are destroyed in the reverse order of their construction: in a nested
    // call the inner kept finishes first, so on first use the owner's vector is built earlier and
    // destroyed later than that of the object it owns.
    static std::vector<std::shared_ptr<void>> objects;
    // A shared_ptr<void> made from a T* remembers how to delete a T, so the right destructor runs
    // although the element type is void.
    objects.emplace_back(object);
    // The caller gets a plain pointer to pass on as an owner; the vector stays responsible for
    // deleting it.
    return object;
}

// A test case outside any package: an SD instance then takes the default mode, order and
// iterations. Its list of dependencies is emptied before it goes, since the SD instances measured
// here are deleted without their owner's help.
struct TestCaseWithoutPackage : VNPTestCase {
    using VNPTestCase::VNPTestCase;
    // Hides the package that the test context would otherwise lead to, which is what makes the
    // defaults described above apply.
    VNPRhapPackage* getOwningVNPRhapPackage() override { return nullptr; }
    // The body of a derived destructor runs before the base destructor, so the list holds no
    // pointers to deleted SD instances by the time VNPTestCase cleans up.
    ~TestCaseWithoutPackage() override { itsDependentElement_back.clear(); }
};

// Both levels are kept, because the behavior refers to the test case it was built from. Each call
// makes a new pair, so no two rows share one.
VNPTestCaseBehaviorSD* behaviorOf(KindOwners& o) {
    return kept(new VNPTestCaseBehaviorSD(kept(new TestCaseWithoutPackage(&o.testContext))));
}

// Most sequence-diagram rows hang on this diagram, which a package owns. The VNPSD row itself
// passes an operation and true, so the other way of constructing one is measured too.
VNPSD* sdOf(KindOwners& o) { return kept(new VNPSD(&o.package, false)); }
VNPStatechart* statechartOf(KindOwners& o) { return kept(new VNPStatechart(&o.package)); }
// Built directly from a statechart, whereas the VNPCompositeState row builds one inside another
// state, so both kinds of parent are used.
VNPCompositeState* rootStateOf(KindOwners& o) { return kept(new VNPCompositeState(statechartOf(o))); }
// The chain runs from the test context through a test case without a package and its behavior to
// the SD instance.
VNPSDInstance* sdInstanceOf(KindOwners& o) { return kept(new VNPSDInstance(behaviorOf(o))); }
VNPSDMessage* messageOf(KindOwners& o) { return kept(new VNPSDMessage(sdOf(o))); }
// Here the owner is a message; the VNPArgValueSpecAsRange row uses a data flow instead.
VNPArgValueSpecAsRange* rangeOf(KindOwners& o) { return kept(new VNPArgValueSpecAsRange(messageOf(o))); }
VNPLifeline* lifelineOf(KindOwners& o) { return kept(new VNPLifeline(sdInstanceOf(o))); }
VNPSDOperator* operatorOf(KindOwners& o) { return kept(new VNPSDOperator(sdOf(o))); }
VNPRoutineType* routineTypeOf(KindOwners& o) { return kept(new VNPRoutineType(&o.project, VNPType::unnamed)); }

// Sets shared by the rows below, each holding the kinds of a base chain. They must be defined
// above the registration, whose initialiser copies them.
const std::set<std::int32_t> kTypeRoot = {97};
const std::set<std::int32_t> kItem = {73, 47};
const std::set<std::int32_t> kClassKinds = {7, 35, 54, 47};
const std::set<std::int32_t> kInterfaceItemKinds = {46, 35, 54, 47};
// Works on a copy, like with in the core table, but takes several kinds for classes with
// intermediate bases. For example, withAll(kTypeRoot, {14, 21}) gives {14, 21, 97}: an enum type
// also answers as an integer type. The row's own number has to be in the list, since the table
// test checks that the set contains it.
std::set<std::int32_t> withAll(std::set<std::int32_t> kinds, std::initializer_list<std::int32_t> more) {
    kinds.insert(more);
    return kinds;
}

// Adds its rows to the same registry as the core table, in whichever order the two sources are
// initialised; the order test sorts them first. These 51 rows and the 39 core rows fill the 90
// numbers left in 1 to 104 once the 14 excluded ones are taken out, so a further class has no free
// number without renumbering. In concreteKind rows the outermost object is new and not kept, while
// its owners are. In abstractKind rows the lent object is kept as well.
const bool registeredTypesSd = registerKindCases({
    abstractKind<VNPArgValueSpec>("VNPArgValueSpec", 1, {1}, rangeOf),
    concreteKind<VNPArgValueSpecAsConstant>("VNPArgValueSpecAsConstant", 2, {2, 1}, [](KindOwners& o) {
        return new VNPArgValueSpecAsConstant(messageOf(o));
    }),
    concreteKind<VNPArgValueSpecAsRange>("VNPArgValueSpecAsRange", 3, {3, 1}, [](KindOwners& o) {
        // The data flow is kept because the range is built from it and refers to it as its owner.
        return new VNPArgValueSpecAsRange(kept(new VNPSDDataFlow(sdOf(o))));
    }),
    concreteKind<VNPArrayType>("VNPArrayType", 4, withAll(kTypeRoot, {4}),
                               [](KindOwners& o) { return new VNPArrayType(&o.project, VNPType::unnamed); }),
    concreteKind<VNPClassType>("VNPClassType", 8, withAll(kTypeRoot, {8}),
                               [](KindOwners& o) { return new VNPClassType(&o.project, VNPType::named); }),
    concreteKind<VNPCompositeState>("VNPCompositeState", 9, {9, 81, 102, 47},
                                    [](KindOwners& o) { return new VNPCompositeState(rootStateOf(o)); }),
    concreteKind<VNPConnector>("VNPConnector", 10, {10, 102, 47},
                               [](KindOwners& o) { return new VNPConnector(rootStateOf(o)); }),
    concreteKind<VNPConstant>("VNPConstant", 11, {11}, [](KindOwners& o) { return new VNPConstant(rangeOf(o)); }),
    concreteKind<VNPEnumType>("VNPEnumType", 14, withAll(kTypeRoot, {14, 21}), [](KindOwners& o) {
        // A class type owns this one, while most type rows are built from the project.
        return new VNPEnumType(kept(new VNPClassType(&o.project, VNPType::named)));
    }),
    concreteKind<VNPEvent>("VNPEvent", 15, withAll(kInterfaceItemKinds, {15}),
                           [](KindOwners& o) { return new VNPEvent(&o.package); }),
    concreteKind<VNPEventReception>("VNPEventReception", 16, withAll(kInterfaceItemKinds, {16}),
                                    [](KindOwners& o) { return new VNPEventReception(&o.testComponentClass); }),
    concreteKind<VNPFlowSpecification>("VNPFlowSpecification", 18, withAll(kClassKinds, {18}),
                                       [](KindOwners& o) { return new VNPFlowSpecification(&o.flowPort); }),
    concreteKind<VNPIntegerType>("VNPIntegerType", 21, withAll(kTypeRoot, {21}),
                                 [](KindOwners& o) { return new VNPIntegerType(&o.project, VNPType::predefined); }),
    concreteKind<VNPInterface>("VNPInterface", 22, withAll(kClassKinds, {22}),
                               [](KindOwners& o) { return new VNPInterface(&o.part); }),
    concreteKind<VNPLifeline>("VNPLifeline", 23, {23}, [](KindOwners& o) { return new VNPLifeline(sdInstanceOf(o)); }),
    concreteKind<VNPLocationInIOTN>("VNPLocationInIOTN", 25, {25},
                                    [](KindOwners& o) { return new VNPLocationInIOTN(lifelineOf(o)); }),
    concreteKind<VNPLocationOfTestComponentClassInIOTN>(
        "VNPLocationOfTestComponentClassInIOTN", 26, {26},
        [](KindOwners& o) { return new VNPLocationOfTestComponentClassInIOTN(sdInstanceOf(o)); }),
    concreteKind<VNPPointerType>("VNPPointerType", 28, withAll(kTypeRoot, {28}),
                                 [](KindOwners& o) { return new VNPPointerType(&o.project, VNPType::unnamed); }),
    concreteKind<VNPRhapArgument>("VNPRhapArgument", 33, {33, 56, 47},
                                  [](KindOwners& o) { return new VNPRhapArgument(&o.operation); }),
    concreteKind<VNPRhapAttribute>("VNPRhapAttribute", 34, {34, 56, 47},
                                   [](KindOwners& o) { return new VNPRhapAttribute(&o.testComponentClass); }),
    concreteKind<VNPRhapGeneralization>("VNPRhapGeneralization", 43, {43, 47},
                                        [](KindOwners& o) { return new VNPRhapGeneralization(&o.testComponentClass); }),
    concreteKind<VNPRhapType>("VNPRhapType", 53, {53, 35, 54, 47},
                              [](KindOwners& o) { return new VNPRhapType(&o.operation); }),
    abstractKind<VNPRhapVariable>("VNPRhapVariable", 56, {56, 47}, [](KindOwners& o) {
        // VNPRhapVariable is measured through an attribute, yet the expected set is {56, 47}
        // without the attribute's own 34: an abstractKind row lists what the named class answers,
        // not the class of the lent object.
        return kept(new VNPRhapAttribute(&o.testComponentClass));
    }),
    concreteKind<VNPRoutineArgument>("VNPRoutineArgument", 57, {57},
                                     [](KindOwners& o) { return new VNPRoutineArgument(routineTypeOf(o)); }),
    concreteKind<VNPRoutineType>("VNPRoutineType", 58, withAll(kTypeRoot, {58}), [](KindOwners& o) {
        // Owned by a class type here; routineTypeOf covers the project as owner.
        return new VNPRoutineType(kept(new VNPClassType(&o.project, VNPType::named)));
    }),
    concreteKind<VNPSD>("VNPSD", 59, {59, 47}, [](KindOwners& o) { return new VNPSD(&o.operation, true); }),
    concreteKind<VNPSDCondition>("VNPSDCondition", 64, withAll(kItem, {64}),
                                 [](KindOwners& o) { return new VNPSDCondition(sdOf(o)); }),
    concreteKind<VNPSDDataFlow>("VNPSDDataFlow", 65, withAll(kItem, {65, 67}),
                                [](KindOwners& o) { return new VNPSDDataFlow(sdOf(o)); }),
    concreteKind<VNPSDGeneralMessage>("VNPSDGeneralMessage", 67, withAll(kItem, {67}),
                                      [](KindOwners& o) { return new VNPSDGeneralMessage(sdOf(o)); }),
    concreteKind<VNPSDInstance>("VNPSDInstance", 68, {68, 40, 47},
                                [](KindOwners& o) { return new VNPSDInstance(behaviorOf(o)); }),
    concreteKind<VNPSDInstLine>("VNPSDInstLine", 69, {69, 47}, [](KindOwners& o) { return new VNPSDInstLine(sdOf(o)); }),
    concreteKind<VNPSDInstLineInstance>("VNPSDInstLineInstance", 70, {70},
                                        [](KindOwners& o) { return new VNPSDInstLineInstance(sdInstanceOf(o)); }),
    concreteKind<VNPSDInteractionOccurrence>("VNPSDInteractionOccurrence", 71, withAll(kItem, {71}), [](KindOwners& o) {
        // Nests the occurrence three levels deep, in an operand of an operator of a diagram.
        return new VNPSDInteractionOccurrence(kept(new VNPSDOperand(operatorOf(o))));
    }),
    concreteKind<VNPSDInteractionOccurrenceTreeNode>("VNPSDInteractionOccurrenceTreeNode", 72, {72}, [](KindOwners& o) {
        // The inner node is a root built from an SD instance and the outer one its child, so the
        // row runs both constructors.
        return new VNPSDInteractionOccurrenceTreeNode(kept(new VNPSDInteractionOccurrenceTreeNode(sdInstanceOf(o))));
    }),
    abstractKind<VNPSDItem>("VNPSDItem", 73, kItem, operatorOf),
    concreteKind<VNPSDLocation>("VNPSDLocation", 74, {74, 47}, [](KindOwners& o) { return new VNPSDLocation(sdOf(o)); }),
    concreteKind<VNPSDMessage>("VNPSDMessage", 75, withAll(kItem, {75, 67}),
                               [](KindOwners& o) { return new VNPSDMessage(sdOf(o)); }),
    concreteKind<VNPSDMessageInstance>("VNPSDMessageInstance", 76, {76},
                                       [](KindOwners& o) { return new VNPSDMessageInstance(sdInstanceOf(o)); }),
    concreteKind<VNPSDOperand>("VNPSDOperand", 77, withAll(kItem, {77}),
                               [](KindOwners& o) { return new VNPSDOperand(operatorOf(o)); }),
    concreteKind<VNPSDOperator>("VNPSDOperator", 78, withAll(kItem, {78}), [](KindOwners& o) {
        // Operators and operands alternate: this operator sits in an operand of another operator,
        // while operatorOf puts one straight into a diagram.
        return new VNPSDOperator(kept(new VNPSDOperand(operatorOf(o))));
    }),
    concreteKind<VNPSDParameterValue>("VNPSDParameterValue", 79, {79},
                                      [](KindOwners& o) { return new VNPSDParameterValue(sdInstanceOf(o)); }),
    concreteKind<VNPSDTimeInterval>("VNPSDTimeInterval", 80, withAll(kItem, {80}),
                                    [](KindOwners& o) { return new VNPSDTimeInterval(sdOf(o)); }),
    concreteKind<VNPState>("VNPState", 81, {81, 102, 47}, [](KindOwners& o) { return new VNPState(rootStateOf(o)); }),
    concreteKind<VNPStatechart>("VNPStatechart", 82, {82, 47}, [](KindOwners& o) {
        // A class owns this statechart, whereas statechartOf uses a package.
        return new VNPStatechart(&o.testComponentClass);
    }),
    concreteKind<VNPTolerance>("VNPTolerance", 95, {95}, [](KindOwners& o) { return new VNPTolerance(&o.testCase); }),
    concreteKind<VNPTransition>("VNPTransition", 96, {96, 47},
                                [](KindOwners& o) { return new VNPTransition(rootStateOf(o)); }),
    concreteKind<VNPTyperefType>("VNPTyperefType", 98, withAll(kTypeRoot, {98}),
                                 [](KindOwners& o) { return new VNPTyperefType(&o.project, VNPType::predefined); }),
    concreteKind<VNPUninterpretedSDItem>("VNPUninterpretedSDItem", 99, withAll(kItem, {99}),
                                         [](KindOwners& o) { return new VNPUninterpretedSDItem(sdOf(o)); }),
    concreteKind<VNPUninterpretedType>("VNPUninterpretedType", 100, withAll(kTypeRoot, {100}),
                                       [](KindOwners& o) { return new VNPUninterpretedType(&o.project, VNPType::unnamed); }),
    abstractKind<VNPVertex>("VNPVertex", 102, {102, 47}, [](KindOwners& o) {
        // A connector is lent for the vertex, so its own 10 is absent from the expected {102, 47}.
        return kept(new VNPConnector(rootStateOf(o)));
    }),
    concreteKind<VNPVoidType>("VNPVoidType", 104, withAll(kTypeRoot, {104}),
                              [](KindOwners& o) { return new VNPVoidType(&o.project, VNPType::predefined); }),
});

} // namespace
} // namespace VNPADT::testing
