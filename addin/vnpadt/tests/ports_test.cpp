// Ports and flow ports of a class: their interfaces, links, owned classes, XML and checks.
#include "structure_fixture.h"

namespace VNPADT::testing {
namespace {

// Builds small models from one owning class and two interfaces, then changes them through ports,
// flow ports and links and checks the result. Relations are read from both ends, because a port,
// an interface and a link list each other and must agree after an add, a remove or a delete. Where
// a test withdraws the modification permission, it expects existing objects to stay as they were,
// and gives the permission back before it changes the model again. Later tests ask which interface
// items and flow properties a port offers, where the answer depends on provided or required side,
// proxy stereotype and reversal.
class PortTest : public StructureTest {
protected:
    // These initializers run after the constructor of StructureTest and before any SetUp, so cls
    // can rely only on what the base constructor has built.
    VNPInterface* owner = cls("Owner");
    VNPInterface* i1 = cls("I1");
    VNPInterface* i2 = cls("I2");

    // A null class means the owner here, so creation without an owner cannot be tested through
    // this helper; PortsOwnersKindsAndChecks calls the create function directly for that.
    VNPPort* port(const std::string& name, VNPClass* in = nullptr) {
        VNPPort* made = CreateVNPPort(in != nullptr ? in : owner);
        made->setName(name);
        return made;
    }
    VNPRhapFlowPort* flowPort(const std::string& name, VNPClass* in = nullptr) {
        VNPRhapFlowPort* made = CreateVNPRhapFlowPort(in != nullptr ? in : owner);
        made->setName(name);
        return made;
    }
};

TEST_F(PortTest, InterfacesAreListedOnBothSidesOnce) {
    VNPPort* p = port("p");
    EXPECT_EQ(owner->getItsVNPPort(), std::vector<VNPPort*>{p});
    EXPECT_TRUE(p->addItsVNPProvidedInterface(i1));
    // A duplicate and a null are both refused with false, not with an exception, and the list
    // keeps its single entry.
    EXPECT_FALSE(p->addItsVNPProvidedInterface(i1));
    EXPECT_FALSE(p->addItsVNPProvidedInterface(nullptr));
    EXPECT_EQ(p->getItsVNPProvidedInterface(), std::list<VNPInterface*>{i1});
    EXPECT_EQ(i1->getItsVNPPort_provided(), std::list<VNPPort*>{p});
    EXPECT_TRUE(p->addItsVNPRequiredInterface(i2));
    // I2 is listed as required only, so removing it from the provided side fails and must not
    // disturb the required relation checked next.
    EXPECT_FALSE(p->removeItsVNPProvidedInterface(i2));
    EXPECT_EQ(i2->getItsVNPPort_required(), std::list<VNPPort*>{p});
    EXPECT_TRUE(p->removeItsVNPRequiredInterface(i2));
    EXPECT_TRUE(i2->getItsVNPPort_required().empty());
    EXPECT_TRUE(p->getItsVNPRequiredInterface().empty());
    // I1 is now both provided and required by p, so the later deletion of p has two back lists to
    // clear.
    EXPECT_TRUE(p->addItsVNPRequiredInterface(i1));

    project->clearModificationAllowed();
    // The exception must come before either side is changed. The two checks that follow look at
    // the interfaces' back lists: I2 gained nothing and I1 still names p.
    EXPECT_THROW(p->addItsVNPRequiredInterface(i2), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(p->removeItsVNPProvidedInterface(i1), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(i2->getItsVNPPort_required().empty());
    EXPECT_EQ(i1->getItsVNPPort_provided(), std::list<VNPPort*>{p});
    project->setModificationAllowed();

    // Deleting the port leaves the interface; deleting the interface leaves the port.
    VNPPort* q = port("q");
    q->addItsVNPProvidedInterface(i2);
    EXPECT_TRUE(p->deleteFromOwner());
    EXPECT_TRUE(i1->getItsVNPPort_provided().empty());
    EXPECT_TRUE(i1->getItsVNPPort_required().empty());
    EXPECT_TRUE(package->deleteItsVNPInterface(i2));
    EXPECT_TRUE(q->getItsVNPProvidedInterface().empty());
}

TEST_F(PortTest, PortsOwnersKindsAndChecks) {
    VNPPort* p = port("p");
    EXPECT_EQ(p->getOwnerVNPClass(), owner);
    EXPECT_EQ(p->getOwner(), owner);
    EXPECT_EQ(p->getOwningVNPRhapUnit(), owner);
    EXPECT_EQ(p->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(p->getOwningVNPRhapProject(), project);
    // 19 and 45 are also answered by a flow port, while 41 belongs to the flow port and must be
    // refused here.
    EXPECT_TRUE(p->isKindOf(19) && p->isKindOf(29) && p->isKindOf(45) && p->isKindOf(47) && p->isKindOf(54));
    EXPECT_FALSE(p->isKindOf(41));
    EXPECT_TRUE(owner->containsElementNamed("p"));
    EXPECT_FALSE(p->isProxyPort());
    // The same port object changes its answer once it carries stereotype 103; nothing about its
    // creation decides this.
    stereotype(p, 103);
    EXPECT_TRUE(p->isProxyPort());
    // The cast selects the overload of ConsistencyCheck. The null checks further down need it too,
    // since a bare nullptr would not say which type is meant.
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPPort*>(p)));
    EXPECT_STREQ(p->getGeneralPortXmlId(), getXmlId(p));
    // A missing owner gives a null result without an exception, whereas a missing permission,
    // tested next, throws.
    EXPECT_EQ(CreateVNPPort(nullptr), nullptr);
    EXPECT_EQ(CreateVNPRhapFlowPort(nullptr), nullptr);
    project->clearModificationAllowed();
    EXPECT_THROW(CreateVNPPort(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(CreateVNPRhapFlowPort(owner), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(p->setIsReverseInRhapsody(true), VNPADTNonModifiableMEIsModifiedException);
    project->setModificationAllowed();
    EXPECT_FALSE(p->getIsReverseInRhapsody());
    // The refused creations must leave nothing behind: the owner still has the one port made at
    // the start and no flow port.
    EXPECT_EQ(owner->getItsVNPPort().size(), 1u);
    EXPECT_TRUE(static_cast<VNPClass*>(owner)->getItsVNPRhapFlowPort().empty());

    // The sink is created only now, so the count of three covers just the null checks below. Index
    // 2 is the flow port, because reports keep the order of the calls.
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPPort*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPGeneralPort*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapFlowPort*>(nullptr)));
    ASSERT_EQ(log.reports().size(), 3u);
    EXPECT_EQ(log.reports()[2].text, "The parameter value NULL of type 'VNPADT::VNPRhapFlowPort*' was passed to "
                                     "function 'VNPADT::ConsistencyCheck'.");
}

TEST_F(PortTest, PortXmlSortsItsReferencesWhenAsked) {
    VNPPort* p = port("p");
    // The names are added in an order that differs from the sorted one, otherwise the stored and
    // the sorted text could not be told apart.
    VNPInterface* zeta = cls("zeta");
    VNPInterface* alpha = cls("Alpha");
    p->addItsVNPProvidedInterface(zeta);
    p->addItsVNPProvidedInterface(alpha);
    p->setIsBehavior(true);
    const std::string stored = text(p->getXml(false));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the text begins with this prefix.
    EXPECT_EQ(stored.rfind("<VNPPort id=\"" + std::string(getXmlId(p)) +
                               "\" isBehavior=\"true\" isReverseInRhapsody=\"false\"><VNPGeneralPort><VNPRhapInstance ",
                           0),
              0u)
        << stored;
    // Relations without entries are still written, as empty elements, and the provided interfaces
    // appear in the order in which they were added.
    EXPECT_NE(stored.find("<VNPGeneralPort_itsVNPSDDataFlow/></VNPGeneralPort><VNPPort_itsVNPClass>" + ref(owner) +
                          "</VNPPort_itsVNPClass><VNPPort_itsVNPProvidedInterface>" + ref(zeta) + ref(alpha) +
                          "</VNPPort_itsVNPProvidedInterface><VNPPort_itsVNPRequiredInterface/>"
                          "<VNPPort_itsVNPPort_1_back/><VNPPort_itsVNPPort_2_back/></VNPPort>"),
              std::string::npos)
        << stored;
    const std::string sorted = text(p->getXml(true));
    EXPECT_NE(sorted.find("<VNPPort_itsVNPProvidedInterface>" + ref(alpha) + ref(zeta) + "<"), std::string::npos);
    // Sorting affects the written text only; the model still has zeta in front.
    EXPECT_EQ(p->getItsVNPProvidedInterface().front(), zeta);
}

TEST_F(PortTest, LinksKeepLivingWithoutADeletedPort) {
    VNPPort* p = port("p");
    VNPPort* q = port("q");
    VNPInstance* part = makePart(owner, "itsPart");
    VNPLink* l = CreateVNPLink(owner);
    // End 1 is the part together with port p. End 2 has q as its instance and, a few lines below,
    // also as its port, which works because a port can be passed as an instance.
    l->setItsVNPInstance_1(part);
    l->setItsVNPPort_1(p);
    l->setItsVNPInstance_2(q);
    EXPECT_EQ(p->getItsVNPPort_1_back(), std::list<VNPLink*>{l});
    EXPECT_TRUE(l->setItsVNPPort_2(q));
    EXPECT_EQ(q->getItsVNPPort_2_back(), std::list<VNPLink*>{l});
    // Being linked means standing at opposite ends: part and q do, q and p do, but part and p
    // share end 1 and so are not linked.
    EXPECT_TRUE(part->isLinkedTo(q));
    EXPECT_TRUE(q->isLinkedTo(p));
    EXPECT_FALSE(part->isLinkedTo(p));
    EXPECT_TRUE(p->deleteFromOwner());
    // Only the reference to the deleted port is cleared; the part at the same end stays.
    EXPECT_EQ(l->getItsVNPPort_1(), nullptr);
    EXPECT_EQ(l->getItsVNPInstance_1(), part);
    EXPECT_TRUE(q->deleteFromOwner());
    // q filled both the port and the instance of end 2, so its deletion has to clear both. The
    // link itself survives with an empty end.
    EXPECT_EQ(l->getItsVNPPort_2(), nullptr);
    EXPECT_EQ(l->getItsVNPInstance_2(), nullptr);
    EXPECT_EQ(owner->getItsVNPLink(), std::vector<VNPLink*>{l});
}

TEST_F(PortTest, ANewFlowPort) {
    VNPRhapFlowPort* f = flowPort("f");
    EXPECT_EQ(static_cast<VNPClass*>(owner)->getItsVNPRhapFlowPort(), std::vector<VNPRhapFlowPort*>{f});
    EXPECT_EQ(f->getDirection(), VNPRhapFlowPort::d_unknown);
    EXPECT_FALSE(f->getIsReversed());
    EXPECT_TRUE(f->isKindOf(41) && f->isKindOf(19) && f->isKindOf(45));
    const std::string xml = text(f->getXml(false));
    // As in the port test, a match at 0 proves that the text starts with these attributes and
    // their default values.
    EXPECT_EQ(xml.rfind("<VNPRhapFlowPort id=\"" + std::string(getXmlId(f)) +
                            "\" direction=\"unknown\" isReversed=\"false\"><VNPGeneralPort>",
                        0),
              0u)
        << xml;
    EXPECT_NE(xml.find("</VNPGeneralPort><VNPRhapFlowPort_itsVNPRhapClassifier/><VNPRhapFlowPort_itsVNPRhapFlowPort_1_back/>"
                       "<VNPRhapFlowPort_itsVNPRhapFlowPort_2_back/><VNPRhapFlowPort_itsOwnedVNPClass/></VNPRhapFlowPort>"),
              std::string::npos)
        << xml;

    LogSink log;
    // A flow port without a classifier is incomplete: the check fails and logs exactly one
    // multiplicity report. It succeeds below once a type is set.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapFlowPort*>(f)));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, "An invalid multiplicity for the relation 'VNPADT::VNPRhapFlowPort' was observed "
                                     "by function 'VNPADT::ConsistencyCheck'.");
    VNPInterface* type = cls("FlowType");
    VNPInterface* other = cls("Other");
    EXPECT_TRUE(f->setItsVNPRhapClassifier(other));
    // Setting a second classifier replaces the first, so the back list of the old one must be
    // emptied and only the new one may name the flow port.
    EXPECT_TRUE(f->setItsVNPRhapClassifier(type));
    EXPECT_TRUE(other->getItsVNPRhapClassifier_back().empty());
    EXPECT_EQ(type->getItsVNPRhapClassifier_back(), std::list<VNPRhapFlowPort*>{f});
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapFlowPort*>(f)));
    EXPECT_TRUE(f->setDirection(VNPRhapFlowPort::d_inout));
    EXPECT_TRUE(f->setIsReversed(true));
    EXPECT_NE(text(f->getXml(false)).find("direction=\"inout\" isReversed=\"true\""), std::string::npos);
    log.clear();
    // The setter takes the number 4 without complaint, but no XML can be written for it: getXml
    // answers null for the whole flow port and logs nothing.
    EXPECT_TRUE(f->setDirection(4));
    EXPECT_EQ(f->getXml(false), nullptr);
    EXPECT_TRUE(log.reports().empty());

    // Deleting the flow type leaves the flow port without one, and the other way round.
    EXPECT_TRUE(package->deleteItsVNPInterface(type));
    EXPECT_EQ(f->getItsVNPRhapClassifier(), nullptr);
    // The flow port is given a type again so that its own deletion has a back reference to remove.
    f->setItsVNPRhapClassifier(other);
    EXPECT_TRUE(f->deleteFromOwner());
    EXPECT_TRUE(other->getItsVNPRhapClassifier_back().empty());
}

TEST_F(PortTest, AFlowPortOwnsOneClassAndDeletesIt) {
    VNPRhapFlowPort* f = flowPort("f");
    // The first call creates the class and later calls return the same object, so a flow port
    // never holds two of them through this function.
    VNPFlowSpecification* spec = CreateOrGetVNPFlowSpecification(f);
    ASSERT_NE(spec, nullptr);
    spec->setName("Spec");
    spec->setGUID("G-spec");
    EXPECT_EQ(spec->getItsVNPRhapFlowPort(), f);
    EXPECT_EQ(spec->getOwner(), f);
    EXPECT_EQ(spec->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(f->containsElementNamed("Spec"));
    project->clearModificationAllowed();
    // Finding the existing class changes nothing and therefore works without the modification
    // permission.
    EXPECT_EQ(CreateOrGetVNPFlowSpecification(f), spec);
    project->setModificationAllowed();
    LogSink log;
    // The one place is taken by a flow specification, so a request for an interface gives null and
    // a report and does not replace the present class.
    EXPECT_EQ(CreateOrGetVNPInterface(f), nullptr);
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, "Invalid creation of VNPClass specialization in class VNPRhapFlowPort: Another "
                                     "specialization of VNPClass already owned by parent.");
    // The owned class is written in full inside the flow port, not as a mere reference.
    EXPECT_NE(text(f->getXml(true)).find("<VNPRhapFlowPort_itsOwnedVNPClass><VNPFlowSpecification id="),
              std::string::npos);

    // Deleting the class frees the place, which is why an interface can be created afterwards. Its
    // GUID is looked up to prove the deletion without touching the old pointer.
    EXPECT_TRUE(spec->deleteFromOwner());
    EXPECT_EQ(f->getItsOwnedVNPClass(), nullptr);
    EXPECT_EQ(builder.model()->getElementByGUID("G-spec"), nullptr);
    VNPInterface* interface = CreateOrGetVNPInterface(f);
    ASSERT_NE(interface, nullptr);
    interface->setGUID("G-interface");
    EXPECT_EQ(CreateOrGetVNPInterface(f), interface);
    // Releasing the flow port deletes its class.
    EXPECT_TRUE(owner->deleteItsVNPRhapFlowPort(f));
    EXPECT_EQ(builder.model()->getElementByGUID("G-interface"), nullptr);
}

TEST_F(PortTest, FlowPortLinks) {
    VNPRhapFlowPort* f = flowPort("f");
    VNPRhapFlowPort* g = flowPort("g");
    VNPInterface* inner = cls("Inner");
    VNPRhapFlowPort* partPort = flowPort("in", inner);
    VNPInstance* part = makePart(owner, "itsInner", inner);
    VNPLink* fg = CreateVNPLink(owner);
    // In this link the two flow ports themselves are the instances of the ends. The relation is
    // symmetric, so both directions are asked below.
    fg->setItsVNPInstance_1(g);
    fg->setItsVNPInstance_2(f);
    EXPECT_TRUE(f->isLinkedWith(g));
    EXPECT_TRUE(g->isLinkedWith(f));
    EXPECT_FALSE(f->isLinkedWith(partPort));

    VNPLink* toPart = CreateVNPLink(owner);
    toPart->setItsVNPInstance_1(f);
    toPart->setItsVNPInstance_2(part);
    // Here end 2 needs two entries, the part and the flow port on it, because the flow port
    // belongs to the class of the part and does not say which part is meant.
    toPart->setItsVNPRhapFlowPort_2(partPort);
    EXPECT_TRUE(f->isLinkedWithPartFlowPort(part, partPort));
    EXPECT_FALSE(g->isLinkedWithPartFlowPort(part, partPort));
    // A matching part is not enough; without the flow port the answer is false.
    EXPECT_FALSE(f->isLinkedWithPartFlowPort(part, nullptr));
    EXPECT_EQ(partPort->getItsVNPRhapFlowPort_2_back(), std::list<VNPLink*>{toPart});

    // Deleting the part's flow port leaves the link without it.
    EXPECT_TRUE(partPort->deleteFromOwner());
    EXPECT_EQ(toPart->getItsVNPRhapFlowPort_2(), nullptr);
    EXPECT_EQ(toPart->getItsVNPInstance_2(), part);

    // Links whose other end was deleted name no flow port and no part, not even a null one.
    EXPECT_TRUE(g->deleteFromOwner());
    EXPECT_TRUE(owner->deleteItsPart(part));
    EXPECT_EQ(fg->getItsVNPInstance_1(), nullptr);
    EXPECT_EQ(toPart->getItsVNPInstance_2(), nullptr);
    // End 1 of fg and end 2 of toPart are now null while f still stands at the other ends, so a
    // plain pointer comparison would wrongly match the null arguments.
    EXPECT_FALSE(f->isLinkedWith(nullptr));
    EXPECT_FALSE(f->isLinkedWithPartFlowPort(nullptr, nullptr));
}

TEST_F(PortTest, DesignPortsReplacedByTestArchitecturePorts) {
    VNPInterface* design = cls("Design");
    VNPInterface* stub = cls("Stub");
    VNPPort* designPort = port("p", design);
    VNPPort* stubPort = port("p", stub);
    VNPPort* otherName = port("q", stub);
    VNPLink* l = CreateVNPLink(owner);
    // A port refers to itself without any dependency between classes, and a null design port
    // refers to nothing.
    EXPECT_TRUE(l->designClassPortRefersToTestArchitectureClassPort(designPort, designPort));
    EXPECT_FALSE(l->designClassPortRefersToTestArchitectureClassPort(nullptr, stubPort));
    // Both ports are named p, but the name alone does not count while no replacement connects
    // their classes.
    EXPECT_FALSE(l->designClassPortRefersToTestArchitectureClassPort(designPort, stubPort));
    // An instance replacement counts on a test link only.
    depend(stub, design, 71);
    EXPECT_FALSE(l->designClassPortRefersToTestArchitectureClassPort(designPort, stubPort));
    // Stereotype 157 makes l a test link, and the same question about the same ports now gets the
    // opposite answer.
    stereotype(l, 157);
    EXPECT_TRUE(l->designClassPortRefersToTestArchitectureClassPort(designPort, stubPort));
    // A greybox replacement counts always, but only for ports of the same name.
    VNPLink* plain = CreateVNPLink(owner);
    VNPInterface* replacer = cls("Replacer");
    VNPPort* replacerPort = port("p", replacer);
    VNPPort* replacerOther = port("q", replacer);
    LogSink log;
    predefined(75);
    // This dependency is created with a null first argument and before the valid one. The search
    // must log it, go on and still find the valid replacement; the three questions below together
    // may log only one report.
    replacer->createVNPRhapDependency(nullptr, "broken", 75);
    depend(replacer, design, 75);
    EXPECT_TRUE(plain->designClassPortRefersToTestArchitectureClassPort(designPort, replacerPort));
    EXPECT_FALSE(plain->designClassPortRefersToTestArchitectureClassPort(designPort, replacerOther));
    EXPECT_FALSE(l->designClassPortRefersToTestArchitectureClassPort(designPort, otherName));
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text,
              "Data is inconsistent to meta-model; in VNPADT::VNPLink::designClassPortRefersToTestArchitectureClassPort");
}

// ---- What a port offers ----

TEST_F(PortTest, APortWithoutInterfacesTakesEveryEventIn) {
    VNPPort* p = port("p");
    VNPEvent* ev = event("ev");
    VNPEventReception* declared = reception(i1, "ev");
    // The variable starts with a real interface so that the null checked below can only come from
    // the call, which found no interface to name.
    VNPInterface* via = i2;
    EXPECT_TRUE(p->offersInterfaceItem(ev, &via, true));
    EXPECT_EQ(via, nullptr);
    // The rule for ports without interfaces holds for the provided side and for events only: the
    // required side is refused here and a reception on the next line.
    EXPECT_FALSE(p->offersInterfaceItem(ev, &via, false));
    EXPECT_FALSE(p->offersInterfaceItem(declared, &via, true));
    EXPECT_TRUE(p->acceptsEventWithoutInterfaces(ev));
    EXPECT_FALSE(p->acceptsEventWithoutInterfaces(declared));
    // One interface on either side ends the rule. Although I2 is only required, the provided side
    // stops taking the event as well.
    p->addItsVNPRequiredInterface(i2);
    EXPECT_FALSE(p->acceptsEventWithoutInterfaces(ev));
    EXPECT_FALSE(p->offersInterfaceItem(ev, &via, true));
}

TEST_F(PortTest, InterfacesOfferEventsThroughReceptionsAndReceptionsThroughTheirClass) {
    VNPPort* p = port("p");
    VNPInterface* base = cls("Base");
    VNPInterface* derived = cls("Derived");
    generalize(derived, base);
    // I1 and I2 declare the same name with one and with no argument, so only the signature can
    // decide which of them offers the event.
    reception(i1, "ev", 1);
    reception(i2, "ev", 0);
    p->addItsVNPProvidedInterface(i1);
    p->addItsVNPProvidedInterface(i2);
    p->addItsVNPRequiredInterface(base);

    VNPInterface* via = nullptr;
    // The event of no argument matches the reception of I2 only: names and signatures must agree.
    EXPECT_TRUE(p->offersInterfaceItem(event("ev", 0), &via, true));
    EXPECT_EQ(via, i2);
    EXPECT_TRUE(p->offersInterfaceItem(event("ev", 1), &via, true));
    EXPECT_EQ(via, i1);
    EXPECT_FALSE(p->offersInterfaceItem(event("other", 0), &via, true));
    // This event gets a name but nothing else, unlike those made by the helper. It matches neither
    // reception, not even the one without arguments.
    VNPEvent* unsigned_ = CreateVNPEvent(package);
    unsigned_->setName("ev");
    EXPECT_FALSE(p->offersInterfaceItem(unsigned_, &via, true));

    // A reception is offered by the interface that declares it or by a superclass of that one.
    VNPEventReception* ofDerived = reception(derived, "r");
    VNPEventReception* ofI1 = reception(i1, "r");
    // The port requires Base but not Derived, so the reception of Derived is found through its
    // superclass, and only on the required side.
    EXPECT_TRUE(p->offersInterfaceItem(ofDerived, &via, false));
    EXPECT_EQ(via, base);
    EXPECT_FALSE(p->offersInterfaceItem(ofDerived, &via, true));
    EXPECT_TRUE(p->offersInterfaceItem(ofI1, &via, true));
    EXPECT_EQ(via, i1);
    EXPECT_FALSE(p->offersInterfaceItem(ofI1, &via, false));
}

TEST_F(PortTest, RequiredInterfacesCarryingAnItem) {
    VNPPort* p = port("p");
    VNPEventReception* carried = reception(i2, "ev", 1);
    reception(i1, "ev", 0);
    p->addItsVNPRequiredInterface(i1);
    p->addItsVNPRequiredInterface(i2);
    VNPRhapInterfaceItem* match = nullptr;
    EXPECT_EQ(p->findRequiredInterfaceFor(event("ev", 1), &match), i2);
    EXPECT_EQ(match, carried);
    EXPECT_EQ(p->findRequiredInterfaceFor(event("ev", 1), nullptr), i2);
    // A reception is matched here by name and signature, not by its declaring class: the owner's
    // own reception leads to I1, which the port requires.
    EXPECT_EQ(p->findRequiredInterfaceFor(reception(owner, "ev", 0), &match), i1);
    // The name exists in both interfaces, but neither has a reception with two arguments.
    EXPECT_EQ(p->findRequiredInterfaceFor(event("ev", 2), &match), nullptr);
}

TEST_F(PortTest, AReversedProxyPortAnswersThroughTheOtherSideOfItsClass) {
    VNPInterface* type = cls("Type");
    reception(type, "ev");
    VNPEventReception* tagged = reception(type, "out");
    stereotype(tagged, 51);
    // The tag puts this reception on the required side; the untagged one counts as provided.
    tagged->setTag("direction", "required", 51);
    VNPPort* straight = proxyPort(owner, "straight", type);
    VNPPort* reversed = proxyPort(owner, "reversed", type, true);
    VNPInterface* via = i1;
    EXPECT_TRUE(straight->offersInterfaceItem(event("ev"), &via, true));
    // The class that types the proxy port answers by itself, so no interface is named and the
    // earlier value is cleared.
    EXPECT_EQ(via, nullptr);
    EXPECT_FALSE(straight->offersInterfaceItem(event("ev"), &via, false));
    EXPECT_TRUE(straight->offersInterfaceItem(event("out"), &via, false));
    // Reversal swaps the sides: ev moves from provided to required and out from required to
    // provided.
    EXPECT_FALSE(reversed->offersInterfaceItem(event("ev"), &via, true));
    EXPECT_TRUE(reversed->offersInterfaceItem(event("ev"), &via, false));
    EXPECT_TRUE(reversed->offersInterfaceItem(event("out"), &via, true));
    // The type's answer is asked with the side as given.
    EXPECT_TRUE(reversed->typeOffersInterfaceItem(event("ev"), true));
    EXPECT_FALSE(port("plain")->typeOffersInterfaceItem(event("ev"), true));
    // A proxy port without a class offers nothing, not even events.
    EXPECT_FALSE(proxyPort(owner, "untyped", nullptr)->offersInterfaceItem(event("ev"), &via, true));
}

TEST_F(PortTest, FlowPropertiesOfInterfaceBlocks) {
    auto flowProperty = [&](VNPClass* in, const std::string& name, const char* direction) {
        VNPRhapAttribute* attribute = CreateVNPRhapAttribute(in);
        attribute->setName(name);
        // Without a direction the attribute gets neither the stereotype nor the tag, which makes
        // the case named free below.
        if (direction != nullptr) {
            stereotype(attribute, 65);
            attribute->setTag("direction", direction, 65);
        }
        return attribute;
    };
    auto names = [](const std::list<VNPRhapAttribute*>& attributes) {
        std::string text;
        for (VNPRhapAttribute* attribute : attributes)
            text += attribute->getName() + " ";
        return text;
    };
    VNPInterface* block = cls("Block");
    VNPInterface* inner = cls("Inner");
    VNPInterface* baseBlock = cls("BaseBlock");
    VNPInterface* plainBase = cls("PlainBase");
    // PlainBase is left without stereotype 81 on purpose: its property must not show up, although
    // Block inherits from it.
    for (VNPClass* c : {block, inner, baseBlock})
        stereotype(c, 81);
    generalize(block, baseBlock);
    generalize(block, plainBase);
    flowProperty(block, "in", "In");
    flowProperty(block, "out", "Out");
    flowProperty(block, "both", "Bidirectional");
    flowProperty(block, "free", nullptr);
    flowProperty(inner, "innerIn", "In");
    flowProperty(inner, "innerOut", "Out");
    flowProperty(baseBlock, "baseIn", "In");
    flowProperty(plainBase, "plainIn", "In");
    // The nested port is reversed, so it contributes what Inner sends out: innerOut for a straight
    // outer port, and innerIn when the outer port is reversed too.
    proxyPort(block, "nested", inner, true);
    // A proxy port typed by its own interface block leads back into it: the walk ends there.
    proxyPort(inner, "loop", block);

    // The order is fixed: own properties first, then those of nested ports, then those of the base
    // block. The property without direction counts as provided.
    EXPECT_EQ(names(proxyPort(owner, "p", block)->getProvidedFlowProperties()), "in both free innerOut baseIn ");
    // Reversal drops in, free and baseIn and brings in out. Only the bidirectional property is in
    // both lists.
    EXPECT_EQ(names(proxyPort(owner, "r", block, true)->getProvidedFlowProperties()), "out both innerIn ");
    EXPECT_TRUE(proxyPort(owner, "q", plainBase)->getProvidedFlowProperties().empty());
    VNPPort* notProxy = port("notProxy");
    // The class is the same interface block as above, but the port is no proxy port and so
    // provides no flow properties.
    notProxy->setItsVNPClass(block);
    EXPECT_TRUE(notProxy->getProvidedFlowProperties().empty());
}

} // namespace
} // namespace VNPADT::testing
