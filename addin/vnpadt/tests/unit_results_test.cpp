// A unit's attachment of test results: the result, the unit's back hyperlink to it and the
// result's "itsTestElement" dependency on the unit.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Fixture for tests that make the unit create a result in some owner and then check both ends of
// the link. The result should own one dependency on the unit, and the unit should own a hyperlink
// of kind 44 back to the result. Both links take their stereotype from the project's predefined
// entries, so SetUp must fill those before a test creates anything.
class UnitResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry 60 marks the result's dependency on the unit; 24, 97, 110 and 166 mark the back
        // hyperlinks. The stereotypes are owned by the profile package, which one test deletes to
        // see these entries emptied.
        for (std::int32_t index : {24, 60, 97, 110, 166}) {
            VNPRhapStereotype* s = CreateVNPRhapStereotype(profile);
            s->setName(getPredefinedStereotypeName(index));
            project->setPredefinedStereotypeEntry(index, s);
        }
    }

    // The single dependency that the element owns, or a test failure.
    static VNPRhapDependency* only(VNPRhapModelElement* owner) {
        // A wrong count is reported but does not stop the test, because a gtest ASSERT cannot be
        // used in a function that returns a value. With two dependencies the caller still gets the
        // first; null comes back only when there are none.
        EXPECT_EQ(owner->getItsVNPRhapDependency().size(), 1u) << owner->getName();
        return owner->getItsVNPRhapDependency().empty() ? nullptr : owner->getItsVNPRhapDependency().front();
    }
    // The result's dependency on the unit, named "itsTestElement" and stereotyped "ExecutedElement".
    void expectTestElementDependency(VNPRhapModelElement* result) {
        // A failing ASSERT here leaves this helper only; the calling test runs on.
        VNPRhapDependency* d = only(result);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getName(), "itsTestElement");
        EXPECT_EQ(d->getItsReferencedElement(), unit);
        EXPECT_EQ(d->getItsDependentElement(), result);
        EXPECT_TRUE(d->hasPredefinedStereotype(60));
    }

    // Must stay the first member: the ones below are initialised from it, in declaration order.
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    VNPRhapPackage* unit = builder.addPackage(project, "Unit");
    VNPRhapPackage* owner = builder.addPackage(project, "Results");
};

TEST_F(UnitResultsTest, CodeCoverageResultIsLinkedBothWays) {
    VNPRhapHyperlink* result = unit->createCodeCoverageResult(owner);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getKind(), 44);
    // A code coverage result is itself a dependency, so it is found in its owner's dependency list
    // and not among the controlled files.
    EXPECT_EQ(owner->getItsVNPRhapDependency(), std::vector<VNPRhapDependency*>{result});
    expectTestElementDependency(result);

    VNPRhapDependency* back = only(unit);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getKind(), 44);
    EXPECT_EQ(back->getItsReferencedElement(), result);
    EXPECT_TRUE(back->hasPredefinedStereotype(24));
    EXPECT_EQ(unit->getItsReferencedElement_back().size(), 1u);  // the result's dependency
}

TEST_F(UnitResultsTest, ResultFilesCarryTheirStereotypeOnTheBackHyperlink) {
    struct Case {
        std::int32_t stereotype;
        std::function<VNPRhapControlledFile*(VNPRhapUnit*, VNPRhapModelElement*)> create;
    };
    // The first three methods choose their stereotype themselves. createResultFile takes it as an
    // argument, here the 24 that code coverage hyperlinks carry too.
    const Case cases[] = {
        {97, [](VNPRhapUnit* u, VNPRhapModelElement* o) { return u->createModelCoverageResult(o); }},
        {110, [](VNPRhapUnit* u, VNPRhapModelElement* o) { return u->createRequirementCoverageResult(o); }},
        {166, [](VNPRhapUnit* u, VNPRhapModelElement* o) { return u->createTestResult(o); }},
        {24, [](VNPRhapUnit* u, VNPRhapModelElement* o) { return u->createResultFile(o, 24); }},
    };
    for (const Case& c : cases) {
        VNPRhapControlledFile* result = c.create(unit, owner);
        ASSERT_NE(result, nullptr) << c.stereotype;
        // Unit and owner are shared by the four passes, so the newest entry is read from the back
        // of each list.
        EXPECT_EQ(owner->getItsVNPRhapControlledFile().back(), result);
        expectTestElementDependency(result);
        VNPRhapDependency* back = unit->getItsVNPRhapDependency().back();
        EXPECT_EQ(back->getKind(), 44);
        EXPECT_EQ(back->getItsReferencedElement(), result);
        // Comparing the whole list also rules out a second stereotype on the hyperlink.
        EXPECT_EQ(back->getItsVNPRhapStereotype(),
                  std::list<VNPRhapStereotype*>{project->getPredefinedStereotype(c.stereotype)})
            << c.stereotype;
    }
    EXPECT_EQ(unit->getItsVNPRhapDependency().size(), 4u);
}

TEST_F(UnitResultsTest, NoBackHyperlinkForTheUnitItselfOrAReadOnlyUnit) {
    // The unit is its own result owner here, so its list already holds the result. A back
    // hyperlink would show up as a second entry.
    VNPRhapHyperlink* own = unit->createCodeCoverageResult(unit);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(unit->getItsVNPRhapDependency(), std::vector<VNPRhapDependency*>{own});
    expectTestElementDependency(own);

    // The result goes into another package and can still point at the unit, but the read-only unit
    // gains nothing: its count stays at the one entry made above.
    unit->setIsReadOnly(true);
    VNPRhapControlledFile* file = unit->createTestResult(owner);
    ASSERT_NE(file, nullptr);
    expectTestElementDependency(file);
    EXPECT_EQ(unit->getItsVNPRhapDependency().size(), 1u);
}

TEST_F(UnitResultsTest, WithoutExecutedElementTheResultHasNoDependency) {
    // Only the result's dependency needs entry 60. The result itself and the back hyperlink are
    // still made without it.
    project->setPredefinedStereotypeEntry(60, nullptr);
    VNPRhapHyperlink* result = unit->createCodeCoverageResult(owner);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->getItsVNPRhapDependency().empty());
    EXPECT_EQ(only(unit)->getItsReferencedElement(), result);
}

TEST_F(UnitResultsTest, ADeletedPredefinedStereotypeLeavesItsProjectEntryEmpty) {
    // The pointer is fetched first because the deletion empties the entry it is read from.
    VNPRhapStereotype* executed = project->getPredefinedStereotype(60);
    ASSERT_TRUE(profile->deleteItsOwnedVNPRhapStereotype(executed));
    EXPECT_EQ(project->getPredefinedStereotype(60), nullptr);
    VNPRhapHyperlink* result = unit->createCodeCoverageResult(owner);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->getItsVNPRhapDependency().empty());
    EXPECT_FALSE(result->hasPredefinedStereotype(60));

    // Releasing the whole package empties the entries of the stereotypes it owned.
    ASSERT_TRUE(project->deleteItsVNPRhapPackage(profile));
    // Entry 60 is left out because it was already emptied above.
    for (std::int32_t index : {24, 97, 110, 166})
        EXPECT_EQ(project->getPredefinedStereotype(index), nullptr) << index;
}

TEST_F(UnitResultsTest, AResultThatCannotBeMadeLeavesNothingBehind) {
    // A null owner gives a null result without an exception, and the unit gets no hyperlink to a
    // result that does not exist.
    EXPECT_EQ(unit->createCodeCoverageResult(nullptr), nullptr);
    EXPECT_EQ(unit->createResultFile(nullptr, 97), nullptr);
    EXPECT_TRUE(unit->getItsVNPRhapDependency().empty());

    project->clearModificationAllowed();
    owner->setIsModifiable(false);
    EXPECT_THROW(unit->createTestResult(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(unit->createCodeCoverageResult(owner), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
    // The exceptions must come before either side is changed: no result in the owner and no
    // half-made link on the unit.
    EXPECT_TRUE(owner->getItsVNPRhapControlledFile().empty());
    EXPECT_TRUE(owner->getItsVNPRhapDependency().empty());
    EXPECT_TRUE(unit->getItsVNPRhapDependency().empty());
}

} // namespace
} // namespace VNPADT::testing
