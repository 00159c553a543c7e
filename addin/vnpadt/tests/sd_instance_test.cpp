// Sequence diagrams bound into test cases: SD instances, their lifelines (made by the walk over a
// diagram and the diagrams it references), the lifeline of an SD location, instance-line
// instances, message instances and parameter values.
#include "sd_instance_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace VNPADT::testing {
namespace {

// Builds the complete report text, because some tests compare a report with it by equality; a
// change to the wording of the check's message has to be repeated here.
std::string instanceMultiplicity(const std::string& relation) {
    return "An invalid multiplicity for the relation '" + relation +
           "' was observed by function 'VNPADT::ConsistencyCheck'.";
}

class SDInstanceTest : public SDInstanceFixture {
protected:
    // An occurrence of the diagram (or of an operand) that refers to the target, beginning at a
    // new location of the diagram.
    template <class Owner>
    static VNPSDInteractionOccurrence* refer(Owner* owner, VNPSD* sd, VNPSD* target) {
        // The create call takes either owner, a diagram or an operand, which is why the helper is
        // a template.
        VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(owner);
        occurrence->setItsReferencedSD(target);
        // The beginning location is made in the diagram passed as sd even when the owner is an
        // operand, so a caller must name the diagram that contains the operand.
        occurrence->setItsVNPSDLocationBegin(CreateVNPSDLocation(sd));
        return occurrence;
    }
    // The count is the multiplicity as text, so that a test can give "*" or "0" as well as a plain
    // number.
    VNPInstance* part(VNPClass* owner, const std::string& name, const std::string& count, VNPClass* type) {
        VNPInstance* made = makePart(owner, name, type);
        made->setMultiplicity(count);
        return made;
    }
    // "id:path" of every lifeline of the instance, in vector order.
    static std::vector<std::string> lifelines(const std::vector<VNPLifeline*>& list) {
        // Number and path are joined in one text so that a single comparison of vectors checks the
        // ids, the paths and the order together.
        std::vector<std::string> texts;
        for (VNPLifeline* lifeline : list)
            texts.push_back(std::to_string(lifeline->getLifelineId()) + ":" + lifeline->getInstancePath().getPathText());
        return texts;
    }
    std::vector<std::string> lifelines() const { return lifelines(instance->getItsVNPLifeline()); }
    // Navigation starts at ctx and the text begins with the context's own name, as in
    // "Ctx.itsP[0]".
    VNPNavigatedObject path(const std::string& text) {
        VNPNavigatedObject result;
        getNavigatedObjects(ctx, result, text);
        return result;
    }
};

// The context's line gets lifeline 1, then its parts follow in their order. Multiplicity "3" gives
// the elements 0 to 2 with ids 2 to 4, "*" gives the single element 0 with id 5, "0" gives none,
// and "1" gives a path without an index. The parts with stereotypes 10 and 118 get no lifeline
// although their multiplicity is "1".
TEST_F(SDInstanceTest, ThePartsOfATestComponentClassGetOneLifelinePerElement) {
    VNPInterface* motor = cls("Motor");
    part(ctx, "itsP", "3", motor);
    part(ctx, "itsStar", "*", motor);
    part(ctx, "itsNone", "0", motor);
    stereotype(part(ctx, "itsTen", "1", motor), 10);
    stereotype(part(ctx, "itsEleven", "1", motor), 118);
    part(ctx, "itsOne", "1", motor);
    VNPSD* sd = diagram("S");
    line(sd, "Ctx", ctx);
    line(sd, "Ctx", ctx);  // the same path: nothing, not even the parts again
    // A name that reaches no part makes no lifeline, and it does not stop the walk either: the
    // call below still returns null.
    line(sd, "Ctx.itsMissing");
    // The walk returns the line at which it stopped, so null means that it went through to the
    // end.
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), nullptr);
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx", "2:Ctx.itsP[0]", "3:Ctx.itsP[1]", "4:Ctx.itsP[2]",
                                                     "5:Ctx.itsStar[0]", "6:Ctx.itsOne"}));
    EXPECT_EQ(instance->getLifelinePaths().size(), 6u);
    // Six lifelines were numbered from 1, so the next free id is 7.
    EXPECT_EQ(instance->getNextLifelineId(), 7);
    // A second walk makes nothing; the plain pass skips lines that reach a test component class.
    EXPECT_EQ(instance->createLifelinesForSD(sd, false), nullptr);
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), nullptr);
    EXPECT_EQ(lifelines().size(), 6u);

    // Found by path and by line; a deleted lifeline leaves a gap in the numbering.
    VNPLifeline* second = instance->getItsVNPLifeline()[1];
    EXPECT_EQ(instance->findVNPLifelineByPath(parseNavigationPath("Ctx.itsP[0]")), second);
    EXPECT_EQ(instance->findVNPLifelineByPath(parseNavigationPath("Ctx.itsMissing")), nullptr);
    // Two lines carry the path "Ctx", and lifeline 1 serves the first of them; the second made
    // none of its own.
    EXPECT_EQ(instance->getVNPLifelineOfInstLine(sd->getItsVNPSDInstLine()[0]), instance->getItsVNPLifeline()[0]);
    EXPECT_EQ(second->getItsVNPSDInstance(), instance);
    EXPECT_EQ(second->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(second->deleteFromOwner());
    // The lifeline is already destroyed, so its pointer is no longer in the instance's list and
    // the call answers false.
    EXPECT_FALSE(instance->deleteItsVNPLifeline(second));
    // The path of the deleted lifeline gets a new one with id 7. The freed id 2 is not given out
    // again, so an id cannot come to mean another lifeline.
    EXPECT_EQ(CreateVNPLifeline(instance, path("Ctx.itsP[0]"))->getLifelineId(), 7u);
    EXPECT_EQ(CreateVNPLifeline(nullptr, path("Ctx")), nullptr);
}

// The lines of a diagram are handled before the walk goes down into its references. Top gives itsA
// 1 and itsB 2, although the occurrence into Sub was made between them. Sub then gives itsC 3,
// finds itsA already there, turns back at the reference to Top, and goes on to Deeper for itsD 4.
TEST_F(SDInstanceTest, NumberingFollowsCreationAcrossTheWalkAndCyclesThroughOperandsEnd) {
    VNPInterface* plain = cls("Plain");
    for (const char* name : {"itsA", "itsB", "itsC", "itsD"})
        part(ctx, name, "1", plain);
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    VNPSD* deeper = diagram("Deeper");
    line(top, "Ctx.itsA");
    // The occurrence into Sub sits in an operand; Sub refers back to Top: a cycle that the
    // diagrams' own cycle check does not see.
    VNPSDOperand* operand = CreateVNPSDOperand(CreateVNPSDOperator(top));
    refer(operand, top, sub);
    line(top, "Ctx.itsB");
    line(sub, "Ctx.itsC");
    line(sub, "Ctx.itsA");
    // The reference back to Top is made before the one to Deeper, so that itsD gets its lifeline
    // only if ending the cycle leaves the remaining references of Sub to be walked.
    refer(sub, sub, top);
    refer(sub, sub, deeper);
    line(deeper, "Ctx.itsD");
    {
        LogSink log;
        // The check answers false and reports nothing, so the walk below cannot rely on it and has
        // to end the cycle by itself.
        EXPECT_FALSE(containsCyclicSDInteractionOccurrences(top));
        EXPECT_TRUE(log.reports().empty());
    }
    EXPECT_EQ(instance->createLifelinesForSD(top, false), nullptr);
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx.itsA", "2:Ctx.itsB", "3:Ctx.itsC", "4:Ctx.itsD"}));

    // The marked-call search ends on the same cycle, and finds a call in a diagram reached only
    // through the operand.
    VNPOperation* call = builder.addOperation(plain, "call");
    // The diagrams hold no message yet, so this call shows that the search comes to an end on the
    // cycle with a negative answer.
    EXPECT_FALSE(sdContainsMarkedCallOf(top, call));
    VNPSDMessage* message = CreateVNPSDMessage(deeper);
    message->setItsVNPRhapInterfaceItem(call);
    EXPECT_FALSE(sdContainsMarkedCallOf(top, call));  // not marked
    // Nothing but this stereotype changes between the false answer above and the true answer
    // below, so it is what marks the call.
    stereotype(message, 197);
    EXPECT_TRUE(sdContainsMarkedCallOf(top, call));
    EXPECT_FALSE(instance->containsMarkedCallOf(call));  // no diagram bound
    // The instance searches the diagram it is bound to, and from here on it gives the same answer
    // as the search started at Top.
    instance->setItsVNPSD(top);
    EXPECT_TRUE(instance->containsMarkedCallOf(call));
    // Started at the operator, the search goes through its operand into Sub and from there to
    // Deeper, where the message lies.
    EXPECT_TRUE(operatorContainsMarkedCallOf(top->getItsVNPSDOperator()[0], call));
    // A marked message counts only for the operation it names; another operation of the same class
    // is not found.
    EXPECT_FALSE(sdContainsMarkedCallOf(top, builder.addOperation(plain, "other")));
}

// A line fits when its own class agrees with the test component class that its name reaches. The
// pass ends at the first line that does not fit and returns it; lifelines made before that stay,
// and lines after it are not handled.
TEST_F(SDInstanceTest, TheTestComponentPassStopsAtALineThatDoesNotFit) {
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    VNPInterface* plain = cls("Plain");
    part(ctx, "itsT", "1", tester);
    part(ctx, "itsU", "1", tester);
    part(ctx, "itsPlain", "1", plain);
    VNPSD* sd = diagram("S");
    line(sd, "Ctx.itsT", tester);
    line(sd, "Ctx.itsPlain", plain);  // reaches no test component class: skipped in this pass
    VNPSDInstLine* misfit = line(sd, "Ctx.itsU", plain);
    line(sd, "Ctx", ctx);
    // The reached class comes from the path: Ctx.itsU leads to a part of type Tester, although the
    // line itself carries the class Plain.
    EXPECT_EQ(instance->getReachedVNPTestComponentClass(misfit, ctx), tester);
    EXPECT_EQ(instance->getVNPTestComponentClassOfInstLine(misfit), tester);
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), misfit);
    // The line for Ctx comes after the misfit, so neither the context nor its parts have a
    // lifeline yet.
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx.itsT"}));
    // A line with a decomposition is tested only when its class is a superclass of the reached one.
    misfit->setItsDecomposition(diagram("D"));
    // Plain is not a superclass of Tester, so with a decomposition the line is no longer tested
    // and the pass runs on. The lifeline of itsT exists already, hence the new ids start at 2.
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), nullptr);
    // The context's line expands the context's parts, the plain one included.
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx.itsT", "2:Ctx.itsU", "3:Ctx", "4:Ctx.itsPlain"}));
    // The pass for the other lines comes to Ctx.itsPlain, but the expansion of the context has
    // already made its lifeline, so the count stays at 4.
    EXPECT_EQ(instance->createLifelinesForSD(sd, false), nullptr);
    EXPECT_EQ(lifelines().size(), 4u);
    // In assertion mode every line that reaches a test component class is tested.
    package->setProperty("Probatron.Settings.TestingMode", "AssertionBased");
    // The misfit is returned again although each path has its lifeline by now, so the test of a
    // line does not depend on whether a lifeline is still to be made. The decomposition does not
    // exempt it in this mode.
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), misfit);

    // The test context itself is the class of a line without name.
    VNPSDInstLine* unnamed = line(sd, "", ctx);
    // An empty name gives no path to follow, so the class set on the line is the answer.
    EXPECT_EQ(instance->getVNPTestComponentClassOfInstLine(unnamed), ctx);
}

// The sorted order goes first by the key of the reached test component class and then by the path;
// lifelines that reach no such class come last.
TEST_F(SDInstanceTest, OrdersOfLifelines) {
    // The keys run against the names: Zed has "G-a" and Ada has "G-b". An order by class name
    // would put Ada first and fail the comparison below.
    VNPTestComponentClass* zed = builder.addTestComponentClass(package, "Zed", "G-a");
    VNPTestComponentClass* ada = builder.addTestComponentClass(package, "Ada", "G-b");
    VNPInterface* plain = cls("Plain");
    part(ctx, "itsZ2", "1", zed);
    part(ctx, "itsA", "1", ada);
    part(ctx, "itsZ1", "1", zed);
    part(ctx, "itsQ", "1", plain);
    part(ctx, "itsB", "1", plain);
    // The paths are created in a mixed order, so neither the ids nor the order of the instance's
    // vector can pass for the sorted order.
    for (const char* text : {"Ctx.itsQ", "Ctx.itsZ2", "Ctx", "Ctx.itsA", "Ctx.itsB", "Ctx.itsZ1"})
        ASSERT_NE(CreateVNPLifeline(instance, path(text)), nullptr) << text;
    // "G-a" < "G-b" < "G-ctx"; without a reached class: last, by path.
    EXPECT_EQ(lifelines(instance->getVNPLifelinesSorted()),
              (std::vector<std::string>{"6:Ctx.itsZ1", "2:Ctx.itsZ2", "4:Ctx.itsA", "3:Ctx", "5:Ctx.itsB",
                                        "1:Ctx.itsQ"}));
    // The two lifelines of one class come sorted by path, so id 6 stands before id 2.
    EXPECT_EQ(lifelines(instance->getVNPLifelinesOfTestComponentClass(zed)),
              (std::vector<std::string>{"6:Ctx.itsZ1", "2:Ctx.itsZ2"}));
    // Null does not mean every class here: it selects the lifelines that reach no test component
    // class.
    EXPECT_EQ(lifelines(instance->getVNPLifelinesOfTestComponentClass(nullptr)),
              (std::vector<std::string>{"5:Ctx.itsB", "1:Ctx.itsQ"}));

    // No tree location on an SD location: all bits set.
    VNPSD* sd = diagram("S");
    EXPECT_EQ(instance->getItsVNPLifeline()[0]->getIterationsOfVNPSDLocation(CreateVNPSDLocation(sd)), 0xFFFFFFFFu);
}

// A message from line A to line B; the receiving location may be redirected by the message's tag
// "GBSUT_ObserverInstance" or to a part of the receiving test component class.
class ObserverTest : public SDInstanceTest {
protected:
    // These members are initialized in the order of their declaration, after those of the base
    // fixture. The class has to stand before the parts typed by it, the diagram before its lines,
    // and the lines before the locations on them.
    VNPInterface* plain = cls("Plain");
    VNPInstance* itsA = part(ctx, "itsA", "1", plain);
    VNPInstance* itsB = part(ctx, "itsB", "1", plain);
    VNPSD* sd = diagram("S");
    VNPSDInstLine* lineA = line(sd, "Ctx.itsA", plain);
    VNPSDInstLine* lineB = line(sd, "Ctx.itsB", plain);
    VNPSDLocation* from = at(sd, lineA);
    VNPSDLocation* to = at(sd, lineB);
    VNPSDMessage* message = CreateVNPSDMessage(sd);

    // The two ends are linked here because setters cannot run in a member initializer list of
    // declarations like those above. Both lines reach plain parts, so the pass with false makes
    // both lifelines.
    void SetUp() override {
        message->setItsVNPSDLocationFrom(from);
        message->setItsVNPSDLocationTo(to);
        instance->createLifelinesForSD(sd, false);
        // A fatal failure in SetUp keeps the test body from running, so a test does not start
        // without the two lifelines it reads by position.
        ASSERT_EQ(instance->getItsVNPLifeline().size(), 2u);
    }
    // The lifelines stand in the order of their creation, which follows the lines of the diagram:
    // lineA's comes first.
    VNPLifeline* lifelineA() const { return instance->getItsVNPLifeline()[0]; }
    VNPLifeline* lifelineB() const { return instance->getItsVNPLifeline()[1]; }
};

TEST_F(ObserverTest, EachLocationLiesOnItsLineUnlessTheTagNamesAnObserver) {
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(from, false), lifelineA());
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false), lifelineB());
    VNPSDLocation* elsewhere = at(sd, lineA);
    // This location belongs to a condition and is no end of a message, so there is no message tag
    // to read and its line decides.
    CreateVNPSDCondition(sd)->setItsVNPSDLocation(elsewhere);
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(elsewhere, false), lifelineA());

    // An empty tag counts like no tag at all: the receiving end stays on its own line.
    message->setLocalTag("GBSUT_ObserverInstance", "");
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false), lifelineB());
    // The tag holds a complete path from the context; it moves the receiving end from the lifeline
    // of itsB to that of itsA.
    message->setLocalTag("GBSUT_ObserverInstance", "Ctx.itsA");
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false), lifelineA());
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(from, false), lifelineA());
    message->setLocalTag("GBSUT_ObserverInstance", "Ctx.itsNobody");
    // The exception is caught by hand because its contents are checked too: it has to carry the
    // instance and the message whose tag names no lifeline.
    try {
        instance->resolveGBSUTObserverInstance(to, true);
        FAIL() << "no exception";
    } catch (const VNPADTInvalidGBSUT_ObserverInstanceException& e) {
        EXPECT_EQ(e.getSDInstance(), instance);
        EXPECT_EQ(e.getGeneralMessage(), message);
    }
    // The call above asked for caching, but it threw before there was a lifeline to store, so the
    // location still has no cached one.
    EXPECT_EQ(to->getCachedVNPLifeline(), nullptr);
}

// With true the resolution answers from the location's cache and fills it when it is empty; with
// false it works the lifeline out again. The location and its lifeline know each other, so that
// whichever goes first can clear the link.
TEST_F(ObserverTest, TheCacheAnswersUntilItsLifelineGoes) {
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, true), lifelineB());
    EXPECT_EQ(to->getCachedVNPLifeline(), lifelineB());
    // A new name changes where the line leads but does not touch the cache, which makes a cached
    // answer (itsB) tell apart from a computed one (itsA).
    lineB->setName("Ctx.itsA");
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, true), lifelineB());  // cached, not navigated
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false), lifelineA());  // recomputed, not stored
    // The call with false has also dropped the lifeline stored before, so the next call with true
    // navigates afresh and stores itsA.
    EXPECT_EQ(to->getCachedVNPLifeline(), nullptr);
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, true), lifelineA());
    // Destroying the cached lifeline clears the cache (the next call must not answer freed memory).
    ASSERT_TRUE(instance->deleteItsVNPLifeline(lifelineA()));
    EXPECT_EQ(to->getCachedVNPLifeline(), nullptr);
    // The line now names Ctx.itsA, whose lifeline was just destroyed. A path without a lifeline
    // gives null here; an exception is thrown when the path comes from the tag.
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, true), nullptr);
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(from, true), nullptr);
    // A cached location that goes first leaves the lifeline's list.
    lineB->setName("Ctx.itsB");
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, true), lifelineB());
    ASSERT_TRUE(sd->deleteItsVNPSDLocation(to));
    EXPECT_TRUE(lifelineB()->getCachingVNPSDLocations().empty());
    // Releasing the whole instance clears the caches too.
    VNPSDLocation* again = at(sd, lineB);
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(again, true), lifelineB());
    // The location belongs to the diagram and outlives the instance, so it can still be asked for
    // its cache afterwards.
    ASSERT_TRUE(behavior->deleteItsVNPSDInstance(instance));
    EXPECT_EQ(again->getCachedVNPLifeline(), nullptr);
}

// When the receiving line stands for a test component class, the message goes to a part of that
// class. The part's class has to offer the called operation, and the part has to be linked with a
// test component class. Here the line is Ctx.itsR and the answer is Ctx.itsR.itsSpecial.
TEST_F(ObserverTest, AMessageToATestComponentClassGoesToThePartThatOffersTheCall) {
    VNPTestComponentClass* receiver = builder.addTestComponentClass(package, "Receiver");
    VNPTestComponentClass* stub = builder.addTestComponentClass(package, "Stub");
    VNPInterface* server = cls("Server");
    VNPInterface* special = cls("Special");
    // The operation is defined in Server, so itsSpecial offers it by inheritance alone; a
    // comparison of the part's class with the operation's owner would not find it.
    generalize(special, server);
    part(receiver, "itsPlainServer", "1", server);  // no linked test component class
    VNPInstance* offering = part(receiver, "itsSpecial", "1", special);
    // This dependency links the part with the test component class Stub. It is what sets
    // itsSpecial apart from itsPlainServer, which comes first and offers the call too.
    depend(offering, stub, 181);
    part(ctx, "itsR", "1", receiver);
    // The line is moved to the part itsR after SetUp made the first two lifelines; lifeline 2
    // remains although no line names its path any more.
    lineB->setName("Ctx.itsR");
    lineB->setItsVNPClass(receiver);
    message->setItsVNPRhapInterfaceItem(builder.addOperation(server, "serve"));
    // The pass with true adds the line's lifeline as 3 and expands the parts of Receiver as 4 and
    // 5.
    EXPECT_EQ(instance->createLifelinesForSD(sd, true), nullptr);
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx.itsA", "2:Ctx.itsB", "3:Ctx.itsR",
                                                     "4:Ctx.itsR.itsPlainServer", "5:Ctx.itsR.itsSpecial"}));
    // Id 5 is the linked part; 3 would be the line itself and 4 the part without a linked test
    // component class.
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false)->getLifelineId(), 5u);
    // The tag's text replaces the part's path; when it names no lifeline the exception follows.
    message->setLocalTag("GBSUT_ObserverInstance", "Ctx.itsA");
    EXPECT_EQ(instance->resolveGBSUTObserverInstance(to, false)->getLifelineId(), 1u);
}

// The records are followed through their life: empty, with links set, written as XML, and
// destroyed from either side. Each link is kept at both ends, so each deletion is checked at the
// end that remains.
TEST_F(SDInstanceTest, InstanceLineInstancesAndMessageInstances) {
    VNPSD* sd = diagram("S");
    VNPSDInstLine* lineA = line(sd, "a");
    VNPSDMessage* message = CreateVNPSDMessage(sd);
    VNPSDInstLineInstance* fromRecord = CreateVNPSDInstLineInstance(instance);
    VNPSDInstLineInstance* toRecord = CreateVNPSDInstLineInstance(instance);
    VNPSDMessageInstance* record = CreateVNPSDMessageInstance(instance);
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    VNPStubOperation* stub = CreateVNPStubOperation(tester);
    VNPDriverOperation* driver = CreateVNPDriverOperation(tester);
    {
        LogSink log;
        // A null owner yields null quietly: no exception and, as checked below, no report.
        EXPECT_EQ(CreateVNPSDMessageInstance(nullptr), nullptr);
        EXPECT_EQ(CreateVNPSDInstLineInstance(nullptr), nullptr);
        EXPECT_EQ(CreateVNPSDParameterValue(nullptr), nullptr);
        EXPECT_TRUE(log.reports().empty());
        EXPECT_FALSE(ConsistencyCheck(record));
        // The three reports are for the message and the two instance-line instances. The driver
        // and stub operations are unset as well but are not reported, so they are optional.
        EXPECT_EQ(log.reports().size(), 3u);
        EXPECT_TRUE(log.hasText(instanceMultiplicity("VNPADT::VNPSDMessageInstance::itsVNPSDMessage")));
        EXPECT_TRUE(log.hasText(instanceMultiplicity("VNPADT::VNPSDMessageInstance::itsVNPSDInstLineInstanceFrom")));
        EXPECT_TRUE(log.hasText(instanceMultiplicity("VNPADT::VNPSDMessageInstance::itsVNPSDInstLineInstanceTo")));
        // The sink is emptied so that the next text can be found only if the following check
        // reports it.
        log.clear();
        EXPECT_FALSE(ConsistencyCheck(fromRecord));
        EXPECT_TRUE(log.hasText(instanceMultiplicity("VNPADT::VNPSDInstLineInstance::itsVNPSDInstLine")));
    }
    // Every link set twice to one target is listed once there.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_TRUE(record->setItsVNPSDMessage(message));
        EXPECT_TRUE(record->setItsVNPStubOperation(stub));
        EXPECT_TRUE(record->setItsVNPDriverOperation(driver));
        EXPECT_TRUE(record->setItsVNPSDInstLineInstanceFrom(fromRecord));
        EXPECT_TRUE(record->setItsVNPSDInstLineInstanceTo(toRecord));
        EXPECT_TRUE(fromRecord->setItsVNPSDInstLine(lineA));
    }
    EXPECT_EQ(message->getItsVNPSDMessageInstance().size(), 1u);
    EXPECT_EQ(stub->getItsVNPSDMessageInstance().size(), 1u);
    EXPECT_EQ(driver->getItsVNPSDMessageInstance().size(), 1u);
    EXPECT_EQ(fromRecord->getItsVNPSDInstLineInstanceFrom_back().size(), 1u);
    EXPECT_EQ(toRecord->getItsVNPSDInstLineInstanceTo_back().size(), 1u);
    EXPECT_EQ(lineA->getItsVNPSDInstLineInstance().size(), 1u);
    EXPECT_TRUE(ConsistencyCheck(record));
    // Clearing the link returns false although it takes effect: the stub no longer lists the
    // record. The result therefore does not tell whether the link was removed.
    EXPECT_FALSE(record->setItsVNPStubOperation(nullptr));
    EXPECT_TRUE(stub->getItsVNPSDMessageInstance().empty());

    // XML: the links in their fixed order, references only.
    resetXmlIds();
    // Ids are given out when an element is first written or referred to: the record is 1, the
    // instance 2, the message 3, the driver 4 and the two instance-line instances 5 and 6. The
    // stub link was cleared above, so its element is written empty.
    EXPECT_EQ(text(record->getXml(true)),
              "<VNPSDMessageInstance id=\"_1\"><VNPSDMessageInstance_itsVNPSDInstance><Ref id=\"_2\"/>"
              "</VNPSDMessageInstance_itsVNPSDInstance><VNPSDMessageInstance_itsVNPSDMessage><Ref id=\"_3\"/>"
              "</VNPSDMessageInstance_itsVNPSDMessage><VNPSDMessageInstance_itsVNPDriverOperation><Ref id=\"_4\"/>"
              "</VNPSDMessageInstance_itsVNPDriverOperation><VNPSDMessageInstance_itsVNPStubOperation/>"
              "<VNPSDMessageInstance_itsVNPSDInstLineInstanceFrom><Ref id=\"_5\"/>"
              "</VNPSDMessageInstance_itsVNPSDInstLineInstanceFrom><VNPSDMessageInstance_itsVNPSDInstLineInstanceTo>"
              "<Ref id=\"_6\"/></VNPSDMessageInstance_itsVNPSDInstLineInstanceTo></VNPSDMessageInstance>");
    // Elements seen before keep their ids, so this record is still 5 and its owner 2; the instance
    // line appears for the first time and gets 7.
    EXPECT_EQ(text(fromRecord->getXml(false)),
              "<VNPSDInstLineInstance id=\"_5\"><VNPSDInstLineInstance_itsVNPSDInstance><Ref id=\"_2\"/>"
              "</VNPSDInstLineInstance_itsVNPSDInstance><VNPSDInstLineInstance_itsVNPSDInstLine><Ref id=\"_7\"/>"
              "</VNPSDInstLineInstance_itsVNPSDInstLine><VNPSDInstLineInstance_itsVNPSDInstLineInstanceFrom_back>"
              "<Ref id=\"_1\"/></VNPSDInstLineInstance_itsVNPSDInstLineInstanceFrom_back>"
              "<VNPSDInstLineInstance_itsVNPSDInstLineInstanceTo_back/></VNPSDInstLineInstance>");

    // Destroying either side leaves no link to it behind.
    ASSERT_TRUE(fromRecord->deleteFromOwner());
    EXPECT_EQ(record->getItsVNPSDInstLineInstanceFrom(), nullptr);
    EXPECT_TRUE(lineA->getItsVNPSDInstLineInstance().empty());
    ASSERT_TRUE(tester->deleteItsVNPDriverOperation(driver));
    EXPECT_EQ(record->getItsVNPDriverOperation(), nullptr);
    ASSERT_TRUE(record->deleteFromOwner());
    EXPECT_TRUE(message->getItsVNPSDMessageInstance().empty());
    EXPECT_TRUE(toRecord->getItsVNPSDInstLineInstanceTo_back().empty());
    // The record has already left its owner, so a second deletion finds no entry and answers
    // false.
    EXPECT_FALSE(instance->deleteItsVNPSDMessageInstance(record));
    // A line that goes first leaves its records without a line.
    toRecord->setItsVNPSDInstLine(lineA);
    ASSERT_TRUE(sd->deleteItsVNPSDInstLine(lineA));
    EXPECT_EQ(toRecord->getItsVNPSDInstLine(), nullptr);
}

// A text is replaced when it equals the name of a value as a whole, or when it is a range in
// brackets, where each bound is looked up separately. Other texts come back as they are.
TEST_F(SDInstanceTest, ParameterValuesReplaceWholeTextsAndRangeBounds) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The values are made in the fixture's instance and in call order, which matters because the
    // lookup takes the first one with a matching name.
    auto value = [this](const std::string& name, const std::string& text) {
        VNPSDParameterValue* made = CreateVNPSDParameterValue(instance);
        EXPECT_TRUE(made->setName(name));
        EXPECT_TRUE(made->setValue(text));
        return made;
    };
    value("i", "2");
    value("n", "5");
    value("i", "9");  // the first of two equal names wins
    value("", "empty");
    const std::vector<VNPSDParameterValue*>& values = instance->getItsVNPSDParameterValue();
    // In "[ i .. n ]" both bounds are replaced and the blanks around them go, giving "[2..5]". The
    // unknown k stays, "itsA[i]" is neither a name nor a range, and "I" and " i" do not equal "i".
    // "[i..]" lacks a bound, and dots inside quotes do not separate bounds, so both texts stay. A
    // quoted bound is kept while its neighbour is replaced, as in "[2..\"n\"]".
    const Case cases[] = {
        {"i", "2"},          {"[ i .. n ]", "[2..5]"}, {"[1..k]", "[1..k]"}, {"itsA[i]", "itsA[i]"},
        {"I", "I"},          {" i", " i"},             {"", "empty"},        {"[i..]", "[i..]"},
        {"[\"i..\"]", "[\"i..\"]"}, {"[i.. \"n\"]", "[2..\"n\"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(substituteSDParameterValues(c.text, &values), c.expected) << c.text;
    EXPECT_EQ(substituteSDParameterValues("i", nullptr), "i");
    const std::vector<VNPSDParameterValue*> none;
    // Even without values a range is rewritten in its compact form, so the blanks around the
    // bounds disappear.
    EXPECT_EQ(substituteSDParameterValues("[ a .. b ]", &none), "[a..b]");
    EXPECT_EQ(substituteSDParameterValues("i", &none), "i");

    // A line's name is read with the instance's values.
    VNPInterface* plain = cls("Plain");
    // The multiplicity 2 makes the index 1 used in the value below a valid element.
    part(ctx, "itsA", "2", plain);
    value("who", "Ctx.itsA[1]");
    VNPSDInstLine* named = line(diagram("S"), "who");
    // The name "who" is first replaced by "Ctx.itsA[1]" and then split, which gives the two steps
    // Ctx and itsA. Without an instance, as checked further down, "who" itself is the single step.
    const VNPNavigationPath parsed = named->parseName(instance);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed.back().name, "itsA");
    EXPECT_TRUE(named->parseName(nullptr).size() == 1u);

    resetXmlIds();
    VNPSDParameterValue* first = values[0];
    EXPECT_EQ(text(first->getXml(false)), "<VNPSDParameterValue id=\"_1\" value=\"2\" name=\"i\">"
                                          "<VNPSDParameterValue_itsVNPSDInstance><Ref id=\"_2\"/>"
                                          "</VNPSDParameterValue_itsVNPSDInstance></VNPSDParameterValue>");
    EXPECT_TRUE(ConsistencyCheck(first));
    EXPECT_EQ(first->getOwningVNPTestModel(), builder.model());
    EXPECT_TRUE(first->deleteFromOwner());
    EXPECT_EQ(values.size(), 4u);
    LogSink log;
    // The cast selects the overload for parameter values, since a bare null pointer would not say
    // which check is meant.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPSDParameterValue*>(nullptr)));
    EXPECT_EQ(log.reports().size(), 1u);
}

// A new instance takes mode, order and iterations from the package that owns its test case at the
// time of creation; later changes of the package do not reach it, and the setters store what they
// are given.
TEST_F(SDInstanceTest, DefaultsFromThePackageAndTheValueSetters) {
    // The fixture made this instance before the package was changed below, so it shows the mode of
    // an untouched package.
    EXPECT_EQ(instance->getMode(), VNPSDInstance::mk_monitor);
    package->setMode(VNPRhapPackage::mk_blackbox);
    package->setOrder(VNPRhapPackage::ok_partial);
    package->setIterations(5);
    // The project's general permission is withdrawn in the next step, so the creation below goes
    // through because the test case itself may be modified. With false here it would throw, as the
    // end of this test shows.
    testCase->setIsModifiable(true);
    project->clearModificationAllowed();  // the mark is kept only while changes are tracked
    VNPSDInstance* second = CreateVNPSDInstance(behavior);
    project->setModificationAllowed();
    ASSERT_NE(second, nullptr);
    // The numbers are the package's settings carried over: 2 for mk_blackbox and 0 for ok_partial.
    EXPECT_EQ(second->getMode(), 2);
    EXPECT_EQ(second->getOrder(), 0);
    EXPECT_EQ(second->getIterations(), 5u);
    EXPECT_EQ(behavior->getItsVNPSDInstance(), (std::vector<VNPSDInstance*>{instance, second}));
    EXPECT_TRUE(second->getIsModifiedLocally());
    // The instance is listed in the behaviour record, but both its dependent element and its owner
    // are the test case.
    EXPECT_EQ(second->getItsDependentElement(), testCase);
    EXPECT_EQ(second->getOwner(), testCase);
    EXPECT_EQ(second->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(second->getOwningVNPTestModel(), builder.model());
    EXPECT_TRUE(second->isKindOf(68) && second->isKindOf(40) && second->isKindOf(47));
    EXPECT_FALSE(second->isKindOf(59));

    // Without an owning package: mk_monitor, ok_linear, 1.
    VNPTestContext loose(static_cast<VNPRhapPackage*>(nullptr));
    VNPTestCase looseCase(&loose);
    VNPTestCaseBehaviorSD looseRecord(&looseCase);
    {
        // The inner block ends the instance's life before that of the record it was made for.
        VNPSDInstance defaults(&looseRecord);
        EXPECT_EQ(defaults.getMode(), 0);
        EXPECT_EQ(defaults.getOrder(), 1);
        EXPECT_EQ(defaults.getIterations(), 1u);
    }

    // Stored unchanged; a mode outside the enumeration writes no attribute.
    EXPECT_TRUE(second->setMode(7));
    EXPECT_TRUE(second->setIterations(3));
    EXPECT_EQ(second->getMode(), 7);
    xmlNodePtr node = second->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(xmlHasProp(node, BAD_CAST "mode"), nullptr);
    // xmlGetProp hands out a newly allocated copy, which the caller has to release with xmlFree.
    xmlChar* orderText = xmlGetProp(node, BAD_CAST "order");
    xmlChar* iterationsText = xmlGetProp(node, BAD_CAST "iterations");
    EXPECT_STREQ(reinterpret_cast<const char*>(orderText), "ok_partial");
    EXPECT_STREQ(reinterpret_cast<const char*>(iterationsText), "3");
    xmlFree(orderText);
    xmlFree(iterationsText);
    xmlFreeNode(node);

    // A test case that may not change gets no instance; nothing is added.
    EXPECT_EQ(CreateVNPSDInstance(nullptr), nullptr);
    project->clearModificationAllowed();
    // Neither the project nor the test case now allows a change, which is the combination that
    // makes the creation throw.
    testCase->setIsModifiable(false);
    {
        LogSink log;
        EXPECT_THROW(CreateVNPSDInstance(behavior), VNPADTNonModifiableMEIsModifiedException);
        // The refusal leaves the record as it was, with the two instances made earlier.
        EXPECT_EQ(behavior->getItsVNPSDInstance().size(), 2u);
    }
    // The permission is given back so that it is not left withdrawn when the test ends.
    project->setModificationAllowed();
}

// The instance is linked with a diagram, a predecessor and test operations in turn. Each link is
// kept at both ends, so a change at one end is checked at the other.
TEST_F(SDInstanceTest, BindingPredecessorsTestOperationsAndTheCheck) {
    VNPSD* a = diagram("A");
    VNPSD* b = diagram("B");
    LogSink log;
    EXPECT_FALSE(ConsistencyCheck(instance));
    // The diagram is the one link that an otherwise empty instance has to have, so exactly one
    // report is expected.
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text, instanceMultiplicity("VNPADT::VNPSDInstance::itsVNPSD"));
    EXPECT_TRUE(instance->setItsVNPSD(a));
    // Binding to B first takes the instance out of A's list; binding to B once more does not list
    // it there twice.
    EXPECT_TRUE(instance->setItsVNPSD(b));
    EXPECT_TRUE(instance->setItsVNPSD(b));
    EXPECT_TRUE(a->getItsVNPSDInstance().empty());
    EXPECT_EQ(b->getItsVNPSDInstance(), std::list<VNPSDInstance*>{instance});
    log.clear();
    EXPECT_TRUE(ConsistencyCheck(instance));
    EXPECT_TRUE(log.reports().empty());
    // Here clearing the link returns true, whereas clearing a predecessor, or the instance of a
    // test operation, returns false.
    EXPECT_TRUE(instance->setItsVNPSD(nullptr));
    EXPECT_TRUE(b->getItsVNPSDInstance().empty());
    EXPECT_EQ(instance->getItsVNPSD(), nullptr);
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPSDInstance*>(nullptr)));

    // The second names the first as predecessor; deleting the first clears that link.
    VNPSDInstance* second = CreateVNPSDInstance(behavior);
    EXPECT_TRUE(second->setItsPredecessor(instance));
    EXPECT_EQ(instance->getItsPredecessor_back(), std::list<VNPSDInstance*>{second});
    // Test operations made for an instance are listed there and lose it with it.
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    VNPDriverOperation* driver = CreateVNPDriverOperation(tester);
    VNPStubOperation* stub = CreateVNPStubOperation(tester);
    VNPDriverOperation* other = CreateVNPDriverOperation(tester);
    // The names run against the order in which the operations enter the instance's list, so the
    // sorted XML can be told from the unsorted one.
    driver->setName("zeta");
    other->setName("Alpha");
    EXPECT_TRUE(driver->setItsVNPSDInstance(instance));
    EXPECT_TRUE(other->setItsVNPSDInstance(instance));
    EXPECT_TRUE(stub->setItsVNPSDInstance(instance));
    EXPECT_FALSE(other->setItsVNPSDInstance(nullptr));
    EXPECT_EQ(instance->getItsVNPDriverOperation(), std::list<VNPDriverOperation*>{driver});
    // The second operation is entered again at the end, so the list reads zeta, Alpha while the
    // sorted XML below has Alpha first.
    EXPECT_TRUE(other->setItsVNPSDInstance(instance));
    resetXmlIds();
    xmlNodePtr node = instance->getXml(true);
    ASSERT_NE(node, nullptr);
    const std::string sorted = text(node);
    EXPECT_NE(sorted.find("<VNPSDInstance_itsPredecessor_back>" + ref(second) +
                          "</VNPSDInstance_itsPredecessor_back><VNPSDInstance_itsVNPDriverOperation>" + ref(other) +
                          ref(driver) + "</VNPSDInstance_itsVNPDriverOperation><VNPSDInstance_itsVNPStubOperation>" +
                          ref(stub) + "</VNPSDInstance_itsVNPStubOperation></VNPSDInstance>"),
              std::string::npos)
        << sorted;
    // The instance goes while a successor and test operations still refer to it; all of these
    // outlive it and have to end up with a null link.
    EXPECT_TRUE(instance->deleteFromOwner());
    EXPECT_EQ(second->getItsPredecessor(), nullptr);
    EXPECT_EQ(driver->getItsVNPSDInstance(), nullptr);
    EXPECT_EQ(stub->getItsVNPSDInstance(), nullptr);
    EXPECT_EQ(behavior->getItsVNPSDInstance(), std::vector<VNPSDInstance*>{second});
    // Of the two instances that depended on the test case, the second is left.
    EXPECT_TRUE(testCase->getItsDependentElement_back().size() == 1u);
    EXPECT_FALSE(second->setItsPredecessor(nullptr));
    // A deleted diagram leaves its instances unbound.
    second->setItsVNPSD(a);
    ASSERT_TRUE(package->deleteItsVNPSD(a));
    EXPECT_EQ(second->getItsVNPSD(), nullptr);
}

// A fully linked instance is written twice, with and without its lifelines, and then released. The
// diagram, its line, its message and the test case remain and must not list it or its records any
// more.
TEST_F(SDInstanceTest, TheXmlWritesLifelinesOnlyWhenTheModelAsksAndReleaseLeavesNoLinkBehind) {
    VNPInterface* plain = cls("Plain");
    part(ctx, "itsA", "1", plain);
    VNPSD* sd = diagram("S");
    VNPSDInstLine* lineA = line(sd, "Ctx.itsA", plain);
    VNPSDMessage* message = CreateVNPSDMessage(sd);
    instance->setName("QMX_TestCase.001");
    instance->setItsVNPSD(sd);
    instance->createLifelinesForSD(sd, false);
    VNPSDInstLineInstance* lineRecord = CreateVNPSDInstLineInstance(instance);
    lineRecord->setItsVNPSDInstLine(lineA);
    VNPSDMessageInstance* messageRecord = CreateVNPSDMessageInstance(instance);
    messageRecord->setItsVNPSDMessage(message);
    messageRecord->setItsVNPSDInstLineInstanceFrom(lineRecord);
    messageRecord->setItsVNPSDInstLineInstanceTo(lineRecord);
    VNPSDParameterValue* value = CreateVNPSDParameterValue(instance);
    value->setName("n");
    value->setValue("5");
    EXPECT_TRUE(ConsistencyCheck(instance));

    builder.model()->setWriteLifelines(true);
    // Ids handed out earlier would shift the numbers; after the reset they start at 1 again and
    // match the stored file.
    resetXmlIds();
    xmlNodePtr node = instance->getXml(true);
    ASSERT_NE(node, nullptr);
    const std::string written = xmlNodeToText(node);
    xmlFreeNode(node);
    // The file is read in binary mode so that line ends are not translated: the comparison is
    // exact to the byte. If the file cannot be opened the text stays empty and the comparison
    // fails.
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "sd_instance.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(written, golden.str());

    builder.model()->setWriteLifelines(false);
    const std::string without = text(instance->getXml(false));
    // The lifeline role is still written, as an empty element, and the role after it keeps its
    // contents.
    EXPECT_NE(without.find("<VNPSDInstance_itsVNPLifeline/><VNPSDInstance_itsVNPSDInstLineInstance><VNPSDInstLineInstance"),
              std::string::npos)
        << without;

    ASSERT_TRUE(behavior->deleteItsVNPSDInstance(instance));
    EXPECT_TRUE(message->getItsVNPSDMessageInstance().empty());
    EXPECT_TRUE(lineA->getItsVNPSDInstLineInstance().empty());
    EXPECT_TRUE(sd->getItsVNPSDInstance().empty());
    EXPECT_TRUE(testCase->getItsDependentElement_back().empty());
}

// The diagrams of a use case: written by name when sorted, checked with it, released with it.
TEST_F(SDInstanceTest, TheDiagramsOfAUseCase) {
    VNPRhapUseCase* useCase = CreateVNPRhapUseCase(package);
    useCase->setName("U");
    // The diagram named "b" is made before the one named "A", so list order and name order differ.
    VNPSD* second = CreateVNPSD(useCase, false);
    second->setName("b");
    VNPSD* first = CreateVNPSD(useCase, false);
    first->setName("A");
    EXPECT_EQ(useCase->getItsVNPSD(), (std::vector<VNPSD*>{second, first}));
    const std::string sorted = text(useCase->getXml(true));
    const std::string unsorted = text(useCase->getXml(false));
    // With true the diagrams are written by name, A before b; with false they keep the order of
    // the list.
    EXPECT_LT(sorted.find("name=\"A\""), sorted.find("name=\"b\""));
    EXPECT_GT(unsorted.find("name=\"A\""), unsorted.find("name=\"b\""));
    EXPECT_TRUE(ConsistencyCheck(useCase));
    CreateVNPSDInstLine(second);
    VNPSDMessage* loose = CreateVNPSDMessage(first);  // no locations
    ASSERT_NE(loose, nullptr);
    {
        LogSink log;
        // The check of the use case goes into its diagrams: the message without locations makes
        // the whole check fail.
        EXPECT_FALSE(ConsistencyCheck(useCase));
        EXPECT_FALSE(log.reports().empty());
    }
    // Binding the instance to a diagram of the use case shows that releasing the use case releases
    // that diagram too, which in turn unbinds the instance.
    instance->setItsVNPSD(first);
    ASSERT_TRUE(package->deleteItsVNPRhapUseCase(useCase));
    EXPECT_EQ(instance->getItsVNPSD(), nullptr);
}

// Test operations list the message instances they send or answer, in list order also when the
// XML is sorted, and each side forgets the other when it goes.
TEST_F(SDInstanceTest, TestOperationsAndTheirMessageInstances) {
    VNPTestComponentClass* tester = builder.addTestComponentClass(package, "Tester");
    VNPStubOperation* stub = CreateVNPStubOperation(tester);
    VNPDriverOperation* driver = CreateVNPDriverOperation(tester);
    VNPSDMessageInstance* first = CreateVNPSDMessageInstance(instance);
    VNPSDMessageInstance* second = CreateVNPSDMessageInstance(instance);
    // The records are linked in the reverse of their creation, so the list order of the test
    // operations differs from the order in which the instance holds the records.
    for (VNPSDMessageInstance* record : {second, first}) {
        record->setItsVNPStubOperation(stub);
        record->setItsVNPDriverOperation(driver);
    }
    // Asking for the ids here fixes them before anything is written, so the expected text can be
    // put together in advance and still match.
    const std::string inListOrder = "<Ref id=\"" + std::string(getXmlId(second)) + "\"/><Ref id=\"" +
                                    std::string(getXmlId(first)) + "\"/>";
    EXPECT_NE(text(stub->getXml(true)).find("<VNPStubOperation_itsVNPSDMessageInstance>" + inListOrder),
              std::string::npos);
    EXPECT_NE(text(driver->getXml(true)).find("<VNPDriverOperation_itsVNPSDMessageInstance>" + inListOrder),
              std::string::npos);
    ASSERT_TRUE(tester->deleteItsVNPStubOperation(stub));
    EXPECT_EQ(first->getItsVNPStubOperation(), nullptr);
    EXPECT_EQ(second->getItsVNPStubOperation(), nullptr);
    ASSERT_TRUE(instance->deleteItsVNPSDMessageInstance(second));
    // The first record stays linked with the driver when the second goes; each deletion removes
    // just its own entry.
    EXPECT_EQ(driver->getItsVNPSDMessageInstance(), std::list<VNPSDMessageInstance*>{first});
    ASSERT_TRUE(behavior->deleteItsVNPSDInstance(instance));
    EXPECT_TRUE(driver->getItsVNPSDMessageInstance().empty());
}

// An expanded SD instance: a message to the context in the bound diagram and one in a diagram
// referenced by an occurrence. With the lifeline flag the lifelines and their tree locations are
// written; without it the lifeline role is empty and the rest is unchanged.
TEST_F(SDInstanceTest, TheXmlOfAnExpandedInstanceWithAndWithoutLifelines) {
    VNPInterface* plain = cls("Plain");
    part(ctx, "itsA", "1", plain);
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    // Each message gets two new locations of its own, one on the line of its sender and one on
    // that of its receiver.
    auto send = [](VNPSD* sd, VNPSDInstLine* sender, VNPSDInstLine* receiver) {
        VNPSDMessage* message = CreateVNPSDMessage(sd);
        message->setItsVNPSDLocationFrom(at(sd, sender));
        message->setItsVNPSDLocationTo(at(sd, receiver));
        return message;
    };
    send(top, line(top, "Ctx.itsA", plain), line(top, "Ctx", ctx));
    refer(top, top, sub);
    send(sub, line(sub, "Ctx.itsA", plain), line(sub, "Ctx", ctx));
    instance->setName("QMX_TestCase.002");
    instance->setMode(VNPSDInstance::mk_driver);
    instance->setItsVNPSD(top);
    // The flag starts as false so that true afterwards can come from the call alone.
    bool assigned = false;
    EXPECT_EQ(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(&assigned, nullptr), nullptr);
    EXPECT_TRUE(assigned);
    // The context's line expands its parts, so itsA follows with id 2 and the lines that name it
    // find its lifeline already made.
    EXPECT_EQ(lifelines(), (std::vector<std::string>{"1:Ctx", "2:Ctx.itsA"}));
    EXPECT_TRUE(ConsistencyCheck(instance));
    // The receiving lifeline is numbered at each of its SD locations; the sender has no tree location.
    VNPLifeline* receiver = instance->getItsVNPLifeline()[0];
    // The context receives one message in Top and one in Sub, which makes two tree locations; the
    // second belongs to Sub.
    ASSERT_EQ(receiver->getItsVNPLocationInIOTN().size(), 2u);
    const VNPSDLocation* inSub = receiver->getItsVNPLocationInIOTN()[1]->getItsVNPSDLocation();
    // The location in Sub is the second at which this lifeline receives, so its number is 2. The
    // sender has no tree location there and answers with all bits set.
    EXPECT_EQ(receiver->getIterationsOfVNPSDLocation(inSub), 2u);
    EXPECT_EQ(instance->getItsVNPLifeline()[1]->getIterationsOfVNPSDLocation(inSub), 0xFFFFFFFFu);

    builder.model()->setWriteLifelines(true);
    resetXmlIds();
    xmlNodePtr node = instance->getXml(false);
    ASSERT_NE(node, nullptr);
    const std::string written = xmlNodeToText(node);
    xmlFreeNode(node);
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "sd_instance_expanded.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(written, golden.str());
    // The white space between the tags is removed for two reasons: the text compared below has
    // none, and "." in the next pattern does not match a line break, so it could not span an
    // indented lifeline role.
    const std::string withLifelines = std::regex_replace(written, std::regex(">\\s+<"), "><");

    builder.model()->setWriteLifelines(false);  // the ids stay those of the first writing
    const std::string without = text(instance->getXml(false));
    const std::string emptied = std::regex_replace(
        withLifelines, std::regex("<VNPSDInstance_itsVNPLifeline>.*</VNPSDInstance_itsVNPLifeline>"),
        "<VNPSDInstance_itsVNPLifeline/>");
    // Were the pattern to match nothing, the text would stay unchanged; this shows that there were
    // lifelines to cut out before the two forms are compared.
    EXPECT_NE(emptied, withLifelines);
    EXPECT_EQ(without, emptied);
}

} // namespace
} // namespace VNPADT::testing
