// What an element finds by stereotype: carried stereotypes with their inheritance, dependencies
// and their usage flag, tags of the testing profile, and the expansion of property templates.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace VNPADT::testing {
namespace {

class StereotypeQueriesTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPRhapPackage* other = builder.addPackage(project, "Q");

    VNPRhapStereotype* stereotype(const std::string& name, VNPRhapPackage* owner = nullptr) {
        VNPRhapStereotype* created = CreateVNPRhapStereotype(owner != nullptr ? owner : profile);
        created->setName(name);
        return created;
    }
    // A stereotype that the project holds as its predefined stereotype of the index.
    VNPRhapStereotype* predefined(std::int32_t index, const std::string& name, VNPRhapPackage* owner = nullptr) {
        VNPRhapStereotype* created = stereotype(name, owner);
        project->setPredefinedStereotypeEntry(index, created);
        return created;
    }
    static std::list<VNPRhapDependency*> taken(std::list<VNPRhapDependency*>* list) {
        std::unique_ptr<std::list<VNPRhapDependency*>> owned(list);
        return *owned;
    }
};

TEST_F(StereotypeQueriesTest, AnElementCarriesItsStereotypesAndTheirAncestors) {
    VNPRhapStereotype* testFile = predefined(155, "TestFile");
    VNPRhapStereotype* special = stereotype("SpecialTestFile");
    VNPRhapStereotype* unrelated = stereotype("Unrelated");
    ASSERT_TRUE(special->addItsSuperclass(testFile));
    package->addItsVNPRhapStereotype(special);

    EXPECT_TRUE(package->hasStereotype(special));
    EXPECT_TRUE(package->hasStereotype(testFile));
    EXPECT_FALSE(package->hasStereotype(unrelated));
    EXPECT_FALSE(package->hasStereotype(nullptr));
    EXPECT_TRUE(package->hasPredefinedStereotype(155));
    EXPECT_FALSE(package->hasPredefinedStereotype(74));   // the project has no such entry
    EXPECT_FALSE(package->hasPredefinedStereotype(200));  // none
    EXPECT_FALSE(other->hasPredefinedStereotype(155));
    // Only the stereotype itself counts as applied.
    EXPECT_EQ(package->getStereotype(testFile), nullptr);
    // A package is no test component class.
    EXPECT_FALSE(package->isTestComponentClassOwnedByTestComponentObject());
    EXPECT_FALSE(package->isTestComponentClassOwnedByStereotypedClass());
    EXPECT_FALSE(package->isTestComponentClassOwnedByTestSUTObject());
}

TEST_F(StereotypeQueriesTest, DependencyQueriesCollectTheCarriersInListOrder) {
    VNPRhapStereotype* variant = predefined(187, "Variant");
    VNPRhapStereotype* invariantCheck = predefined(5, "AppliedInvariantCheck");
    VNPRhapStereotype* localVariant = stereotype("LocalVariant");
    localVariant->addItsSuperclass(variant);

    VNPRhapDependency* plain = package->createVNPRhapDependency(other, "plain");
    VNPRhapDependency* first = package->createVNPRhapDependency(nullptr, "first", localVariant);
    VNPRhapDependency* check = package->createVNPRhapDependency(other, "check", invariantCheck);
    VNPRhapDependency* second = package->createVNPRhapDependency(other, "second", variant);
    ASSERT_NE(second, nullptr);
    // A dependency whose dependent element moved elsewhere is no longer the package's.
    VNPRhapDependency* moved = package->createVNPRhapDependency(other, "moved", variant);
    moved->setItsDependentElement(other);

    EXPECT_EQ(taken(package->getDependenciesWithStereotype(variant)), (std::list<VNPRhapDependency*>{first, second}));
    EXPECT_EQ(taken(package->getDependenciesWithPredefinedStereotype(187)),
              (std::list<VNPRhapDependency*>{first, second}));
    EXPECT_EQ(taken(package->getDependenciesWithAppliedInvariantCheck()), (std::list<VNPRhapDependency*>{check}));
    EXPECT_TRUE(taken(package->getDependenciesWithStereotype(nullptr)).empty());
    EXPECT_TRUE(taken(package->getDependenciesWithPredefinedStereotype(73)).empty());
    EXPECT_EQ(taken(other->getDependenciesWithStereotype(variant)), (std::list<VNPRhapDependency*>{moved}));

    // The first carrier of "Variant" decides, also when it refers to nothing.
    EXPECT_EQ(package->getVariantReferencedElement(), nullptr);
    first->setItsReferencedElement(profile);
    EXPECT_EQ(package->getVariantReferencedElement(), profile);
    EXPECT_EQ(other->getVariantReferencedElement(), other);
    EXPECT_EQ(profile->getVariantReferencedElement(), nullptr);
    (void)plain;
}

TEST_F(StereotypeQueriesTest, TheUsageFlagIsThePredefinedStereotypeUsage) {
    VNPRhapDependency* d = package->createVNPRhapDependency(other, "d");
    // Without the project's "Usage" stereotype nothing is applied and nothing needs removing.
    EXPECT_TRUE(d->setIsUsage(true));
    EXPECT_FALSE(d->getIsUsage());
    EXPECT_TRUE(d->setIsUsage(false));

    VNPRhapStereotype* usage = predefined(175, "Usage");
    EXPECT_TRUE(d->setIsUsage(true));
    EXPECT_TRUE(d->getIsUsage());
    EXPECT_TRUE(d->setIsUsage(true));
    EXPECT_EQ(d->getItsVNPRhapStereotype(), std::list<VNPRhapStereotype*>{usage});
    EXPECT_TRUE(d->setIsUsage(false));
    EXPECT_FALSE(d->getIsUsage());
    // Removing what the dependency does not carry fails, and so does the flag.
    EXPECT_FALSE(d->setIsUsage(false));
    EXPECT_TRUE(usage->getItsVNPRhapStereotype_back().empty());
}

TEST_F(StereotypeQueriesTest, TagsFromTheTestingProfile) {
    VNPTag* outside = CreateVNPTag(package);
    outside->setName("Kind");
    outside->setValue("plain");
    // Without a package "TestingProfile" only the fallback finds a tag.
    EXPECT_EQ(package->getTagFromTestingProfile("Kind", false), nullptr);
    EXPECT_EQ(package->getTagFromTestingProfile("Kind", true), outside);

    VNPRhapPackage* testingProfile = builder.addPackage(project, "TestingProfile");
    VNPRhapStereotype* testCase = stereotype("TestCase", testingProfile);
    VNPTag* definition = CreateVNPTag(testCase);
    definition->setName("Kind");
    VNPTag* byBase = CreateVNPTag(package);
    byBase->setName("Kind");
    byBase->setValue("profiled");
    byBase->setItsBaseTag(definition);
    EXPECT_EQ(package->getTagFromTestingProfile("Kind", false), byBase);
    EXPECT_EQ(package->getTestingProfileTagValue("Kind", "none", false), "profiled");
    EXPECT_EQ(package->getTestingProfileTagValue("Other", "none", true), "none");

    // A tag without base tag counts through the predefined stereotype of its index.
    VNPTag* byIndex = CreateVNPTag(other);
    byIndex->setName("Kind");
    byIndex->setItsStereotype(150);
    EXPECT_EQ(other->getTagFromTestingProfile("Kind", false), nullptr);
    project->setPredefinedStereotypeEntry(150, testCase);
    EXPECT_EQ(other->getTagFromTestingProfile("Kind", false), byIndex);
    project->setPredefinedStereotypeEntry(150, stereotype("Elsewhere"));
    EXPECT_EQ(other->getTagFromTestingProfile("Kind", false), nullptr);
}

TEST_F(StereotypeQueriesTest, BackListsKeepTheirOrderWhenCarriersComeAndGo) {
    VNPRhapStereotype* s = stereotype("S");
    VNPTag* t = CreateVNPTag(profile);
    VNPRhapPackage* a = builder.addPackage(package, "A");
    VNPRhapPackage* b = builder.addPackage(package, "B");
    VNPRhapPackage* c = builder.addPackage(package, "C");
    for (VNPRhapPackage* carrier : {a, b, c}) {
        carrier->addItsVNPRhapStereotype(s);
        carrier->addItsVNPTag(t);
    }
    EXPECT_TRUE(package->deleteItsVNPRhapPackage(b));
    EXPECT_EQ(s->getItsVNPRhapStereotype_back(), (std::list<VNPRhapModelElement*>{a, c}));
    EXPECT_EQ(t->getItsVNPTag_back(), (std::list<VNPRhapModelElement*>{a, c}));
    EXPECT_TRUE(a->removeItsVNPRhapStereotype(s));
    EXPECT_FALSE(a->removeItsVNPRhapStereotype(s));
    EXPECT_TRUE(a->addItsVNPRhapStereotype(s));
    EXPECT_EQ(s->getItsVNPRhapStereotype_back(), (std::list<VNPRhapModelElement*>{c, a}));
    EXPECT_TRUE(c->removeItsVNPTag(t));
    EXPECT_EQ(t->getItsVNPTag_back(), (std::list<VNPRhapModelElement*>{a}));
    // Deleting the stereotype and the tag unlinks the remaining carriers.
    EXPECT_TRUE(s->deleteFromOwner());
    EXPECT_TRUE(t->deleteFromOwner());
    EXPECT_TRUE(a->getItsVNPRhapStereotype().empty());
    EXPECT_TRUE(c->getItsVNPRhapStereotype().empty());
    EXPECT_TRUE(a->getItsVNPTag().empty());
}

// Property templates expanded without an element (as for an instance) and for a package.
TEST_F(StereotypeQueriesTest, PropertyTemplates) {
    struct Case {
        const char* templateText;
        bool withPackage;
        const char* expected;
    };
    const Case cases[] = {
        {"$cname:c_$(target)[$multiplicity]", false, "ItsA_A[3]"},
        {"$(cname):c/$(cname:c)", false, "ItsA/ItsA"},
        {"$(cname:c):c", false, "ItsA:c"},     // only one ":c" counts
        {"$cnames", false, "itsAs"},           // a keyword is a prefix
        {"$$target$", false, "$A$"},
        {"$unknown", false, "$unknown"},       // copied unchanged
        {"$(cname", false, "$(cname"},         // no closing parenthesis
        {"$(cname]", false, "$(cname]"},
        {"$me", false, "$me"},                 // not a keyword of an instance
        {"", false, ""},
        {"$me->$Event:c($eventType)", true, "this->EvGo(int)"},
        {"$(me)$(eventType):c", true, "thisInt"},
        {"$cname", true, "$cname"},            // not a keyword of a package
    };
    for (const Case& c : cases) {
        std::string result = "left over";
        expandPropertyKeywords(result, c.withPackage ? package : nullptr, c.templateText, "itsA", "A", "3", "evGo",
                               "int", "this");
        EXPECT_EQ(result, c.expected) << c.templateText;
    }

    // A keyword whose text is not given is copied unchanged.
    std::string result;
    expandPropertyKeywords(result, nullptr, "$cname $target $multiplicity", nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    EXPECT_EQ(result, "$cname $target $multiplicity");
    expandPropertyKeywords(result, package, "$me$Event$eventType", nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    EXPECT_EQ(result, "$me$Event$eventType");
    expandPropertyKeywords(result, nullptr, nullptr, "n", "t", "m", "e", "y", "me");
    EXPECT_EQ(result, "");
}

} // namespace
} // namespace VNPADT::testing
