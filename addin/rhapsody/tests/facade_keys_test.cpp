// Reference keys: the grammar of built keys, the round trip over a model, one-way forms and
// malformed keys, and the chart lists the resolvers search.
#include "facade_fixture.h"

#include "qmx_temp_folder.h"

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Builds reference keys for the elements of a test model and resolves keys back to elements, so
// that both directions of the facade are held to one grammar. Most keys are a kind, the path of an
// owner and the text of a member, separated by "|". The fixture loads the model and offers lookups
// by path, the key of a path and the list of all elements; the tests compare keys, full paths or
// object identity. The chart list test at the end does without the fixture and loads a model of
// its own, once for each host version.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { open(std::string(QMX_TEST_DATA) + "/keys.hostmodel.xml"); }
    // Kept apart from SetUp so that a test can load a second file. Assigning model releases the
    // one loaded before, which is why the test that writes and reads the model resets its facade
    // first.
    void open(const std::string& file) {
        std::string error;
        model = qmxhost::HostModel::load(file, &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    }
    // A missing path is recorded as a failure here, so a mistyped path in a case does not pass as
    // an element without a key.
    RPModelElementPtr at(const std::string& path, const std::string& metaClass = "") {
        auto e = model->find<IRPModelElement>(path, metaClass);
        EXPECT_TRUE(e) << path;
        return e;
    }
    std::string key(const std::string& path, const std::string& metaClass = "") {
        return facade->GetElementKey(at(path, metaClass));
    }
    // Every element below the project, in document order.
    QMXElementList all() {
        RPCollectionPtr items;
        model->project()->getNestedElementsRecursive(&items);
        QMXElementList out;
        int n = 0;
        items->getCount(&n);
        // Host collections count from 1, so the loop includes n. If the count is not delivered, n
        // stays 0 and the list is empty.
        for (int i = 1; i <= n; ++i) {
            RPUnknownPtr item;
            items->getItem(i, &item);
            out.push_back(RPQuery<IRPModelElement>(item));
        }
        return out;
    }
    std::string guid(const std::string& path) { return facade->GetGUID(at(path)); }
    Strings paths(const QMXElementList& list) {
        Strings out;
        for (const auto& e : list)
            out.push_back(facade->GetFullPathName(e));
        return out;
    }

    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
};

// Two interface pointers to one object may differ, but COM gives the same IRPUnknown pointer for
// it each time, so identity is compared on that one. The result serves for comparison only and
// holds no reference.
const void* Id(const RPModelElementPtr& e) { return RPQuery<IRPUnknown>(e).get(); }

// A state in a sub-statechart is keyed by the path of the state holding the chart and then its
// path inside that chart, so S1 in Z reads "ROOT.Z.ROOT.Z.S1"; a connector there has the short
// form "ROOT.Z.sc". Elements of a token-oriented activity carry the activity's name in front, as
// in "flow:ROOT.a1", and for an operation's activity the signature follows the name, as in
// "opflow:op(int).ROOT.o1".
TEST_F(KeysTest, BuiltKeysFollowTheGrammar) {
    // These are the path prefixes of chart elements. Activity nodes and activity transitions lie
    // under different ones, so act and adt cannot be exchanged.
    const std::string sc = "P::C::StatechartOfC::", act = "P::T::ActivityOfT::",
                      adt = "P::T::ActivityDiagramOfT::";
    // The meta class tells apart elements that share a path. A path ending in "::" means the
    // nameless transition, whose key ends in a bare "|". Diagram connectors carry "[start]" or
    // "[end=" with their GUID, because their key leaves out the states between: ROOT.A.dc becomes
    // "ROOT.dc" and would otherwise read like the dc directly under ROOT. An empty expected text
    // marks elements the facade gives no key, such as use cases and configurations.
    struct Case {
        std::string path, metaClass, expected;
    } cases[] = {
        {"P::C", "Class", "Class|P::C"},
        {"P::Driver", "Actor", "Actor|P::Driver"},
        {"P::Q", "Package", "Package|P::Q"},
        {"P::C::f", "Operation", "Operation|P::C|f, f(int,char*)"},
        {"P::C::g", "Operation", "Operation|P::C|g, g()"},
        {"P::C::evGo", "EventReception", "EventReception|P::C|evGo"},
        {"P::evGo", "Event", "Event|P|evGo"},
        {"P::C::f::a", "Argument", "P::C::f::a"},
        {sc + "ROOT.A.A1", "State", "State|P::C|ROOT.A.A1"},
        {sc + "ROOT.Z.S1", "State", "State|P::C|ROOT.Z.ROOT.Z.S1"},
        {sc + "ROOT.cond", "Condition", "State|P::C|ROOT.cond"},
        {sc + "ROOT.junc", "JunctionConnector", "State|P::C|ROOT.junc"},
        {sc + "ROOT.Z.sc", "Condition", "State|P::C|ROOT.Z.sc"},
        {sc + "ROOT.dc", "DiagramConnector", "State|P::C|ROOT.dc[start]"},
        {sc + "ROOT.A.dc", "DiagramConnector",
         "State|P::C|ROOT.dc[end=" + guid(sc + "ROOT.A.dc") + "]"},
        {sc + "t1", "Transition", "Transition|P::C|t1"},
        {sc, "Transition", "Transition|P::C|"},
        {sc + "ts", "Transition", "Transition|P::C|ROOT.Z.ts"},
        {"P::Drive::StatechartOfDrive::ROOT.U1", "State", "State|P::Drive|ROOT.U1"},
        {"P::Drive::StatechartOfDrive::ROOT.uc", "Condition", "State|P::Drive|ROOT.uc"},
        {"P::Driver::StatechartOfDriver::ta", "Transition", "Transition|P::Driver|ta"},
        {act + "ROOT.a1", "State", "Action|P::T|flow:ROOT.a1"},
        {act + "ROOT.acc", "AcceptEventAction", "Action|P::T|flow:ROOT.acc"},
        {act + "ROOT.call", "CallOperation", "Action|P::T|flow:ROOT.call"},
        {act + "ROOT.obj", "ObjectNode", "Action|P::T|flow:ROOT.obj"},
        {act + "ROOT.fk", "Fork", "Action|P::T|flow:ROOT.fk"},
        {act + "ROOT.dca", "DiagramConnector",
         "Action|P::T|flow:ROOT.dca[end=" + guid(act + "ROOT.dca") + "]"},
        {adt + "ta1", "Transition", "ADTransition|P::T|flow:ROOT.ta1"},
        {act + "ROOT.o1", "State", "Action|P::T|opflow:op(int).ROOT.o1"},
        {act + "ROOT.oc", "Condition", "Action|P::T|opflow:op(int).ROOT.oc"},
        {adt + "to1", "Transition", "ADTransition|P::T|opflow:op(int).ROOT.to1"},
        {"P::S::ActivityOfS::ROOT.s1", "State", "State|P::S|ROOT.s1"},
        {"P::S::ActivityOfS::ROOT.sacc", "AcceptEventAction", "State|P::S|ROOT.sacc"},
        {"P::S::ActivityOfS::ROOT.scall", "CallOperation", "State|P::S|ROOT.scall"},
        {"P::S::ActivityOfS::ROOT.scond", "Condition", "Action|P::S|sflow:ROOT.scond"},
        {"P::S::ActivityDiagramOfS::st", "Transition", "Transition|P::S|st"},
        {"P::User::itsC", "Object", ""},
        {"P::Drive", "UseCase", ""},
        {"P::Q::SD1", "SequenceDiagram", ""},
        {"Exe::Debug", "Configuration", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key(c.path, c.metaClass), c.expected) << c.path;

    auto f = at("P::C::f");
    // The second argument is the classifier the member is seen from. The owner itself changes
    // nothing; another one is put first, followed by an empty segment and then the real owner with
    // the member, as in "P::User||P::C".
    EXPECT_EQ(facade->GetElementKey(f, at("P::C")), "Operation|P::C|f, f(int,char*)");
    EXPECT_EQ(facade->GetElementKey(f, at("P::User")), "Operation|P::User||P::C|f, f(int,char*)");
    EXPECT_EQ(facade->GetElementKey(at("P::C::evGo"), at("P::User")),
              "EventReception|P::User||P::C|evGo");
    EXPECT_EQ(facade->GetElementKey(nullptr), "");
}

// Every key the facade builds resolves to its element, except the forms that are one-way.
TEST_F(KeysTest, EveryBuiltKeyResolvesBack) {
    // Collects elements whose key finds nothing as well as those whose key finds another element.
    std::set<std::string> oneWay;
    int resolved = 0;
    for (const auto& e : all()) {
        const std::string k = facade->GetElementKey(e);
        if (k.empty() || k.find('|') == std::string::npos)
            continue;  // no key form, or an argument's bare path
        // The empty keys and bare paths skipped above have no "|"; all other keys must either come
        // back or be listed below.
        RPModelElementPtr back = facade->FindElementByKey(k);
        if (back && Id(back) == Id(e))
            ++resolved;
        else
            oneWay.insert(facade->GetMetaClass(e) + " " + facade->GetFullPathName(e));
    }
    // Elements without a key are skipped without a trace, so this lower bound catches keys that
    // are no longer built.
    EXPECT_GE(resolved, 45);
    // Compared as a whole, so the test also fails when one of these forms begins to resolve; the
    // entry then has to be removed. Being a set, it holds elements of equal meta class and path
    // once.
    const std::set<std::string> expected = {
        // a member of a package, an event of a class
        "Operation P::helper",
        "Event P::C::evOwn",
        // of two receptions of one name the first comes back
        "EventReception P::Dup::evGo",
        // a transition name holding "." reads as a state path
        "Transition P::T::ActivityDiagramOfT::a.b",
        // elements of an activity nested in another are keyed by the outer activity
        "State P::T::ActivityOfT::ROOT.n1",
        "State P::S::ActivityOfS::ROOT.sn1",
        "Transition P::S::ActivityDiagramOfS::stn",
        // a chart's root state is not among the states of its chart
        "State P::C::StatechartOfC::ROOT",
        "State P::C::StatechartOfC::ROOT.Z",  // the sub-statechart's root
        "State P::Drive::StatechartOfDrive::ROOT",
        "State P::Driver::StatechartOfDriver::ROOT",
        "State P::S::ActivityOfS::ROOT",
        "State P::T::ActivityOfT::ROOT",
    };
    EXPECT_EQ(oneWay, expected);
}

// Keys of end connectors contain GUIDs, so this also requires that GUIDs survive the writing and
// reading.
TEST_F(KeysTest, KeysAreTheSameAfterTheModelIsWrittenAndRead) {
    std::vector<std::string> before;
    for (const auto& e : all())
        before.push_back(facade->GetElementKey(e));
    QMXTempFolder folder("qmx_keys");
    const std::string file = folder.file("keys.hostmodel.xml");
    std::string error;
    ASSERT_TRUE(model->save(file, &error)) << error;
    // The facade stands on the old model's application, so it goes before open replaces that
    // model.
    facade.reset();
    open(file);
    std::vector<std::string> after;
    for (const auto& e : all())
        after.push_back(facade->GetElementKey(e));
    // Compared position by position, which needs the reread model to list its elements in the same
    // order.
    EXPECT_EQ(after, before);
    // One lookup in the reread model; a first element without a key passes as well.
    EXPECT_TRUE(facade->FindElementByKey(before[0]) || before[0].empty());
}

TEST_F(KeysTest, OneWayFormsAndMalformedKeys) {
    const std::string sc = "P::C::StatechartOfC::";
    // The GUID is taken from the loaded model, so the case does not depend on a fixed one in the
    // data.
    const std::string endMarker = "[end=" + guid(sc + "ROOT.A.dc") + "]";
    // An object's path stands for its class: "Class|P::User::itsC" gives P::C, and a state key
    // with that owner searches the statechart of P::C. Kinds are case-sensitive, so "class|P::C"
    // finds nothing. A marker that fits no connector gives null, while a key without a marker
    // takes the first connector of that name. Fragments made only of dots, colons, "ROOT" or
    // markers must end in null and not in an exception.
    struct Case {
        std::string key, expected;  // expected: full path of the element, "" for null
    } cases[] = {
        // structural
        {"Class|P::Driver", "P::Driver"},
        {"Class|P::User::itsC", "P::C"},
        {"Class|P::lonely", "P::lonely"},
        {"class|P::C", ""},
        {"Class", ""},
        {"UseCase|P::Drive", "P::Drive"},
        {"Configuration|Release", "Exe::Release"},
        {"Operation|P::User||P::C|f, f(int,char*)", "P::C::f"},
        {"Operation|P::C|f, f(int)", ""},
        {"Operation|P::C|reset, reset()", ""},
        {"Operation|P::Driver|honk, honk()", "P::Driver::honk"},
        {"EventReception|P::Driver|evGo", "P::Driver::evGo"},
        {"Event|P::C|evOwn", ""},
        {"Event|P::Q|evQ", "P::Q::evQ"},
        {"Argument|Operation|P::C|f, f(int,char*)|P::C::f::b", "P::C::f::b"},
        {"Argument|Operation|P::User||P::C|f, f(int,char*)|P::C::f::b", ""},
        {"Argument|", ""},
        {"SequenceDiagram|P::Q::SD1", "P::Q::SD1"},
        {"SequenceDiagram|:SD1", ""},
        {"SequenceDiagram|SD1", ""},
        {"ActivityDiagram|P::AD1", "P::AD1"},
        {"ActivityDiagram|AD1", ""},
        {"Nothing|P::C", ""},
        {"", ""},
        // states and connectors
        {"State|P::User::itsC|ROOT.A", sc + "ROOT.A"},
        {"State|P::C|ROOT.dc[start]", sc + "ROOT.dc"},
        {"State|P::C|ROOT.dc" + endMarker, sc + "ROOT.A.dc"},
        {"State|P::C|ROOT.dc", sc + "ROOT.A.dc"},  // no marker: the first in list order
        {"State|P::C|ROOT.dc[end=nobody]", ""},
        {"State|P::C|ROOT.A.A1[start]", sc + "ROOT.A.A1"},  // states match by name alone
        {"State|P::C|ROOT.Z.ROOT.Z.S2|ignored", sc + "ROOT.Z.S2"},
        {"State|P::C|ROOT.A.ROOT.A.A1", ""},  // A has no sub-statechart
        {"State|P::Drive|ROOT.U1", "P::Drive::StatechartOfDrive::ROOT.U1"},
        {"State|P::C|[start]", ""},
        {"State|P::C|[end=x]", ""},
        {"State|P::C|[start][end=x]", ""},
        {"State|P::C|", ""},
        {"State|P::C", ""},
        {"State||ROOT.A", ""},
        {"State|P::C|A1", ""},
        {"State|P::C|ROOT.A.ROOT", ""},
        {"State|P::C|.ROOT.", ""},
        {"State|P::C|.ROOT..ROOT..ROOT.", ""},
        {"State|P::Q|ROOT.A", ""},
        // transitions
        {"Transition|P::C|t1", sc + "t1"},
        {"Transition|P::C|ROOT.Z.ts", sc + "ts"},
        {"Transition|P::C|ROOT.Z.t1", ""},
        {"Transition|P::C|x.y", ""},
        {"Transition|P::C|.ROOT.", ""},
        {"Transition|P::C|ROOT.ROOT.ROOT.", ""},
        {"Transition|P::Drive|tu", "P::Drive::StatechartOfDrive::tu"},
        {"Transition|P::S|st", "P::S::ActivityDiagramOfS::st"},
        // actions and activity transitions
        {"Action|P::T|second:ROOT.b1", "P::T::ActivityOfT::ROOT.b1"},
        {"Action|P::T|flow:ROOT.fk[start]", ""},
                // each cut removes the segment's text from its "ROOT" on, the separator included
        {"Action|P::T|flow:ROOT.a1:ROOT.ROOT.acc", "P::T::ActivityOfT::ROOT.acc"},
        {"Action|P::T|flow:ROOT.nothing:ROOT.ROOT.acc", ""},
        {"Action|P::T|nothing:ROOT.a1", ""},
        {"Action|P::T|[start]", ""},
        {"Action|P::T|:ROOT.:ROOT.:ROOT.", ""},
        {"Action|P::Drive|flow:ROOT.a1", ""},
        {"Action|P::Driver|x:ROOT.y", ""},
        {"ADTransition|P::T|ta1", "P::T::ActivityDiagramOfT::ta1"},  // the class's own activity
        {"ADTransition|P::T|second:ROOT.tb", "P::T::ActivityDiagramOfT::tb"},
        {"ADTransition|P::T|flow:ROOT.a.b", ""},
        {"ADTransition|P::T|flow:ROOT..", ""},
        {"ADTransition|P::Drive|tu", ""},
    };
    for (const auto& c : cases) {
        RPModelElementPtr found;
        // Declared outside the macro so that the path can be compared afterwards. After an
        // exception found is still null, and the next check reports the key once more unless null
        // was expected.
        EXPECT_NO_THROW(found = facade->FindElementByKey(c.key)) << c.key;
        // The full path of null is the empty text, which is how an empty expected value stands for
        // "not found".
        EXPECT_EQ(facade->GetFullPathName(found), c.expected) << c.key;
    }
    // Of two receptions of one name, both keys give the first.
    RPModelElementPtr first = facade->FindElementByKey("EventReception|P::Dup|evGo");
    auto dup = facade->GetEventReceptions(at("P::Dup"), false);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(dup.size(), 2u);
    EXPECT_EQ(Id(first), Id(dup[0]));
    // An operation that no longer exists in an activity key is the host's pointer error.
    EXPECT_THROW(facade->FindElementByKey("Action|P::T|opflow:gone(int).ROOT.o1"), RPComError);
}

// The flag of the member lists adds inherited members for a class, after its own, and the events
// of nested packages for a package.
TEST_F(KeysTest, MemberListsAndSignatureTexts) {
    auto c = at("P::C");
    EXPECT_EQ(paths(facade->GetOperations(c, false)), (Strings{"P::C::f", "P::C::g", "P::C::run"}));
    // The base's run has the signature of C's own and is hidden; reset follows.
    EXPECT_EQ(paths(facade->GetOperations(c, true)),
              (Strings{"P::C::f", "P::C::g", "P::C::run", "P::Base::reset"}));
    EXPECT_EQ(paths(facade->GetEventReceptions(c, true)), (Strings{"P::C::evGo", "P::Base::evStop"}));
    EXPECT_EQ(paths(facade->GetPackageEvents(at("P"), true)),
              (Strings{"P::evGo", "P::evStop", "P::Q::evQ"}));
    EXPECT_EQ(paths(facade->GetPackageEvents(at("P"), false)), (Strings{"P::evGo", "P::evStop"}));
    EXPECT_EQ(paths(facade->GetAttributes(c, true)), (Strings{"P::C::speed"}));
    // This lookup takes a bare member name without an owner and searches base classes too, so
    // reset is found in P::Base. FindElementByKey gives null for the full key
    // "Operation|P::C|reset, reset()".
    EXPECT_EQ(facade->GetFullPathName(facade->FindInterfaceItemByKey("Operation|reset", c)),
              "P::Base::reset");
    EXPECT_EQ(facade->GetFullPathName(facade->FindInterfaceItemByKey("EventReception|evStop", c)),
              "P::Base::evStop");
    // The class has an attribute speed, but attributes are not among the interface items found by
    // key.
    EXPECT_FALSE(facade->FindInterfaceItemByKey("Attribute|speed", c));

    auto f = at("P::C::f");
    EXPECT_EQ(facade->GetSignatureNoArgNames(f), "f(int,char*)");
    EXPECT_EQ(facade->GetSignatureNoArgNames(nullptr), "");
    // Values are paired with the arguments in order. With "1" the second argument keeps an empty
    // value, "b = "; with "1|2|3" the third value has no argument and is dropped.
    struct Case {
        std::string values, expected;
    } cases[] = {{"1|2", "a = 1, b = 2"}, {"1", "a = 1, b = "}, {"1|2|3", "a = 1, b = 2"}};
    for (const auto& k : cases)
        EXPECT_EQ(facade->GetArgumentAssignmentText(k.values, f), k.expected) << k.values;
    // An operation without arguments gives an empty text, even though a value was passed.
    EXPECT_EQ(facade->GetArgumentAssignmentText("1", at("P::C::g")), "");
    EXPECT_EQ(facade->GetReturnTypeName(f), "");

    // The project's classes and actors, each once, in document order; cached.
    Strings classes = paths(facade->GetProjectClasses());
    EXPECT_EQ(classes, (Strings{"P::Base", "P::C", "P::Driver", "P::T", "P::S", "P::Dup", "P::User"}));
    // From here on the host's recursive listing fails, so the second call can only give the same
    // classes from what the first one kept.
    model->hooks().failCall("getNestedElementsRecursive", RP_E_FAIL);
    EXPECT_EQ(paths(facade->GetProjectClasses()), classes);
}

// Both questions answer false for null, so callers need not check the classifier first. P::T has
// an activity and no statechart, P::C the reverse.
TEST_F(KeysTest, ChartsOfClassifiers) {
    EXPECT_TRUE(facade->HasStatechart(at("P::C")));
    EXPECT_TRUE(facade->HasStatechart(at("P::Drive")));
    EXPECT_FALSE(facade->HasStatechart(at("P::T")));
    EXPECT_FALSE(facade->HasStatechart(nullptr));
    EXPECT_TRUE(facade->HasTokenOrientedActivity(at("P::T")));
    EXPECT_FALSE(facade->HasTokenOrientedActivity(at("P::C")));
    EXPECT_FALSE(facade->HasTokenOrientedActivity(nullptr));

    // Bare names are enough here because each list comes from one chart; the comparison also fixes
    // their order.
    auto names = [&](const QMXElementList& list) {
        Strings out;
        for (const auto& e : list)
            out.push_back(facade->GetName(e));
        return out;
    };
    std::shared_ptr<IRPActivity> flow;
    at("P::T")->getActivity(&flow);
    // The host hands out the activity through its own interface, while the facade's lists take
    // model elements, so the same object is queried for that interface.
    auto flowElement = RPQuery<IRPModelElement>(flow);
    // Nodes of the activity; the nested activity is not a classifier's and gives none.
    EXPECT_EQ(names(facade->GetStatechartNodes(flowElement)),
              (Strings{"a1", "acc", "call", "obj", "fk", "dca"}));
    // A token-oriented activity's transitions include those of nested activities.
    EXPECT_EQ(names(facade->GetActivityTransitions(flowElement)),
              (Strings{"tn", "ta1", "a.b", "ta2"}));
    std::shared_ptr<IRPActivity> sflow;
    at("P::S")->getActivity(&sflow);
    // Only st is given for P::S. Its nested activity has a transition stn, named in the round trip
    // test, which is left out here.
    EXPECT_EQ(names(facade->GetActivityTransitions(RPQuery<IRPModelElement>(sflow))),
              (Strings{"st"}));
    std::shared_ptr<IRPStatechart> chart;
    at("P::C")->getStatechart(&chart);
    // The empty text is the nameless transition. ts, whose key is "ROOT.Z.ts", is listed with the
    // transitions of the outer chart.
    EXPECT_EQ(names(facade->GetStatechartTransitions(RPQuery<IRPModelElement>(chart))),
              (Strings{"ts", "t1", "", "t2", "toEnd", "fromStart"}));
}

// Charts built for the ownership and nested-chart tests.
const char* kChartModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <Project name="Charts">
    <Package name="P">
      <Class name="C2"/>
      <Class name="C">
        <Statechart name="sc">
          <State name="ROOT">
            <State name="own"/>
            <State name="inherited" base="P::C2"/>
            <State name="X">
              <State name="deep" stateflag="1"/>
              <State name="plain"/>
            </State>
            <State name="Z" stateflag="1">
              <Statechart name="sub">
                <State name="ROOT">
                  <State name="in"/>
                  <State name="Y"><Condition name="Z"/><State name="keep"/></State>
                </State>
              </Statechart>
            </State>
            <Condition name="c"/>
          </State>
        </Statechart>
      </Class>
      <Class name="Flag0">
        <ActivityDiagram name="a" modeflag="0">
          <property key="Activity.General.SimulationMode" value="StateOriented"/>
          <State name="ROOT"/>
        </ActivityDiagram>
      </Class>
      <Class name="Flag1">
        <ActivityDiagram name="a" modeflag="1"><State name="ROOT"/></ActivityDiagram>
      </Class>
      <Class name="Flag1Token">
        <ActivityDiagram name="a" modeflag="1">
          <property key="Activity.General.SimulationMode" value="TokenOriented"/>
          <State name="ROOT"/>
        </ActivityDiagram>
      </Class>
    </Package>
  </Project>
</hostmodel>
)";

// Checks which states a chart's list takes in and when an activity counts as token-oriented, on a
// model made for the borderline cases.
TEST(ChartLists, OwnershipAndNestedChartTests) {
    std::string error;
    // Both host versions must give the same states and the same answers; the version is added to
    // the failure text of the state list to tell the rounds apart.
    for (const char* version : {"9.0", "4.2"}) {
        auto model = qmxhost::HostModel::loadText(kChartModel, "charts.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        // Set before the facade is made, so the facade meets this version from its construction
        // on.
        model->setVersion(version, "1");
        QMX2RhapsodyInterface facade(model->application());
        std::shared_ptr<IRPStatechart> chart;
        model->find<IRPModelElement>("P::C")->getStatechart(&chart);
        Strings names;
        for (const auto& e : facade.GetStatechartStates(RPQuery<IRPModelElement>(chart)))
            names.push_back(facade.GetName(e));
        // "inherited" lies under P::C2; "deep" carries the state flag two levels down; the
        // sub-statechart's root ends like the state Z that holds it, and so does the connector
        // Z two levels below that root.
        EXPECT_EQ(names, (Strings{"own", "X", "plain", "Z", "in", "Y", "keep", "c"})) << version;

        // Flag0 has mode flag 0 and counts as token-oriented although its property says
        // "StateOriented". With mode flag 1 the property decides: Flag1 has none and answers
        // false, Flag1Token says "TokenOriented" and answers true.
        EXPECT_TRUE(facade.HasTokenOrientedActivity(model->find<IRPModelElement>("P::Flag0")));
        EXPECT_FALSE(facade.HasTokenOrientedActivity(model->find<IRPModelElement>("P::Flag1")));
        EXPECT_TRUE(facade.HasTokenOrientedActivity(model->find<IRPModelElement>("P::Flag1Token")));
    }
}

}  // namespace
