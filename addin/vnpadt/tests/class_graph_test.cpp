// Classes (through interfaces and flow specs), their owned roles, flags and XML, and the
// generalization graph kept by generalizations.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <regex>
#include <string>

namespace VNPADT::testing {
namespace {

// GoogleTest makes a new fixture for each test, so each one starts with its own model: a test that
// takes away the permission to modify does not affect the next. The tests hold plain pointers
// only; the elements belong to their owners in the model.
class ClassGraphTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared. The project is read from the
    // builder, and the package needs both, so these three lines must keep their order.
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");

    VNPInterface* cls(const std::string& name) {
        VNPInterface* made = CreateVNPInterface(package);
        made->setName(name);
        return made;
    }
    // The subclass owns the generalization. Creating it says nothing about the base yet; it is
    // setting the base that enters the pair in the superclass lists of both classes.
    VNPRhapGeneralization* generalize(VNPClass* sub, VNPClass* base) {
        VNPRhapGeneralization* generalization = CreateVNPRhapGeneralization(sub);
        generalization->setItsVNPBaseClass(base);
        return generalization;
    }
    // Takes over the node and frees it, so pass a fresh getXml result and do not use the node
    // afterwards. White space is dropped only where it stands between a closing and an opening
    // angle bracket; attribute values keep theirs.
    static std::string text(xmlNodePtr node) {
        // Without the layout between elements, so that the expectations read on one line.
        std::string result = std::regex_replace(xmlNodeToText(node), std::regex(">\\s+<"), "><");
        xmlFreeNode(node);
        return result;
    }
    static bool has(const std::list<VNPClass*>& list, VNPClass* cls) {
        return std::count(list.begin(), list.end(), cls) == 1;
    }
};

TEST_F(ClassGraphTest, TwoGeneralizationsToOneBaseListThePairOnce) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    // Two separate elements join the same two classes. The superclass lists hold the pair once,
    // while the base's list of generalizations holds both elements.
    VNPRhapGeneralization* g1 = generalize(s, b);
    VNPRhapGeneralization* g2 = generalize(s, b);
    EXPECT_EQ(s->getItsSuperclass(), std::list<VNPClass*>{b});
    EXPECT_EQ(b->getItsSuperclass_back(), std::list<VNPClass*>{s});
    EXPECT_EQ(b->getItsVNPBaseClass_back().size(), 2u);
    EXPECT_EQ(countGeneralizationsWithBaseClass(s, b), 2);
    // Setting the same base again leaves the lists as they were.
    EXPECT_TRUE(g1->setItsVNPBaseClass(b));
    EXPECT_EQ(s->getItsSuperclass().size(), 1u);
    // The pair may leave the superclass lists only with the last generalization that stands for
    // it. With g1 gone, g2 still joins S and B, so B stays listed; once g2 is deleted too, the
    // lists on both sides are empty.
    EXPECT_TRUE(g1->deleteFromOwner());
    EXPECT_EQ(s->getItsSuperclass(), std::list<VNPClass*>{b});
    EXPECT_EQ(b->getItsVNPBaseClass_back(), std::list<VNPRhapGeneralization*>{g2});
    EXPECT_TRUE(s->deleteItsVNPRhapGeneralization(g2));
    EXPECT_TRUE(s->getItsSuperclass().empty());
    EXPECT_TRUE(b->getItsSuperclass_back().empty());
    EXPECT_TRUE(b->getItsVNPBaseClass_back().empty());
    // This one is owned by B, so S must refuse to delete it and B must still list it afterwards.
    VNPRhapGeneralization* foreign = CreateVNPRhapGeneralization(b);
    EXPECT_FALSE(s->deleteItsVNPRhapGeneralization(foreign));
    EXPECT_EQ(b->getItsVNPRhapGeneralization().size(), 1u);
}

TEST_F(ClassGraphTest, MovingTheBaseMovesThePairAndNullGivesFalse) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    VNPInterface* c = cls("C");
    VNPRhapGeneralization* g = generalize(s, b);
    // A move has to touch three classes: S swaps B for C, B loses S from its back list, and C
    // gains it.
    EXPECT_TRUE(g->setItsVNPBaseClass(c));
    EXPECT_EQ(s->getItsSuperclass(), std::list<VNPClass*>{c});
    EXPECT_TRUE(b->getItsSuperclass_back().empty());
    EXPECT_EQ(c->getItsSuperclass_back(), std::list<VNPClass*>{s});
    // False does not mean that nothing happened here. The base is cleared and the pair leaves both
    // lists, although the call returns false.
    EXPECT_FALSE(g->setItsVNPBaseClass(nullptr));
    EXPECT_TRUE(s->getItsSuperclass().empty());
    EXPECT_TRUE(c->getItsSuperclass_back().empty());
    EXPECT_EQ(g->getItsVNPBaseClass(), nullptr);
    // Owner and base are independent: without a base the generalization still belongs to S and is
    // found in S's package.
    EXPECT_EQ(g->getOwner(), s);
    EXPECT_EQ(g->getOwningVNPRhapPackage(), package);
    // A generalization without a base counts as consistent.
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapGeneralization*>(g)));
}

TEST_F(ClassGraphTest, GeneralizationXmlNamesTheBaseButNotTheOwner) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    VNPRhapGeneralization* g = generalize(s, b);
    const std::string xml = text(g->getXml(false));
    EXPECT_NE(xml.find("<VNPRhapGeneralization id=\"" + std::string(getXmlId(g)) + "\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<VNPRhapGeneralization_itsVNPBaseClass><Ref id=\"" + std::string(getXmlId(b)) + "\"/>"),
              std::string::npos)
        << xml;
    // The bare id is searched for in the whole text, so a mention of the subclass in an attribute
    // or a reference would fail the test.
    EXPECT_EQ(xml.find(getXmlId(s)), std::string::npos) << xml;
}

TEST_F(ClassGraphTest, SuperclassWalksFollowTheGraphAndStopOnCycles) {
    VNPInterface* a = cls("A");
    VNPInterface* b = cls("B");
    VNPInterface* c = cls("C");
    VNPInterface* other = cls("Other");
    // The chain is C to B to A, with Other left outside it.
    generalize(b, a);
    generalize(c, b);
    // C under A needs two steps through the graph, A under C asks in the wrong direction, and C
    // under C shows that a class is not its own subclass as long as there is no cycle.
    struct Case {
        VNPClass* sub;
        VNPClass* super;
        bool expected;
    } cases[] = {{c, a, true}, {c, b, true}, {b, a, true}, {a, c, false}, {c, other, false}, {c, c, false}};
    for (const Case& k : cases) {
        // Both calls ask the same question from opposite ends and must agree for each pair.
        EXPECT_EQ(k.super->isSuperclassOf(k.sub), k.expected) << k.sub->getName() << " " << k.super->getName();
        EXPECT_EQ(k.sub->isSubclassOf(k.super), k.expected) << k.sub->getName() << " " << k.super->getName();
    }
    EXPECT_FALSE(a->isSubclassOf(nullptr));
    EXPECT_FALSE(a->isSuperclassOf(nullptr));
    // A cycle from outside data: each is the other's base; the walks end.
    generalize(a, c);
    EXPECT_TRUE(a->isSubclassOf(c));
    // With the cycle closed, A reaches itself by way of C and B, so here a class does count as its
    // own subclass.
    EXPECT_TRUE(a->isSubclassOf(a));
    // Other is not on the cycle, so no match can end this walk early. It has to notice that it has
    // come back to a class already visited, or it would run for ever.
    EXPECT_FALSE(a->isSubclassOf(other));
    EXPECT_FALSE(other->isSuperclassOf(a));
}

TEST_F(ClassGraphTest, ReleasingAClassWithTwoGeneralizationsToOneBaseLeavesTheBaseClean) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    generalize(s, b);
    generalize(s, b);
    // S takes both of its generalizations with it. B must lose the two list entries as well as the
    // single pair, since whatever stayed behind would point to freed memory.
    EXPECT_TRUE(package->deleteItsVNPInterface(s));
    EXPECT_TRUE(b->getItsSuperclass_back().empty());
    EXPECT_TRUE(b->getItsVNPBaseClass_back().empty());
}

TEST_F(ClassGraphTest, DeletingABaseClassNullsItsGeneralizationsAndLeavesItsSubclasses) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    VNPInterface* top = cls("Top");
    VNPRhapGeneralization* g = generalize(s, b);
    generalize(b, top);
    // B is a base and a subclass at once, so its deletion has to clean up in both directions. The
    // generalization g belongs to S and survives with a null base, while the one from B to Top
    // belongs to B and goes with it, which must empty Top's lists.
    EXPECT_TRUE(package->deleteItsVNPInterface(b));
    EXPECT_EQ(g->getItsVNPBaseClass(), nullptr);
    EXPECT_TRUE(s->getItsSuperclass().empty());
    EXPECT_TRUE(top->getItsSuperclass_back().empty());
    EXPECT_TRUE(top->getItsVNPBaseClass_back().empty());
}

TEST_F(ClassGraphTest, OwnedRolesDeleteOnlyTheirOwnMembersAndAnswerNames) {
    VNPInterface* owner = cls("Owner");
    VNPInterface* stranger = cls("Stranger");
    VNPInterface* nestedInterface = CreateVNPInterface(owner);
    nestedInterface->setName("Inner");
    VNPFlowSpecification* flow = CreateVNPFlowSpecification(owner);
    flow->setName("Flow");
    VNPInterface* foreign = CreateVNPInterface(stranger);
    // The element is of the right kind but has another owner, so the call must return false and
    // leave the stranger's list alone.
    EXPECT_FALSE(owner->deleteItsVNPInterface(foreign));
    EXPECT_EQ(stranger->getItsVNPInterface().size(), 1u);
    EXPECT_TRUE(owner->containsElementNamed("Inner"));
    EXPECT_TRUE(owner->containsElementNamed("Flow"));
    // Names are compared with regard to case, and Stranger is a neighbour in the package, not a
    // member of Owner.
    EXPECT_FALSE(owner->containsElementNamed("inner"));
    EXPECT_FALSE(owner->containsElementNamed("Stranger"));
    EXPECT_EQ(nestedInterface->getItsVNPClass(), owner);
    EXPECT_EQ(nestedInterface->getOwner(), owner);
    // The direct owner is a class, so package and project are those found further up. The owning
    // unit is nearer: for the flow specification it is the class itself.
    EXPECT_EQ(nestedInterface->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(nestedInterface->getOwningVNPRhapProject(), project);
    EXPECT_EQ(flow->getOwningVNPRhapUnit(), owner);
    // The caller gets a list of its own to free, hence the unique_ptr. The classes in it still
    // belong to the model and must not be deleted through it.
    std::unique_ptr<std::list<VNPClass*>> nested(owner->getNestedClasses());
    ASSERT_NE(nested, nullptr);
    // Flow specifications come before interfaces, although the interface was created first.
    EXPECT_EQ(*nested, (std::list<VNPClass*>{flow, nestedInterface}));
    EXPECT_TRUE(flow->deleteFromOwner());
    EXPECT_TRUE(owner->getItsVNPFlowSpecification().empty());
    EXPECT_FALSE(owner->containsElementNamed("Flow"));
}

TEST_F(ClassGraphTest, RemovingAnInstanceMarksTheInstanceNotTheClass) {
    VNPInterface* typed = cls("T");
    VNPInstance* first = CreateVNPInstance(package);
    // The second instance shows that a removal takes out just the one asked for, and it serves
    // below as the instance that may not change.
    VNPInstance* second = CreateVNPInstance(package);
    first->setItsVNPClass(typed);
    second->setItsVNPClass(typed);
    // Only the instance may change: marking the class would throw.
    project->clearModificationAllowed();
    first->setIsModifiable(true);
    EXPECT_TRUE(typed->removeItsVNPRhapInstance(first));
    EXPECT_EQ(first->getItsVNPClass(), nullptr);
    EXPECT_TRUE(first->getIsModifiedLocally());
    EXPECT_FALSE(typed->getIsModifiedLocally());
    EXPECT_EQ(typed->getItsVNPRhapInstance(), std::list<VNPRhapInstance*>{second});
    // The first instance no longer has this class as its type, so a second removal finds nothing
    // to do and returns false, as it does for null.
    EXPECT_FALSE(typed->removeItsVNPRhapInstance(first));
    EXPECT_FALSE(typed->removeItsVNPRhapInstance(nullptr));
    // An instance that may not change refuses, and stays typed and listed.
    EXPECT_THROW(typed->removeItsVNPRhapInstance(second), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(second->getItsVNPClass(), typed);
    EXPECT_EQ(typed->getItsVNPRhapInstance(), std::list<VNPRhapInstance*>{second});
}

TEST_F(ClassGraphTest, NestedClassesTakeOnlyImplicitPartClassesAndSkipUntypedParts) {
    VNPInterface* owner = cls("Owner");
    VNPInterface* implicitClass = cls("Implicit");
    implicitClass->setIsImplicitClass(true);
    VNPInterface* plain = cls("Plain");
    CreateVNPInstance(owner)->setItsVNPClass(plain);
    CreateVNPInstance(owner);  // no class
    // The typed part follows the one without a class, so the walk has to pass over the gap and not
    // stop there.
    CreateVNPInstance(owner)->setItsVNPClass(implicitClass);
    VNPInterface* nestedInterface = CreateVNPInterface(owner);
    VNPFlowSpecification* flow = CreateVNPFlowSpecification(owner);
    std::unique_ptr<std::list<VNPClass*>> nested(owner->getNestedClasses());
    ASSERT_NE(nested, nullptr);
    // Classes of parts come first, then flow specifications, then interfaces, whatever the order
    // of creation. Plain is left out because it types a part without being marked implicit.
    EXPECT_EQ(*nested, (std::list<VNPClass*>{implicitClass, flow, nestedInterface}));
}

TEST_F(ClassGraphTest, DeletingAClassClearsTheInstancesItTypes) {
    VNPInterface* typed = cls("T");
    VNPInterface* holder = cls("H");
    // One instance is owned by the package and the other by a class, so the clean-up is tested
    // under both kinds of owner.
    VNPInstance* object = CreateVNPInstance(package);
    VNPInstance* part = CreateVNPInstance(holder);
    object->setItsVNPClass(typed);
    part->setItsVNPClass(typed);
    EXPECT_TRUE(package->deleteItsVNPInterface(typed));
    EXPECT_EQ(object->getItsVNPClass(), nullptr);
    EXPECT_EQ(part->getItsVNPClass(), nullptr);
    // The instances no longer reach the freed class when they go (checked under AddressSanitizer).
    EXPECT_TRUE(package->deleteItsVNPInstance(object));
    EXPECT_TRUE(package->deleteItsVNPInterface(holder));

    // The other way round: a deleted instance leaves its class's list.
    VNPInterface* again = cls("Again");
    VNPInstance* gone = CreateVNPInstance(package);
    gone->setItsVNPClass(again);
    EXPECT_TRUE(package->deleteItsVNPInstance(gone));
    EXPECT_TRUE(again->getItsVNPRhapInstance().empty());
}

TEST_F(ClassGraphTest, FactoriesRefuseNullAndOwnersThatMayNotChange) {
    // The cast picks the overload: an interface can be created in a package or in a class, and a
    // bare nullptr would fit both.
    EXPECT_EQ(CreateVNPInterface(static_cast<VNPRhapPackage*>(nullptr)), nullptr);
    EXPECT_EQ(CreateVNPFlowSpecification(static_cast<VNPClass*>(nullptr)), nullptr);
    EXPECT_EQ(CreateVNPRhapGeneralization(nullptr), nullptr);
    VNPInterface* owner = cls("Owner");
    VNPFlowSpecification* flow = CreateVNPFlowSpecification(package);
    EXPECT_EQ(flow->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(flow->isKindOf(7) && flow->isKindOf(18) && flow->isKindOf(35) && flow->isKindOf(47) &&
                flow->isKindOf(54));
    // One number that must be refused, so that an answer of true to everything would not pass.
    EXPECT_FALSE(flow->isKindOf(22));
    project->clearModificationAllowed();
    EXPECT_THROW(CreateVNPInterface(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPRhapGeneralization(owner), VNPADTNonModifiableMEIsModifiedException);
    // The exception must leave no half-made element behind: after both refusals the owner's lists
    // are still empty.
    EXPECT_TRUE(owner->getItsVNPInterface().empty());
    EXPECT_TRUE(owner->getItsVNPRhapGeneralization().empty());
}

TEST_F(ClassGraphTest, FlagsAndAdaNamesAsWritten) {
    VNPInterface* c = cls("C");
    const std::string fresh = text(c->getXml(false));
    // Among the flags, only isEmbeddable starts as true. The tag closes right after _follow, so
    // Ada names that were never set are not written at all.
    EXPECT_NE(fresh.find("<VNPClass isImplicitClass=\"false\" isEmbeddable=\"true\" isActor=\"false\" "
                         "isJavaAbstract=\"false\" isJavaEnum=\"false\" isJavaFinal=\"false\" _follow=\"0\">"),
              std::string::npos)
        << fresh;
    EXPECT_EQ(c->getAdaPackageName(), nullptr);
    // An empty name differs from an unset one: the getter goes from a null pointer to a pointer to
    // an empty string, and the XML then carries an empty attribute.
    EXPECT_TRUE(c->setAdaPackageName(""));
    EXPECT_TRUE(c->setAdaRecordTypeName("Rec"));
    EXPECT_TRUE(c->setIsActor(true));
    EXPECT_TRUE(c->set_follow(-3));
    // ASSERT, not EXPECT, because the next check dereferences the pointer.
    ASSERT_NE(c->getAdaPackageName(), nullptr);
    EXPECT_EQ(*c->getAdaPackageName(), "");
    const std::string set = text(c->getXml(false));
    EXPECT_NE(set.find("isActor=\"true\""), std::string::npos);
    EXPECT_NE(set.find("_follow=\"-3\" adaPackageName=\"\" adaRecordTypeName=\"Rec\">"), std::string::npos) << set;
    EXPECT_EQ(set.find("adaAccessTypeName"), std::string::npos);
    EXPECT_FALSE(c->hasReservedLink());
    project->clearModificationAllowed();
    EXPECT_THROW(c->setIsJavaFinal(true), VNPADTNonModifiableMEIsModifiedException);
    // The setter must throw before it stores the value, so the flag still reads false.
    EXPECT_FALSE(c->getIsJavaFinal());
}

TEST_F(ClassGraphTest, ClassXmlWritesItsRolesInOrderAndSortsWhenAsked) {
    VNPInterface* s = cls("S");
    VNPInterface* b = cls("B");
    generalize(s, b);
    // The nested interfaces are created against the order of their names, so stored and sorted
    // output can be told apart. Alpha comes before beta with or without regard to case.
    VNPInterface* second = CreateVNPInterface(s);
    second->setName("beta");
    VNPInterface* first = CreateVNPInterface(s);
    first->setName("Alpha");
    const std::string stored = text(s->getXml(false));
    const std::string sorted = text(s->getXml(true));
    const char* roles[] = {"VNPClass_itsVNPAssociationEnd", "VNPClass_itsVNPLink", "VNPClass_itsVNPRhapFlowPort",
                           "VNPClass_itsVNPPort", "VNPClass_itsVNPRhapAttribute", "VNPClass_itsVNPSD",
                           "VNPClass_itsPart", "VNPClass_itsVNPEventReception", "VNPClass_itsVNPOperation",
                           "VNPClass_itsVNPRhapGeneralization", "VNPClass_itsVNPRhapInstance",
                           "VNPClass_itsRelatedClass_back", "VNPClass_itsVNPSDInstLine", "VNPClass_itsVNPRhapType",
                           "VNPClass_itsVNPSUTClass", "VNPClass_itsVNPFlowSpecification",
                           "VNPClass_itsVNPTestComponentClass", "VNPClass_itsVNPInterface",
                           "VNPClass_itsSuperclass", "VNPClass_itsSuperclass_back"};
    std::size_t at = 0;
    for (const char* role : roles) {
        // Each search starts at the last hit, so a role has to be found no earlier than the one
        // before it. The name is matched without its closing bracket, which accepts an empty
        // element as well as a filled one.
        std::size_t found = stored.find(std::string("<") + role, at);
        ASSERT_NE(found, std::string::npos) << role;
        at = found;
    }
    EXPECT_NE(stored.find("<VNPClass_itsSuperclass><Ref id=\"" + std::string(getXmlId(b)) + "\"/>"),
              std::string::npos);
    EXPECT_LT(stored.find("name=\"beta\""), stored.find("name=\"Alpha\""));
    EXPECT_LT(sorted.find("name=\"Alpha\""), sorted.find("name=\"beta\""));
    // Sorting affects only the XML: after the sorted output, the class's own list still starts
    // with the interface created first.
    EXPECT_EQ(s->getItsVNPInterface()[0], second);
    const std::string own = text(first->getXml(false));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the element.
    EXPECT_EQ(own.rfind("<VNPInterface id=", 0), 0u) << own;
    // Roles without content are still written, as empty elements. Unlike a generalization, a
    // nested interface does name its owner, by a reference to the class's id.
    EXPECT_NE(own.find("<VNPInterface_itsVNPRhapPackage/><VNPInterface_itsVNPRhapFlowPort/><VNPInterface_itsVNPClass>"
                       "<Ref id=\"" + std::string(getXmlId(s)) + "\"/></VNPInterface_itsVNPClass>"
                       "<VNPInterface_itsOwnedVNPClass_back/><VNPInterface_itsVNPPort_provided/>"
                       "<VNPInterface_itsVNPPort_required/></VNPInterface>"),
              std::string::npos)
        << own;
}

TEST_F(ClassGraphTest, ConsistencyRunsEveryMemberAndReportsNull) {
    // The sink has to exist before the checks run, to collect their reports. Each of the four null
    // checks returns false and adds one report; the casts choose the overload to be tested.
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPClass*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPInterface*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPFlowSpecification*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapGeneralization*>(nullptr)));
    EXPECT_EQ(log.reports().size(), 4u);
    VNPInterface* c = cls("C");
    CreateVNPFlowSpecification(c)->setName("F");
    generalize(c, cls("B"));
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPInterface*>(c)));
}

} // namespace
} // namespace VNPADT::testing
