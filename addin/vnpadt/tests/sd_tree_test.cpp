// The interaction-occurrence tree of an SD instance: the expansion of the bound diagram into nodes,
// tree locations and class records; reference ids and node paths; cycles through operands; a
// failed expansion and its retry; deletion of nodes, records and tree locations; the interaction-
// occurrence path of test operations on real nodes.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Inside a quoted C literal this text closes the literal, gives \x1 as a literal of its own and
// opens the next one; adjacent literals are joined. Without the break, \x would also take hex
// digits that follow it, so an id beginning with "a" would be read as part of the escape.
const std::string kCSeparator = "\" \"\\x1\" \"";  // the nine characters " "\x1" "

// Base model for the tree tests: a test context with two test component parts and one SUT part, a
// test case and its SD behavior with one unexpanded SD instance. The members initialize each other
// in declaration order (builder, package, classes, parts, test case, behavior, instance), so a new
// member must stand below the ones it uses. GoogleTest constructs a new fixture for each test, so
// ids, counters and trees do not carry over.
class SDTreeTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestComponentClass* a = builder.addTestComponentClass(package, "A");
    VNPTestComponentClass* b = builder.addTestComponentClass(package, "B");
    VNPSUTClass* sut = builder.addSUTClass(package, "S");
    VNPInstance* itsA = builder.addPart(context, "itsA", a);
    VNPInstance* itsB = builder.addPart(context, "itsB", b);
    // The SUT part is the usual sender in these tests. A message that it receives makes no tree
    // location, because its class is not a test component class.
    VNPInstance* itsS = builder.addPart(context, "itsS", sut);
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    VNPSDInstance* instance = CreateVNPSDInstance(behavior);
    // Remembers the line made for each part in each diagram, so that several messages of a diagram
    // meet on one line instead of each making its own.
    std::map<VNPSD*, std::map<std::string, VNPSDInstLine*>> lines;

    // The qualified name is set by hand along with the plain one; the cycle test looks for it in
    // the logged text. Names are not made unique, so a repeated call makes another diagram of the
    // same name.
    VNPSD* diagram(const std::string& name) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName(name);
        sd->setQualifiedRhapsodyName("P::" + name);
        return sd;
    }
    // The diagram's line of the part (one per name), whose class is the part's.
    VNPSDInstLine* line(VNPSD* sd, const std::string& part) {
        // operator[] inserts a null pointer for an unknown part, and the reference lets the
        // assignment below fill that very map entry. A later call for the same diagram and part
        // then finds the line.
        VNPSDInstLine*& found = lines[sd][part];
        if (found == nullptr) {
            found = CreateVNPSDInstLine(sd);
            found->setName("Ctx." + part);
            // The casts give the three pointers one common type, which the conditional operator
            // needs. A part name other than itsA or itsB ends up with the SUT class, so a new part
            // needs its own branch here.
            found->setItsVNPClass(part == "itsA" ? static_cast<VNPClass*>(a)
                                  : part == "itsB" ? static_cast<VNPClass*>(b)
                                                   : static_cast<VNPClass*>(sut));
        }
        return found;
    }
    // The location takes its part from the line it is tied to; line() makes that line on the first
    // use of the part in this diagram.
    VNPSDLocation* location(VNPSD* sd, const std::string& part, const std::string& name) {
        VNPSDLocation* result = CreateVNPSDLocation(sd);
        result->setName(name);
        result->setItsVNPSDInstLine(line(sd, part));
        return result;
    }
    // A message from one part to another: its from location, then its to location (named name).
    VNPSDMessage* message(VNPSD* sd, const std::string& from, const std::string& to, const std::string& name) {
        // The sending end is created before the receiving end. The receiving end carries the bare
        // message name because it is the end that appears in the tree: message "m1" shows up there
        // as "m1:A#1", while "m1.from" does not show up.
        VNPSDMessage* result = CreateVNPSDMessage(sd);
        result->setItsVNPSDLocationFrom(location(sd, from, name + ".from"));
        result->setItsVNPSDLocationTo(location(sd, to, name));
        return result;
    }
    // Shared by both occurrence() overloads. The begin location is made in sd even if the
    // occurrence itself lies in an operand, so creation order places the occurrence among the
    // messages of the diagram. referenced may be null, which gives an occurrence that the
    // expansion passes over.
    static VNPSDInteractionOccurrence* bindOccurrence(VNPSDInteractionOccurrence* occurrence, VNPSD* sd,
                                                      VNPSD* referenced, const std::string& name) {
        occurrence->setName(name);
        occurrence->setItsReferencedSD(referenced);
        VNPSDLocation* begin = CreateVNPSDLocation(sd);
        begin->setName(name + ".begin");
        occurrence->setItsVNPSDLocationBegin(begin);
        return occurrence;
    }
    // An occurrence that begins at a new location of sd; it lies in sd or in the operand.
    static VNPSDInteractionOccurrence* occurrence(VNPSD* sd, VNPSD* referenced, const std::string& name) {
        return bindOccurrence(CreateVNPSDInteractionOccurrence(sd), sd, referenced, name);
    }
    static VNPSDInteractionOccurrence* occurrence(VNPSDOperand* operand, VNPSD* sd, VNPSD* referenced,
                                                  const std::string& name) {
        return bindOccurrence(CreateVNPSDInteractionOccurrence(operand), sd, referenced, name);
    }

    // The tree as text: each node with its path (the separator shown as "|") and its tree
    // locations, children indented below; then the tree locations on the SD instance. A tree
    // location reads "SD location name:class name#iterations".
    static std::string pathText(const std::string& path) {
        std::string text = path;
        // Each round replaces the first separator left and searches again from the start. The loop
        // ends because the inserted "|" cannot form a new separator. A Java path does not contain
        // this separator and comes back unchanged.
        for (std::size_t at; (at = text.find(kCSeparator)) != std::string::npos;)
            text.replace(at, kCSeparator.size(), "|");
        return text;
    }
    // Each entry begins with a space, so an empty list adds nothing and the caller's text stands
    // alone. The class name is read through the record without a null check: call this only while
    // the locations still have their record and the record its class, not after either was
    // deleted.
    static std::string locationsText(const std::list<VNPLocationInIOTN*>& locations) {
        std::string text;
        for (VNPLocationInIOTN* location : locations) {
            VNPLocationOfTestComponentClassInIOTN* record = location->getItsVNPLocationOfTestComponentClassInIOTN();
            text += " " + location->getItsVNPSDLocation()->getName() + ":" +
                    record->getItsVNPTestComponentClass()->getName() + "#" + std::to_string(location->getIterations());
        }
        return text;
    }
    // Writes a node before its children. All locations of a node stand on its own line, even those
    // received after a child was expanded, so the order in time shows only in the iteration
    // numbers.
    static void describeNode(VNPSDInteractionOccurrenceTreeNode* node, const std::string& indent, std::string& text) {
        text += indent + pathText(node->getPath()) + locationsText(node->getItsVNPLocationInIOTN()) + "\n";
        for (VNPSDInteractionOccurrenceTreeNode* child : node->getItsChildVNPSDInteractionOccurrenceTreeNode())
            describeNode(child, indent + "  ", text);
    }
    // The nodes come first, one per line, and the instance's own locations last without a line
    // break. A tree with one empty root and no top-level receipt reads "ref_0|\ntop:".
    static std::string describe(VNPSDInstance* sdInstance) {
        std::string text;
        for (VNPSDInteractionOccurrenceTreeNode* node : sdInstance->getItsVNPSDInteractionOccurrenceTreeNode())
            describeNode(node, "", text);
        return text + "top:" + locationsText(sdInstance->getItsVNPLocationInIOTN());
    }
    // Counts through the lifelines rather than through nodes or the instance's list, so that a
    // tree location left behind by a failed expansion is found even if no node lists it any more.
    std::size_t treeLocationCount() const {
        std::size_t count = 0;
        for (VNPLifeline* lifeline : instance->getItsVNPLifeline())
            count += lifeline->getItsVNPLocationInIOTN().size();
        return count;
    }
    // With sd left null the instance expands the diagram bound by setItsVNPSD, so a test must bind
    // one first. assigned tells whether an occurrence got a new reference id and may itself be
    // null. The result is a line that does not fit its class, or null.
    VNPSDInstLine* expand(bool* assigned, VNPSD* sd = nullptr) {
        return instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(assigned, sd);
    }
};

TEST_F(SDTreeTest, WithoutOccurrencesTheReceivingEndsSitOnTheInstanceNumberedPerClass) {
    VNPSD* sd = diagram("Top");
    message(sd, "itsS", "itsA", "m1");
    message(sd, "itsS", "itsB", "m2");
    message(sd, "itsB", "itsA", "m3");
    message(sd, "itsA", "itsS", "m4");  // received by a part that reaches no test component class
    message(sd, "itsS", "itsA", "m5");
    instance->setItsVNPSD(sd);
    // Starts as true so that the false below proves that the call wrote the flag; without an
    // occurrence there is no id to assign.
    bool assigned = true;
    EXPECT_EQ(expand(&assigned), nullptr);
    EXPECT_FALSE(assigned);
    EXPECT_TRUE(instance->getExpanded());
    EXPECT_TRUE(instance->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    // The numbers count per receiving class, not per diagram: m1, m3 and m5 reach A as 1, 2 and 3,
    // while m2 is the first for B. m4 goes to the SUT part and leaves no entry and no gap.
    EXPECT_EQ(describe(instance), "top: m1:A#1 m2:B#1 m3:A#2 m5:A#3");
    // One record per receiving class, in the order of their first receipt, each listed by its class.
    auto& records = instance->getItsVNPLocationOfTestComponentClassInIOTN();
    // An assertion rather than an expectation, since the checks below index into the list and must
    // not run on a shorter one.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->getItsVNPTestComponentClass(), a);
    EXPECT_EQ(records[0]->getItsVNPLocationInIOTN().size(), 3u);
    EXPECT_EQ(a->getItsVNPLocationOfTestComponentClassInIOTN(), std::list{records[0]});
    EXPECT_EQ(instance->findVNPLocationOfTestComponentClassInIOTN(b), records[1]);
    // A counter holds the number that the next receipt will get, not the number of receipts: three
    // for A leave 4, one for B leaves 2.
    EXPECT_EQ(instance->getLocationCounters(), (std::map<VNPTestComponentClass*, std::int32_t>{{a, 4}, {b, 2}}));
    // Each tree location sits on its receiving lifeline and is listed by its SD location.
    for (VNPLocationInIOTN* treeLocation : instance->getItsVNPLocationInIOTN()) {
        VNPSDLocation* sdLocation = treeLocation->getItsVNPSDLocation();
        EXPECT_EQ(sdLocation->getItsVNPLocationInIOTN(), std::list{treeLocation});
        EXPECT_EQ(treeLocation->getItsVNPLifeline()->getItsVNPSDInstance(), instance);
        // Looks up the lifeline for the SD location again and must arrive at the one the expansion
        // chose.
        EXPECT_EQ(instance->resolveGBSUTObserverInstance(sdLocation, false), treeLocation->getItsVNPLifeline());
        EXPECT_EQ(sdLocation->getItsVNPLocationInIOTNOfSDInstance(instance), std::list{treeLocation});
    }
    // The query filters a record's locations by SD instance. All three receipts of A belong to
    // this one, and null as the instance matches none of them.
    EXPECT_EQ(records[0]->getItsVNPLocationInIOTNOfSDInstance(instance).size(), 3u);
    EXPECT_TRUE(records[0]->getItsVNPLocationInIOTNOfSDInstance(nullptr).empty());
}

TEST_F(SDTreeTest, ALineThatDoesNotFitIsAnsweredAndTheTreeIsStillBuilt) {
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    VNPSDInstLine* misfit = line(top, "itsA");
    // The line keeps the name Ctx.itsA, so name and class now contradict each other. Such a line
    // is returned to the caller; it does not throw and does not stop the expansion.
    misfit->setItsVNPClass(b);  // reaches A, names B
    occurrence(top, sub, "X");
    instance->setItsVNPSD(top);
    bool assigned = false;
    EXPECT_EQ(expand(&assigned), misfit);
    EXPECT_TRUE(assigned);
    EXPECT_TRUE(instance->getExpanded());
    // Sub holds no messages, so its node has a path but no locations. The node's existence shows
    // that the tree was built despite the misfit.
    EXPECT_EQ(describe(instance), "ref_0|\ntop:");
}

TEST_F(SDTreeTest, OccurrencesGetReferenceIdsAndPathsPerLanguage) {
    // The language of the test case decides the separator in the paths: C and C++ share one form,
    // Java has the two characters \1, which a Java literal reads as an octal escape.
    const struct {
        languageKind language;
        std::string separator;
    } cases[] = {{lk_cpp, kCSeparator}, {lk_java, "\\1"}, {lk_c, kCSeparator}};
    for (const auto& c : cases) {
        testCase->setLanguageKind(c.language);
        // Each language gets a new SD instance and new diagrams. Reused occurrences would keep the
        // ids of the previous round, and the flag would then stay false.
        VNPSDInstance* sdInstance = CreateVNPSDInstance(behavior);
        VNPSD* top = diagram("Top");
        VNPSD* first = diagram("First");
        VNPSD* second = diagram("Second");
        VNPSDInteractionOccurrence* x = occurrence(top, first, "X");
        VNPSDInteractionOccurrence* y = occurrence(top, second, "Y");
        bool assigned = false;
        // Here the diagram is passed as an argument instead of being bound to the instance
        // beforehand.
        EXPECT_EQ(sdInstance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(&assigned, top), nullptr);
        EXPECT_TRUE(assigned);
        EXPECT_EQ(x->getRefId(), "ref_0");
        EXPECT_EQ(y->getRefId(), "ref_1");
        auto& roots = sdInstance->getItsVNPSDInteractionOccurrenceTreeNode();
        ASSERT_EQ(roots.size(), 2u);
        // The separator follows each id, the last one included, so a root path already ends with
        // it and a child only appends its own id and separator.
        EXPECT_EQ(roots[0]->getPath(), "ref_0" + c.separator);
        EXPECT_EQ(roots[1]->getPath(), "ref_1" + c.separator);
        EXPECT_EQ(sdInstance->findRootVNPSDInteractionOccurrenceTreeNode(y), roots[1]);
        EXPECT_EQ(x->getItsVNPSDInteractionOccurrenceTreeNode(), std::list{roots[0]});
    }
}

// Three levels of diagrams: the top refers to First (X) and to Second (Y, which has an id
// already); First refers to Second (Z) and holds an occurrence without a diagram; Second refers to
// Leaf (W). Messages stand before, between and inside the occurrences.
class SDTreeLevelsTest : public SDTreeTest {
protected:
    // These initializers call diagram(), which uses package; that works because the members of the
    // base fixture are constructed before those of the derived one.
    VNPSD* top = diagram("Top");
    VNPSD* first = diagram("First");
    VNPSD* second = diagram("Second");
    VNPSD* leaf = diagram("Leaf");
    VNPSDInteractionOccurrence *x = nullptr, *y = nullptr, *z = nullptr, *w = nullptr, *empty = nullptr;

    void SetUp() override {
        // The order of the calls in this method is part of the test data. X is created between t1
        // and t2, so its whole subtree is numbered after t1 and before t2; moving a call changes
        // the expected numbers.
        message(top, "itsS", "itsA", "t1");
        x = occurrence(top, first, "X");
        message(top, "itsS", "itsB", "t2");
        y = occurrence(top, second, "Y");
        y->setRefId("given");
        message(first, "itsS", "itsA", "f1");
        // An occurrence without a referenced diagram: it must get neither a reference id nor a
        // node, and it must not use up the first id of its diagram, which goes to Z.
        empty = occurrence(first, nullptr, "E");
        z = occurrence(first, second, "Z");
        message(second, "itsS", "itsA", "s1");
        w = occurrence(second, leaf, "W");
        message(leaf, "itsA", "itsB", "l1");
        instance->setItsVNPSD(top);
    }
};

TEST_F(SDTreeLevelsTest, NestedNodesExtendTheirParentsPathAndNumberingRunsDepthFirst) {
    bool assigned = false;
    EXPECT_EQ(expand(&assigned), nullptr);
    EXPECT_TRUE(assigned);
    EXPECT_EQ(y->getRefId(), "given");  // kept
    // Ids are unique only within one diagram, so First and Second each begin at ref_0. Nodes are
    // told apart by the whole path, not by the last id.
    EXPECT_EQ(z->getRefId(), "ref_0");  // First's own first id
    EXPECT_EQ(w->getRefId(), "ref_0");
    EXPECT_TRUE(empty->getRefId().empty());
    EXPECT_TRUE(empty->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    // In order of expansion: t1 is A#1; X brings f1 as A#2, Z below it s1 as A#3, and W below that
    // l1 as B#1. Back at the top t2 is B#2, then Y brings s1 as A#4 and its W brings l1 as B#3.
    // The counters run on through all levels and are not reset per node.
    EXPECT_EQ(describe(instance),
              "ref_0| f1:A#2\n"
              "  ref_0|ref_0| s1:A#3\n"
              "    ref_0|ref_0|ref_0| l1:B#1\n"
              "given| s1:A#4\n"
              "  given|ref_0| l1:B#3\n"
              "top: t1:A#1 t2:B#2");
    // Second is expanded below Z and below Y: one node each, the same occurrence W below both.
    EXPECT_EQ(w->getItsVNPSDInteractionOccurrenceTreeNode().size(), 2u);
    // Every node of the tree answers the root's SD instance and holder of the GUID index.
    VNPSDInteractionOccurrenceTreeNode* deepest = instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]
                                                      ->getItsChildVNPSDInteractionOccurrenceTreeNode()[0]
                                                      ->getItsChildVNPSDInteractionOccurrenceTreeNode()[0];
    // Walks from the deepest node up to the root, so the answers are checked at each of the three
    // depths and not only at the root that the instance holds directly.
    for (VNPSDInteractionOccurrenceTreeNode* node = deepest; node != nullptr;
         node = node->getItsParentVNPSDInteractionOccurrenceTreeNode()) {
        EXPECT_EQ(node->getItsVNPSDInstance(), instance);
        EXPECT_EQ(node->getOwningVNPTestModel(), builder.model());
        EXPECT_EQ(node->getOwningVNPRhapPackage(), instance->getOwningVNPRhapPackage());
    }
    EXPECT_EQ(deepest->getItsVNPSDInteractionOccurrence(), w);
    // The check of a node includes its children, so one call on this root covers the branch from X
    // through Z to W.
    EXPECT_TRUE(ConsistencyCheck(instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]));

    // A second request answers null, clears the flag and makes nothing.
    const std::string before = describe(instance);
    const std::size_t records = instance->getItsVNPLocationOfTestComponentClassInIOTN().size();
    // Set to true again so that the check below shows that a repeated request clears the flag
    // rather than leaving it alone.
    assigned = true;
    EXPECT_EQ(expand(&assigned), nullptr);
    EXPECT_FALSE(assigned);
    EXPECT_EQ(describe(instance), before);
    EXPECT_EQ(instance->getItsVNPLocationOfTestComponentClassInIOTN().size(), records);
}

TEST_F(SDTreeLevelsTest, OccurrencesThatHaveIdsAssignNone) {
    // Together with Y, which SetUp already gave an id, this covers the four occurrences that refer
    // to a diagram. The one without a diagram stays without an id and does not raise the flag.
    x->setRefId("x");
    z->setRefId("z");
    w->setRefId("w");
    bool assigned = true;
    expand(&assigned);
    EXPECT_FALSE(assigned);
    EXPECT_EQ(instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]->getPath(), "x" + kCSeparator);
}

TEST_F(SDTreeLevelsTest, AFailedExpansionTakesBackWhatItMadeAndARetryBuildsTheSameTree) {
    // The last message of Leaf names an observer instance that no lifeline has: the expansion
    // throws after it made nodes, tree locations, records and ids.
    VNPSDMessage* observed = message(leaf, "itsS", "itsA", "l2");
    observed->setTag("GBSUT_ObserverInstance", "Ctx.itsNowhere");
    bool assigned = true;
    EXPECT_THROW(expand(&assigned), VNPADTInvalidGBSUT_ObserverInstanceException);
    // The mark must stay false: a request on an expanded instance makes nothing, so a mark set too
    // early would turn the retry into an empty answer.
    EXPECT_FALSE(instance->getExpanded());
    EXPECT_TRUE(instance->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    EXPECT_TRUE(instance->getItsVNPLocationOfTestComponentClassInIOTN().empty());
    EXPECT_TRUE(instance->getItsVNPLocationInIOTN().empty());
    EXPECT_TRUE(instance->getLocationCounters().empty());
    EXPECT_EQ(treeLocationCount(), 0u);
    EXPECT_TRUE(a->getItsVNPLocationOfTestComponentClassInIOTN().empty());
    EXPECT_TRUE(x->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    // Only ids assigned by the failed call are withdrawn. X had none before and has none again,
    // while the id that SetUp gave to Y is kept.
    EXPECT_TRUE(x->getRefId().empty());
    EXPECT_EQ(y->getRefId(), "given");
    // One lifeline for each of the three parts. The number is kept for the retry, which must reuse
    // these lifelines instead of adding a second set.
    const std::size_t lifelines = instance->getItsVNPLifeline().size();
    EXPECT_EQ(lifelines, 3u);  // the lifelines stay

    // The retry, with the observer instance set right, builds what a first request builds.
    observed->setTag("GBSUT_ObserverInstance", "Ctx.itsB");
    assigned = false;
    EXPECT_EQ(expand(&assigned), nullptr);
    EXPECT_TRUE(assigned);
    EXPECT_EQ(instance->getItsVNPLifeline().size(), lifelines);
    // The reference tree comes from an instance that never failed. Both instances share the same
    // diagrams and therefore the same occurrences.
    VNPSDInstance* fresh = CreateVNPSDInstance(behavior);
    fresh->setItsVNPSD(top);
    // The retry has just given these occurrences their ids. They are emptied so that the new
    // instance starts from the same state and has to assign them itself, which the flag below
    // confirms.
    x->setRefId("");
    z->setRefId("");
    w->setRefId("");
    bool freshAssigned = false;
    fresh->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(&freshAssigned, nullptr);
    EXPECT_TRUE(freshAssigned);
    EXPECT_EQ(describe(instance), describe(fresh));
    EXPECT_EQ(instance->getLocationCounters().size(), fresh->getLocationCounters().size());
}

TEST_F(SDTreeLevelsTest, AnOccurrenceThatMayNotGetItsIdEndsTheExpansionWithNothingLeft) {
    // From here on the occurrence refuses a change, so writing the id of X throws. Since t1 stands
    // before X, its tree location was already made and has to be taken back as well.
    project->clearModificationAllowed();
    EXPECT_THROW(expand(nullptr), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_FALSE(instance->getExpanded());
    EXPECT_TRUE(instance->getItsVNPSDInteractionOccurrenceTreeNode().empty());
    EXPECT_EQ(treeLocationCount(), 0u);
    EXPECT_TRUE(instance->getLocationCounters().empty());
}

// The steps of the expansion called on their own: a failure takes back only what that call made.
TEST_F(SDTreeTest, NodesAddedOneByOneAndAFailureBelowAnExistingNode) {
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    VNPSDInteractionOccurrence* x = occurrence(top, sub, "X");
    message(sub, "itsS", "itsA", "s1");
    instance->setItsVNPSD(top);
    // The full request makes the lifelines itself. When its steps are called singly this has to
    // come first, because each tree location needs a lifeline to sit on.
    instance->createLifelinesForSD(top, true);  // the lifelines of the test components
    // Without a parent the node becomes a root of the instance. The result tells whether an id was
    // assigned, which is true here since X had none.
    EXPECT_TRUE(instance->addInteractionOccurrenceTreeNode(x, nullptr));
    VNPSDInteractionOccurrenceTreeNode* nodeX = instance->findRootVNPSDInteractionOccurrenceTreeNode(x);
    ASSERT_NE(nodeX, nullptr);
    EXPECT_EQ(describe(instance), "ref_0| s1:A#1\ntop:");
    EXPECT_FALSE(instance->addInteractionOccurrenceTreeNode(x, nodeX));  // the id is there now
    // The same occurrence is added below its own node, so the path repeats the id and s1 is
    // received once more, now as A#2. No cycle is refused at this level of call.
    EXPECT_EQ(describe(instance), "ref_0| s1:A#1\n  ref_0|ref_0| s1:A#2\ntop:");

    // Sub with a receiving end that names no lifeline: the node and location made by this call
    // go, the earlier ones and their numbering stay.
    VNPSDMessage* lost = message(sub, "itsS", "itsA", "s2");
    lost->setTag("GBSUT_ObserverInstance", "Ctx.itsNowhere");
    const std::string before = describe(instance);
    // The call first makes a child with s1 as A#3 and then fails at s2. The child, the location
    // and the step of the counter are undone, so the next number for A is 3 again.
    EXPECT_THROW(instance->addInteractionOccurrenceTreeNode(x, nodeX), VNPADTInvalidGBSUT_ObserverInstanceException);
    EXPECT_EQ(describe(instance), before);
    EXPECT_EQ(instance->getLocationCounters().at(a), 3);
    // Expands directly into the existing node instead of making a child. Its earlier location s1
    // must survive the failure, and only the one added by this call may go.
    EXPECT_THROW(instance->expandSDIntoTree(sub, nodeX), VNPADTInvalidGBSUT_ObserverInstanceException);
    EXPECT_EQ(describe(instance), before);
    EXPECT_EQ(instance->getLocationCounters().at(a), 3);
    // The single steps do not mark the instance as expanded, even when some of them succeeded.
    EXPECT_FALSE(instance->getExpanded());
}

TEST_F(SDTreeTest, ACycleThroughAnOperandIsEnteredOnceAndReportedOnce) {
    // Top holds an operand whose occurrence refers to Inner; Inner refers back to Top twice. The
    // diagram's own cycle check does not look into operands.
    VNPSD* top = diagram("Top");
    VNPSD* inner = diagram("Inner");
    VNPSDOperand* operand = CreateVNPSDOperand(CreateVNPSDOperator(top));
    VNPSDInteractionOccurrence* nested = occurrence(operand, top, inner, "N");
    message(inner, "itsS", "itsA", "i1");
    occurrence(inner, top, "Back1");
    occurrence(inner, top, "Back2");
    instance->setItsVNPSD(top);
    LogSink sink;
    EXPECT_FALSE(containsCyclicSDInteractionOccurrences(top));
    // Drops what the check above may have logged, so that the count below covers the expansion
    // alone.
    sink.clear();
    EXPECT_EQ(expand(nullptr), nullptr);
    EXPECT_TRUE(instance->getExpanded());
    // N is entered once and gets the location of i1. Back1 and Back2 lead back to Top, which is
    // still being expanded, so neither makes a node and Top is not expanded a second time.
    EXPECT_EQ(describe(instance), "ref_0| i1:A#1\ntop:");
    // An occurrence inside an operand gets no level of its own for the operand: its node is a
    // direct root of the instance.
    EXPECT_EQ(instance->findRootVNPSDInteractionOccurrenceTreeNode(nested),
              instance->getItsVNPSDInteractionOccurrenceTreeNode()[0]);
    std::vector<LoggedReport> reports = sink.reports();
    // Two occurrences close the cycle, yet one report is expected, since the report concerns the
    // diagram and not each way back to it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].module, "VNPGeneration");
    EXPECT_NE(reports[0].text.find("P::Top"), std::string::npos) << reports[0].text;
}

TEST_F(SDTreeLevelsTest, DeletingANodeDeletesItsSubtreeAndUnlinksItsLocations) {
    expand(nullptr);
    VNPSDInteractionOccurrenceTreeNode* root = instance->getItsVNPSDInteractionOccurrenceTreeNode()[0];
    VNPSDInteractionOccurrenceTreeNode* child = root->getItsChildVNPSDInteractionOccurrenceTreeNode()[0];
    VNPSDInteractionOccurrenceTreeNode* grandchild = child->getItsChildVNPSDInteractionOccurrenceTreeNode()[0];
    // Fetched before the deletion, because afterwards no node leads to this location any more.
    VNPLocationInIOTN* inGrandchild = grandchild->getItsVNPLocationInIOTN().front();
    EXPECT_EQ(child->findChildVNPSDInteractionOccurrenceTreeNode(w), grandchild);
    // The search compares occurrences among the direct children only; X is the occurrence of the
    // root above and is not found from below.
    EXPECT_EQ(child->findChildVNPSDInteractionOccurrenceTreeNode(x), nullptr);
    // An owner deletes only what it holds directly. A grandchild, or below a nested node offered
    // to the instance, is refused with false and stays in place.
    EXPECT_FALSE(root->deleteItsChildVNPSDInteractionOccurrenceTreeNode(grandchild));  // not its child
    EXPECT_FALSE(instance->deleteItsVNPSDInteractionOccurrenceTreeNode(child));
    // The grandchild goes with the child; its tree location lives on without a node.
    EXPECT_TRUE(child->deleteFromOwner());
    EXPECT_TRUE(root->getItsChildVNPSDInteractionOccurrenceTreeNode().empty());
    EXPECT_EQ(inGrandchild->getItsVNPSDInteractionOccurrenceTreeNode(), nullptr);
    // Z was expanded only below X, so its list is now empty. W was expanded below Z and below Y
    // and loses just the first of its two nodes.
    EXPECT_EQ(z->getItsVNPSDInteractionOccurrenceTreeNode().size(), 0u);
    EXPECT_EQ(w->getItsVNPSDInteractionOccurrenceTreeNode().size(), 1u);  // below Y
    EXPECT_TRUE(root->deleteFromOwner());
    EXPECT_EQ(instance->getItsVNPSDInteractionOccurrenceTreeNode().size(), 1u);

    // A tree location deleted by its lifeline leaves every list that held it.
    VNPLocationInIOTN* onTop = instance->getItsVNPLocationInIOTN().front();
    VNPLocationOfTestComponentClassInIOTN* recordOfA = onTop->getItsVNPLocationOfTestComponentClassInIOTN();
    VNPSDLocation* sdLocation = onTop->getItsVNPSDLocation();
    // Counted just before the deletion, so the check below measures this one step and does not
    // depend on what the node deletions left in the record.
    const std::size_t ofA = recordOfA->getItsVNPLocationInIOTN().size();
    EXPECT_TRUE(onTop->deleteFromOwner());
    // What remains is t2, the other receipt at the top level.
    EXPECT_EQ(instance->getItsVNPLocationInIOTN().size(), 1u);
    EXPECT_TRUE(sdLocation->getItsVNPLocationInIOTN().empty());
    EXPECT_EQ(recordOfA->getItsVNPLocationInIOTN().size(), ofA - 1);

    // A deleted record: its class and its tree locations forget it.
    VNPLocationInIOTN* ofRecord = recordOfA->getItsVNPLocationInIOTN().front();
    EXPECT_TRUE(recordOfA->deleteFromOwner());
    EXPECT_EQ(ofRecord->getItsVNPLocationOfTestComponentClassInIOTN(), nullptr);
    EXPECT_TRUE(a->getItsVNPLocationOfTestComponentClassInIOTN().empty());
    EXPECT_FALSE(instance->deleteItsVNPLocationOfTestComponentClassInIOTN(recordOfA));
}

TEST_F(SDTreeTest, ADeletedTestComponentClassLeavesItsRecordsWithoutClass) {
    VNPLocationOfTestComponentClassInIOTN* record = CreateVNPLocationOfTestComponentClassInIOTN(instance);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getItsVNPSDInstance(), instance);
    EXPECT_TRUE(record->setItsVNPTestComponentClass(b));
    // Setting another class moves the record: it must leave the list of B as it enters that of A,
    // or B would go on listing a record that no longer names it.
    EXPECT_TRUE(record->setItsVNPTestComponentClass(a));
    EXPECT_TRUE(b->getItsVNPLocationOfTestComponentClassInIOTN().empty());
    EXPECT_EQ(a->getItsVNPLocationOfTestComponentClassInIOTN(), std::list{record});
    // The part lets go of its class first, so that the deletion below is about the record's link
    // and not about a part still typed by A.
    itsA->setItsVNPClass(nullptr);
    EXPECT_TRUE(a->deleteFromOwner());
    EXPECT_EQ(record->getItsVNPTestComponentClass(), nullptr);
    // With no class left to release, setting null answers false.
    EXPECT_FALSE(record->setItsVNPTestComponentClass(nullptr));
}

TEST_F(SDTreeTest, FactoriesAndChecksOfTheTreeRecords) {
    // The casts pick the overload: a bare nullptr would fit both the instance and the parent node
    // form and would not compile. Each factory answers null for a missing owner.
    EXPECT_EQ(CreateVNPSDInteractionOccurrenceTreeNode(static_cast<VNPSDInstance*>(nullptr)), nullptr);
    EXPECT_EQ(CreateVNPSDInteractionOccurrenceTreeNode(static_cast<VNPSDInteractionOccurrenceTreeNode*>(nullptr)),
              nullptr);
    EXPECT_EQ(CreateVNPLocationInIOTN(nullptr), nullptr);
    EXPECT_EQ(CreateVNPLocationOfTestComponentClassInIOTN(nullptr), nullptr);

    VNPSD* sd = diagram("D");
    // The occurrence refers to its own diagram. That does no harm here, as the nodes are made by
    // hand and nothing is expanded.
    VNPSDInteractionOccurrence* occ = occurrence(sd, sd, "O");
    VNPSDInteractionOccurrenceTreeNode* root = CreateVNPSDInteractionOccurrenceTreeNode(instance);
    VNPSDInteractionOccurrenceTreeNode* child = CreateVNPSDInteractionOccurrenceTreeNode(root);
    EXPECT_EQ(root->getItsChildVNPSDInteractionOccurrenceTreeNode(), std::vector{child});
    // The child was created from a node only, so it has to find the SD instance through its
    // parent.
    EXPECT_EQ(child->getItsVNPSDInstance(), instance);
    EXPECT_TRUE(root->setItsVNPSDInteractionOccurrence(occ));
    // Setting the same occurrence again succeeds but must not enter the node in the occurrence's
    // list twice.
    EXPECT_TRUE(root->setItsVNPSDInteractionOccurrence(occ));
    EXPECT_EQ(occ->getItsVNPSDInteractionOccurrenceTreeNode(), std::list{root});
    auto null = [](const std::string& type) {
        return "The parameter value NULL of type 'VNPADT::" + type + "*' was passed to function 'VNPADT::ConsistencyCheck'.";
    };
    const std::string noOccurrence =
        "An invalid multiplicity for the relation 'VNPADT::VNPSDInteractionOccurrenceTreeNode::itsVNPSDInteractionOccurrence' "
        "was observed by function 'VNPADT::ConsistencyCheck'.";
    // Each case holds the complete list of reports expected, in order, so an extra report fails
    // the test as well as a missing one.
    const struct {
        const char* what;
        std::function<bool()> check;
        std::vector<std::string> texts;
    } cases[] = {
        {"null node", [] { return ConsistencyCheck(static_cast<const VNPSDInteractionOccurrenceTreeNode*>(nullptr)); },
         {null("VNPSDInteractionOccurrenceTreeNode")}},
        {"null tree location", [] { return ConsistencyCheck(static_cast<const VNPLocationInIOTN*>(nullptr)); },
         {null("VNPLocationInIOTN")}},
        {"null record",
         [] { return ConsistencyCheck(static_cast<const VNPLocationOfTestComponentClassInIOTN*>(nullptr)); },
         {null("VNPLocationOfTestComponentClassInIOTN")}},
        // The child without occurrence is reported; the parent has its occurrence but fails with it.
        {"child without occurrence", [&] { return ConsistencyCheck(root); }, {noOccurrence}},
        {"node without occurrence", [&] { return ConsistencyCheck(child); }, {noOccurrence}},
    };
    // The sink is made anew in each round, so reports of an earlier case cannot enter the
    // comparison of a later one. The case name is printed on failure because the checks share
    // these lines.
    for (const auto& c : cases) {
        LogSink sink;
        EXPECT_FALSE(c.check()) << c.what;
        std::vector<std::string> texts;
        for (const LoggedReport& report : sink.reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    // Once the child has its occurrence too, the check of the root that failed in the table
    // passes; the root itself was not changed.
    EXPECT_TRUE(child->setItsVNPSDInteractionOccurrence(occ));
    EXPECT_TRUE(ConsistencyCheck(root));
    // Releasing the occurrence's link leaves the occurrence's list.
    EXPECT_TRUE(root->setItsVNPSDInteractionOccurrence(nullptr));
    EXPECT_EQ(occ->getItsVNPSDInteractionOccurrenceTreeNode(), std::list{child});
    // Deleting the occurrence leaves the node without one.
    EXPECT_TRUE(occ->deleteFromOwner());
    EXPECT_EQ(child->getItsVNPSDInteractionOccurrence(), nullptr);
}

// The tree's records as XML: a node holds its children's elements and a reference to its
// occurrence; a tree location references its node or SD instance and its SD location; a class
// record writes its id only.
TEST_F(SDTreeTest, TreeRecordsAreWrittenWithTheirReferences) {
    // The smallest tree that shows each form of reference: t1 is received on the instance, s1 in
    // the node of X, and Y gives that node a child. Leaf is empty, so the child has neither
    // locations nor children.
    VNPSD* top = diagram("Top");
    VNPSD* sub = diagram("Sub");
    VNPSD* leaf = diagram("Leaf");
    VNPSDMessage* t1 = message(top, "itsS", "itsA", "t1");
    VNPSDInteractionOccurrence* x = occurrence(top, sub, "X");
    VNPSDMessage* s1 = message(sub, "itsS", "itsB", "s1");
    VNPSDInteractionOccurrence* y = occurrence(sub, leaf, "Y");
    instance->setItsVNPSD(top);
    expand(nullptr);
    VNPSDInteractionOccurrenceTreeNode* nodeX = instance->getItsVNPSDInteractionOccurrenceTreeNode().at(0);
    VNPSDInteractionOccurrenceTreeNode* nodeY = nodeX->getItsChildVNPSDInteractionOccurrenceTreeNode().at(0);
    VNPLocationInIOTN* inX = nodeX->getItsVNPLocationInIOTN().front();
    VNPLocationInIOTN* onTop = instance->getItsVNPLocationInIOTN().front();
    // Done before any id is read. The expected texts ask the elements for their ids instead of
    // spelling them out, so they do not depend on the numbering.
    resetXmlIds();
    // The generic parameter lets one lambda serve occurrences, nodes, locations and the instance,
    // which are unrelated to each other in the signatures used here.
    auto ref = [](auto* element) { return "<Ref id=\"" + std::string(element->getXmlId()) + "\"/>"; };
    auto written = [](auto* element) {
        // The returned XML node belongs to the caller, so it is turned into text first and then
        // freed with xmlFreeNode.
        xmlNodePtr node = element->getXml(false);
        std::string text = xmlNodeToText(node);
        xmlFreeNode(node);
        return text;
    };
    // The separator as it stands in an attribute value: each of its four quotes becomes &quot;
    // while the backslash and the blanks stay as they are.
    const std::string quotedPath = "&quot; &quot;\\x1&quot; &quot;";
    // The child is written in full inside its parent, with an empty element for its own missing
    // children, while the occurrence appears only as a reference. The tree locations of the node
    // are not part of its XML.
    EXPECT_EQ(written(nodeX),
              "<VNPSDInteractionOccurrenceTreeNode id=\"" + std::string(nodeX->getXmlId()) + "\" path=\"ref_0" +
                  quotedPath + "\">\n"
                  "  <VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrenceTreeNode>\n"
                  "    <VNPSDInteractionOccurrenceTreeNode id=\"" + nodeY->getXmlId() + "\" path=\"ref_0" + quotedPath +
                  "ref_0" + quotedPath + "\">\n"
                  "      <VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrenceTreeNode/>\n"
                  "      <VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrence>\n"
                  "        " + ref(y) + "\n"
                  "      </VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrence>\n"
                  "    </VNPSDInteractionOccurrenceTreeNode>\n"
                  "  </VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrenceTreeNode>\n"
                  "  <VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrence>\n"
                  "    " + ref(x) + "\n"
                  "  </VNPSDInteractionOccurrenceTreeNode_itsVNPSDInteractionOccurrence>\n"
                  "</VNPSDInteractionOccurrenceTreeNode>");
    // A location in a node fills the node reference and leaves the instance element empty; the
    // location on the instance below is the reverse. Both have iteration 1, since s1 is the first
    // receipt of B and t1 the first of A.
    EXPECT_EQ(written(inX), "<VNPLocationInIOTN id=\"" + std::string(inX->getXmlId()) + "\" iterations=\"1\">\n"
                            "  <VNPLocationInIOTN_itsVNPSDInteractionOccurrenceTreeNode>\n"
                            "    " + ref(nodeX) + "\n"
                            "  </VNPLocationInIOTN_itsVNPSDInteractionOccurrenceTreeNode>\n"
                            "  <VNPLocationInIOTN_itsVNPSDInstance/>\n"
                            "  <VNPLocationInIOTN_itsVNPSDLocation>\n"
                            "    " + ref(s1->getItsVNPSDLocationTo()) + "\n"
                            "  </VNPLocationInIOTN_itsVNPSDLocation>\n"
                            "</VNPLocationInIOTN>");
    EXPECT_EQ(written(onTop), "<VNPLocationInIOTN id=\"" + std::string(onTop->getXmlId()) + "\" iterations=\"1\">\n"
                              "  <VNPLocationInIOTN_itsVNPSDInteractionOccurrenceTreeNode/>\n"
                              "  <VNPLocationInIOTN_itsVNPSDInstance>\n"
                              "    " + ref(instance) + "\n"
                              "  </VNPLocationInIOTN_itsVNPSDInstance>\n"
                              "  <VNPLocationInIOTN_itsVNPSDLocation>\n"
                              "    " + ref(t1->getItsVNPSDLocationTo()) + "\n"
                              "  </VNPLocationInIOTN_itsVNPSDLocation>\n"
                              "</VNPLocationInIOTN>");
    VNPLocationOfTestComponentClassInIOTN* record = instance->getItsVNPLocationOfTestComponentClassInIOTN().at(0);
    EXPECT_EQ(written(record), "<VNPLocationOfTestComponentClassInIOTN id=\"" + std::string(record->getXmlId()) + "\"/>");
}

// A driver operation tied to a chain of occurrences matches exactly the node at the chain's depth.
TEST_F(SDTreeLevelsTest, InteractionOccurrencePathsOfTestOperationsMatchRealNodes) {
    // The nodes must exist before they can be compared. After this call X, Z and W form one branch
    // of three levels, and Y starts the second root.
    expand(nullptr);
    VNPSDInteractionOccurrenceTreeNode* nodeX = instance->getItsVNPSDInteractionOccurrenceTreeNode()[0];
    VNPSDInteractionOccurrenceTreeNode* nodeZ = nodeX->getItsChildVNPSDInteractionOccurrenceTreeNode()[0];
    VNPSDInteractionOccurrenceTreeNode* nodeW = nodeZ->getItsChildVNPSDInteractionOccurrenceTreeNode()[0];
    VNPSDInteractionOccurrenceTreeNode* nodeY = instance->getItsVNPSDInteractionOccurrenceTreeNode()[1];
    VNPDriverOperation* driver = CreateVNPDriverOperation(a);
    // The chain is built from the outside in: the first dependency hangs on the operation, and
    // each further one hangs on the dependency before it. Together they read X, then Z.
    VNPRhapDependency* outer = driver->createVNPRhapDependency(x, "itsInteractionOccurrence");
    VNPRhapDependency* middle = outer->createVNPRhapDependency(z, "itsInteractionOccurrence");
    EXPECT_FALSE(driver->matchesInteractionOccurrencePath(nullptr));
    EXPECT_TRUE(driver->matchesInteractionOccurrencePath(nodeZ));
    EXPECT_FALSE(driver->matchesInteractionOccurrencePath(nodeX));  // the chain is one link too long
    EXPECT_FALSE(driver->matchesInteractionOccurrencePath(nodeW));  // one link too short
    EXPECT_FALSE(driver->matchesInteractionOccurrencePath(nodeY));
    // With the third link the chain reads X, Z, W. The match moves down by one level, and the node
    // of Z, which matched before, no longer does.
    middle->createVNPRhapDependency(w, "itsInteractionOccurrence");
    EXPECT_TRUE(driver->matchesInteractionOccurrencePath(nodeW));
    EXPECT_FALSE(driver->matchesInteractionOccurrencePath(nodeZ));
    // A node of a concrete occurrence matches a chain that names its abstraction.
    VNPStubOperation* stub = CreateVNPStubOperation(a);
    // Created after the expansion and without a referenced diagram, so it has no node of its own;
    // it can match only through the occurrence that names it as its abstraction.
    VNPSDInteractionOccurrence* abstraction = occurrence(top, nullptr, "Abstract");
    y->setItsAutosarAbstraction(abstraction);
    stub->createVNPRhapDependency(abstraction, "itsInteractionOccurrence");
    // The chain has one link and the node of Y is a root, so the depths agree and the abstraction
    // of Y decides. X lies at the same depth but has no such abstraction and is refused.
    EXPECT_TRUE(stub->matchesInteractionOccurrencePath(nodeY));
    EXPECT_FALSE(stub->matchesInteractionOccurrencePath(nodeX));
}

} // namespace
} // namespace VNPADT::testing
