// Multiplicity texts, index ranges, and the objects of a model: parts of classes and objects of
// packages with their class, implicit class, part constructor and dependency queries.
#include "structure_fixture.h"

#include <memory>

namespace VNPADT::testing {
namespace {

// Checks how multiplicity texts become numbers and index ranges, and how the objects of a model
// behave as parts of classes or members of packages. The first tests need no model: a text is
// parsed to a multiplicity, which in turn is mapped to an index range. The later ones use the
// shared structure fixture to create objects, link them to classes and follow those links from
// both ends. Several lock the project to show that a refused change leaves the model as it was,
// and unlock it before going on with further changes. Log reports are compared by text, so
// rewording a message breaks these tests.
TEST(Multiplicity, TextsEvaluateToAConstantUnboundedOrNothing) {
    // A default-constructed multiplicity is the value for texts that cannot be evaluated, so it
    // serves as the expected result for those cases.
    const VNPMultiplicity notEvaluable;
    // Blank text means 1. Otherwise the last number counts, whether ".." or "," separates them:
    // "0..5" gives 5 and "1,2,7" gives 7. A star is unbounded only when it stands alone between
    // blanks, so "1..*" evaluates to nothing. Spaces and tabs may surround a number, but a newline
    // after it may not, although a text of white space alone may contain one.
    const struct Case {
        const char* text;
        VNPMultiplicity expected;
    } cases[] = {
        {"", VNPMultiplicity(1)},
        {" \t\n", VNPMultiplicity(1)},
        {" 3 ", VNPMultiplicity(3)},
        {"0..5", VNPMultiplicity(5)},
        {"2,4", VNPMultiplicity(4)},
        {"1,2,7", VNPMultiplicity(7)},
        {"*", VNPMultiplicity::makeUnbounded()},
        {" * \t", VNPMultiplicity::makeUnbounded()},
        {"1..*", notEvaluable},
        {"n", notEvaluable},
        {"*2", notEvaluable},
        {"3\n", notEvaluable},
        {"2,", notEvaluable},
        {",5", notEvaluable},
        {"0..", notEvaluable},
        {"-1", notEvaluable},
        {"2147483647", VNPMultiplicity(2147483647)},
        // Beyond 32 bits: no number the model can mean.
        {"2147483648", notEvaluable},
        {"99999999999999999999", notEvaluable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMultiplicity(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Multiplicity, UpperBoundAddsTheDigitsToTheAccumulator) {
    // On failure the accumulator keeps what was read up to the offending character: "12a" leaves
    // 12. For "2147483648" it stops at 214748364, because adding the last digit would exceed 32
    // bits. A separator starts the number afresh, so "2,40" ends at 40 and not 240. Empty text
    // fails here and blank text leaves 0, while parseMultiplicity takes both as 1.
    const struct Case {
        const char* text;
        bool ok;
        std::int32_t accumulator;
    } cases[] = {
        {"", false, 0},
        {" \t ", true, 0},
        {" 0..7\t", true, 7},
        {"2,40", true, 40},
        {"12a", false, 12},
        {"*", false, 0},
        {"3\n", false, 3},
        {"2147483648", false, 214748364},
    };
    for (const Case& c : cases) {
        std::int32_t accumulator = 0;
        EXPECT_EQ(parseMultiplicityUpperBound(c.text, accumulator), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(accumulator, c.accumulator) << '"' << c.text << '"';
    }
    // The accumulator is not reset on entry: starting from 1, the digit 2 gives 1 * 10 + 2 = 12. A
    // caller that wants the plain number must pass in 0.
    std::int32_t accumulator = 1;
    EXPECT_TRUE(parseMultiplicityUpperBound("2", accumulator));
    EXPECT_EQ(accumulator, 12);
}

TEST(Multiplicity, RangesOfMultiplicities) {
    auto range = [](std::int32_t low, std::int32_t high) {
        VNPIndex index;
        index.kind = VNPIndex::range;
        index.value = low;
        index.upperBound = high;
        return index;
    };
    auto ofKind = [](VNPIndex::Kind kind) {
        VNPIndex index;
        index.kind = kind;
        return index;
    };
    // An upper bound n above 1 becomes the zero-based range 0 to n - 1, so "4" and "0..4" both
    // give 0 to 3 and the lower bound plays no part. Exactly 1 needs no index, unbounded means
    // every index, and 0 is invalid, as is anything that could not be evaluated.
    const struct Case {
        const char* text;
        VNPIndex expected;
    } cases[] = {
        {"*", ofKind(VNPIndex::every)},   {"1", ofKind(VNPIndex::noIndex)}, {"0", ofKind(VNPIndex::invalid)},
        {"4", range(0, 3)},               {"0..4", range(0, 3)},            {"1..*", ofKind(VNPIndex::invalid)},
        {"n", ofKind(VNPIndex::invalid)}, {"", ofKind(VNPIndex::noIndex)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getRangeFromVNPMultiplicity(parseMultiplicity(c.text)), c.expected) << '"' << c.text << '"';
    // The negative value is built directly, since the parser answers "-1" with the not-evaluable
    // multiplicity and would not bring the function to this case.
    EXPECT_EQ(getRangeFromVNPMultiplicity(VNPMultiplicity(-2)), ofKind(VNPIndex::invalid));

    LogSink log;
    VNPMultiplicity odd;
    // The cast produces a kind the function does not recognise. It reports this and answers with
    // an invalid index instead of letting an exception out.
    odd.kind = static_cast<VNPMultiplicity::Kind>(7);
    EXPECT_EQ(getRangeFromVNPMultiplicity(odd), ofKind(VNPIndex::invalid));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, "Unknown exception in VNPADT::getRangeFromVNPMultiplicity");
}

TEST(Multiplicity, IndicesOrderSinglesFirstThenNarrowerRangesThenLowerBounds) {
    auto range = [](std::int32_t low, std::int32_t high) {
        VNPIndex index;
        index.kind = VNPIndex::range;
        index.value = low;
        index.upperBound = high;
        return index;
    };
    VNPIndex every;
    every.kind = VNPIndex::every;
    // Width decides before the lower bound: 5 to 6 spans 1 and comes before 0 to 3, which spans 3.
    // The ranges 0 to 3 and 2 to 5 are equally wide, so the lower bound 0 goes first. The index
    // for every element follows the widest range, and the default index comes last.
    const VNPIndex ordered[] = {VNPIndex(0), VNPIndex(9), range(5, 6), range(0, 3), range(2, 5), range(0, 9), every,
                                VNPIndex()};
    // Comparing every pair in both directions, and each element with itself, checks that the order
    // is strict, as sorting and ordered containers require.
    for (std::size_t i = 0; i < std::size(ordered); ++i)
        for (std::size_t j = 0; j < std::size(ordered); ++j)
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
    EXPECT_EQ(range(1, 2), range(1, 2));
    EXPECT_FALSE(range(1, 2) == range(1, 3));
    EXPECT_EQ(every, every);
    EXPECT_FALSE(VNPIndex(1) == VNPIndex(2));
    EXPECT_FALSE(VNPIndex() < VNPIndex());
}

TEST(Multiplicity, ValuesOfKindsWithoutOneAreReportedAndZero) {
    LogSink log;
    // The value 0 is also what a real multiplicity of 0 would hold, so a caller must look at the
    // kind before relying on it. Three of the five calls here have no value, which accounts for
    // the three reports.
    EXPECT_EQ(VNPMultiplicity::makeUnbounded().getValue(), 0);
    EXPECT_EQ(VNPMultiplicity().getValue(), 0);
    EXPECT_EQ(VNPIndex().getValue(), 0);
    EXPECT_EQ(VNPMultiplicity(4).getValue(), 4);
    EXPECT_EQ(VNPIndex(2).getValue(), 2);
    ASSERT_EQ(log.reports().size(), 3u);
    EXPECT_EQ(log.reports()[0].text, "Unknown exception in VNPMultiplicity::getValue");
    EXPECT_EQ(log.reports()[2].text, "Unknown exception in VNPIndex::getValue");
}

using InstanceTest = StructureTest;

TEST_F(InstanceTest, ANewPartAndItsClass) {
    VNPInterface* a = cls("A");
    VNPInterface* b = cls("B");
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = CreateVNPInstance(owner);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(owner->getItsPart(), std::vector<VNPInstance*>{part});
    // The stored text stays empty although it evaluates to 1, so the default is applied on
    // evaluation and not written into the part.
    EXPECT_EQ(part->getMultiplicity(), "");
    EXPECT_EQ(part->getVNPMultiplicity(), VNPMultiplicity(1));
    EXPECT_EQ(part->getItsVNPClass(), nullptr);
    EXPECT_TRUE(part->getItsVNPInstance_1_back().empty() && part->getItsVNPInstance_2_back().empty());
    EXPECT_TRUE(part->isKindOf(20) && part->isKindOf(45) && part->isKindOf(47) && part->isKindOf(54));
    EXPECT_FALSE(part->isKindOf(7));

    // The class lists the part once even after the same link is set twice, and changing the class
    // moves the entry from the old list to the new one.
    EXPECT_TRUE(part->setItsVNPClass(a));
    EXPECT_TRUE(part->setItsVNPClass(a));
    EXPECT_EQ(a->getItsVNPRhapInstance(), std::list<VNPRhapInstance*>{part});
    EXPECT_TRUE(part->setItsVNPClass(b));
    EXPECT_TRUE(a->getItsVNPRhapInstance().empty());
    EXPECT_EQ(b->getItsVNPRhapInstance(), std::list<VNPRhapInstance*>{part});
    EXPECT_TRUE(part->setItsVNPClass(nullptr));
    EXPECT_TRUE(b->getItsVNPRhapInstance().empty());

    EXPECT_TRUE(part->setMultiplicity("0..4"));
    EXPECT_EQ(part->getVNPMultiplicity(), VNPMultiplicity(4));
    // The part has no class at this point, so the check shows that a part without one is
    // consistent.
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPInstance*>(part)));
    // Each refused call must throw before it changes anything: the class list stays empty, the
    // kind stays 0 and the owner still has one part.
    project->clearModificationAllowed();
    EXPECT_THROW(part->setItsVNPClass(a), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(part->setInstanceKind(1), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPInstance(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(a->getItsVNPRhapInstance().empty());
    EXPECT_EQ(part->getInstanceKind(), 0);
    EXPECT_EQ(owner->getItsPart().size(), 1u);
    project->setModificationAllowed();
}

TEST_F(InstanceTest, OwnersOfPartsAndPackageObjects) {
    // The casts choose between the overloads for a class and for a package, which a bare nullptr
    // would leave ambiguous.
    EXPECT_EQ(CreateVNPInstance(static_cast<VNPClass*>(nullptr)), nullptr);
    EXPECT_EQ(CreateVNPInstance(static_cast<VNPRhapPackage*>(nullptr)), nullptr);
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsA");
    // The type of the owner decides the role: a class takes the object as a part, a package as one
    // of its own objects.
    VNPInstance* object = CreateVNPInstance(package);
    object->setName("obj");
    EXPECT_EQ(part->getItsPart_back(), owner);
    EXPECT_FALSE(part->isOwnedByPackage());
    EXPECT_EQ(part->getOwner(), owner);
    // For a part the nearest unit is the owning class, while the package is found one level
    // further up.
    EXPECT_EQ(part->getOwningVNPRhapUnit(), owner);
    EXPECT_EQ(part->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(part->getOwningVNPRhapProject(), project);
    EXPECT_EQ(part->getOwningVNPTestModel(), builder.model());
    EXPECT_EQ(object->getItsVNPRhapPackage(), package);
    EXPECT_TRUE(object->isOwnedByPackage());
    EXPECT_EQ(object->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(object->getOwner(), package);
    EXPECT_EQ(package->getItsVNPInstance(), std::vector<VNPInstance*>{object});

    EXPECT_TRUE(owner->containsElementNamed("itsA"));
    EXPECT_TRUE(package->containsElementNamed("obj"));
    // The same call serves both kinds of owner and takes the object out of the matching list.
    // Neither pointer may be used afterwards.
    EXPECT_TRUE(part->deleteFromOwner());
    EXPECT_TRUE(object->deleteFromOwner());
    EXPECT_TRUE(owner->getItsPart().empty());
    EXPECT_TRUE(package->getItsVNPInstance().empty());
}

TEST_F(InstanceTest, KindsAndInitializers) {
    VNPInstance* object = CreateVNPInstance(package);
    const std::string fresh = text(object->getXml(false));
    EXPECT_NE(fresh.find("<VNPInstance id=\"" + std::string(getXmlId(object)) + "\" kind=\"object\">"),
              std::string::npos)
        << fresh;
    // Empty roles are still written as empty elements. A package object therefore has an empty
    // part role beside a filled package role.
    EXPECT_NE(fresh.find("<VNPInstance_itsPart_back/><VNPInstance_itsVNPRhapPackage>" + ref(package) +
                         "</VNPInstance_itsVNPRhapPackage><VNPInstance_itsOwnedVNPClass/>"
                         "<VNPInstance_itsPartConstructor/></VNPInstance>"),
              std::string::npos)
        << fresh;
    EXPECT_TRUE(object->setInstanceKind(1));
    EXPECT_NE(text(object->getXml(false)).find("kind=\"file\""), std::string::npos);
    LogSink log;
    // The setter accepts a kind that has no XML literal. The failure shows only on writing, as a
    // null node, and this direct call adds no report.
    EXPECT_TRUE(object->setInstanceKind(2));
    EXPECT_EQ(object->getXml(false), nullptr);
    EXPECT_TRUE(log.reports().empty());

    EXPECT_EQ(object->getConstructorInitializer("x"), "");
    // A second write to a key replaces the first, and keys differ by case: "x" ends with "2" while
    // "X" holds "3".
    EXPECT_TRUE(object->setConstructorInitializer("x", "1"));
    EXPECT_TRUE(object->setConstructorInitializer("x", "2"));
    EXPECT_TRUE(object->setConstructorInitializer("X", "3"));
    EXPECT_EQ(object->getConstructorInitializer("x"), "2");
    EXPECT_EQ(object->getConstructorInitializer("X"), "3");
    // Reading an unknown key creates no entry: writing it afterwards is its first value.
    EXPECT_EQ(object->getConstructorInitializer("y"), "");
    EXPECT_TRUE(object->setConstructorInitializer("y", "4"));
    EXPECT_EQ(object->getConstructorInitializer("y"), "4");
}

TEST_F(InstanceTest, ThePartOwnsOneImplicitClassAndDeletesIt) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsA");
    VNPInterface* implicitInterface = CreateOrGetVNPInterface(part);
    ASSERT_NE(implicitInterface, nullptr);
    implicitInterface->setName("itsA_class");
    implicitInterface->setGUID("G-implicit");
    EXPECT_EQ(part->getItsOwnedVNPClass(), implicitInterface);
    EXPECT_EQ(implicitInterface->getItsOwnedVNPClass_back(), part);
    EXPECT_EQ(implicitInterface->getOwner(), part);
    EXPECT_EQ(implicitInterface->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(part->containsElementNamed("itsA_class"));
    // The lookup compares whole names, so a mere prefix does not match.
    EXPECT_FALSE(part->containsElementNamed("itsA_clas"));

    // Asked again: the same interface, nothing marked.
    project->clearModificationAllowed();
    // The creating calls throw while the project is locked, so getting the interface back here
    // shows that the lookup changes nothing.
    EXPECT_EQ(CreateOrGetVNPInterface(part), implicitInterface);
    project->setModificationAllowed();

    LogSink log;
    // A part has a single place for an owned class, whatever its specialisation. Asking for
    // another one is reported and returns null, and the existing interface stays.
    EXPECT_EQ(CreateOrGetVNPFlowSpecification(part), nullptr);
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, "Invalid creation of VNPClass specialization in class VNPInstance: Another "
                                     "specialization of VNPClass already owned by parent.");
    EXPECT_EQ(log.reports()[0].function, "VNPADT::CreateOrGetVNPFlowSpecification");

    // The implicit class is written in full inside the part's role and not as a reference.
    const std::string xml = text(part->getXml(false));
    EXPECT_NE(xml.find("<VNPInstance_itsOwnedVNPClass><VNPInterface id=\"" + std::string(getXmlId(implicitInterface))),
              std::string::npos)
        << xml;

    // Deleting it from its owner deletes it: it leaves the GUID index and the part.
    EXPECT_EQ(builder.model()->getElementByGUID("G-implicit"), implicitInterface);
    EXPECT_TRUE(implicitInterface->deleteFromOwner());
    EXPECT_EQ(part->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(builder.model()->getElementByGUID("G-implicit"), nullptr);
    // Nothing is owned any more, so a second deletion answers false.
    EXPECT_FALSE(part->deleteItsOwnedVNPClass());

    // A new one is made after that; releasing the part deletes it.
    VNPFlowSpecification* flow = CreateOrGetVNPFlowSpecification(part);
    ASSERT_NE(flow, nullptr);
    // The GUID gives a way to see the deletion later: the model's index can be asked for it,
    // whereas the flow pointer must not be touched once the part is gone.
    flow->setGUID("G-flow");
    EXPECT_EQ(CreateOrGetVNPFlowSpecification(part), flow);
    EXPECT_TRUE(owner->deleteItsPart(part));
    EXPECT_EQ(builder.model()->getElementByGUID("G-flow"), nullptr);
}

TEST_F(InstanceTest, PropertyKeywordsOfAPart) {
    VNPInterface* a = cls("A");
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsA", a);
    part->setMultiplicity("3");
    std::string result;
    // For a part named "itsA", "$cname:c" gives "ItsA" with a capital first letter. The underscore
    // is copied, the parentheses only mark off the keyword, so "$(target)" gives the class name
    // "A", and "[$multiplicity]" gives "[3]".
    expandPropertyKeywords(result, part, "$cname:c_$(target)[$multiplicity]", nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    EXPECT_EQ(result, "ItsA_A[3]");
    // Without a class the target keyword stays as written.
    part->setItsVNPClass(nullptr);
    // The string still holds the earlier expansion, so the expected text also shows that the
    // result is replaced and not appended to.
    expandPropertyKeywords(result, part, "$target", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(result, "$target");
}

TEST_F(InstanceTest, DependencyQueries) {
    VNPInterface* owner = cls("Owner");
    VNPInterface* replaced = cls("Replaced");
    VNPInstance* part = makePart(owner, "itsA");
    EXPECT_EQ(part->findDependedOnVNPClass(), nullptr);
    // The first two dependencies do not qualify and must be passed over without ending the search,
    // so that the third is found.
    depend(part, replaced, 71);                 // another stereotype
    depend(part, package, 184);                 // not a class
    depend(part, replaced, 184);
    EXPECT_EQ(part->findDependedOnVNPClass(), replaced);

    // The part's class is the implicit class of another part; a greybox dependency of that class
    // names the implicit class of the replacement part.
    VNPInstance* original = makePart(owner, "itsOriginal");
    VNPInstance* replacement = makePart(owner, "itsReplacement");
    VNPInterface* originalClass = CreateOrGetVNPInterface(original);
    VNPInterface* replacementClass = CreateOrGetVNPInterface(replacement);
    // The search goes from user to its class originalClass, over that class's dependency to
    // replacementClass, and from there to the part that owns it.
    VNPInstance* user = makePart(owner, "itsUser", originalClass);
    depend(originalClass, replacementClass, 72);
    // The referenced class must be implicit.
    originalClass->setIsImplicitClass(true);
    // Being owned by a part is not enough: replacementClass came from CreateOrGetVNPInterface, yet
    // it counts as implicit only once its flag is set.
    EXPECT_EQ(user->findDependedOnPartInstance(), nullptr);
    replacementClass->setIsImplicitClass(true);
    EXPECT_EQ(user->findDependedOnPartInstance(), replacement);
    // The part's own class not implicit: its dependencies are not looked at.
    originalClass->setIsImplicitClass(false);
    EXPECT_EQ(user->findDependedOnPartInstance(), nullptr);
    // A part without any class gives null as well.
    EXPECT_EQ(makePart(owner, "itsNone")->findDependedOnPartInstance(), nullptr);

    // The test component class that stands in for the part: the first dependency stereotyped
    // "use_greyboxreplacement" that names a test component class.
    VNPTestComponentClass* standIn = CreateVNPTestComponentClass(package);
    VNPTestComponentClass* later = CreateVNPTestComponentClass(package);
    EXPECT_EQ(part->getLinkedVNPTestComponentClass(), nullptr);
    depend(part, standIn, 184);                 // another stereotype
    depend(part, replaced, 181);                // not a test component class
    depend(part, nullptr, 181);                 // nothing referenced
    EXPECT_EQ(part->getLinkedVNPTestComponentClass(), nullptr);
    depend(part, standIn, 181);
    depend(part, later, 181);
    // Both classes qualify by now, and the dependency that was added first decides.
    EXPECT_EQ(part->getLinkedVNPTestComponentClass(), standIn);
}

TEST_F(InstanceTest, ClassesAndObjectsLetGoOfEachOther) {
    VNPInterface* a = cls("A");
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsA", a);
    VNPInstance* second = makePart(owner, "itsB", a);
    a->setIsImplicitClass(true);
    // The caller owns the returned list, hence the unique_ptr. It has one entry for each part and
    // not for each class, so a appears twice.
    std::unique_ptr<std::list<VNPClass*>> nested(owner->getNestedClasses());
    EXPECT_EQ(*nested, (std::list<VNPClass*>{a, a}));

    // Removing from the class clears the object's link and marks the object, not the class.
    VNPInterface* c = cls("C");
    VNPInstance* other = makePart(owner, "itsC", c);
    // Changes are recorded while the project is locked and the elements may change.
    project->clearModificationAllowed();
    part->setIsModifiable(true);
    a->setIsModifiable(true);
    // The object belongs to class c and is not in the list of a, so the call is refused and the
    // object keeps its class, as the last lines of this test rely on.
    EXPECT_FALSE(a->removeItsVNPRhapInstance(other));
    EXPECT_TRUE(a->removeItsVNPRhapInstance(part));
    EXPECT_EQ(part->getItsVNPClass(), nullptr);
    EXPECT_TRUE(part->getIsModifiedLocally());
    EXPECT_FALSE(a->getIsModifiedLocally());
    project->setModificationAllowed();
    EXPECT_EQ(a->getItsVNPRhapInstance(), std::list<VNPRhapInstance*>{second});

    // Deleting the class leaves its objects without a class; deleting an object leaves its class.
    EXPECT_TRUE(package->deleteItsVNPInterface(a));
    // The second object belongs to owner and not to its class, so it outlives the class and may
    // still be read.
    EXPECT_EQ(second->getItsVNPClass(), nullptr);
    EXPECT_TRUE(owner->deleteItsPart(other));
    EXPECT_TRUE(c->getItsVNPRhapInstance().empty());
}

// A part and a flow port answer for the class they own: its faults fail their check, and a class
// that cannot be written leaves them unwritten.
TEST_F(InstanceTest, OwnersAnswerForTheirOwnedClass) {
    VNPInterface* owner = cls("Owner");
    VNPInstance* part = makePart(owner, "itsA");
    VNPRhapFlowPort* flowPort = CreateVNPRhapFlowPort(owner);
    flowPort->setItsVNPRhapClassifier(cls("FlowType"));
    // Both checks pass before the attributes are added, so the failures below can be put down to
    // the owned classes.
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPInstance*>(part)));
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapFlowPort*>(flowPort)));
    // An attribute without a type is a fault of the owned class.
    CreateVNPRhapAttribute(CreateOrGetVNPInterface(part));
    CreateVNPRhapAttribute(CreateOrGetVNPFlowSpecification(flowPort));
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPInstance*>(part)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapFlowPort*>(flowPort)));
    // Each check adds one report. The second comes from the flow port, but names the attribute's
    // relation, where the fault lies.
    ASSERT_EQ(log.reports().size(), 2u);
    EXPECT_NE(log.reports()[1].text.find("VNPADT::VNPRhapVariable::itsVNPRhapClassifier"), std::string::npos);

    // A part of the owned class whose kind has no literal cannot be written.
    makePart(part->getItsOwnedVNPClass(), "itsOdd")->setInstanceKind(2);
    // Removes the reports of the checks, so that the ones below come from the attempt to write.
    log.clear();
    // The failure passes upwards: the inner part gives no node, so the owned class cannot be
    // written, and neither can the part that owns it.
    EXPECT_EQ(part->getXml(false), nullptr);
    ASSERT_FALSE(log.reports().empty());
    // The outermost part reports last, so back() picks its message whatever was logged before it.
    EXPECT_EQ(log.reports().back().text, "Unknown error reported by the XML library in VNPADT::VNPInstance::getXml");
}

TEST_F(InstanceTest, ChecksOfNullObjects) {
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPInstance*>(nullptr)));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text,
              "The parameter value NULL of type 'VNPADT::VNPInstance*' was passed to function 'VNPADT::ConsistencyCheck'.");
    log.clear();
    // The static type of the null pointer selects the overload, and with it the type name in the
    // report. Only the first report is fixed here; more may follow.
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPRhapInstance*>(nullptr)));
    ASSERT_GE(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, "The parameter value NULL of type 'VNPADT::VNPRhapInstance*' was passed to "
                                     "function 'VNPADT::ConsistencyCheck'.");
}

} // namespace
} // namespace VNPADT::testing
