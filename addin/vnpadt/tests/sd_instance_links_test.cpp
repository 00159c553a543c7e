// Links of an SD instance and its records to the diagram and the test architecture: a data flow's
// receiving end resolved through a flow port, the lifeline cache of a diagram shared by two
// instances, and what the records keep when the diagram or the test operations they name go.
#include "sd_instance_fixture.h"

namespace VNPADT::testing {
namespace {

class SDInstanceLinkTest : public SDInstanceFixture {
protected:
    static std::string pathOf(VNPLifeline* lifeline) {
        return lifeline != nullptr ? lifeline->getInstancePath().getPathText() : "<none>";
    }
};

// A data flow that enters the receiving test component class through a flow port lies on the part
// that a link of the port's class joins with the port, in either direction; without such a link
// it lies on the receiving line.
TEST_F(SDInstanceLinkTest, ADataFlowLiesOnThePartLinkedWithItsFlowPort) {
    VNPTestComponentClass* receiver = builder.addTestComponentClass(package, "Receiver");
    VNPInterface* plain = cls("Plain");
    VNPInstance* itsFirst = makePart(receiver, "itsFirst", plain);
    VNPInstance* itsSecond = makePart(receiver, "itsSecond", plain);
    VNPRhapFlowPort* port = CreateVNPRhapFlowPort(receiver);
    port->setName("in");
    makePart(ctx, "itsA", plain);
    makePart(ctx, "itsR", receiver);
    VNPSD* sd = diagram("S");
    VNPSDInstLine* sender = line(sd, "Ctx.itsA", plain);
    VNPSDInstLine* receiving = line(sd, "Ctx.itsR", receiver);
    VNPSDDataFlow* flow = CreateVNPSDDataFlow(sd);
    VNPSDLocation* from = at(sd, sender);
    VNPSDLocation* to = at(sd, receiving);
    flow->setItsVNPSDLocationFrom(from);
    flow->setItsVNPSDLocationTo(to);
    flow->setItsVNPGeneralPort(port);
    ASSERT_EQ(instance->createLifelinesForSD(sd, true), nullptr);
    ASSERT_EQ(instance->createLifelinesForSD(sd, false), nullptr);
    ASSERT_EQ(instance->getItsVNPLifeline().size(), 4u);

    EXPECT_EQ(pathOf(instance->resolveGBSUTObserverInstance(to, false)), "Ctx.itsR");
    VNPLink* link = CreateVNPLink(receiver);
    link->setItsVNPInstance_1(itsSecond);  // the part first, the port second
    link->setItsVNPInstance_2(port);
    EXPECT_EQ(pathOf(instance->resolveGBSUTObserverInstance(to, false)), "Ctx.itsR.itsSecond");
    // Parts are tried in their order; this link names the port first.
    VNPLink* toFirst = CreateVNPLink(receiver);
    toFirst->setItsVNPInstance_1(port);
    toFirst->setItsVNPInstance_2(itsFirst);
    EXPECT_EQ(pathOf(instance->resolveGBSUTObserverInstance(to, false)), "Ctx.itsR.itsFirst");
    // The sending end stays on its own line.
    EXPECT_EQ(pathOf(instance->resolveGBSUTObserverInstance(from, false)), "Ctx.itsA");
    // A tag names the observer for the chosen part.
    flow->setLocalTag("GBSUT_ObserverInstance", "Ctx.itsA");
    EXPECT_EQ(pathOf(instance->resolveGBSUTObserverInstance(to, false)), "Ctx.itsA");
}

// Deleting the diagram leaves the SD instance, its message instances and instance-line instances
// without the targets they named; they can still be written and checked.
TEST_F(SDInstanceLinkTest, RecordsForgetTheDiagramThatGoes) {
    VNPInterface* plain = cls("Plain");
    makePart(ctx, "itsA", plain);
    VNPSD* sd = diagram("S");
    VNPSDInstLine* lineA = line(sd, "Ctx.itsA", plain);
    VNPSDMessage* message = CreateVNPSDMessage(sd);
    VNPSDLocation* from = at(sd, lineA);
    message->setItsVNPSDLocationFrom(from);
    message->setItsVNPSDLocationTo(at(sd, lineA));
    instance->setItsVNPSD(sd);
    instance->createLifelinesForSD(sd, false);
    ASSERT_NE(instance->resolveGBSUTObserverInstance(from, true), nullptr);
    VNPSDInstLineInstance* lineRecord = CreateVNPSDInstLineInstance(instance);
    lineRecord->setItsVNPSDInstLine(lineA);
    VNPSDMessageInstance* messageRecord = CreateVNPSDMessageInstance(instance);
    messageRecord->setItsVNPSDMessage(message);
    messageRecord->setItsVNPSDInstLineInstanceFrom(lineRecord);
    messageRecord->setItsVNPSDInstLineInstanceTo(lineRecord);
    ASSERT_TRUE(ConsistencyCheck(instance));

    // Taken out of the diagram's list, the instance is unbound.
    VNPSD* other = diagram("Other");
    instance->setItsVNPSD(other);
    EXPECT_TRUE(other->removeItsVNPSDInstance(instance));
    EXPECT_EQ(instance->getItsVNPSD(), nullptr);
    EXPECT_FALSE(other->removeItsVNPSDInstance(instance));
    instance->setItsVNPSD(sd);

    ASSERT_TRUE(package->deleteItsVNPSD(sd));
    EXPECT_EQ(instance->getItsVNPSD(), nullptr);
    EXPECT_EQ(messageRecord->getItsVNPSDMessage(), nullptr);
    EXPECT_EQ(lineRecord->getItsVNPSDInstLine(), nullptr);
    EXPECT_TRUE(instance->getItsVNPLifeline()[0]->getCachingVNPSDLocations().empty());
    const std::string written = text(instance->getXml(false));
    EXPECT_NE(written.find("<VNPSDMessageInstance_itsVNPSDMessage/>"), std::string::npos) << written;
    EXPECT_NE(written.find("<VNPSDInstLineInstance_itsVNPSDInstLine/>"), std::string::npos) << written;
    EXPECT_NE(written.find("<VNPSDInstance_itsVNPSD/>"), std::string::npos) << written;
    // Every rule is evaluated: the instance's own link and those of its records.
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(instance));
    std::vector<std::string> texts;
    for (const auto& report : log.reports())
        texts.push_back(report.text);
    auto missing = [](const std::string& relation) {
        return "An invalid multiplicity for the relation '" + relation +
               "' was observed by function 'VNPADT::ConsistencyCheck'.";
    };
    EXPECT_EQ(texts, (std::vector<std::string>{missing("VNPADT::VNPSDInstance::itsVNPSD"),
                                               missing("VNPADT::VNPSDInstLineInstance::itsVNPSDInstLine"),
                                               missing("VNPADT::VNPSDMessageInstance::itsVNPSDMessage")}));
}

// Test operations made for an SD instance that go leave no entry behind in the instance, the
// diagram item they drive or stub, or the message instances they send or answer.
TEST_F(SDInstanceLinkTest, TestOperationsThatGoLeaveNoEntryBehind) {
    VNPSD* sd = diagram("S");
    VNPSDMessage* message = CreateVNPSDMessage(sd);
    VNPSDMessageInstance* record = CreateVNPSDMessageInstance(instance);
    record->setItsVNPSDMessage(message);
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    VNPDriverOperation* driver = CreateVNPDriverOperation(tester);
    VNPStubOperation* stub = CreateVNPStubOperation(tester);
    driver->setItsVNPSDItem(message);
    driver->setItsVNPSDInstance(instance);
    stub->setItsVNPSDGeneralMessage(message);
    stub->setItsVNPSDInstance(instance);
    record->setItsVNPDriverOperation(driver);
    record->setItsVNPStubOperation(stub);

    ASSERT_TRUE(tester->deleteItsVNPDriverOperation(driver));
    ASSERT_TRUE(stub->deleteFromOwner());
    EXPECT_TRUE(instance->getItsVNPDriverOperation().empty());
    EXPECT_TRUE(instance->getItsVNPStubOperation().empty());
    EXPECT_TRUE(message->getItsVNPDriverOperation().empty());
    EXPECT_TRUE(message->getItsVNPStubOperation().empty());
    EXPECT_EQ(record->getItsVNPDriverOperation(), nullptr);
    EXPECT_EQ(record->getItsVNPStubOperation(), nullptr);
    const std::string written = text(instance->getXml(true));
    EXPECT_NE(written.find("<VNPSDMessageInstance_itsVNPDriverOperation/><VNPSDMessageInstance_itsVNPStubOperation/>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<VNPSDInstance_itsVNPDriverOperation/><VNPSDInstance_itsVNPStubOperation/>"),
              std::string::npos)
        << written;
    EXPECT_NE(text(message->getXml(true)), "");
}

// Two SD instances bound to one diagram each have their own lifelines; the lifeline that one of
// them cached on a location of the diagram is never the other's answer.
TEST_F(SDInstanceLinkTest, ACachedLifelineAnswersOnlyItsOwnInstance) {
    VNPInterface* plain = cls("Plain");
    makePart(ctx, "itsA", plain);
    VNPSD* sd = diagram("S");
    VNPSDLocation* location = at(sd, line(sd, "Ctx.itsA", plain));
    VNPSDInstance* other = CreateVNPSDInstance(CreateVNPTestCaseBehaviorSD(builder.addTestCase(ctx, "TC2")));
    ASSERT_NE(other, nullptr);
    for (VNPSDInstance* each : {instance, other}) {
        each->setItsVNPSD(sd);
        each->createLifelinesForSD(sd, false);
        ASSERT_EQ(each->getItsVNPLifeline().size(), 1u);
    }
    VNPLifeline* own = instance->getItsVNPLifeline()[0];
    VNPLifeline* others = other->getItsVNPLifeline()[0];
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(location, true), own);
    EXPECT_EQ(other->resolveGBSUTObserverInstance(location, true), others);
    EXPECT_EQ(location->getCachedVNPLifeline(), others);
    EXPECT_TRUE(own->getCachingVNPSDLocations().empty());
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(location, true), own);
    EXPECT_EQ(location->getCachedVNPLifeline(), own);
}

// A second line of a path that has its lifeline makes nothing, not even the lifelines of the
// parts of its own class.
TEST_F(SDInstanceLinkTest, ASecondLineOfOnePathExpandsNoParts) {
    VNPInterface* plain = cls("Plain");
    makePart(plain, "itsX", cls("Inner"));
    makePart(ctx, "itsA", plain);
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    makePart(tester, "itsX", cls("Other"));
    VNPSD* sd = diagram("S");
    CreateVNPSDInstLine(sd)->setName("Ctx.itsA");  // no class: no parts
    line(sd, "Ctx.itsA", tester);
    EXPECT_EQ(instance->createLifelinesForSD(sd, false), nullptr);
    ASSERT_EQ(instance->getItsVNPLifeline().size(), 1u);
    EXPECT_EQ(pathOf(instance->getItsVNPLifeline()[0]), "Ctx.itsA");
    // The same line first expands the parts of its class.
    VNPSDInstance* fresh = CreateVNPSDInstance(behavior);
    fresh->createLifelinesForInstancePath(sd->getItsVNPSDInstLine()[1]);
    ASSERT_EQ(fresh->getItsVNPLifeline().size(), 2u);
    EXPECT_EQ(pathOf(fresh->getItsVNPLifeline()[1]), "Ctx.itsA.itsX");
}

} // namespace
} // namespace VNPADT::testing
