// The class queries that walk a class's members with its superclasses, its ports and the classes
// of its proxy ports.
#include "structure_fixture.h"

namespace VNPADT::testing {
namespace {

class ClassQueryTest : public StructureTest {
protected:
    VNPInterface* top = cls("Top");
    VNPInterface* left = cls("Left");
    VNPInterface* right = cls("Right");
    VNPInterface* bottom = cls("Bottom");

    void SetUp() override {
        // Bottom derives from Left and Right, Left from Top.
        generalize(bottom, left);
        generalize(bottom, right);
        generalize(left, top);
    }
    VNPLink* link(VNPClass* in, const std::string& name) {
        VNPLink* made = CreateVNPLink(in);
        made->setName(name);
        return made;
    }
    VNPRhapAttribute* attribute(VNPClass* in, const std::string& name) {
        VNPRhapAttribute* made = CreateVNPRhapAttribute(in);
        made->setName(name);
        return made;
    }
    VNPPort* port(VNPClass* in, const std::string& name, VNPInterface* provided) {
        VNPPort* made = CreateVNPPort(in);
        made->setName(name);
        if (provided != nullptr)
            made->addItsVNPProvidedInterface(provided);
        return made;
    }
};

TEST_F(ClassQueryTest, LinksAndAttributesOwnFirstThenSuperclassesDepthFirst) {
    VNPLink* own = link(bottom, "own");
    VNPLink* ofTop = link(top, "top");
    VNPLink* ofLeft = link(left, "left");
    VNPLink* ofRight = link(right, "right");
    std::vector<VNPLink*> links{nullptr};
    bottom->collectLinks(links);
    EXPECT_EQ(links, (std::vector<VNPLink*>{nullptr, own, ofLeft, ofTop, ofRight}));

    VNPRhapAttribute* topX = attribute(top, "x");
    VNPRhapAttribute* rightX = attribute(right, "x");
    EXPECT_EQ(bottom->findVNPRhapAttributeNamed("x"), topX);
    EXPECT_EQ(right->findVNPRhapAttributeNamed("x"), rightX);
    VNPRhapAttribute* ownX = attribute(bottom, "x");
    EXPECT_EQ(bottom->findVNPRhapAttributeNamed("x"), ownX);
    EXPECT_EQ(bottom->findVNPRhapAttributeNamed("X"), nullptr);

    // A cycle of generalizations from outside ends the walks.
    generalize(top, bottom);
    links.clear();
    top->collectLinks(links);
    EXPECT_EQ(links, (std::vector<VNPLink*>{ofTop, own, ofLeft, ofRight}));
    EXPECT_EQ(top->findVNPRhapAttributeNamed("y"), nullptr);
}

TEST_F(ClassQueryTest, PortsProvidingAnItemOwnBeforeInherited) {
    VNPInterface* offering = cls("Offering");
    reception(offering, "ev");
    VNPEvent* ev = event("ev");
    port(bottom, "none", cls("Empty"));
    VNPPort* own = port(bottom, "own", offering);
    VNPPort* ofTop = port(top, "top", offering);
    VNPPort* ofRight = port(right, "right", offering);
    VNPPort* ownSecond = port(bottom, "second", offering);
    EXPECT_EQ(bottom->getPortsProviding(ev), (std::list<VNPPort*>{own, ownSecond, ofTop, ofRight}));
    VNPInterface* via = nullptr;
    EXPECT_EQ(bottom->findNextPortProviding(ev, nullptr, via), own);
    EXPECT_EQ(via, offering);
    EXPECT_EQ(bottom->findNextPortProviding(ev, ownSecond, via), ofTop);
    EXPECT_EQ(bottom->findNextPortProviding(ev, ofRight, via), nullptr);
    // A start port that is never met passes over every port.
    EXPECT_EQ(left->findNextPortProviding(ev, own, via), nullptr);
    EXPECT_TRUE(bottom->getPortsProviding(event("other")).empty());

    // A class reached on two generalization paths is searched once: its ports come once.
    generalize(right, top);
    EXPECT_EQ(bottom->getPortsProviding(ev), (std::list<VNPPort*>{own, ownSecond, ofTop, ofRight}));
}

TEST_F(ClassQueryTest, ClassesOfferEventsThroughReceptionsPortsAndSuperclasses) {
    VNPEvent* ev = event("ev");
    EXPECT_FALSE(bottom->offersInterfaceItem(ev, true));
    reception(top, "ev");
    EXPECT_TRUE(bottom->offersInterfaceItem(ev, true));
    EXPECT_FALSE(bottom->offersInterfaceItem(ev, false));
    EXPECT_FALSE(bottom->offersInterfaceItem(event("ev", 1), true));
    EXPECT_FALSE(bottom->offersInterfaceItem(nullptr, true));

    VNPInterface* type = cls("Type");
    VNPEvent* typed = event("typed");
    reception(type, "typed");
    EXPECT_FALSE(right->offersInterfaceItem(typed, false));
    proxyPort(right, "reversed", type, true);
    EXPECT_TRUE(right->offersInterfaceItem(typed, false));
    EXPECT_TRUE(bottom->offersInterfaceItem(typed, false));
    EXPECT_FALSE(bottom->offersInterfaceItem(typed, true));
}

TEST_F(ClassQueryTest, ProxyPortsThatLeadBackEndTheWalk) {
    VNPInterface* a = cls("A");
    VNPInterface* b = cls("B");
    proxyPort(a, "self", a);
    proxyPort(a, "toB", b);
    proxyPort(b, "toA", a, true);
    VNPEvent* ev = event("ev");
    EXPECT_FALSE(a->offersInterfaceItem(ev, true));
    EXPECT_FALSE(b->offersInterfaceItem(ev, false));
    // B offers on its provided side what A offers on its required side, through the reversed port.
    VNPEventReception* required = reception(a, "ev");
    stereotype(required, 51);
    required->setTag("direction", "required", 51);
    EXPECT_TRUE(b->offersInterfaceItem(ev, true));
    EXPECT_TRUE(a->offersInterfaceItem(ev, false));
    // A asked on its provided side reaches its own required side through B's reversed port.
    EXPECT_TRUE(a->offersInterfaceItem(ev, true));
    VNPInterface* c = cls("C");
    proxyPort(c, "toA", a);
    EXPECT_FALSE(c->offersInterfaceItem(event("none"), true));
}

TEST_F(ClassQueryTest, AssociationEndsByName) {
    VNPAssociationEnd* end = CreateVNPAssociationEnd(bottom);
    end->setName("itsTop");
    EXPECT_EQ(findVNPAssociationEndNamed(bottom, "itsTop"), end);
    EXPECT_EQ(findVNPAssociationEndNamed(bottom, "itstop"), nullptr);
    EXPECT_EQ(findVNPAssociationEndNamed(package, "itsTop"), nullptr);
    EXPECT_EQ(findVNPAssociationEndNamed(nullptr, "itsTop"), nullptr);
}

// ---- Operations ----

class OperationQueryTest : public ClassQueryTest {
protected:
    VNPOperation* operation(VNPClass* in, const std::string& name, std::size_t argumentCount = 0,
                            const char* direction = nullptr) {
        VNPOperation* made = CreateVNPOperation(in);
        made->setName(name);
        made->setCodeName(name);
        made->setItsVNPSignature(signature(argumentCount));
        if (direction != nullptr) {
            stereotype(made, 51);
            made->setTag("direction", direction, 51);
        }
        return made;
    }
    static std::string listed(const std::list<VNPClass::InterfaceOperation>& operations) {
        std::string text;
        for (const VNPClass::InterfaceOperation& entry : operations)
            text += entry.operation->getOwner()->getName() + "." + entry.operation->getName() +
                    (entry.isAbstract ? "* " : " ");
        return text;
    }
};

TEST_F(OperationQueryTest, ProvidedAndRequiredOperations) {
    operation(bottom, "free");
    operation(bottom, "offered", 0, "provided");
    operation(bottom, "needed", 0, "required");
    operation(bottom, "odd", 0, "sideways");
    operation(bottom, "twice", 0);
    operation(bottom, "twice", 1)->setIsAbstract(true);
    // Overridden in Bottom: listed once, as Bottom's.
    operation(top, "free");
    operation(top, "inherited", 1);
    EXPECT_EQ(listed(bottom->getInterfaceOperations(nullptr, false)),
              "Bottom.free Bottom.offered Bottom.twice Bottom.twice* Top.inherited ");
    EXPECT_EQ(listed(bottom->getInterfaceOperations(nullptr, true)), "Bottom.needed ");

    // The class of a reversed proxy port lends its required operations to the provided side.
    VNPInterface* type = cls("Type");
    operation(type, "lent", 0, "required");
    operation(type, "kept", 0, "provided");
    proxyPort(right, "reversed", type, true);
    EXPECT_EQ(listed(right->getInterfaceOperations(nullptr, false)), "Type.lent ");
    EXPECT_EQ(listed(right->getInterfaceOperations(nullptr, true)), "Type.kept ");
    // A proxy port typed by its own class leads back into it: the walk ends there.
    proxyPort(type, "self", type);
    EXPECT_EQ(listed(type->getInterfaceOperations(nullptr, true)), "Type.lent ");
}

// Top is reached through Left and through Right: what it adds is listed once, even an operation
// without a signature, which stands for no other entry.
TEST_F(OperationQueryTest, AClassReachedOnTwoPathsAddsItsOperationsOnce) {
    generalize(right, top);
    operation(top, "inherited", 1);
    CreateVNPOperation(top)->setName("unsigned");
    EXPECT_EQ(listed(bottom->getInterfaceOperations(nullptr, false)), "Top.inherited Top.unsigned ");
}

// Twelve classes whose proxy ports type each other, half of the ports reversed: the walks ask each
// class once per side, so they answer at once (bench/vnpadt_port_walks_bench); along every path
// through the ports they would take minutes, and the suite's time-out would end them.
TEST_F(OperationQueryTest, ProxyPortsTypingEachOtherAreWalkedOncePerClassAndSide) {
    std::vector<VNPInterface*> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(cls("Block" + std::to_string(i)));
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            if (i != j)
                proxyPort(blocks[i], "to" + std::to_string(j), blocks[j], (i + j) % 2 == 1);
    // Every path from Block0 to Block11 passes an odd number of reversed ports: Block0's provided
    // side reaches Block11's required side, and only that.
    VNPEventReception* needed = reception(blocks[11], "ev");
    stereotype(needed, 51);
    needed->setTag("direction", "required", 51);
    operation(blocks[11], "call", 0, "required");

    EXPECT_TRUE(blocks[0]->offersInterfaceItem(event("ev"), true));
    EXPECT_FALSE(blocks[0]->offersInterfaceItem(event("none"), true));
    EXPECT_EQ(listed(blocks[0]->getInterfaceOperations(nullptr, false)), "Block11.call ");
    EXPECT_EQ(listed(blocks[0]->getInterfaceOperations(nullptr, true)), "");
}

TEST_F(OperationQueryTest, ClassesOfferOperationsThroughOperationsOnly) {
    operation(top, "call", 1);
    reception(top, "ev");
    VNPOperation* asItem = operation(cls("Caller"), "call", 1);
    EXPECT_TRUE(bottom->offersInterfaceItem(asItem, true));
    EXPECT_FALSE(bottom->offersInterfaceItem(asItem, false));
    // An operation named like the event does not offer it, nor a reception the operation.
    operation(left, "ev");
    reception(left, "call", 1);
    EXPECT_TRUE(bottom->offersInterfaceItem(event("ev"), true));
    EXPECT_TRUE(left->offersInterfaceItem(event("ev"), true));
    VNPInterface* onlyOperation = cls("OnlyOperation");
    operation(onlyOperation, "ev");
    EXPECT_FALSE(onlyOperation->offersInterfaceItem(event("ev"), true));
    VNPInterface* onlyReception = cls("OnlyReception");
    reception(onlyReception, "call", 1);
    EXPECT_FALSE(onlyReception->offersInterfaceItem(asItem, true));
}

TEST_F(OperationQueryTest, MatchingOperationsLookOneLevelUp) {
    VNPInterface* caller = cls("Caller");
    VNPOperation* item = operation(caller, "go", 1);
    operation(top, "go", 1);
    EXPECT_FALSE(bottom->ownsMatchingOperation(item));
    EXPECT_FALSE(bottom->hasMatchingOperation(item));
    EXPECT_TRUE(left->hasMatchingOperation(item));
    EXPECT_TRUE(top->ownsMatchingOperation(item));
    operation(bottom, "go", 0);
    EXPECT_FALSE(bottom->ownsMatchingOperation(item));
    // An operation without a signature matches nothing, and nothing matches an item without one.
    VNPOperation* unsignedOperation = CreateVNPOperation(right);
    unsignedOperation->setName("go");
    EXPECT_FALSE(right->ownsMatchingOperation(item));
    VNPOperation* unsignedItem = CreateVNPOperation(caller);
    unsignedItem->setName("go");
    EXPECT_FALSE(top->ownsMatchingOperation(unsignedItem));
    EXPECT_FALSE(top->ownsMatchingOperation(nullptr));
}

// A test component class also matches through its driver, stub, stubbed and default operations.
TEST_F(OperationQueryTest, TestComponentClassesMatchThroughTheirTestOperations) {
    VNPOperation* item = operation(cls("Caller"), "go", 1);
    using Make = VNPOperation* (*)(VNPTestComponentClass*);
    const std::vector<std::pair<const char*, Make>> kinds = {
        {"driver", [](VNPTestComponentClass* c) -> VNPOperation* { return CreateVNPDriverOperation(c); }},
        {"stub", [](VNPTestComponentClass* c) -> VNPOperation* { return CreateVNPStubOperation(c); }},
        {"stubbed", [](VNPTestComponentClass* c) -> VNPOperation* { return CreateVNPStubbedOperation(c); }},
        {"default", [](VNPTestComponentClass* c) -> VNPOperation* { return CreateVNPDefaultOperation(c); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        VNPTestComponentClass* testComponent = CreateVNPTestComponentClass(package);
        VNPOperation* other = make(testComponent);
        other->setName("go");
        other->setItsVNPSignature(signature(0));
        EXPECT_FALSE(testComponent->ownsMatchingOperation(item));
        VNPOperation* matching = make(testComponent);
        matching->setName("go");
        matching->setItsVNPSignature(signature(1));
        EXPECT_TRUE(testComponent->ownsMatchingOperation(item));
        EXPECT_TRUE(testComponent->hasMatchingOperation(item));
    }
}

// A test component class lists its stubbed operations after its own, on both sides and unless an
// entry stands for them already, then its superclasses' operations.
TEST_F(OperationQueryTest, TestComponentClassesListTheirStubbedOperations) {
    VNPTestComponentClass* testComponent = CreateVNPTestComponentClass(package);
    testComponent->setName("TC");
    generalize(testComponent, top);
    operation(top, "inherited", 1);
    operation(testComponent, "own", 1);
    auto stubbed = [&](const std::string& name, std::size_t argumentCount) {
        VNPStubbedOperation* made = CreateVNPStubbedOperation(testComponent);
        made->setName(name);
        made->setCodeName(name);
        made->setItsVNPSignature(signature(argumentCount));
        return made;
    };
    stubbed("own", 1);
    stubbed("spare", 0);
    stubbed("inherited", 1);
    CreateVNPDriverOperation(testComponent)->setName("driven");
    EXPECT_EQ(listed(testComponent->getInterfaceOperations(nullptr, false)), "TC.own TC.spare TC.inherited ");
    // The own "own" has no direction, so on the required side the stubbed "own" stands for itself.
    EXPECT_EQ(listed(testComponent->getInterfaceOperations(nullptr, true)), "TC.own TC.spare TC.inherited ");
}

TEST_F(OperationQueryTest, PortsOfferOperationsOfTheirInterfaces) {
    VNPInterface* provided = cls("Provided");
    operation(provided, "call", 1);
    VNPPort* p = CreateVNPPort(bottom);
    VNPOperation* item = operation(cls("Caller"), "call", 1);
    VNPInterface* via = nullptr;
    EXPECT_FALSE(p->offersInterfaceItem(item, &via, true));
    p->addItsVNPProvidedInterface(provided);
    EXPECT_TRUE(p->offersInterfaceItem(item, &via, true));
    EXPECT_EQ(via, provided);
    EXPECT_FALSE(p->offersInterfaceItem(operation(cls("Other"), "call", 2), &via, true));
    p->addItsVNPRequiredInterface(provided);
    VNPRhapInterfaceItem* match = nullptr;
    EXPECT_EQ(p->findRequiredInterfaceFor(item, &match), provided);
    EXPECT_EQ(match, provided->getItsVNPOperation().front());
}

TEST_F(OperationQueryTest, PartConstructors) {
    VNPInstance* part = makePart(bottom, "itsPart");
    VNPOperation* first = operation(top, "create");
    VNPOperation* second = operation(left, "create");
    EXPECT_TRUE(part->setItsPartConstructor(first));
    EXPECT_EQ(first->getItsPartConstructor_back(), std::list<VNPInstance*>{part});
    EXPECT_TRUE(part->setItsPartConstructor(second));
    EXPECT_TRUE(first->getItsPartConstructor_back().empty());
    EXPECT_EQ(second->getItsPartConstructor_back(), std::list<VNPInstance*>{part});
    EXPECT_NE(text(part->getXml(false)).find("<VNPInstance_itsPartConstructor>" + ref(second)), std::string::npos);
    EXPECT_TRUE(bottom->deleteItsPart(part));
    EXPECT_TRUE(second->getItsPartConstructor_back().empty());
    VNPInstance* other = makePart(bottom, "itsOther");
    EXPECT_FALSE(other->setItsPartConstructor(nullptr));
    other->setItsPartConstructor(first);
    EXPECT_TRUE(top->deleteItsVNPOperation(first));
    EXPECT_EQ(other->getItsPartConstructor(), nullptr);
}

} // namespace
} // namespace VNPADT::testing
