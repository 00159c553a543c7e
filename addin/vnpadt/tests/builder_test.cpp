// The test-model builder, and the lookups of predefined stereotypes by number.
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

namespace VNPADT::testing {
namespace {

// B sits two levels down, so its direct owner is A while its owning project is still the one at
// the top.
TEST(TestModelBuilder, BuildsNestedPackagesFoundByGuidAndFreesThem) {
    TestModelBuilder builder("P");
    EXPECT_EQ(builder.model()->getItsActiveProject(), builder.project());
    EXPECT_EQ(builder.project()->getName(), "P");
    VNPRhapPackage* a = builder.addPackage(builder.project(), "A", "G-A");
    VNPRhapPackage* b = builder.addPackage(a, "B", "G-B");
    EXPECT_EQ(b->getItsVNPRhapPackage_back(), a);
    EXPECT_EQ(a->getItsVNPRhapPackage().front(), b);
    EXPECT_EQ(builder.model()->getElementByGUID("G-B"), b);
    EXPECT_EQ(b->getOwningVNPRhapProject(), builder.project());
    // The builder's destructor frees the model; the sanitizer build checks that nothing is left.
}

TEST(TestModelBuilder, PredefinedStereotypeGuidsComeFromTheProjectsTable) {
    TestModelBuilder builder;
    VNPRhapPackage* profile = builder.addPackage(builder.project(), "Profile");
    // The constructor is told the owner, and the entry in the profile's list is made by hand on
    // the next line.
    auto* stereotype = new VNPRhapStereotype(profile);
    profile->getItsOwnedVNPRhapStereotype().push_back(stereotype);
    stereotype->setName("TestLink");
    stereotype->setGUID("G-157");
    ASSERT_TRUE(builder.project()->setPredefinedStereotypeEntry(157, stereotype));
    EXPECT_STREQ(getPredefinedStereotypeGUID(157, builder.project()), "G-157");
    // No entry at the number, a negative number and a missing project are all answered with a null
    // pointer, so a caller has to test for null before reading the text.
    EXPECT_EQ(getPredefinedStereotypeGUID(156, builder.project()), nullptr);
    EXPECT_EQ(getPredefinedStereotypeGUID(200, builder.project()), nullptr);
    EXPECT_EQ(getPredefinedStereotypeGUID(-1, builder.project()), nullptr);
    EXPECT_EQ(getPredefinedStereotypeGUID(157, nullptr), nullptr);
    // The entry is taken out while the stereotype still exists, so the table holds no pointer to
    // it when the builder tears the model down.
    builder.project()->setPredefinedStereotypeEntry(157, nullptr);
}

} // namespace
} // namespace VNPADT::testing
