// Dependencies and hyperlinks: their links, owners, XML and checks, and the
// deletion of a controlled file with the hyperlinks that refer to it.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace VNPADT::testing {
namespace {

// Two packages lie under the project: Outer, which holds P, and Q. The nesting gives an element in
// P a chain of owners, which the owner and property tests need. Each initialiser uses members
// declared above it.
class DependenciesTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* outer = builder.addPackage(project, "Outer");
    VNPRhapPackage* package = builder.addPackage(outer, "P");
    VNPRhapPackage* other = builder.addPackage(project, "Q");

    std::string xml(VNPRhapModelElement* element) {
        xmlNodePtr node = element->getXml(false);
        std::string text = xmlNodeToText(node);
        xmlFreeNode(node);
        return text;
    }
};

TEST_F(DependenciesTest, TheDependentAndReferencedElementsKeepTheirBackListsInStep) {
    // With no further call the new dependency takes its owner as its dependent element and enters
    // itself in that element's back list.
    VNPRhapDependency* d = CreateVNPRhapDependency(package);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getItsDependentElement(), package);
    EXPECT_EQ(package->getItsDependentElement_back(), std::list<VNPRhapDependency*>{d});
    EXPECT_EQ(package->getItsVNPRhapDependency().size(), 1u);

    // The first call moves d from the back list of P to that of Q; the repeat returns true but
    // must not enter d twice. The dependent element is not the owner: P still owns d, which
    // therefore survives the deletion of Q below.
    EXPECT_TRUE(d->setItsDependentElement(other));
    EXPECT_TRUE(d->setItsDependentElement(other));
    EXPECT_TRUE(package->getItsDependentElement_back().empty());
    EXPECT_EQ(other->getItsDependentElement_back(), std::list<VNPRhapDependency*>{d});
    // The setter refuses null and keeps the old link; it is the deletion of Q that leaves this
    // link null further down.
    EXPECT_FALSE(d->setItsDependentElement(nullptr));
    EXPECT_EQ(d->getItsDependentElement(), other);

    EXPECT_TRUE(d->setItsReferencedElement(outer));
    EXPECT_TRUE(d->setItsReferencedElement(outer));
    EXPECT_EQ(outer->getItsReferencedElement_back(), std::list<VNPRhapDependency*>{d});
    EXPECT_TRUE(d->setItsReferencedElement(other));
    EXPECT_TRUE(outer->getItsReferencedElement_back().empty());
    EXPECT_EQ(other->getItsReferencedElement_back(), std::list<VNPRhapDependency*>{d});

    // Deleting the referenced element (also the dependent one here) leaves the GUID text.
    d->setReferencedGUID("GUID-Q");
    EXPECT_TRUE(project->deleteItsVNPRhapPackage(other));
    EXPECT_EQ(d->getItsReferencedElement(), nullptr);
    EXPECT_EQ(d->getItsDependentElement(), nullptr);
    EXPECT_EQ(d->getReferencedGUID(), "GUID-Q");

    LogSink sink;
    // Both links are null here, yet one report comes: a missing dependent element is an error, a
    // missing referenced element is not.
    EXPECT_FALSE(ConsistencyCheck(d));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "An invalid multiplicity for the relation "
                                      "'VNPADT::VNPRhapDependency::itsDependentElement' was observed by function "
                                      "'VNPADT::ConsistencyCheck'.");
    d->setItsDependentElement(package);
    EXPECT_TRUE(ConsistencyCheck(d));
    EXPECT_TRUE(ConsistencyCheck(static_cast<VNPRhapModelElement*>(package)));
    sink.clear();
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPRhapDependency*>(nullptr)));
    EXPECT_FALSE(sink.reports().empty());
}

TEST_F(DependenciesTest, OwningPackageAndUnitDifferBetweenDependencyAndHyperlink) {
    VNPRhapDependency* d = CreateVNPRhapDependency(package);
    VNPRhapDependency* h = CreateVNPRhapHyperlink(package);
    ASSERT_NE(h, nullptr);
    // getKind returns 44 while isKindOf(40) holds as well, so isKindOf accepts more than the exact
    // kind.
    EXPECT_EQ(h->getKind(), 44);
    EXPECT_TRUE(h->isKindOf(40));
    // Both were created on P, but the plain dependency answers with Outer, the package above its
    // owner, and the hyperlink with P itself. Code that walks up through getOwningVNPRhapPackage
    // cannot treat the two alike.
    EXPECT_EQ(d->getOwningVNPRhapPackage(), outer);
    EXPECT_EQ(h->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(d->getOwningVNPRhapUnit(), package);
    EXPECT_EQ(h->getOwningVNPRhapProject(), project);
    EXPECT_EQ(h->getItsDependentElement(), package);
    EXPECT_EQ(package->getItsDependentElement_back().size(), 2u);
}

TEST_F(DependenciesTest, OnlyAPlainDependencyWritesItsIdInItsDependencyElement) {
    VNPRhapDependency* d = CreateVNPRhapDependency(package);
    d->setItsReferencedElement(outer);
    d->setReferencedGUID("G");
    std::string plain = xml(d);
    EXPECT_EQ(plain.rfind("<VNPRhapDependency id=\"", 0), 0u) << plain;
    EXPECT_NE(plain.find("referenced_guid=\"G\""), std::string::npos);
    EXPECT_NE(plain.find("<VNPRhapDependency_itsReferencedElement>\n    <Ref id="), std::string::npos) << plain;

    auto* h = static_cast<VNPRhapHyperlink*>(CreateVNPRhapHyperlink(package));
    h->setURL("file:///r.txt");
    std::string link = xml(h);
    EXPECT_EQ(link.rfind("<VNPRhapHyperlink id=\"", 0), 0u) << link;
    EXPECT_NE(link.find("URL=\"file:///r.txt\""), std::string::npos);
    // The hyperlink's own element carries the id; the dependency part nested in it starts straight
    // with referenced_guid, which is written even when empty.
    EXPECT_NE(link.find("<VNPRhapDependency referenced_guid=\"\">"), std::string::npos) << link;
    EXPECT_NE(link.find("<VNPRhapDependency_itsReferencedElement/>"), std::string::npos);
}

TEST_F(DependenciesTest, DeleteWithHyperlinksDeletesTheHyperlinksOnly) {
    VNPRhapControlledFile* file = CreateVNPRhapControlledFile(package);
    // The hyperlink and the plain dependency lie in Q and the file in P, so the deletion has to
    // reach into another package.
    VNPRhapDependency* link = CreateVNPRhapHyperlink(other);
    VNPRhapDependency* plain = CreateVNPRhapDependency(other);
    link->setItsReferencedElement(file);
    plain->setItsReferencedElement(file);
    // The file goes too, so neither file nor link may be used after this call; plain stays, with a
    // null reference.
    file->deleteWithHyperlinks();
    EXPECT_TRUE(package->getItsVNPRhapControlledFile().empty());
    EXPECT_EQ(other->getItsVNPRhapDependency(), std::vector<VNPRhapDependency*>{plain});
    EXPECT_EQ(plain->getItsReferencedElement(), nullptr);

    VNPRhapControlledFile* lone = CreateVNPRhapControlledFile(package);
    lone->deleteWithHyperlinks();
    EXPECT_TRUE(package->getItsVNPRhapControlledFile().empty());
}

TEST_F(DependenciesTest, FactoriesRefuseAnOwnerThatMayNotChange) {
    // A null owner yields null without an exception, whereas an owner that may not change makes
    // the factory throw.
    EXPECT_EQ(CreateVNPRhapDependency(nullptr), nullptr);
    EXPECT_EQ(CreateVNPRhapHyperlink(nullptr), nullptr);
    project->clearModificationAllowed();
    EXPECT_THROW(CreateVNPRhapDependency(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPRhapHyperlink(package), VNPADTNonModifiableMEIsModifiedException);
    // After the throw neither the owning list nor the back list may hold a half-made dependency.
    EXPECT_TRUE(package->getItsVNPRhapDependency().empty());
    EXPECT_TRUE(package->getItsDependentElement_back().empty());
    project->setModificationAllowed();
}

} // namespace
} // namespace VNPADT::testing

namespace VNPADT::testing {
namespace {

// The root's operations on properties, tags and stereotypes.
TEST_F(DependenciesTest, RootPropertyTagAndStereotypeOperations) {
    VNPRhapPackage* deep = builder.addPackage(package, "Deep");
    // Deep lies three levels below the project, so the lookup has to go past P and Outer to find
    // the value.
    project->setProperty("CG.Lang", "C++");
    std::string value;
    EXPECT_TRUE(deep->getInheritedPropertyValue("CG.Lang", value));
    EXPECT_EQ(value, "C++");
    EXPECT_FALSE(deep->getInheritedPropertyValue("CG.None", value));

    VNPTag* tag = deep->setTag("T", "1");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(deep->setLocalTag("T", "2"), tag);
    EXPECT_EQ(deep->getItsOwnedVNPTag().size(), 1u);
    EXPECT_EQ(deep->getTagValue("T", "none"), "2");
    EXPECT_EQ(deep->getTagValue("U", "none"), "none");

    // A predefined tag is found through another stereotype object with the same GUID text.
    VNPRhapStereotype* testLink = new VNPRhapStereotype(outer);
    testLink->setGUID("GUID-TestLink");
    VNPRhapStereotype* twin = new VNPRhapStereotype(outer);
    twin->setGUID("GUID-TestLink");
    project->setPredefinedStereotypeEntry(157, testLink);
    VNPTag* predefined = deep->setTag("T", "p", 157);
    // A tag is told apart by its name and stereotype together, so "T" under 157 is a new tag
    // beside the plain "T".
    ASSERT_NE(predefined, tag);
    EXPECT_EQ(predefined->getItsStereotype(), 157);
    EXPECT_EQ(deep->setTag("T", "q", 157), predefined);
    EXPECT_EQ(deep->getTag("T", twin, false), predefined);
    EXPECT_EQ(deep->getTag("T", nullptr, false), tag);
    EXPECT_EQ(deep->getPredefinedTagValue("T", 157, "d", false), "q");

    // The first call returns null although it sets the stereotype, so null does not mean failure
    // here. The second call returns twin, which was already set.
    EXPECT_EQ(deep->setStereotype(twin), nullptr);
    EXPECT_EQ(deep->setStereotype(twin), twin);
    EXPECT_EQ(deep->getStereotype(twin), twin);
    EXPECT_TRUE(deep->isInPackage(outer));
    EXPECT_TRUE(deep->isInPackage(project));
    EXPECT_FALSE(deep->isInPackage(other));

    // This test enters a stereotype for 157 but none for 3. The call returns null and leaves no
    // dependency behind.
    EXPECT_EQ(deep->createVNPRhapDependency(other, "d", 3), nullptr);
    EXPECT_TRUE(deep->getItsVNPRhapDependency().empty());
    VNPRhapDependency* d = deep->createVNPRhapDependency(other, "d", 157);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getName(), "d");
    EXPECT_EQ(d->getItsReferencedElement(), other);
    EXPECT_EQ(d->getStereotype(testLink), testLink);

    // The two stereotypes were made with new and are deleted here by hand. The dependency, the
    // link from Deep and the project's entry go first, as each refers to one of them.
    d->deleteFromOwner();
    deep->removeItsVNPRhapStereotype(twin);
    project->setPredefinedStereotypeEntry(157, nullptr);
    for (VNPRhapStereotype* s : {testLink, twin}) {
        s->releaseOwnedElements();
        delete s;
    }
}

} // namespace
} // namespace VNPADT::testing
