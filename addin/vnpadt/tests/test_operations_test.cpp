// The four test operations of a test component class: factories, owners, the default-stubbed
// pairing, stubs of a stubbed operation, the default operation's model operation, destructors,
// XML and checks.
#include "structure_fixture.h"

#include <functional>

namespace VNPADT::testing {
namespace {

// The tests compare the whole report text, so this wording has to agree with the library's message
// to the letter.
std::string operationMultiplicity(const std::string& relation) {
    return "An invalid multiplicity for the relation '" + relation +
           "' was observed by function 'VNPADT::ConsistencyCheck'.";
}

class TestOperationTest : public StructureTest {
protected:
    // The owner must stay the first member. Members are initialised in the order of their
    // declaration, and the four operations below are created in it.
    VNPTestComponentClass* owner = named(CreateVNPTestComponentClass(package), "Owner");
    VNPDefaultOperation* d1 = named(CreateVNPDefaultOperation(owner), "d1");
    VNPDefaultOperation* d2 = named(CreateVNPDefaultOperation(owner), "d2");
    VNPStubbedOperation* s1 = named(CreateVNPStubbedOperation(owner), "s1");
    VNPStubbedOperation* s2 = named(CreateVNPStubbedOperation(owner), "s2");

    // It hands back the pointer in its own type, so that creation and naming fit into one member
    // initialiser.
    template <class T>
    static T* named(T* element, const std::string& name) {
        element->setName(name);
        return element;
    }
    // The pairing through the default operation's setter or through the stubbed operation's.
    static bool pair(bool fromDefault, VNPDefaultOperation* d, VNPStubbedOperation* s) {
        // Both setters should lead to the same state, and this switch lets one test body prove it
        // for either side.
        return fromDefault ? d->setItsVNPStubbedOperation(s) : s->setItsVNPDefaultOperation(d);
    }
    void expectPairs(VNPDefaultOperation* d, VNPStubbedOperation* expected) {
        EXPECT_EQ(d->getItsVNPStubbedOperation(), expected) << d->getName();
        // With null expected, only the default operation's side is checked. The former partner
        // then needs a check of its own.
        if (expected != nullptr) {
            EXPECT_EQ(expected->getItsVNPDefaultOperation(), d) << d->getName();
        }
    }
};

TEST_F(TestOperationTest, FactoriesOwnersAndKinds) {
    VNPDriverOperation* driver = CreateVNPDriverOperation(owner);
    VNPStubOperation* stub = CreateVNPStubOperation(owner);
    EXPECT_EQ(owner->getItsVNPDriverOperation(), std::vector<VNPDriverOperation*>{driver});
    EXPECT_EQ(owner->getItsVNPStubOperation(), std::vector<VNPStubOperation*>{stub});
    EXPECT_EQ(owner->getItsVNPStubbedOperation(), (std::vector<VNPStubbedOperation*>{s1, s2}));
    EXPECT_EQ(owner->getItsVNPDefaultOperation(), (std::vector<VNPDefaultOperation*>{d1, d2}));

    struct Case {
        VNPOperation* operation;
        std::int32_t kind;
    };
    const Case cases[] = {{d1, 12}, {driver, 13}, {s1, 83}, {stub, 84}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.operation->getKind(), c.kind);
        // Beside its own kind, every test operation also answers to the five kinds listed after
        // it, which all four share.
        for (std::int32_t kind : {c.kind, 27, 46, 35, 54, 47})
            EXPECT_TRUE(c.operation->isKindOf(kind)) << c.kind << " " << kind;
        // The sibling kind must be denied: d1, of kind 12, is asked for 13, and the other three
        // are asked for 12.
        EXPECT_FALSE(c.operation->isKindOf(c.kind == 12 ? 13 : 12)) << c.kind;
        EXPECT_EQ(c.operation->getOwner(), owner) << c.kind;
        EXPECT_EQ(c.operation->getOwningClass(), owner) << c.kind;
        EXPECT_EQ(c.operation->getOwningVNPRhapUnit(), owner) << c.kind;
        // The owner is reached through the test component class link, so the plain class link
        // stays null although getOwningClass gives an owner.
        EXPECT_EQ(c.operation->getItsVNPClass(), nullptr) << c.kind;
        EXPECT_EQ(c.operation->getOwningVNPRhapPackage(), package) << c.kind;
        EXPECT_EQ(c.operation->getOwningVNPRhapProject(), project) << c.kind;
        EXPECT_EQ(c.operation->getOwningVNPTestModel(), builder.model()) << c.kind;
    }
    EXPECT_EQ(driver->getItsVNPTestComponentClass(), owner);
    EXPECT_TRUE(owner->containsElementNamed("d2"));

    EXPECT_EQ(CreateVNPDefaultOperation(nullptr), nullptr);
    EXPECT_EQ(CreateVNPDriverOperation(nullptr), nullptr);
    EXPECT_EQ(CreateVNPStubbedOperation(nullptr), nullptr);
    EXPECT_EQ(CreateVNPStubOperation(nullptr), nullptr);
    project->clearModificationAllowed();
    owner->setIsModifiable(false);
    EXPECT_THROW(CreateVNPDefaultOperation(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPDriverOperation(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPStubbedOperation(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPStubOperation(owner), VNPADTNonModifiableMEIsModifiedException);
    // The two default operations of the fixture are still the only ones, so the refused call added
    // nothing before it threw.
    EXPECT_EQ(owner->getItsVNPDefaultOperation().size(), 2u);

    // Each deletes itself through its owner.
    project->setModificationAllowed();
    // The owner's own flag is still false here; the project-wide permission is enough for the
    // deletions. Afterwards the four pointers dangle, and only d2 and s2 may be used.
    for (VNPOperation* operation : std::initializer_list<VNPOperation*>{driver, stub, s1, d1})
        EXPECT_TRUE(operation->deleteFromOwner());
    EXPECT_TRUE(owner->getItsVNPDriverOperation().empty());
    EXPECT_TRUE(owner->getItsVNPStubOperation().empty());
    EXPECT_EQ(owner->getItsVNPStubbedOperation(), std::vector<VNPStubbedOperation*>{s2});
    EXPECT_EQ(owner->getItsVNPDefaultOperation(), std::vector<VNPDefaultOperation*>{d2});
}

TEST_F(TestOperationTest, PairingLeavesBothFormerPartnersWithoutPartnerFromEitherSide) {
    // The second round starts from the pairs the first one leaves, d1 with s2 and d2 with s1, and
    // so has to break them before it can build its own.
    for (bool fromDefault : {true, false}) {
        SCOPED_TRACE(fromDefault ? "default side" : "stubbed side");
        ASSERT_TRUE(pair(fromDefault, d1, s1));
        ASSERT_TRUE(pair(fromDefault, d2, s2));
        // From d1 with s1 and d2 with s2, this takes s2 away from d2 and d1 away from s1. Both d2
        // and s1 must end without a partner, or they would still point at operations that no
        // longer point back.
        EXPECT_TRUE(pair(fromDefault, d1, s2));
        expectPairs(d1, s2);
        EXPECT_EQ(d2->getItsVNPStubbedOperation(), nullptr);
        EXPECT_EQ(s1->getItsVNPDefaultOperation(), nullptr);
        // The same pair again changes nothing.
        EXPECT_TRUE(pair(fromDefault, d1, s2));
        expectPairs(d1, s2);

        // Null gives false and leaves both sides.
        EXPECT_FALSE(d1->setItsVNPStubbedOperation(nullptr));
        EXPECT_FALSE(s2->setItsVNPDefaultOperation(nullptr));
        expectPairs(d1, s2);
        // Reset for the other side.
        ASSERT_TRUE(pair(fromDefault, d2, s1));
        ASSERT_TRUE(pair(fromDefault, d1, s2));
    }

    // A former partner that may not change stops the pairing before any link changes.
    project->clearModificationAllowed();
    for (VNPOperation* operation : std::initializer_list<VNPOperation*>{d1, s1, s2})
        operation->setIsModifiable(true);
    d2->setIsModifiable(false);
    // The blocked d2 is no argument of this call. It is the present partner of s1 and would lose
    // its link, so it has to be checked as well, before the first link is written.
    EXPECT_THROW(d1->setItsVNPStubbedOperation(s1), VNPADTNonModifiableMEIsModifiedException);
    expectPairs(d1, s2);
    expectPairs(d2, s1);

    // So does a new partner that may not change, from either side: no link is left one-sided,
    // which would dangle once the other side is deleted.
    d2->setIsModifiable(true);
    // Now only the operation passed in is blocked, while both former partners may change.
    s1->setIsModifiable(false);
    EXPECT_THROW(d1->setItsVNPStubbedOperation(s1), VNPADTNonModifiableMEIsModifiedException);
    expectPairs(d1, s2);
    expectPairs(d2, s1);
    s1->setIsModifiable(true);
    d1->setIsModifiable(false);
    // This is the same case from the other side: d1 is the new partner, and the stubbed
    // operation's setter has to ask it first.
    EXPECT_THROW(s1->setItsVNPDefaultOperation(d1), VNPADTNonModifiableMEIsModifiedException);
    expectPairs(d1, s2);
    expectPairs(d2, s1);
    project->setModificationAllowed();
    // The deletion goes through although d1 is still marked unchangeable, because the project
    // allows changes again. It must clear the default operation's link, which would otherwise
    // dangle.
    EXPECT_TRUE(owner->deleteItsVNPStubbedOperation(s1));
    EXPECT_TRUE(owner->deleteItsVNPStubbedOperation(s2));
    EXPECT_EQ(d1->getItsVNPStubbedOperation(), nullptr);
    EXPECT_EQ(d2->getItsVNPStubbedOperation(), nullptr);
}

TEST_F(TestOperationTest, StubsOfAStubbedOperation) {
    VNPStubOperation* a = named(CreateVNPStubOperation(owner), "a");
    VNPStubOperation* b = named(CreateVNPStubOperation(owner), "b");
    EXPECT_TRUE(a->setItsVNPStubbedOperation(s1));
    // Setting the same stubbed operation again succeeds but must not list the stub twice.
    EXPECT_TRUE(a->setItsVNPStubbedOperation(s1));
    EXPECT_TRUE(b->setItsVNPStubbedOperation(s2));
    EXPECT_EQ(s1->getItsVNPStubOperation(), std::list<VNPStubOperation*>{a});
    EXPECT_EQ(a->getItsVNPStubbedOperation(), s1);

    // Another's stub, or null, is not removed.
    EXPECT_FALSE(s1->removeItsVNPStubOperation(b));
    EXPECT_FALSE(s1->removeItsVNPStubOperation(nullptr));
    EXPECT_EQ(b->getItsVNPStubbedOperation(), s2);
    EXPECT_EQ(s2->getItsVNPStubOperation(), std::list<VNPStubOperation*>{b});
    EXPECT_TRUE(s1->removeItsVNPStubOperation(a));
    EXPECT_TRUE(s1->getItsVNPStubOperation().empty());
    EXPECT_EQ(a->getItsVNPStubbedOperation(), nullptr);

    // Moving a stub takes it out of the old list; null leaves it without stubbed operation.
    EXPECT_TRUE(b->setItsVNPStubbedOperation(s1));
    EXPECT_TRUE(s2->getItsVNPStubOperation().empty());
    EXPECT_EQ(s1->getItsVNPStubOperation(), std::list<VNPStubOperation*>{b});
    // Null is a valid argument here and returns true, whereas the setters of the default and
    // stubbed pairing refuse it.
    EXPECT_TRUE(b->setItsVNPStubbedOperation(nullptr));
    EXPECT_TRUE(s1->getItsVNPStubOperation().empty());

    // A stubbed operation that may not change keeps its stub.
    a->setItsVNPStubbedOperation(s2);
    project->clearModificationAllowed();
    // The stub itself may change, so the exceptions below can only come from s2, whose list would
    // lose an entry.
    a->setIsModifiable(true);
    s2->setIsModifiable(false);
    EXPECT_THROW(s2->removeItsVNPStubOperation(a), VNPADTNonModifiableMEIsModifiedException);
    // Clearing the link from the stub's side changes the list of s2 too, so it needs the same
    // permission as the removal above.
    EXPECT_THROW(a->setItsVNPStubbedOperation(nullptr), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(a->getItsVNPStubbedOperation(), s2);
    EXPECT_EQ(s2->getItsVNPStubOperation(), std::list<VNPStubOperation*>{a});
    // A new stubbed operation that may not change keeps the stub where it was, so that no link
    // to it is left unlisted.
    s2->setIsModifiable(true);
    s1->setIsModifiable(false);
    // The new partner has to be asked before the stub leaves its old list. Otherwise a would be
    // taken out of s2 and then fail to enter s1.
    EXPECT_THROW(a->setItsVNPStubbedOperation(s1), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(a->getItsVNPStubbedOperation(), s2);
    EXPECT_EQ(s2->getItsVNPStubOperation(), std::list<VNPStubOperation*>{a});
    EXPECT_TRUE(s1->getItsVNPStubOperation().empty());
    project->setModificationAllowed();
    // Deleting a stubbed operation leaves its stubs alive and only clears their link.
    EXPECT_TRUE(owner->deleteItsVNPStubbedOperation(s2));
    EXPECT_EQ(a->getItsVNPStubbedOperation(), nullptr);
}

// One model operation can have several default operations, so it keeps a list, while a default
// operation has a single link. Every change must keep the two in step.
TEST_F(TestOperationTest, TheDefaultOperationStandsForAModelOperationListedOnce) {
    VNPInterface* model = cls("Model");
    VNPOperation* first = CreateVNPOperation(model);
    VNPOperation* second = CreateVNPOperation(model);
    EXPECT_TRUE(d1->setItsVNPOperation(first));
    EXPECT_TRUE(d1->setItsVNPOperation(first));
    EXPECT_EQ(first->getItsVNPDefaultOperation(), std::list<VNPDefaultOperation*>{d1});
    // Moving to another model operation has to take d1 out of the first one's list, not merely add
    // it to the second's.
    EXPECT_TRUE(d1->setItsVNPOperation(second));
    EXPECT_TRUE(first->getItsVNPDefaultOperation().empty());
    EXPECT_EQ(d1->getItsVNPOperation(), second);
    EXPECT_TRUE(d1->setItsVNPOperation(nullptr));
    EXPECT_TRUE(second->getItsVNPDefaultOperation().empty());

    // Either side's deletion clears the other's link.
    d1->setItsVNPOperation(first);
    d2->setItsVNPOperation(second);
    // d1 is deleted while linked, so its destructor must take it out of the list of first. The
    // deletion of second below tests the opposite direction.
    EXPECT_TRUE(d1->deleteFromOwner());
    EXPECT_TRUE(first->getItsVNPDefaultOperation().empty());
    EXPECT_TRUE(second->deleteFromOwner());
    EXPECT_EQ(d2->getItsVNPOperation(), nullptr);
}

// The destructors unlink every partner; ASan reports any link left to a deleted operation.
TEST_F(TestOperationTest, DeletedOperationsLeaveNoLinkBehind) {
    VNPStubOperation* stub = CreateVNPStubOperation(owner);
    VNPStubOperation* otherStub = CreateVNPStubOperation(owner);
    stub->setItsVNPStubbedOperation(s1);
    // Two stubs share s1, so that the deletion of one shows that only its own entry goes and the
    // other stays listed.
    otherStub->setItsVNPStubbedOperation(s1);
    d1->setItsVNPStubbedOperation(s1);
    d2->setItsVNPStubbedOperation(s2);

    EXPECT_TRUE(owner->deleteItsVNPStubOperation(stub));
    EXPECT_EQ(s1->getItsVNPStubOperation(), std::list<VNPStubOperation*>{otherStub});
    // At this moment s1 still has both a stub and a default operation, and its deletion has to
    // clear the links of both.
    EXPECT_TRUE(owner->deleteItsVNPStubbedOperation(s1));
    EXPECT_EQ(otherStub->getItsVNPStubbedOperation(), nullptr);
    EXPECT_EQ(d1->getItsVNPStubbedOperation(), nullptr);
    EXPECT_TRUE(owner->deleteItsVNPDefaultOperation(d2));
    EXPECT_EQ(s2->getItsVNPDefaultOperation(), nullptr);
    EXPECT_FALSE(owner->deleteItsVNPDefaultOperation(nullptr));

    // Releasing the class deletes the rest, stubs first, then stubbed and default operations.
    otherStub->setItsVNPStubbedOperation(s2);
    d1->setItsVNPStubbedOperation(s2);
    // The class takes all its operations with it, so owner and the operation pointers of the
    // fixture dangle from here on.
    EXPECT_TRUE(package->deleteItsVNPTestComponentClass(owner));
}

TEST_F(TestOperationTest, TheXmlNamesTheOwnerAndThePartnersAndSortsStubsWhenAsked) {
    // Stub b is made and linked before a, so the stored order b, a differs from the order by name.
    // Otherwise both outputs would look alike.
    VNPStubOperation* b = named(CreateVNPStubOperation(owner), "b");
    VNPStubOperation* a = named(CreateVNPStubOperation(owner), "a");
    b->setItsVNPStubbedOperation(s1);
    a->setItsVNPStubbedOperation(s1);
    d1->setItsVNPStubbedOperation(s1);
    const std::string ownerRole = "<VNPStubbedOperation_itsVNPTestComponentClass>" + ref(owner) +
                                  "</VNPStubbedOperation_itsVNPTestComponentClass>";
    // The roles come in a fixed order: owner, default operation, stubs. The text is one unbroken
    // string, so anything written between them fails the search.
    const std::string common = ownerRole + "<VNPStubbedOperation_itsVNPDefaultOperation>" + ref(d1) +
                               "</VNPStubbedOperation_itsVNPDefaultOperation><VNPStubbedOperation_itsVNPStubOperation>";
    const std::string unsorted = text(s1->getXml(false));
    const std::string sorted = text(s1->getXml(true));
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // text begins with the element.
    EXPECT_EQ(unsorted.rfind("<VNPStubbedOperation id=\"" + std::string(getXmlId(s1)) + "\"><VNPOperation ", 0), 0u);
    EXPECT_NE(unsorted.find(common + ref(b) + ref(a) + "</VNPStubbedOperation_itsVNPStubOperation></VNPStubbedOperation>"),
              std::string::npos)
        << unsorted;
    EXPECT_NE(sorted.find(common + ref(a) + ref(b) + "</VNPStubbedOperation_itsVNPStubOperation></VNPStubbedOperation>"),
              std::string::npos)
        << sorted;
    // The operation part carries no id of its own.
    EXPECT_EQ(unsorted.find("<VNPOperation id="), std::string::npos);

    VNPInterface* model = cls("Model");
    VNPOperation* modelOperation = CreateVNPOperation(model);
    d1->setItsVNPOperation(modelOperation);
    const std::string defaultXml = text(d1->getXml(false));
    EXPECT_NE(defaultXml.find("<VNPDefaultOperation_itsVNPTestComponentClass>" + ref(owner) +
                              "</VNPDefaultOperation_itsVNPTestComponentClass><VNPDefaultOperation_itsVNPStubbedOperation>" +
                              ref(s1) + "</VNPDefaultOperation_itsVNPStubbedOperation><VNPDefaultOperation_itsVNPOperation>" +
                              ref(modelOperation) + "</VNPDefaultOperation_itsVNPOperation></VNPDefaultOperation>"),
              std::string::npos)
        << defaultXml;

    const std::string driverXml = text(CreateVNPDriverOperation(owner)->getXml(false));
    // A driver operation with no links still writes its three diagram roles, each as an empty
    // element.
    EXPECT_NE(driverXml.find("</VNPDriverOperation_itsVNPTestComponentClass><VNPDriverOperation_itsVNPSDMessageInstance/>"
                             "<VNPDriverOperation_itsVNPSDItem/><VNPDriverOperation_itsVNPSDInstance/></VNPDriverOperation>"),
              std::string::npos)
        << driverXml;
    const std::string stubXml = text(b->getXml(false));
    // The link to s1 comes before the three diagram roles, which are empty as nothing was linked
    // to them.
    EXPECT_NE(stubXml.find("<VNPStubOperation_itsVNPStubbedOperation>" + ref(s1) +
                           "</VNPStubOperation_itsVNPStubbedOperation><VNPStubOperation_itsVNPSDMessageInstance/>"
                           "<VNPStubOperation_itsVNPSDGeneralMessage/><VNPStubOperation_itsVNPSDInstance/></VNPStubOperation>"),
              std::string::npos)
        << stubXml;
}

TEST_F(TestOperationTest, ChecksReportEachMissingLinkInOrderThenTheOperationPart) {
    VNPDriverOperation* driver = CreateVNPDriverOperation(owner);
    VNPStubOperation* stub = CreateVNPStubOperation(owner);
    // This text ends every list of a real operation below, because the check of the shared
    // operation part runs after that of the special links.
    const std::string returnType = operationMultiplicity("VNPADT::VNPOperation::itsReturnType");
    struct Case {
        const char* what;
        std::function<bool()> check;
        std::vector<std::string> texts;
    };
    // The casts pick the overload for the exact type. No report is expected for
    // itsVNPSDMessageInstance, although the XML of driver and stub has that role, so it may be
    // empty. A null operation gives one report and nothing further is checked.
    const std::vector<Case> cases = {
        {"driver", [&] { return ConsistencyCheck(static_cast<const VNPDriverOperation*>(driver)); },
         {operationMultiplicity("VNPADT::VNPDriverOperation::itsVNPSDItem"),
          operationMultiplicity("VNPADT::VNPDriverOperation::itsVNPSDInstance"), returnType}},
        {"stub", [&] { return ConsistencyCheck(static_cast<const VNPStubOperation*>(stub)); },
         {operationMultiplicity("VNPADT::VNPStubOperation::itsVNPStubbedOperation"),
          operationMultiplicity("VNPADT::VNPStubOperation::itsVNPSDGeneralMessage"),
          operationMultiplicity("VNPADT::VNPStubOperation::itsVNPSDInstance"), returnType}},
        {"stubbed", [&] { return ConsistencyCheck(static_cast<const VNPStubbedOperation*>(s1)); },
         {operationMultiplicity("VNPADT::VNPStubbedOperation::itsVNPDefaultOperation"), returnType}},
        {"default", [&] { return ConsistencyCheck(static_cast<const VNPDefaultOperation*>(d1)); },
         {operationMultiplicity("VNPADT::VNPDefaultOperation::itsVNPStubbedOperation"), returnType}},
        {"null driver", [] { return ConsistencyCheck(static_cast<const VNPDriverOperation*>(nullptr)); },
         {"The parameter value NULL of type 'VNPADT::VNPDriverOperation*' was passed to function "
          "'VNPADT::ConsistencyCheck'."}},
        {"null stub", [] { return ConsistencyCheck(static_cast<const VNPStubOperation*>(nullptr)); },
         {"The parameter value NULL of type 'VNPADT::VNPStubOperation*' was passed to function "
          "'VNPADT::ConsistencyCheck'."}},
    };
    for (const Case& c : cases) {
        // Each case gets its own sink, and the whole list is compared, so a report too many or out
        // of order fails as much as a missing one.
        LogSink log;
        EXPECT_FALSE(c.check()) << c.what;
        std::vector<std::string> texts;
        for (const LoggedReport& report : log.reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }

    // Paired, with return types, the default and stubbed operations pass.
    VNPRhapType* returned = CreateVNPRhapType(package);
    // One call is enough to satisfy both checks, since the pairing sets the link on either side.
    d1->setItsVNPStubbedOperation(s1);
    d1->setItsReturnType(returned);
    s1->setItsReturnType(returned);
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPDefaultOperation*>(d1)));
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPStubbedOperation*>(s1)));
}

TEST_F(TestOperationTest, AnOperationOutsideEveryInteractionOccurrenceMatchesTheTopLevelOnly) {
    VNPDriverOperation* driver = CreateVNPDriverOperation(owner);
    VNPStubOperation* stub = CreateVNPStubOperation(owner);
    EXPECT_EQ(driver->getItsInteractionOccurrenceDependency(), nullptr);
    // A null path stands for the top level, and an operation with no such dependency matches it.
    EXPECT_TRUE(driver->matchesInteractionOccurrencePath(nullptr));
    EXPECT_TRUE(stub->matchesInteractionOccurrencePath(nullptr));
    // Only a dependency of exactly that name ties the operation to a path.
    driver->createVNPRhapDependency(cls("X"), "itsinteractionoccurrence");
    EXPECT_TRUE(driver->matchesInteractionOccurrencePath(nullptr));
    VNPRhapDependency* tie = stub->createVNPRhapDependency(cls("Y"), "itsInteractionOccurrence");
    EXPECT_EQ(stub->getItsInteractionOccurrenceDependency(), tie);
    // The named dependency ties the stub to an occurrence, so it no longer counts as being at the
    // top level.
    EXPECT_FALSE(stub->matchesInteractionOccurrencePath(nullptr));
}

} // namespace
} // namespace VNPADT::testing
