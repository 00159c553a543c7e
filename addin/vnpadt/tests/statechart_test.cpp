// Statecharts, states, transitions and connectors: factories and owners, the release order, the
// transition ends, replacing a root state, matching connectors, consistency and XML.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Builds small statecharts under one classifier and checks that owners, links and lists stay in
// step while parts are created, re-linked and deleted. The fixture supplies a fresh model and
// helpers for naming elements, marking root states and connecting transitions; the two free
// functions turn a sink's reports and a role name into texts that can be compared exactly. States
// form the ownership tree, while transitions and connector pairs cut across it, so much of the
// code checks that deleting one end clears the link at the other. The last tests cover consistency
// reports, name orderings and the XML tree of a whole chart.
std::vector<std::string> reportTexts(const LogSink& sink) {
    std::vector<std::string> texts;
    for (const LoggedReport& report : sink.reports())
        texts.push_back(report.text);
    return texts;
}

// The whole sentence is compared, so a change in the wording of the report must be repeated here.
// Only the qualified role name varies, such as VNPADT::VNPTransition::itsToVertex.
std::string roleMultiplicity(const std::string& role) {
    return "An invalid multiplicity for the relation '" + role + "' was observed by function 'VNPADT::ConsistencyCheck'.";
}

class StatechartTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    // The helper is declared further down, which is allowed because member initialisers are
    // compiled as if the class were complete. The order of the data members still matters:
    // builder, project, package, classifier.
    VNPRhapType* classifier = named(CreateVNPRhapType(package), "Motor");

    // Returns the element with its own type, so a factory call can be wrapped in place and the
    // result still stored as, say, a composite state.
    template <class T>
    static T* named(T* element, const std::string& name) {
        element->setName(name);
        return element;
    }
    // A statechart of the classifier with its root state.
    VNPCompositeState* rootOf(VNPStatechart* statechart) {
        VNPCompositeState* root = CreateVNPCompositeState(statechart);
        // The factory does not set this flag, as the test that replaces a root state shows, so a
        // chart built by hand has to set it.
        root->setIsRootState(true);
        return root;
    }
    // Either end may be null, which the XML test uses for an initial transition. The owner need
    // not be the parent of the vertices it connects.
    VNPTransition* transition(VNPCompositeState* owner, VNPVertex* from, VNPVertex* to) {
        VNPTransition* t = CreateVNPTransition(owner);
        t->setItsFromVertex(from);
        t->setItsToVertex(to);
        return t;
    }
};

TEST_F(StatechartTest, TheFirstStatechartOfAClassifierBecomesItsMainBehaviour) {
    EXPECT_EQ(CreateVNPStatechart(static_cast<VNPRhapClassifier*>(nullptr)), nullptr);
    VNPStatechart* first = CreateVNPStatechart(classifier);
    VNPStatechart* second = CreateVNPStatechart(classifier);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(classifier->getItsBehavioralDiagram(), (std::vector<VNPStatechart*>{first, second}));
    EXPECT_EQ(classifier->getItsMainBehavior(), first);
    EXPECT_EQ(first->getItsMainBehavior_back(), (std::list<VNPRhapClassifier*>{classifier}));
    // Only the first chart is entered as the main behaviour, and the back link exists on that
    // chart alone; the second is merely listed.
    EXPECT_TRUE(second->getItsMainBehavior_back().empty());
    EXPECT_EQ(first->getOwner(), classifier);
    EXPECT_EQ(first->getOwningVNPRhapPackage(), package);
    // Deleting the main behaviour leaves the classifier without one.
    EXPECT_TRUE(first->deleteFromOwner());
    // The second chart still exists but is not promoted, so a classifier can own charts and have
    // no main behaviour.
    EXPECT_EQ(classifier->getItsMainBehavior(), nullptr);
    VNPStatechart* ofPackage = CreateVNPStatechart(package);
    ASSERT_NE(ofPackage, nullptr);
    EXPECT_EQ(package->getItsBehavioralDiagram().back(), ofPackage);
    EXPECT_EQ(ofPackage->getOwningVNPRhapPackage(), package);
    // For a chart owned by a package the unit is the package itself, whereas elements in a
    // classifier's chart answer the classifier.
    EXPECT_EQ(ofPackage->getOwningVNPRhapUnit(), package);
    project->clearModificationAllowed();
    EXPECT_THROW(CreateVNPStatechart(package), VNPADTNonModifiableMEIsModifiedException);
    // The refused creation must leave no half-made chart behind: the package still lists only the
    // one made before modification was switched off.
    EXPECT_EQ(package->getItsBehavioralDiagram().size(), 1u);
}

// The limit of one sub-statechart is tested before the permission to modify. With modification
// switched off the call still reports the limit and returns null; in the other order it would
// throw, as the package chart does in the test above.
TEST_F(StatechartTest, ASecondSubStatechartIsRefusedBeforeAnyOtherTest) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPCompositeState* composite = CreateVNPCompositeState(root);
    VNPStatechart* sub = CreateVNPStatechart(composite);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(composite->getItsSubStatechart(), sub);
    EXPECT_EQ(sub->getItsSubStatechart_back(), composite);
    EXPECT_EQ(sub->getOwner(), composite);
    // The search for the unit passes the composite state, its root and the outer chart, and ends
    // at the classifier.
    EXPECT_EQ(sub->getOwningVNPRhapUnit(), classifier);
    const std::vector<std::string> refused = {
        "No instance was created, because the maximum number of parts is already reached; in "
        "VNPADT::CreateVNPStatechart"};
    for (bool modifiable : {true, false}) {
        SCOPED_TRACE(modifiable);
        if (!modifiable)
            project->clearModificationAllowed();
        LogSink sink;
        EXPECT_EQ(CreateVNPStatechart(composite), nullptr);
        EXPECT_EQ(reportTexts(sink), refused);
        EXPECT_EQ(composite->getItsSubStatechart(), sub);
    }
    project->setModificationAllowed();
    EXPECT_TRUE(sub->deleteFromOwner());
    EXPECT_EQ(composite->getItsSubStatechart(), nullptr);
    EXPECT_FALSE(composite->deleteItsSubStatechart());
}

TEST_F(StatechartTest, StatesAtAnyDepthAnswerTheOutermostOwner) {
    VNPStatechart* statechart = CreateVNPStatechart(classifier);
    VNPCompositeState* root = rootOf(statechart);
    // The chain is root, a, b, deep, with a connector in the deepest state and a transition in b,
    // so each kind of element is asked from a different depth.
    VNPCompositeState* a = CreateVNPCompositeState(root);
    VNPCompositeState* b = CreateVNPCompositeState(a);
    VNPState* deep = CreateVNPState(b);
    VNPConnector* connector = CreateVNPConnector(deep);
    VNPTransition* t = CreateVNPTransition(b);
    ASSERT_TRUE(deep != nullptr && connector != nullptr && t != nullptr);
    EXPECT_EQ(root->getOwner(), statechart);
    EXPECT_EQ(root->getItsVNPStatechart(), statechart);
    EXPECT_EQ(deep->getOwner(), b);
    EXPECT_EQ(deep->getOwningState(), b);
    for (VNPRhapModelElement* element : std::vector<VNPRhapModelElement*>{root, a, deep, connector, t}) {
        EXPECT_EQ(element->getOwningVNPRhapUnit(), classifier);
        EXPECT_EQ(element->getOwningVNPRhapPackage(), package);
        EXPECT_EQ(element->getOwningVNPRhapProject(), project);
        EXPECT_EQ(element->getOwningVNPTestModel(), builder.model());
    }
    EXPECT_EQ(deep->getOwningVNPStatechart(), statechart);
    EXPECT_EQ(root->getOwningVNPStatechart(), statechart);
    EXPECT_EQ(connector->getOwner(), deep);
    EXPECT_EQ(connector->getOwningState(), deep);
    EXPECT_EQ(t->getOwner(), b);
    // A state in a sub-statechart answers the classifier of the outermost chart too.
    VNPState* inSub = CreateVNPState(rootOf(CreateVNPStatechart(a)));
    EXPECT_EQ(inSub->getOwningVNPRhapUnit(), classifier);
    // Only direct children are listed. The state deep belongs to b, and the one in the
    // sub-statechart belongs to that chart's root, so neither appears here.
    EXPECT_EQ(a->getItsVNPState(), (std::vector<VNPState*>{b}));
}

TEST_F(StatechartTest, TransitionEndsKeepTheVertexListsInStep) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPState* a = CreateVNPState(root);
    VNPState* b = CreateVNPState(root);
    VNPTransition* t = CreateVNPTransition(root);
    EXPECT_TRUE(t->setItsToVertex(a));
    // Setting the same target again must not enter the transition twice, because a later removal
    // would then leave a stale entry. The size of one after two calls checks this.
    EXPECT_TRUE(t->setItsToVertex(a));
    EXPECT_EQ(a->getItsToVertex_back().size(), 1u);
    EXPECT_TRUE(t->setItsToVertex(b));
    EXPECT_TRUE(a->getItsToVertex_back().empty());
    EXPECT_EQ(b->getItsToVertex_back(), (std::list<VNPTransition*>{t}));
    EXPECT_TRUE(t->setItsFromVertex(a));
    EXPECT_EQ(a->getItsFromVertex_back(), (std::list<VNPTransition*>{t}));
    VNPTransition* other = CreateVNPTransition(root);
    // Removing a transition that is not listed, or null, returns false and leaves the list alone.
    // Removing the listed one also clears the transition's own end, so the link goes on both
    // sides.
    EXPECT_FALSE(b->removeItsToVertex_back(other));
    EXPECT_FALSE(b->removeItsToVertex_back(nullptr));
    EXPECT_EQ(b->getItsToVertex_back().size(), 1u);
    EXPECT_TRUE(b->removeItsToVertex_back(t));
    EXPECT_EQ(t->getItsToVertex(), nullptr);
    // The result is false when no vertex is set afterwards, so false does not mean that the call
    // failed.
    EXPECT_FALSE(t->setItsToVertex(nullptr));
    // Deleting a state leaves its transitions in place without that end.
    t->setItsToVertex(b);
    EXPECT_TRUE(a->deleteFromOwner());
    EXPECT_EQ(t->getItsFromVertex(), nullptr);
    EXPECT_EQ(t->getItsToVertex(), b);
    // Both transitions belong to the root and not to the deleted state, so they remain, one of
    // them now without a source.
    EXPECT_EQ(root->getItsVNPTransition().size(), 2u);
    EXPECT_TRUE(t->deleteFromOwner());
    EXPECT_TRUE(b->getItsToVertex_back().empty());
}

// The chart's release deletes vertices before transitions: under the address sanitizer a
// transition that named a freed vertex would be caught here.
TEST_F(StatechartTest, ReleasingAChartFreesVerticesBeforeTransitions) {
    VNPStatechart* statechart = CreateVNPStatechart(classifier);
    VNPCompositeState* root = rootOf(statechart);
    VNPCompositeState* outer = CreateVNPCompositeState(root);
    VNPState* inner = CreateVNPState(outer);
    VNPConnector* junction = CreateVNPConnector(inner);
    VNPState* other = CreateVNPState(root);
    // The transitions cross the levels on purpose: those owned by the root end at a nested state
    // or connector, and the one owned by outer goes from a state to a connector inside that state.
    transition(root, inner, other);
    transition(root, junction, outer);
    transition(outer, inner, junction);
    VNPTransition* survivor = transition(root, other, inner);
    // This removes outer with inner, the junction and the transition that outer owns. The root
    // keeps its three transitions; the survivor loses its target inner but keeps its source, which
    // lies outside the deleted part.
    EXPECT_TRUE(root->deleteItsVNPState(outer));
    EXPECT_EQ(survivor->getItsToVertex(), nullptr);
    EXPECT_EQ(survivor->getItsFromVertex(), other);
    // Now the rest goes at once, while the survivor still names the state other as its source, so
    // the release has to cope with a link that is set.
    EXPECT_TRUE(classifier->deleteItsBehavioralDiagram(statechart));
    EXPECT_TRUE(classifier->getItsBehavioralDiagram().empty());
}

TEST_F(StatechartTest, ANewRootStateReleasesTheFormerRoot) {
    VNPStatechart* statechart = CreateVNPStatechart(classifier);
    VNPCompositeState* former = rootOf(statechart);
    former->setGUID("GUID-former-root");
    VNPState* child = CreateVNPState(former);
    child->setGUID("GUID-former-child");
    // Looked up once before the replacement, so that the null results later prove a removal and
    // not a GUID that was never registered.
    ASSERT_EQ(builder.model()->getElementByGUID("GUID-former-child"), child);
    // Unlike a second sub-statechart, a second root is not refused: it takes the place of the
    // first. The former root and its child are released, so both pointers must not be used from
    // here on, and their GUIDs no longer find anything.
    VNPCompositeState* root = CreateVNPCompositeState(statechart);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(statechart->getItsVNPCompositeState(), root);
    // The new state does not inherit the flag from the root it replaces; whoever replaces a root
    // has to set it again.
    EXPECT_FALSE(root->getIsRootState());
    EXPECT_EQ(builder.model()->getElementByGUID("GUID-former-root"), nullptr);
    EXPECT_EQ(builder.model()->getElementByGUID("GUID-former-child"), nullptr);
    EXPECT_TRUE(root->deleteFromOwner());
    EXPECT_EQ(statechart->getItsVNPCompositeState(), nullptr);
    EXPECT_FALSE(statechart->deleteItsVNPCompositeState());
}

TEST_F(StatechartTest, AMatchingConnectorLosesItsLinkHoweverItsPartnerGoes) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPState* s = CreateVNPState(root);
    VNPState* t = CreateVNPState(root);
    // Places the two connectors in different states, so that one state can be deleted while the
    // partner lives on. Both directions are set here, as a caller might do.
    auto pair = [&](VNPState* a, VNPState* b) {
        VNPConnector* fork = CreateVNPConnector(a);
        VNPConnector* join = CreateVNPConnector(b);
        fork->setItsMatchingConnector(join);
        join->setItsMatchingConnector(fork);
        return std::make_pair(fork, join);
    };
    auto [fork, join] = pair(s, t);
    EXPECT_TRUE(fork->deleteFromOwner());
    EXPECT_EQ(join->getItsMatchingConnector(), nullptr);
    EXPECT_EQ(t->getItsVNPConnector().size(), 1u);
    // Deleted together with its state, a connector still clears its partner's link.
    auto [fork2, join2] = pair(s, t);
    EXPECT_TRUE(root->deleteItsVNPState(s));
    EXPECT_EQ(join2->getItsMatchingConnector(), nullptr);
    (void)fork2;
    // The state t now holds join and join2 in creation order, so the last entry is the partner
    // that has just lost its link.
    EXPECT_EQ(t->getItsVNPConnector().back(), join2);
}

// Pairing is mutual whichever side names the other: a connector paired from one side only, or
// re-paired, leaves no link to a connector that is gone.
TEST_F(StatechartTest, PairingConnectorsKeepsBothLinksMutual) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPState* s = CreateVNPState(root);
    VNPConnector* a = CreateVNPConnector(s);
    VNPConnector* b = CreateVNPConnector(s);
    VNPConnector* c = CreateVNPConnector(s);
    EXPECT_TRUE(a->setItsMatchingConnector(b));
    // Only a was told about b, yet b answers a, so one call is enough to pair two connectors.
    EXPECT_EQ(b->getItsMatchingConnector(), a);
    // Re-pairing b with c unpairs a.
    EXPECT_TRUE(c->setItsMatchingConnector(b));
    EXPECT_EQ(b->getItsMatchingConnector(), c);
    EXPECT_EQ(a->getItsMatchingConnector(), nullptr);
    EXPECT_TRUE(b->deleteFromOwner());
    EXPECT_EQ(c->getItsMatchingConnector(), nullptr);
    EXPECT_TRUE(a->setItsMatchingConnector(c));
    // Clearing returns true here, unlike clearing the end of a transition, which returns false.
    // The partner's link is cleared in the same call.
    EXPECT_TRUE(a->setItsMatchingConnector(nullptr));
    EXPECT_EQ(c->getItsMatchingConnector(), nullptr);
    EXPECT_TRUE(a->setItsMatchingConnector(c));
    EXPECT_TRUE(root->deleteItsVNPState(s));  // both go with their state, none reads the other freed
}

TEST_F(StatechartTest, ConsistencyChecksReportMissingRootsAndTargets) {
    VNPStatechart* statechart = CreateVNPStatechart(classifier);
    {
        // Each block has its own sink, so the expected texts cover only the check inside that
        // block.
        LogSink sink;
        EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPStatechart*>(statechart)));
        EXPECT_EQ(reportTexts(sink),
                  (std::vector<std::string>{roleMultiplicity("VNPADT::VNPStatechart::itsVNPCompositeState")}));
    }
    VNPCompositeState* root = rootOf(statechart);
    VNPState* a = CreateVNPState(root);
    VNPTransition* t = CreateVNPTransition(root);
    {
        LogSink sink;
        EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPStatechart*>(statechart)));
        // The transition has neither source nor target at this point, but only the missing target
        // is reported. Setting the target alone makes the chart pass, so a source is optional.
        EXPECT_EQ(reportTexts(sink), (std::vector<std::string>{roleMultiplicity("VNPADT::VNPTransition::itsToVertex")}));
    }
    t->setItsToVertex(a);
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPStatechart*>(statechart)));
    // What composite sub-states own is not visited: a transition one level down without target.
    VNPCompositeState* composite = CreateVNPCompositeState(root);
    CreateVNPTransition(composite);
    CreateVNPConnector(CreateVNPState(composite));
    LogSink sink;
    // The root's own transitions are checked, but the faulty one lies inside the composite
    // sub-state, so the chart passes. Checking the composite directly finds it.
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPStatechart*>(statechart)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPCompositeState*>(composite)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPState*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPConnector*>(nullptr)));
    // Three failing calls give three reports: the composite with its transition, the null state
    // and the null connector. The passing check of the chart adds none.
    EXPECT_EQ(sink.reports().size(), 3u);
}

TEST_F(StatechartTest, ConnectorKindsOutsideTheTableCannotBeWritten) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPConnector* connector = CreateVNPConnector(root);
    // Stands in for two outcomes: the attribute's text, or the marker (null) when no element is
    // made at all.
    auto kindText = [&]() -> std::string {
        xmlNodePtr node = connector->getXml(false);
        if (node == nullptr)
            return "(null)";
        xmlChar* text = xmlGetProp(node, BAD_CAST "connectorKind");
        std::string result = reinterpret_cast<const char*>(text);
        xmlFree(text);
        xmlFreeNode(node);
        return result;
    };
    EXPECT_EQ(kindText(), "unknown");
    struct Case {
        std::int32_t kind;
        const char* text;
    };
    // The values sit at the edges: 10 is still written as actionpin, while 11 and -1 are outside
    // and yield no XML, where a message of unknown kind only loses its attribute.
    for (const Case& c : {Case{4, "history"}, Case{10, "actionpin"}, Case{11, "(null)"}, Case{-1, "(null)"}}) {
        SCOPED_TRACE(c.kind);
        connector->setConnectorKind(c.kind);
        EXPECT_EQ(kindText(), c.text);
    }
}

TEST_F(StatechartTest, HierarchicalNameOrderings) {
    VNPCompositeState* root = rootOf(CreateVNPStatechart(classifier));
    VNPState* a = CreateVNPState(root);
    VNPState* b = CreateVNPState(root);
    a->setHierarchicalName("root.s_9");
    b->setHierarchicalName("root.s_10");
    // Compared character by character, the 9 of s_9 meets the 1 of s_10 and is greater, so s_9
    // does not come first. Mode 0 must agree with this comparison.
    EXPECT_FALSE(VNPVertex::isHierarchicalNameLessIgnoringCase(a, b));
    EXPECT_TRUE(VNPVertex::compareHierarchicalNames(a, b, 0) == VNPVertex::isHierarchicalNameLessIgnoringCase(a, b));
    VNPTransition* t1 = CreateVNPTransition(root);
    VNPTransition* t2 = CreateVNPTransition(root);
    t1->setHierarchicalName("t_9");
    t2->setHierarchicalName("t_10");
    EXPECT_FALSE(VNPTransition::isHierarchicalNameLessIgnoringCase(t1, t2));
    // Modes 2 and 3 put t_9 before t_10, the opposite of the plain comparison just above, so the
    // mode decides which of the two names comes first.
    EXPECT_TRUE(VNPTransition::compareHierarchicalNames(t1, t2, 2));
    EXPECT_TRUE(VNPTransition::compareHierarchicalNames(t1, t2, 3));
}

// A chart with nested states, a sub-statechart, connectors and transitions is written as one
// nested tree with references for the cross links.
TEST_F(StatechartTest, AChartIsWrittenAsTheGoldenXml) {
    // The golden file contains fixed ids, so numbering has to restart before the first element of
    // this chart is written. Changing what is built below changes the expected file too.
    resetXmlIds();
    VNPStatechart* statechart = named(CreateVNPStatechart(classifier), "Behaviour");
    statechart->setGUID("GUID-chart");
    VNPCompositeState* root = named(rootOf(statechart), "ROOT");
    VNPCompositeState* running = named(CreateVNPCompositeState(root), "Running");
    running->setLabel("running");
    running->setHierarchicalName("ROOT.Running");
    VNPState* idle = named(CreateVNPState(root), "Idle");
    idle->setHierarchicalName("ROOT.Idle");
    VNPState* fast = named(CreateVNPState(running), "Fast");
    VNPConnector* history = named(CreateVNPConnector(running), "H");
    history->setConnectorKind(VNPConnector::history);
    VNPConnector* fork = named(CreateVNPConnector(idle), "F");
    fork->setConnectorKind(VNPConnector::fork);
    VNPConnector* join = named(CreateVNPConnector(fast), "J");
    join->setConnectorKind(VNPConnector::join);
    fork->setItsMatchingConnector(join);
    join->setItsMatchingConnector(fork);
    // A default transition has no source, so its source end stays null; it is owned by the root
    // and leads to the idle state.
    VNPTransition* initial = transition(root, nullptr, idle);
    initial->setIsDefaultTransition(true);
    initial->setHierarchicalName("ROOT.initial");
    transition(root, idle, history)->setHierarchicalName("ROOT.start");
    transition(running, fast, fast)->setIsInternal(true);
    // A transition without any end is included so that the golden text also covers a transition
    // whose two vertex references are empty.
    CreateVNPTransition(running);
    VNPStatechart* sub = named(CreateVNPStatechart(running), "Sub");
    sub->setStatechartKind(VNPStatechart::flowchart);
    named(rootOf(sub), "SubRoot");

    xmlNodePtr node = statechart->getXml(false);
    // The line break is added because the stored file ends with one and the serialised node does
    // not.
    std::string text = xmlNodeToText(node) + "\n";
    xmlFreeNode(node);
    // Binary mode keeps the bytes as they are, so line ends are compared too. If the file cannot
    // be opened, the expected text stays empty and the comparison fails.
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "statechart.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
    // Written a second time without resetting the ids, and sorted, the chart must give the same
    // text, so its ids are kept between writes.
    node = statechart->getXml(true);
    EXPECT_EQ(xmlNodeToText(node) + "\n", golden.str());
    xmlFreeNode(node);
    // A chart kind without a text yields no element at all, like a connector kind outside its
    // table.
    statechart->setStatechartKind(3);
    EXPECT_EQ(statechart->getXml(false), nullptr);
}

} // namespace
} // namespace VNPADT::testing
