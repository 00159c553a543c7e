// Events and event receptions: creation under their owners, the base-event and reception links in
// both directions, what deletion leaves behind, the consistency checks and the XML.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Exercises the two-way links between events, their base events and their receptions, and what
// stays of them after a deletion or in the XML. The fixture sets up one model with a package and
// an interface, and its helpers put named events into the package and receptions into the
// interface. The tests set a link from the specialisation or the reception and then read the list
// at the other end. For the XML they ask an element for its node, read it through the static
// helpers and free it themselves, since the node belongs to the caller. googletest builds a new
// fixture for each test, so no links carry over.
class EventsTest : public ::testing::Test {
protected:
    // The initialisers run in declaration order and each uses a member above it: the project comes
    // from the builder, the package from the project and the interface from the package.
    // Reordering these members would read uninitialised ones.
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPInterface* cls = CreateVNPInterface(package);

    // Creation order is the order in the package's list, and names need not be unique: one test
    // below makes two events called "s".
    VNPEvent* event(const std::string& name) {
        VNPEvent* made = CreateVNPEvent(package);
        made->setName(name);
        return made;
    }
    VNPEventReception* reception(const std::string& name) {
        VNPEventReception* made = CreateVNPEventReception(cls);
        made->setName(name);
        return made;
    }
    // Looks at direct children only and returns the first match. Text nodes are skipped, and a
    // missing element gives nullptr.
    static xmlNodePtr child(xmlNodePtr node, const char* name) {
        for (xmlNodePtr c = node->children; c != nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
                return c;
        return nullptr;
    }
    // The "id" of every "Ref" of a role element, in written order.
    static std::vector<std::string> refs(xmlNodePtr node, const char* role) {
        // A role element without references gives an empty vector, while a missing role element
        // gives one marker entry. So a test that expects empty() also proves that the role element
        // was written.
        std::vector<std::string> ids;
        xmlNodePtr roleNode = child(node, role);
        if (roleNode == nullptr)
            return {"<no role>"};
        for (xmlNodePtr c = roleNode->children; c != nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE) {
                // xmlGetProp returns an allocated copy, so it is freed once the string has been
                // made. Every element below the role must have an "id", because a std::string
                // cannot be built from null.
                xmlChar* id = xmlGetProp(c, BAD_CAST "id");
                ids.emplace_back(reinterpret_cast<const char*>(id));
                xmlFree(id);
            }
        return ids;
    }
    // A space follows every name, the last one too, so the expected strings below end in a space.
    static std::string childNames(xmlNodePtr node) {
        std::string names;
        for (xmlNodePtr c = node->children; c != nullptr; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                names += std::string(reinterpret_cast<const char*>(c->name)) + " ";
        return names;
    }
};

TEST_F(EventsTest, FactoriesKindsAndOwners) {
    VNPEvent* first = event("b");
    VNPEvent* second = event("a");
    // The names "b" and "a" run against the alphabet, which shows that the list keeps creation
    // order.
    EXPECT_EQ(package->getItsVNPEvent(), (std::vector<VNPEvent*>{first, second}));
    VNPEventReception* r = reception("r");
    EXPECT_EQ(cls->getItsVNPEventReception(), std::vector<VNPEventReception*>{r});

    EXPECT_EQ(first->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(first->getOwner(), package);
    EXPECT_EQ(first->getOwningVNPRhapProject(), project);
    EXPECT_EQ(r->getOwner(), cls);
    EXPECT_EQ(r->getOwningClass(), cls);
    EXPECT_EQ(r->getOwningVNPRhapPackage(), package);

    const struct {
        VNPRhapModelElement* element;
        std::int32_t kind;
    } items[] = {{first, 15}, {r, 16}};
    // The loop tests the kinds the two classes share and some that neither has. The term 15 + 16 -
    // item.kind yields the kind of the other class: 16 for the event and 15 for the reception.
    for (const auto& item : items) {
        EXPECT_EQ(item.element->getKind(), item.kind);
        for (std::int32_t kind : {item.kind, 46, 35, 54, 47})
            EXPECT_TRUE(item.element->isKindOf(kind)) << item.kind << " " << kind;
        for (std::int32_t kind : {27, 15 + 16 - item.kind, 22, 56})
            EXPECT_FALSE(item.element->isKindOf(kind)) << item.kind << " " << kind;
    }

    // A null owner gives a null result without an exception, unlike the locked project below.
    EXPECT_EQ(CreateVNPEvent(nullptr), nullptr);
    EXPECT_EQ(CreateVNPEventReception(nullptr), nullptr);
    // With the project locked both factories must throw before they touch the owner's list, so the
    // sizes stay at 2 and 1.
    project->clearModificationAllowed();
    LogSink log;
    EXPECT_THROW(CreateVNPEvent(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPEventReception(cls), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(package->getItsVNPEvent().size(), 2u);
    EXPECT_EQ(cls->getItsVNPEventReception().size(), 1u);
    ASSERT_EQ(log.reports().size(), 2u);
    // This text is also a prefix of the reception factory's name, so it is the check on the second
    // report that tells the two apart.
    EXPECT_NE(log.reports()[0].text.find("VNPADT::CreateVNPEvent"), std::string::npos);
    EXPECT_NE(log.reports()[1].text.find("VNPADT::CreateVNPEventReception"), std::string::npos);
}

TEST_F(EventsTest, TheBaseEventListsASpecialisationOnce) {
    VNPEvent* special = event("special");
    VNPEvent* base = event("base");
    VNPEvent* other = event("other");
    EXPECT_TRUE(special->setItsBaseEvent(base));
    // Setting the same base again succeeds, and the base still lists the specialisation once.
    EXPECT_TRUE(special->setItsBaseEvent(base));
    EXPECT_EQ(base->getItsBaseEvent_back(), std::list<VNPEvent*>{special});
    // Moving to another base takes the event out of the old base's list before the checks see it
    // in the new one.
    EXPECT_TRUE(special->setItsBaseEvent(other));
    EXPECT_TRUE(base->getItsBaseEvent_back().empty());
    EXPECT_EQ(other->getItsBaseEvent_back(), std::list<VNPEvent*>{special});
    EXPECT_TRUE(special->setItsBaseEvent(nullptr));
    EXPECT_TRUE(other->getItsBaseEvent_back().empty());

    special->setItsBaseEvent(base);
    // Null and an event that is not in the list are refused. A successful removal also clears the
    // specialisation's own link, so both ends stay in step.
    EXPECT_FALSE(base->removeItsBaseEvent_back(nullptr));
    EXPECT_FALSE(base->removeItsBaseEvent_back(other));
    EXPECT_TRUE(base->removeItsBaseEvent_back(special));
    EXPECT_EQ(special->getItsBaseEvent(), nullptr);
    EXPECT_TRUE(base->getItsBaseEvent_back().empty());

    // A deleted specialisation leaves its base's list.
    special->setItsBaseEvent(base);
    // The pointer special is dangling after this call, so what follows looks only at the surviving
    // events.
    EXPECT_TRUE(special->deleteFromOwner());
    EXPECT_TRUE(base->getItsBaseEvent_back().empty());
    EXPECT_EQ(package->getItsVNPEvent(), (std::vector<VNPEvent*>{base, other}));
}

TEST_F(EventsTest, DeletingABaseEventLeavesItsSpecialisationsWithoutBase) {
    VNPEvent* base = event("base");
    VNPEvent* s1 = event("s1");
    VNPEvent* s2 = event("s2");
    s1->setItsBaseEvent(base);
    s2->setItsBaseEvent(base);
    // Shows the reference present before the deletion, so that its absence afterwards means
    // something.
    xmlNodePtr node = s1->getXml(false);
    EXPECT_EQ(refs(node, "VNPEvent_itsBaseEvent"), std::vector<std::string>{base->getXmlId()});
    xmlFreeNode(node);

    EXPECT_TRUE(package->deleteItsVNPEvent(base));
    // Both specialisations survive and can still be written. Their base-event role element
    // remains, but empty.
    for (VNPEvent* special : {s1, s2}) {
        EXPECT_EQ(special->getItsBaseEvent(), nullptr);
        node = special->getXml(false);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(refs(node, "VNPEvent_itsBaseEvent").empty());
        xmlFreeNode(node);
    }
}

// Setting the same event twice leaves one entry: every entry leaves the old event's list first.
TEST_F(EventsTest, TheEventListsAReceptionOnce) {
    VNPEvent* e1 = event("e1");
    VNPEvent* e2 = event("e2");
    VNPEventReception* r = reception("r");
    EXPECT_TRUE(r->setItsVNPEvent(e1));
    EXPECT_TRUE(r->setItsVNPEvent(e1));
    EXPECT_EQ(e1->getItsVNPEventReception(), std::list<VNPEventReception*>{r});
    EXPECT_TRUE(r->setItsVNPEvent(e2));
    EXPECT_TRUE(e1->getItsVNPEventReception().empty());
    EXPECT_EQ(e2->getItsVNPEventReception(), std::list<VNPEventReception*>{r});
    // Clearing the event answers false, whereas setItsBaseEvent(nullptr) answers true. The old
    // link is cut all the same.
    EXPECT_FALSE(r->setItsVNPEvent(nullptr));
    EXPECT_TRUE(e2->getItsVNPEventReception().empty());

    // Deleting the reception leaves the event's list; deleting the event clears the link.
    r->setItsVNPEvent(e1);
    EXPECT_TRUE(cls->deleteItsVNPEventReception(r));
    EXPECT_TRUE(e1->getItsVNPEventReception().empty());
    // A second reception is needed here because r was deleted with the call above.
    VNPEventReception* kept = reception("kept");
    kept->setItsVNPEvent(e2);
    EXPECT_TRUE(e2->deleteFromOwner());
    EXPECT_EQ(kept->getItsVNPEvent(), nullptr);
}

TEST_F(EventsTest, AReceptionWithoutEventFailsItsCheckOnce) {
    VNPEventReception* r = reception("r");
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(r));
    std::vector<LoggedReport> reports = log.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "An invalid multiplicity for the relation 'VNPADT::VNPEventReception::itsVNPEvent' was "
                               "observed by function 'VNPADT::ConsistencyCheck'.");
    VNPEvent* e = event("e");
    r->setItsVNPEvent(e);
    // Drops the report of the failed check, so that the empty log below speaks for the two
    // successful checks alone.
    log.clear();
    EXPECT_TRUE(ConsistencyCheck(r));
    EXPECT_TRUE(ConsistencyCheck(e));  // the base event is optional
    EXPECT_TRUE(log.reports().empty());
    // The casts select the overload for each element type. Each null adds one report, so index 1
    // belongs to the reception.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPEvent*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPEventReception*>(nullptr)));
    ASSERT_EQ(log.reports().size(), 2u);
    EXPECT_EQ(log.reports()[1].text, "The parameter value NULL of type 'VNPADT::VNPEventReception*' was passed to "
                                     "function 'VNPADT::ConsistencyCheck'.");
}

TEST_F(EventsTest, XmlRolesAndSortedReferences) {
    VNPEvent* base = event("base");
    // "b" is made before "A", and "rb" before "Ra", so list order and sorted order differ. With or
    // without regard to case, "A" sorts before "b" and "Ra" before "rb".
    VNPEvent* sb = event("b");
    VNPEvent* sa = event("A");
    sb->setItsBaseEvent(base);
    sa->setItsBaseEvent(base);
    VNPEventReception* rb = reception("rb");
    VNPEventReception* ra = reception("Ra");
    rb->setItsVNPEvent(base);
    ra->setItsVNPEvent(base);

    xmlNodePtr node = base->getXml(false);
    ASSERT_NE(node, nullptr);
    // Roles are written even when they are empty: this event has neither a base event nor an
    // accept-event action, yet both elements appear.
    EXPECT_EQ(childNames(node), "VNPRhapInterfaceItem VNPEvent_itsVNPRhapAcceptEventAction VNPEvent_itsVNPRhapPackage "
                                "VNPEvent_itsBaseEvent_back VNPEvent_itsBaseEvent VNPEvent_itsVNPEventReception ");
    EXPECT_EQ(refs(node, "VNPEvent_itsVNPRhapPackage"), std::vector<std::string>{package->getXmlId()});
    EXPECT_EQ(refs(node, "VNPEvent_itsBaseEvent_back"), (std::vector<std::string>{sb->getXmlId(), sa->getXmlId()}));
    EXPECT_EQ(refs(node, "VNPEvent_itsVNPEventReception"), (std::vector<std::string>{rb->getXmlId(), ra->getXmlId()}));
    xmlFreeNode(node);
    // Passing true asks for sorted references, so both lists come out reversed compared with the
    // first node.
    node = base->getXml(true);
    EXPECT_EQ(refs(node, "VNPEvent_itsBaseEvent_back"), (std::vector<std::string>{sa->getXmlId(), sb->getXmlId()}));
    EXPECT_EQ(refs(node, "VNPEvent_itsVNPEventReception"), (std::vector<std::string>{ra->getXmlId(), rb->getXmlId()}));
    xmlFreeNode(node);
    // Sorting affects the output only; the model's own list still has its original order.
    EXPECT_EQ(base->getItsBaseEvent_back(), (std::list<VNPEvent*>{sb, sa}));

    node = ra->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(childNames(node), "VNPRhapInterfaceItem VNPEventReception_itsVNPClass VNPEventReception_itsVNPEvent ");
    EXPECT_EQ(refs(node, "VNPEventReception_itsVNPClass"), std::vector<std::string>{cls->getXmlId()});
    EXPECT_EQ(refs(node, "VNPEventReception_itsVNPEvent"), std::vector<std::string>{base->getXmlId()});
    xmlFreeNode(node);
}

// Accept-event actions come only from the test-execution product's copy of the library, which
// joins an event's list and sets the action's link as this stand-in does.
class AcceptEventAction : public VNPRhapAcceptEventAction {
public:
    // The event's list receives a plain pointer to this object, so the event must be deleted, or
    // drop the entry, before the action is destroyed.
    AcceptEventAction(VNPEvent* event, const std::string& name) : VNPRhapAcceptEventAction(false, true) {
        setName(name);
        setItsVNPEventLink(event);
        event->getItsVNPRhapAcceptEventAction().push_back(this);
    }
    // The action has no owner in the model, so deletion is refused and each owner query answers
    // null.
    bool deleteFromOwner() override { return false; }
    VNPTestModel* getOwningVNPTestModel() override { return nullptr; }
    VNPRhapProject* getOwningVNPRhapProject() override { return nullptr; }
    VNPRhapPackage* getOwningVNPRhapPackage() override { return nullptr; }
    VNPRhapUnit* getOwningVNPRhapUnit() override { return nullptr; }
    VNPRhapModelElement* getOwner() override { return nullptr; }
};

// The actions are written in list order even when sorted output is asked for, and deleting the
// event leaves them without event.
TEST_F(EventsTest, AcceptEventActionsOfAnEvent) {
    VNPEvent* e = event("e");
    AcceptEventAction b(e, "b");
    AcceptEventAction a(e, "a");
    const std::vector<std::string> ids{b.getXmlId(), a.getXmlId()};
    xmlNodePtr node = e->getXml(true);
    // An ASSERT would leave the test at this point and destroy both local actions while the event
    // still lists them. Going on makes sure that the event is deleted first.
    EXPECT_NE(node, nullptr);
    if (node != nullptr) {
        EXPECT_EQ(refs(node, "VNPEvent_itsVNPRhapAcceptEventAction"), ids);
    }
    // xmlFreeNode accepts null, so this call also holds when no node was written.
    xmlFreeNode(node);
    EXPECT_TRUE(e->deleteFromOwner());
    EXPECT_EQ(b.getItsVNPEvent(), nullptr);
    EXPECT_EQ(a.getItsVNPEvent(), nullptr);
}

// Receptions bear the name of their event, so they tie in the interface-item order. A list is
// sorted by selection: each position takes the first of the smallest remaining elements, swapped
// into place, so "a" changes places with the first "go" and the other two keep theirs.
TEST_F(EventsTest, SortedReferencesKeepTheListOrderOfEqualItems) {
    VNPEvent* base = event("go");
    VNPEventReception* first = reception("go");
    VNPEventReception* second = reception("go");
    VNPEventReception* third = reception("go");
    VNPEventReception* early = reception("a");
    for (VNPEventReception* r : {first, second, third, early})
        r->setItsVNPEvent(base);
    VNPEvent* s1 = event("s");
    VNPEvent* s2 = event("s");
    s1->setItsBaseEvent(base);
    s2->setItsBaseEvent(base);

    xmlNodePtr node = base->getXml(true);
    ASSERT_NE(node, nullptr);
    // A stable sort would give early, first, second, third. The swap puts first at the end
    // instead, where early stood, and this order is what the test pins down.
    EXPECT_EQ(refs(node, "VNPEvent_itsVNPEventReception"),
              (std::vector<std::string>{early->getXmlId(), second->getXmlId(), third->getXmlId(), first->getXmlId()}));
    EXPECT_EQ(refs(node, "VNPEvent_itsBaseEvent_back"), (std::vector<std::string>{s1->getXmlId(), s2->getXmlId()}));
    xmlFreeNode(node);
}

} // namespace
} // namespace VNPADT::testing
