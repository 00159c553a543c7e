// Links between the objects of a structure and the association ends of a class.
#include "structure_fixture.h"

namespace VNPADT::testing {
namespace {

// Base of the link tests: a structure Owner with two parts, itsA of class A and itsB of class B.
// Members are initialised in the order they are declared, so the classes must stay above the parts
// that are made from them. GoogleTest builds a new fixture for each test, so links made in one
// test are not seen in another.
class LinkTest : public StructureTest {
protected:
    VNPInterface* a = cls("A");
    VNPInterface* b = cls("B");
    VNPInterface* owner = cls("Owner");
    VNPInstance* itsA = makePart(owner, "itsA", a);
    VNPInstance* itsB = makePart(owner, "itsB", b);

    // Makes a named link in the given class, or in owner when none is given. An end may be null,
    // which the check tests use to get an incomplete link; the setters' results are therefore not
    // looked at.
    VNPLink* link(const std::string& name, VNPRhapInstance* first, VNPRhapInstance* second, VNPClass* in = nullptr) {
        VNPLink* made = CreateVNPLink(in != nullptr ? in : owner);
        made->setName(name);
        made->setItsVNPInstance_1(first);
        made->setItsVNPInstance_2(second);
        return made;
    }
};

// A link and the object at its end know each other: the link holds a pointer and the object a back
// list, one list for end 1 and one for end 2. Each step changes one side and checks that the other
// follows.
TEST_F(LinkTest, LinkEndsMoveBetweenObjects) {
    VNPLink* l = CreateVNPLink(owner);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(owner->getItsVNPLink(), std::vector<VNPLink*>{l});
    EXPECT_TRUE(l->setItsVNPInstance_1(itsA));
    EXPECT_EQ(itsA->getItsVNPInstance_1_back(), std::list<VNPLink*>{l});
    // Setting a new object also takes the link out of the old object's list, so no second call is
    // needed to let go of itsA.
    EXPECT_TRUE(l->setItsVNPInstance_1(itsB));
    EXPECT_TRUE(itsA->getItsVNPInstance_1_back().empty());
    EXPECT_EQ(itsB->getItsVNPInstance_1_back(), std::list<VNPLink*>{l});
    EXPECT_TRUE(itsB->getItsVNPInstance_2_back().empty());
    // False does not mean that nothing happened: the end is cleared and itsB forgets the link. The
    // result tells whether an object is now set.
    EXPECT_FALSE(l->setItsVNPInstance_1(nullptr));
    EXPECT_TRUE(itsB->getItsVNPInstance_1_back().empty());
    EXPECT_EQ(l->getItsVNPInstance_1(), nullptr);

    // The object takes a link out of the list it is in, and only of that list.
    EXPECT_TRUE(l->setItsVNPInstance_2(itsA));
    // The link is in itsA's list for end 2 only, so asking for end 1 fails and leaves the link as
    // it was.
    EXPECT_FALSE(itsA->removeItsVNPInstance_1_back(l));
    EXPECT_FALSE(itsA->removeItsVNPInstance_2_back(nullptr));
    EXPECT_EQ(l->getItsVNPInstance_2(), itsA);
    // Removal from the object's side clears the link's pointer too.
    EXPECT_TRUE(itsA->removeItsVNPInstance_2_back(l));
    EXPECT_EQ(l->getItsVNPInstance_2(), nullptr);
    EXPECT_TRUE(itsA->getItsVNPInstance_2_back().empty());
}

TEST_F(LinkTest, DeletingAnObjectOrALinkLeavesTheOther) {
    VNPLink* l = link("l", itsA, itsB);
    // Runs the other way round from l, so itsA is end 1 of one link and end 2 of the other, and
    // its deletion has to clear both roles.
    VNPLink* m = link("m", itsB, itsA);
    EXPECT_TRUE(owner->deleteItsPart(itsA));
    EXPECT_EQ(l->getItsVNPInstance_1(), nullptr);
    EXPECT_EQ(m->getItsVNPInstance_2(), nullptr);
    EXPECT_EQ(l->getItsVNPInstance_2(), itsB);
    // Links belong to the class, not to the objects they join, so both survive with one end empty.
    EXPECT_EQ(owner->getItsVNPLink().size(), 2u);
    // Deletes l itself, so the pointer must not be used afterwards. Only itsB's entry for l goes;
    // m stays in the list for end 1.
    EXPECT_TRUE(l->deleteFromOwner());
    EXPECT_EQ(itsB->getItsVNPInstance_2_back(), std::list<VNPLink*>{});
    EXPECT_EQ(itsB->getItsVNPInstance_1_back(), std::list<VNPLink*>{m});
    // Deleting the part also removed it from the instances that class A knows.
    EXPECT_TRUE(a->getItsVNPRhapInstance().empty());
}

TEST_F(LinkTest, ObjectXmlListsItsLinksInOrderOrByName) {
    // Made in an order that differs from the alphabetical one: index 0 is zeta, 1 is Alpha and 2
    // is beta. The first two have itsA at end 1, the third has it at end 2.
    link("zeta", itsA, itsB);
    link("Alpha", itsA, itsB);
    link("beta", itsB, itsA);
    itsA->setMultiplicity("2");
    const std::string stored = text(itsA->getXml(false));
    const std::string sorted = text(itsA->getXml(true));
    // Gives the XML reference of the link made at position i, so the expected strings can speak of
    // creation order.
    auto l = [&](std::size_t i) { return ref(owner->getItsVNPLink()[i]); };
    EXPECT_NE(stored.find("<VNPRhapInstance multiplicity=\"2\"><VNPRhapUnit "), std::string::npos) << stored;
    EXPECT_NE(stored.find("<VNPRhapInstance_itsVNPInstance_1_back>" + l(0) + l(1) +
                          "</VNPRhapInstance_itsVNPInstance_1_back><VNPRhapInstance_itsVNPInstance_2_back>" + l(2) +
                          "</VNPRhapInstance_itsVNPInstance_2_back><VNPRhapInstance_itsVNPClass>" + ref(a) +
                          "</VNPRhapInstance_itsVNPClass></VNPRhapInstance>"),
              std::string::npos)
        << stored;
    // With sorting on, Alpha (1) comes before zeta (0).
    EXPECT_NE(sorted.find("<VNPRhapInstance_itsVNPInstance_1_back>" + l(1) + l(0) + "</"), std::string::npos) << sorted;
    // Sorting affects the written XML only; the stored list still starts with zeta.
    EXPECT_EQ(itsA->getItsVNPInstance_1_back().front(), owner->getItsVNPLink()[0]);
}

TEST_F(LinkTest, ObjectsAreLinkedThroughTheLinksOfTheirClass) {
    VNPInstance* itsC = makePart(owner, "itsC");
    link("l", itsA, itsB);
    EXPECT_TRUE(itsA->isLinkedTo(itsB));
    // The link names itsA first, but the question has the same answer from either end.
    EXPECT_TRUE(itsB->isLinkedTo(itsA));
    EXPECT_FALSE(itsA->isLinkedTo(itsC));
    EXPECT_FALSE(itsA->isLinkedTo(nullptr));
    // Objects of a package are not parts of a structure: their links do not count.
    VNPInstance* x = CreateVNPInstance(package);
    VNPInstance* y = CreateVNPInstance(package);
    VNPLink* packageLink = CreateVNPLink(package);
    packageLink->setItsVNPInstance_1(x);
    packageLink->setItsVNPInstance_2(y);
    // Both ends are set, yet the answer is false because the link is owned by a package and not by
    // a class.
    EXPECT_FALSE(x->isLinkedTo(y));
    EXPECT_EQ(packageLink->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(packageLink->getOwner(), package);
    // A link in a class reports the package of that class, while the package link above has the
    // package as its direct owner.
    EXPECT_EQ(owner->getItsVNPLink().front()->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(packageLink->deleteFromOwner());
    EXPECT_TRUE(x->getItsVNPInstance_1_back().empty());
}

TEST_F(LinkTest, LinkXmlHasItsTenRoles) {
    VNPLink* l = link("l", itsA, itsB);
    const std::string xml = text(l->getXml(true));
    // A result of 0 from rfind with start position 0 means that the text begins with this string,
    // so the attributes and their order are fixed.
    EXPECT_EQ(xml.rfind("<VNPLink id=\"" + std::string(getXmlId(l)) + "\" isSysMLConnector=\"false\"><VNPRhapModelElement ",
                        0),
              0u)
        << xml;
    // Roles without a target are written as empty elements rather than left out. The link belongs
    // to a class, so the class role is filled and the package role is empty.
    EXPECT_NE(xml.find("</VNPRhapModelElement><VNPLink_itsVNPAssociationEnd_1/><VNPLink_itsVNPAssociationEnd_2/>"
                       "<VNPLink_itsVNPInstance_1>" +
                       ref(itsA) + "</VNPLink_itsVNPInstance_1><VNPLink_itsVNPInstance_2>" + ref(itsB) +
                       "</VNPLink_itsVNPInstance_2><VNPLink_itsVNPPort_1/><VNPLink_itsVNPPort_2/>"
                       "<VNPLink_itsVNPRhapFlowPort_1/><VNPLink_itsVNPRhapFlowPort_2/><VNPLink_itsVNPClass>" +
                       ref(owner) + "</VNPLink_itsVNPClass><VNPLink_itsVNPRhapPackage/></VNPLink>"),
              std::string::npos)
        << xml;
    EXPECT_TRUE(l->setIsSysMLConnector(true));
    EXPECT_NE(text(l->getXml(false)).find("isSysMLConnector=\"true\""), std::string::npos);
}

TEST_F(LinkTest, LinkChecksNeedBothObjects) {
    LogSink log;
    EXPECT_TRUE(ConsistencyCheck(link("full", itsA, itsB)));
    EXPECT_TRUE(log.reports().empty());
    // A link with no objects can be made; it is the check that rejects it, with one report for
    // each missing end.
    EXPECT_FALSE(ConsistencyCheck(link("empty", nullptr, nullptr)));
    ASSERT_EQ(log.reports().size(), 2u);
    EXPECT_EQ(log.reports()[0].text, "An invalid multiplicity for the relation 'VNPADT::VNPLink::itsVNPInstance_1' was "
                                     "observed by function 'VNPADT::ConsistencyCheck'.");
    EXPECT_EQ(log.reports()[1].text, "An invalid multiplicity for the relation 'VNPADT::VNPLink::itsVNPInstance_2' was "
                                     "observed by function 'VNPADT::ConsistencyCheck'.");
    // Emptied so that the count below covers the null call alone.
    log.clear();
    // The cast picks the overload for links, since a bare nullptr would not say which type is
    // meant.
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPLink*>(nullptr)));
    EXPECT_EQ(log.reports().size(), 1u);
    // A null class gives a null result, whereas a class that may not be modified leads to an
    // exception below.
    EXPECT_EQ(CreateVNPLink(static_cast<VNPClass*>(nullptr)), nullptr);
    project->clearModificationAllowed();
    EXPECT_THROW(CreateVNPLink(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPAssociationEnd(owner), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
    // The two are the links named full and empty: neither the null call nor the refused ones left
    // anything behind.
    EXPECT_EQ(owner->getItsVNPLink().size(), 2u);
    EXPECT_TRUE(owner->getItsVNPAssociationEnd().empty());
}

TEST_F(LinkTest, ANewAssociationEnd) {
    VNPAssociationEnd* end = CreateVNPAssociationEnd(owner);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(owner->getItsVNPAssociationEnd(), std::vector<VNPAssociationEnd*>{end});
    EXPECT_EQ(end->getAggregationKind(), VNPAssociationEnd::ak_none);
    EXPECT_FALSE(end->getIsNavigable());
    EXPECT_FALSE(end->getIsRelationToWhole());
    EXPECT_EQ(end->getMultiplicity(), "");
    // An empty multiplicity text counts as exactly one.
    EXPECT_EQ(end->getVNPMultiplicity(), VNPMultiplicity(1));
    EXPECT_EQ(end->getItsVNPAssociationEnd(), nullptr);
    EXPECT_EQ(end->getItsRelatedClass(), nullptr);
    EXPECT_EQ(end->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(end->getOwner(), owner);
    EXPECT_TRUE(ConsistencyCheck(end));
    const std::string xml = text(end->getXml(false));
    EXPECT_EQ(xml.rfind("<VNPAssociationEnd id=\"" + std::string(getXmlId(end)) +
                            "\" aggregationKind=\"ak_none\" isNavigable=\"false\" multiplicity=\"\" "
                            "isRelationToWhole=\"false\"><VNPRhapModelElement ",
                        0),
              0u)
        << xml;
    // The owning class is the only role filled in a new end; the rest are empty elements in a
    // fixed order.
    EXPECT_NE(xml.find("</VNPRhapModelElement><VNPAssociationEnd_itsVNPAssociationEnd/><VNPAssociationEnd_itsVNPClass>" +
                       ref(owner) +
                       "</VNPAssociationEnd_itsVNPClass><VNPAssociationEnd_itsVNPAssociationEnd_back/>"
                       "<VNPAssociationEnd_itsVNPAssociationEnd_1_back/><VNPAssociationEnd_itsVNPAssociationEnd_2_back/>"
                       "<VNPAssociationEnd_itsRelatedClass/></VNPAssociationEnd>"),
              std::string::npos)
        << xml;
    // A kind without a literal leaves the attribute out.
    EXPECT_TRUE(end->setAggregationKind(static_cast<VNPAssociationEnd::AggregationKind>(3)));
    EXPECT_EQ(text(end->getXml(false)).find("aggregationKind"), std::string::npos);
    EXPECT_TRUE(end->setAggregationKind(VNPAssociationEnd::ak_composite));
    EXPECT_TRUE(end->setMultiplicity("0..7"));
    // The upper bound of the range is what counts: 0..7 gives 7.
    EXPECT_EQ(end->getVNPMultiplicity(), VNPMultiplicity(7));
    EXPECT_NE(text(end->getXml(false)).find("aggregationKind=\"ak_composite\""), std::string::npos);
}

// Builds every kind of reference to one end (from other ends, from a class and from both roles of
// links) and then deletes it to see that each is cleared.
TEST_F(LinkTest, EndsReferToEndsAndClassesAndLetGoWhenDeleted) {
    VNPAssociationEnd* end = CreateVNPAssociationEnd(owner);
    end->setName("itsB");
    VNPAssociationEnd* other = CreateVNPAssociationEnd(b);
    VNPAssociationEnd* third = CreateVNPAssociationEnd(a);
    EXPECT_TRUE(other->setItsVNPAssociationEnd(end));
    EXPECT_TRUE(third->setItsVNPAssociationEnd(end));
    EXPECT_EQ(end->getItsVNPAssociationEnd_back(), (std::list<VNPAssociationEnd*>{other, third}));
    // Moves third from end to other, so later it must survive the deletion of end untouched.
    EXPECT_TRUE(third->setItsVNPAssociationEnd(other));
    EXPECT_EQ(end->getItsVNPAssociationEnd_back(), std::list<VNPAssociationEnd*>{other});
    EXPECT_TRUE(end->setItsRelatedClass(a));
    // The second call replaces the first, and class A drops the end from its back list.
    EXPECT_TRUE(end->setItsRelatedClass(b));
    EXPECT_TRUE(a->getItsRelatedClass_back().empty());
    EXPECT_EQ(b->getItsRelatedClass_back(), std::list<VNPAssociationEnd*>{end});
    VNPLink* l = link("l", itsA, itsB);
    VNPLink* m = link("m", itsB, itsA);
    EXPECT_TRUE(l->setItsVNPAssociationEnd_1(end));
    EXPECT_TRUE(m->setItsVNPAssociationEnd_2(end));
    EXPECT_EQ(end->getItsVNPAssociationEnd_1_back(), std::list<VNPLink*>{l});
    EXPECT_FALSE(m->setItsVNPAssociationEnd_1(nullptr));

    // The related class is the end's target keyword.
    EXPECT_EQ(end->expandPropertyKeywords("$cname:c_$target"), "ItsB_B");

    EXPECT_TRUE(end->deleteFromOwner());
    EXPECT_TRUE(owner->getItsVNPAssociationEnd().empty());
    EXPECT_EQ(l->getItsVNPAssociationEnd_1(), nullptr);
    EXPECT_EQ(m->getItsVNPAssociationEnd_2(), nullptr);
    EXPECT_EQ(other->getItsVNPAssociationEnd(), nullptr);
    // Still set, because third was pointed at other before the deletion.
    EXPECT_EQ(third->getItsVNPAssociationEnd(), other);
    EXPECT_TRUE(b->getItsRelatedClass_back().empty());

    // Deleting a class leaves the ends that relate to it without a related class.
    EXPECT_TRUE(third->setItsRelatedClass(b));
    EXPECT_TRUE(package->deleteItsVNPInterface(b));
    EXPECT_EQ(third->getItsRelatedClass(), nullptr);
    // The end called other belongs to class B and goes with it, so third loses both its related
    // class and its partner in one deletion.
    EXPECT_EQ(third->getItsVNPAssociationEnd(), nullptr);
}

TEST_F(LinkTest, EndXmlSortsItsReferrers) {
    VNPAssociationEnd* end = CreateVNPAssociationEnd(owner);
    for (const char* name : {"zeta", "Alpha"}) {
        VNPAssociationEnd* referrer = CreateVNPAssociationEnd(a);
        referrer->setName(name);
        referrer->setItsVNPAssociationEnd(end);
    }
    const auto& referrers = a->getItsVNPAssociationEnd();
    // The closing tag is left out of the expected text; what matters is that the references follow
    // directly in creation order, zeta then Alpha.
    EXPECT_NE(text(end->getXml(false)).find("<VNPAssociationEnd_itsVNPAssociationEnd_back>" + ref(referrers[0]) +
                                            ref(referrers[1])),
              std::string::npos);
    // Sorted by name, the second referrer, Alpha, is written first.
    EXPECT_NE(text(end->getXml(true)).find("<VNPAssociationEnd_itsVNPAssociationEnd_back>" + ref(referrers[1]) +
                                           ref(referrers[0])),
              std::string::npos);
}

TEST_F(LinkTest, TheObjectAnEndStandsFor) {
    VNPAssociationEnd* end = CreateVNPAssociationEnd(owner);
    depend(end, itsA, 71, "itsSUTObject");
    // Without "instantiated" the end stands for nothing.
    EXPECT_EQ(end->getReferencedVNPInstance(), nullptr);
    // The dependency from above is unchanged, so this stereotype alone turns the answer from null
    // into itsA.
    stereotype(end, 79);
    EXPECT_EQ(end->getReferencedVNPInstance(), itsA);

    VNPAssociationEnd* viaClass = CreateVNPAssociationEnd(owner);
    stereotype(viaClass, 79);
    // Here the end reaches its object indirectly, through the class that belongs to itsB.
    VNPInterface* implicitClass = CreateOrGetVNPInterface(itsB);
    viaClass->createVNPRhapDependency(itsA, "itsOther");              // another name
    viaClass->createVNPRhapDependency(nullptr, "itsSUTObject");       // nothing referenced
    viaClass->createVNPRhapDependency(implicitClass, "itsTestComponentObject");
    EXPECT_EQ(viaClass->getReferencedVNPInstance(), nullptr);          // the class is not implicit
    implicitClass->setIsImplicitClass(true);
    // Nothing but the flag has changed since the null answer. The first two dependencies are still
    // passed over, and the third now leads from the implicit class back to itsB.
    EXPECT_EQ(viaClass->getReferencedVNPInstance(), itsB);
}

TEST_F(LinkTest, EndChecksReportNull) {
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPAssociationEnd*>(nullptr)));
    // One null call gives three reports. ASSERT stops the test on a different count, before the
    // list is indexed.
    ASSERT_EQ(log.reports().size(), 3u);
    EXPECT_EQ(log.reports()[0].text, "The parameter value NULL of type 'VNPADT::VNPAssociationEnd*' was passed to "
                                     "function 'VNPADT::ConsistencyCheck'.");
}

TEST_F(LinkTest, ReplacementQueriesOfTestLinks) {
    // A design object itsA (its implicit class) stands replaced by a test component object whose
    // class depends on that implicit class.
    VNPInterface* implicitClass = CreateOrGetVNPInterface(itsA);
    implicitClass->setIsImplicitClass(true);
    VNPInterface* stub = cls("Stub");
    VNPInstance* itsStub = makePart(owner, "itsStub", stub);
    VNPLink* l = link("l", itsA, itsStub);
    // An object always refers to itself, with no dependency or stereotype needed.
    EXPECT_TRUE(l->instanceRefersToTestArchitectureCallee(itsA, itsA));
    EXPECT_FALSE(l->instanceRefersToTestArchitectureCallee(nullptr, itsA));
    depend(stub, implicitClass, 71);
    // The dependency of Stub on the implicit class is not enough as long as the link lacks the
    // stereotype given next.
    EXPECT_FALSE(l->instanceRefersToTestArchitectureCallee(itsA, itsStub));
    stereotype(l, 157);
    EXPECT_TRUE(l->instanceRefersToTestArchitectureCallee(itsA, itsStub));
    // With everything in place the answer still depends on the pair: Stub replaces itsA and not
    // itsB, and class B at the other end has no such dependency.
    EXPECT_FALSE(l->instanceRefersToTestArchitectureCallee(itsB, itsStub));
    EXPECT_FALSE(l->instanceRefersToTestArchitectureCallee(itsA, itsB));

    // Created only now, so the single report expected below comes from the call on the broken
    // dependency.
    LogSink log;
    stub->createVNPRhapDependency(nullptr, "broken");
    // Asks for itsB because the valid dependency does not match it, so the search also meets the
    // one without a target. That one is reported and the answer is false, with no exception.
    EXPECT_FALSE(l->instanceRefersToTestArchitectureCallee(itsB, itsStub));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text,
              "Data is inconsistent to meta-model; in VNPADT::VNPLink::instanceRefersToTestArchitectureCallee");
}

} // namespace
} // namespace VNPADT::testing
