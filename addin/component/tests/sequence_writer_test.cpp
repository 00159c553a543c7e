// Writing a trace as a sequence diagram, checked on the host's recorder and model.
#include "arch_builder.h"
#include "project_fixture.h"

#include "HostHooks.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMessages.h"
#include "QMXSequenceWriter.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"
#include "VNPTestModelBuilder.h"
#include "ui_message_box.h"
#include "win_module.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// The element names here must agree with the class and routine names in kEntities, because a step
// is drawn only once its routine or event is found on both sides. Some entries exist for one test
// alone: Ctx has its stereotype in lower case, Locked is read-only, Out carries a message limit of
// 500, and the mutator pattern "set_$attribute" with the attribute "level" gives the accessor name
// "set_level".
const char* kWriterModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" omroot="/opt/rhp/Share"/>
  <Project name="Shop" directory="/work/shop">
    <Package name="Sut">
      <Event name="evGo"><Argument name="speed" decl="int"/></Event>
      <Class name="A">
        <Operation name="get" returns="int"/>
        <Operation name="set"><Argument name="v" decl="int"/><Argument name="w" decl="int"/></Operation>
        <EventReception name="evGo" event="Sut::evGo"/>
        <SysMLPort name="p"/>
        <Port name="pp"><stereotype name="proxyPort"/></Port>
        <Attribute name="level" decl="int">
          <property key="CG.Attribute.Mutator" value="set_$attribute"/>
        </Attribute>
      </Class>
      <Class name="B">
        <Operation name="ping"/>
      </Class>
    </Package>
    <Package name="Tests">
      <Class name="TC"><stereotype name="TestContext"/></Class>
      <Class name="Ctx"><stereotype name="testcontext" newterm="1"/></Class>
      <Class name="Other"><stereotype name="Thing" newterm="1"/></Class>
      <Class name="Plain"/>
      <Class name="Drv"><stereotype name="TestComponent"/>
        <Operation name="relay"/>
      </Class>
      <Class name="Drv2"><stereotype name="TestComponent"/>
        <Operation name="relay2"/>
      </Class>
    </Package>
    <Package name="Locked" readonly="1"/>
    <Package name="Out">
      <property key="SequenceDiagram.General.MaxNumberOfAnimMessages" value="500"/>
    </Package>
    <Component name="Comp" scopeflag="0">
      <Configuration name="A" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Bad" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Borland"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

// One entity per line. A call step refers to a routine by the text after '#' in its fqrn, which
// has to equal the IDENT here, so "#get_1" finds ";;A;;get". TNAMES starts with the return type
// and PNAMES does not: set lists "void int int" against "v w". The constructor is marked CTOR and
// has no types at all. An identifier absent from this list, such as OMThread_start_1, is what the
// tests use as an unknown routine.
const char* kEntities =
    "CLASS \";;A\" c1 FILE \"/gen/A.h\" LINE 1  OOVMNAME A_o\n"
    "ROUTINE \";;A;;get\" r1 FILE \"/gen/A.h\" LINE 2 IN ;;A PUBLIC DEFINED PNAMES( ) TNAMES( int ) CNAMES( \"int\" ) IDENT get_1  OOVMNAME get_o\n"
    "ROUTINE \";;A;;set\" r2 FILE \"/gen/A.h\" LINE 3 IN ;;A PUBLIC DEFINED PNAMES( v w ) TNAMES( void int int ) CNAMES( \"void\" \"int\" \"int\" ) IDENT set_1  OOVMNAME set_o\n"
    "ROUTINE \";;A;;A\" r3 FILE \"/gen/A.h\" LINE 4 CTOR IN ;;A PUBLIC DEFINED PNAMES( ) TNAMES( ) CNAMES( ) IDENT A_ctor  OOVMNAME ctor_o\n"
    "CLASS \";;A;;pp_C;;InBound_C\" c7 FILE \"/gen/A.h\" LINE 14  OOVMNAME pp_o\n"
    "ROUTINE \";;A;;pp_C;;InBound_C;;set_level\" r8 FILE \"/gen/A.h\" LINE 15 IN ;;A;;pp_C;;InBound_C PUBLIC DEFINED PNAMES( x ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT svp_1  OOVMNAME svp_o\n"
    "CLASS \";;B\" c2 FILE \"/gen/B.h\" LINE 5  OOVMNAME B_o\n"
    "ROUTINE \";;B;;ping\" r4 FILE \"/gen/B.h\" LINE 6 IN ;;B PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT ping_1  OOVMNAME ping_o\n"
    "CLASS \";;A;;p_SP_C\" c3 FILE \"/gen/A.h\" LINE 7  OOVMNAME p_o\n"
    "ROUTINE \";;A;;p_SP_C;;SetValue\" r5 FILE \"/gen/A.h\" LINE 8 IN ;;A;;p_SP_C PUBLIC DEFINED PNAMES( x ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT sv_1  OOVMNAME sv_o\n"
    "CLASS \";;Drv\" c4 FILE \"/gen/Drv.h\" LINE 9  OOVMNAME Drv_o\n"
    "ROUTINE \";;Drv;;relay\" r6 FILE \"/gen/Drv.h\" LINE 10 IN ;;Drv PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT relay_1  OOVMNAME relay_o\n"
    "CLASS \";;TC\" c6 FILE \"/gen/TC.h\" LINE 13  OOVMNAME TC_o\n"
    "CLASS \";;Drv2\" c5 FILE \"/gen/Drv2.h\" LINE 11  OOVMNAME Drv2_o\n"
    "ROUTINE \";;Drv2;;relay2\" r7 FILE \"/gen/Drv2.h\" LINE 12 IN ;;Drv2 PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT relay2_1  OOVMNAME relay2_o\n";

// Set on the configuration element Comp::A; only AnnotatesAndDropsTestSideMessages changes it, so
// the other tests run with relay calls hidden.
const char* kShowRelays = "Morvanic.Settings.ShowCallsOfPortRelayOperationsInScenarios";
const char* kMaxMessages = "SequenceDiagram.General.MaxNumberOfAnimMessages";

// A party element of a step.
std::string Party(const char* role, const std::string& name, const std::string& instance = "") {
    // The instance attribute is left out when the argument is empty, so Party("sender", "A", "1")
    // names A[1] while Party("sender", "A") names plain A. Names go into the XML unescaped, so
    // they must not contain markup characters.
    return std::string("<") + role + " is_class=\"1\"" +
           (instance.empty() ? "" : " instance=\"" + instance + "\"") + ">" + name + "</" + role +
           ">";
}

// The kind becomes the element's tag, "MC" for a call and "FS" for a flow, with the same inner
// layout for both. The arguments parameter takes ready-made elements joined together, in the order
// of the routine's parameters.
std::string Call(const std::string& id, const std::string& from, const std::string& to,
                 const std::string& name, const std::string& fqrn,
                 const std::string& arguments = "", const std::string& kind = "MC") {
    // The id is what a later MR step refers to through its idref, so a call whose return value
    // matters needs an id of its own within the trace.
    return "<" + kind + " id=\"" + id + "\">" + Party("sender", from) + Party("receiver", to) +
           "<call><name>" + name + "</name><fqrn>" + fqrn + "</fqrn>" + arguments + "</call></" +
           kind + ">";
}

// The type is fixed to int, which matches the parameters declared for the routines and the event
// in the model and entity list.
std::string Argument(const std::string& value) {
    return "<argument type=\"int\" pointer_type=\"0\">" + value + "</argument>";
}

// A component whose instance paths name the classes the test gives.
class WriterComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    // An unlisted path gives the empty string, not an error. The "Ghost" sender relies on this:
    // with no class key for it, its call is left out of the diagram.
    std::string GetClassKeyOfInstancePath(const std::string& path) override {
        const auto it = classKeys.find(path);
        return it == classKeys.end() ? std::string() : it->second;
    }
    // Instance path to class key. It is public so that fixtures and tests can add paths, before or
    // after the component is inserted.
    std::map<std::string, std::string> classKeys;
};

// Builds the host model, the facade over it and the project tree of component, configuration and
// test case that a write needs. Derived fixtures vary it through ModelText and MakeComponent and
// leave the order of SetUp alone. A test then supplies steps with Traces, runs Write, and compares
// its return code and the recorded host calls.
class SequenceWriterTest : public ProjectTest {
protected:
    // The order matters: the facade wraps the loaded model's application, and MakeComponent comes
    // later still because its overrides read GUIDs from that model. Both virtual hooks are called
    // from here and not from a constructor, where C++ would not dispatch to the derived fixture.
    void SetUp() override {
        ProjectTest::SetUp();
        std::string error;
        model = qmxhost::HostModel::loadText(ModelText(), "writer.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        component = MakeComponent();
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        // Inserting into a map keeps entries that are already there, so class keys set by an
        // overriding MakeComponent survive. The key "A[1]" stands for an indexed instance and
        // leads to the same class key as plain "A".
        component->classKeys.insert({{"A", "A"}, {"B", "B"}, {"Drv", "Drv"}, {"Drv2", "Drv2"},
                                {"A[1]", "A"}});
        configuration = new QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // The entity list is loaded for the component after it has joined the tree. A test may
        // load another list later, as the test of unusable entity lists does for each of its
        // cases.
        LoadSourceModel(component, kEntities);
        testCase = new QMXTestCase();
        testCase->NAME = "tc";
        ASSERT_TRUE(root->InsertObject(configuration, testCase));
    }

    // Override this to change the host model; it is read once, when SetUp loads the model.
    virtual std::string ModelText() { return kWriterModel; }

    // Override this to give the component a test context. The base version leaves it without one,
    // which is why environment events in the plain tests come from a system border named ENV.
    virtual WriterComponent* MakeComponent() {
        return new WriterComponent("Comp", "Comp::A", "/QMX_Comp0/.");
    }

    // Loads a traces document of one trace "Conf.trace1" with these steps.
    void Traces(const std::string& steps) {
        // Another call overwrites the same file and replaces the configuration's document, so a
        // test can go through several traces, one after the other.
        const std::string path = base + "/traces.xml";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load reads it; a named stream would still be open at that point
        // and could hold back the last bytes.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces><trace "
                               "id=\"Conf.trace1\" number=\"1\">"
                            << steps << "</trace></traces>\n";
        configuration->tracesDocument = QMXXmlClass::Load(path);
        // A failed assertion returns from this helper only; the calling test goes on and would
        // then fail at its own checks.
        ASSERT_TRUE(configuration->tracesDocument);
    }

    // Goals are separated by '|', each an identifier, a blank and the covered element's path. The
    // result is the writer's own code: 1 for a written diagram, 0, -1 or -2 for the outcomes the
    // result code tests provoke.
    int Write(const std::string& goals = "g2 Sut::A|g1 Sut::B", const std::string& name = "QMX_TestCase.1",
              const std::string& path = "Out::Gen") {
        QMXTrace trace(testCase, "Conf.trace1");
        trace.goalList = goals;
        // Clearing here limits Recorded to the latest write. A test that writes several times and
        // then looks at the records sees what the last write did and nothing of the earlier ones.
        model->hooks().clearRecords();
        return QMXSequenceWriter(*facade).WriteTestCasesAsSequenceDiagrams(&trace, name, path);
    }

    // The recorded changes that begin with one of the prefixes.
    Strings Recorded(std::initializer_list<const char*> prefixes) {
        // Lines keep the order in which the host recorded them, so comparing the result also
        // checks the sequence of calls. Prefixes are plain text: "addClassifierRole" also takes
        // "addClassifierRoleByInstance", and a trailing "::" limits a match to the children of an
        // element.
        Strings out;
        for (const std::string& line : model->hooks().records())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    // Leaving the loop after the first match keeps a line from appearing twice
                    // when two prefixes fit it.
                    out.push_back(line);
                    break;
                }
        return out;
    }

    // These plain pointers are handed to the project tree in SetUp; the fixture keeps them for
    // access and does not delete them.
    WriterComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    QMXTestCase* testCase = nullptr;
};

// Covers one step of each basic kind without a test context. Lifelines come before any message, in
// order of first appearance with the sender ahead of the receiver: the environment, then A, then
// B.
TEST_F(SequenceWriterTest, WritesLifelinesMessagesAndIntervals) {
    // The event name loses its "pkg@" prefix, and the ER step with the same id marks the sent
    // event complete. The MR step sets 7 as the return value of MC_1. Arguments pair with
    // parameter names by position, giving "v = 1, w = 2". The constructor call MC_3 leaves no
    // trace in the expected list.
    Traces("<TP>100</TP>"
           "<ES id=\"ES_1\">" + Party("sender", "OMThreadEnv", "0") + Party("receiver", "A") +
           "<event><name>pkg@evGo</name>" + Argument("3") + "</event></ES>"
           "<ER idref=\"ES_1\"/>" +
           Call("MC_1", "B", "A", "get", "#get_1") + "<MR idref=\"MC_1\">7</MR>" +
           Call("MC_2", "B", "A", "set", "#set_1", Argument("1") + Argument("2")) +
           Call("MC_3", "B", "A", "A", "#A_ctor") +
           Call("FS_1", "B", "A", "SetValue", ";;A;;p_SP_C;;SetValue#sv_1", Argument("5"), "FS") +
           "<TP>40</TP>");
    EXPECT_EQ(Write(), 1);
    EXPECT_EQ(Recorded({"addSystemBorder", "addClassifierRole", "addMessage", "addDataFlow",
                        "addTimeInterval", "setName", "setReturnValue", "complete"}),
              (Strings{"addSystemBorder Collaboration ENV",
                        "addClassifierRole Collaboration A",
                        "addClassifierRole Collaboration B",
                        "addTimeInterval Collaboration ENV",
                        "setName Collaboration:: >> 100 ms",
                        "addMessage Collaboration evGo(speed = 3) ENV->A",
                        "complete Collaboration::evGo",
                        "addMessage Collaboration get() B->A",
                        "setReturnValue Collaboration::get 7",
                        "addMessage Collaboration set(v = 1, w = 2) B->A",
                        "addDataFlow Collaboration p=5 B->A",
                        "setName Collaboration::p p",
                        "addTimeInterval Collaboration ENV",
                        "setName Collaboration:: >> 40 ms"}));
}


// Messages from test-side lifelines: a stimulus of the system gets "VNP_MsgInfo" with a new tag
// "VNP_ImmediateEvaluation" of value "True"; one between test components is "Unrealized" and is
// deleted unless the configuration shows port-relay calls (exactly "True").
TEST_F(SequenceWriterTest, AnnotatesAndDropsTestSideMessages) {
    // Drv and Drv2 carry the TestComponent stereotype in the model and A does not, so the first
    // call is a stimulus of the system and the second runs between test components.
    const std::string steps = Call("MC_1", "Drv", "A", "get", "#get_1") +
                              Call("MC_2", "Drv", "Drv2", "relay2", "#relay2_1");
    const auto config = model->find<IRPModelElement>("Comp::A");
    struct Case {
        const char* show;
        bool kept;
    };
    // The cases share one model and their order counts: the empty entry means the property was
    // never set, so it has to run before the two that set it.
    for (const Case& c : {Case{"", false}, Case{"true", false}, Case{"True", true}}) {
        SCOPED_TRACE(c.show);
        if (*c.show) config->setPropertyValue(kShowRelays, c.show);
        Traces(steps);
        ASSERT_EQ(Write(), 1);
        const std::string at = "Out::Gen::QMX_TestCase.1::Collaboration::";
        Strings expected{"addStereotype " + at + "get VNP_MsgInfo",
                         "addNewAggr " + at + "get Tag VNP_ImmediateEvaluation",
                         "setTagValue " + at + "get VNP_ImmediateEvaluation=True",
                         "addStereotype " + at + "relay2 Unrealized"};
        if (!c.kept) expected.push_back("deleteFromProject " + at + "relay2");
        // The trailing "::" in the delete prefix keeps out the removal of the previous round's
        // diagram, which Write replaces, and leaves only deletions inside the new one.
        EXPECT_EQ(Recorded({"addStereotype Out::Gen::QMX_TestCase.1::", "addNewAggr", "setTagValue",
                            "deleteFromProject Out::Gen::QMX_TestCase.1::"}),
                  expected);
    }
}

// A flow through a proxy port is named after the attribute whose mutator is the accessor and
// goes through the port; flows and messages whose parts cannot be found leave nothing.
TEST_F(SequenceWriterTest, ProxyPortFlowsAndSkippedRecords) {
    // FS_1 leads to port pp of class A, and "set_level" matches the mutator of attribute level;
    // only its first argument, 9, is shown. FS_2 names a port qq that A does not have, MC_1 has a
    // sender without a class key, and evNone is no event of the model. MC_2 comes last to show
    // that skipped steps do not stop the ones after them.
    Traces(Call("FS_1", "B", "A", "set_level", ";;A;;pp_C;;InBound_C;;set_level\".x#svp_1",
                Argument("9") + Argument("0"), "FS") +
           Call("FS_2", "B", "A", "set_q", ";;A;;qq_C;;InBound_C;;set_level#svp_1", Argument("1"),
                "FS") +
           Call("MC_1", "Ghost", "A", "get", "#get_1") +
           "<ES id=\"ES_1\">" + Party("sender", "B") + Party("receiver", "A") +
           "<event><name>evNone</name></event></ES><ER idref=\"ES_1\"/>" +
           Call("MC_2", "B", "A", "get", "#get_1"));
    ASSERT_EQ(Write(), 1);
    // The flow is created with an empty name, hence "=9", and gets its name and port in later
    // calls. There is no "complete" line, because the event that the ER step refers to was never
    // drawn.
    EXPECT_EQ(Recorded({"addDataFlow", "addMessage", "setName Collaboration::", "setPort",
                        "complete"}),
              (Strings{"addDataFlow Collaboration =9 B->A", "setName Collaboration:: level",
                       "setPort Collaboration::level Sut::A::pp",
                       "addMessage Collaboration get() B->A"}));
}

TEST_F(SequenceWriterTest, ResultCodes) {
    // No traces document, an unknown trace, time steps alone: nothing touched.
    EXPECT_EQ(Write(), 0);
    // Time steps alone do not make a diagram, which gives -1, whereas a missing document or an
    // unknown trace gives 0.
    Traces("<TP>5</TP>");
    QMXTrace unknown(testCase, "Conf.trace9");
    EXPECT_EQ(QMXSequenceWriter(*facade).WriteTestCasesAsSequenceDiagrams(&unknown, "D", "Out"), 0);
    EXPECT_EQ(Write(), -1);
    EXPECT_TRUE(model->hooks().records().empty());

    // Only messages between test components: the diagram is deleted again.
    Traces(Call("MC_1", "Drv", "Drv2", "relay2", "#relay2_1"));
    EXPECT_EQ(Write(), -1);
    // Two deletions match this prefix: the relay message inside the diagram, dropped as
    // unrealized, and then the diagram itself, left without any message.
    EXPECT_EQ(Recorded({"deleteFromProject Out::Gen::QMX_TestCase.1"}).size(), 2u);
    EXPECT_FALSE(model->find<IRPModelElement>("Out::Gen::QMX_TestCase.1"));

    // A refused package, a read-only parent, a read-only target.
    Traces(Call("MC_1", "B", "A", "get", "#get_1"));
    // Out::New does not exist, so the write has to create the package first, and the refused
    // creation ends it with 0.
    model->hooks().failCall("addNestedPackage", RP_E_FAIL);
    EXPECT_EQ(Write("g", "D", "Out::New"), 0);
    model->hooks().clearFaults();
    // The package Inner would have to be created inside the read-only Locked. The result is -2
    // and, as the next check shows, creation is not even attempted; writing straight into Locked
    // gives the same code before any diagram is made.
    EXPECT_EQ(Write("g", "D", "Locked::Inner"), -2);
    EXPECT_TRUE(Recorded({"addNestedPackage"}).empty());
    EXPECT_EQ(Write("g", "D", "Locked"), -2);
    EXPECT_TRUE(Recorded({"createSequenceDiagram"}).empty());
    EXPECT_EQ(Write("g", "D", "Out"), 1);
}

// A call of a routine the entity list does not hold (the framework's, outside the model) is left
// out like a constructor, and the rest of the test case is drawn. Only an entity list that cannot
// tell any call step (empty or missing) or is marked out of date by the check refuses the test
// case: the writer leaves it untouched, and the export refuses before it deletes the earlier
// diagrams, saying which test case and why, to the log and to the script that asked.
TEST_F(SequenceWriterTest, UnknownRoutinesAreLeftOutAndOnlyAnUnusableEntityListRefuses) {
    // One call the entity list knows, one constructor and one routine it lacks. With a usable list
    // only the first is drawn.
    Traces(Call("MC_1", "B", "A", "get", "#get_1") + Call("MC_2", "B", "A", "A", "#A_ctor") +
           Call("MC_3", "B", "A", "startDispatching", "#OMThread_start_1"));
    // ExportToSD works from these settings of the test case and configuration, while Write builds
    // its own trace. The two also use different packages, Out here and Out::Gen in Write, so the
    // direct writes below do not affect the checks on Out.
    testCase->TRACE_IDS = "Conf.trace1|";
    configuration->PKG_FOR_SD_EXPORT = "Out";
    configuration->DELSDS = true;
    configuration->MINIMIZE_EXPORT = false;
    model->add(model->find("Out"), "SequenceDiagram", "QMX_TestCase.7");  // an earlier export's
    struct Case {
        const char* name;
        std::string entities;
        bool outdated;
        const char* problem;  // in the refusal; null: written
    };
    // The refusing cases come first because they expect the earlier diagram QMX_TestCase.7 to be
    // still there; the successful export in the last case deletes it.
    const Case cases[] = {
        {"empty list", "", false, "is empty or missing"},
        {"list marked out of date", kEntities, true, "is marked out of date"},
        {"list of the run", kEntities, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSourceModel(component, c.entities);
        // The mark is set or cleared in every round, since it would otherwise carry over from the
        // outdated case to the next one.
        if (c.outdated)
            component->MarkEntityListOutdated();
        else
            component->ClearEntityListOutdated();
        if (c.problem == nullptr) {
            EXPECT_EQ(Write(), 1);
            EXPECT_EQ(Recorded({"addMessage"}), Strings{"addMessage Collaboration get() B->A"});
        } else {
            EXPECT_EQ(Write(), 0);
            EXPECT_TRUE(model->hooks().records().empty());
        }

        const std::size_t before = Logged().size();
        // Starting with a non-empty text shows that a successful export really empties the
        // caller's string instead of leaving it alone.
        std::string refusal = "x";
        // The export does not pass through Write, so the records of the write above have to be
        // cleared by hand.
        model->hooks().clearRecords();
        root->ExportToSD(configuration, &refusal);
        if (c.problem == nullptr) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(Recorded({"addMessage"}), Strings{"addMessage Collaboration get() B->A"});
            EXPECT_TRUE(model->find("Out::QMX_TestCase.1"));
            EXPECT_FALSE(model->find("Out::QMX_TestCase.7"));
            continue;
        }
        EXPECT_NE(refusal.find("the test case 'tc' (QMX_TestCase.1) would be written without its steps"),
                  std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.problem), std::string::npos) << refusal;
        // The refusal quotes the first call step that could not be told, which here is MC_1 with
        // its identifier.
        EXPECT_NE(refusal.find("'#get_1'"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("Tovari.txt"), std::string::npos) << refusal;
        const Strings logged = Logged();
        // A refusal adds exactly two log lines. The first repeats the text given to the script and
        // adds the closing full stop, so the refusal itself must come without one. The count is
        // asserted because the next lines index into the log.
        ASSERT_EQ(logged.size(), before + 2);
        EXPECT_EQ(logged[before], "Error: Export of TestCases to SequenceDiagrams refused: " + refusal + ".");
        EXPECT_EQ(logged[before + 1], LoadMessage(25676));
        EXPECT_TRUE(model->find("Out::QMX_TestCase.7"));
        EXPECT_FALSE(model->find("Out::QMX_TestCase.1"));
    }
}

// Results provoked by the tool's refusals: an older diagram that cannot be deleted gives 0 and
// stays as it was, with no new diagram beside it; refused messages leave an empty diagram (-1).
TEST_F(SequenceWriterTest, RefusalsOfTheTool) {
    // Each refusal is injected into the host by the name of the call, and the faults are cleared
    // before the next kind so that the outcomes do not mix.
    Traces(Call("MC_1", "B", "A", "get", "#get_1"));
    ASSERT_EQ(Write("g", "D", "Out"), 1);
    auto old = model->find("Out::D");
    ASSERT_TRUE(old);
    // The third argument ties the fault to this one diagram, so deletions of other elements still
    // succeed.
    model->hooks().failCall("deleteFromProject", RP_E_FAIL, old->as<IRPUnknown>());
    EXPECT_EQ(Write("g", "D", "Out"), 0);
    EXPECT_TRUE(Recorded({"createSequenceDiagram", "addStereotype", "setDescription", "setTagValue"}).empty());
    model->hooks().clearFaults();
    // Only the composed collaboration (which belongs to no package) was added.
    std::vector<qmxhost::HostElementPtr> all;
    // The whole project is searched, not just Out, so a half-made second diagram would be found
    // wherever it was put.
    model->projectElement()->collectDescendants(all);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const qmxhost::HostElementPtr& e) { return e->metaClass() == "SequenceDiagram"; }),
              1);
    // The same element pointer shows that the old diagram is the very one written before, and not
    // a new one under the same name.
    EXPECT_EQ(model->find("Out::D"), old);

    model->hooks().failCall("addMessage", RP_E_FAIL);
    // With every message refused, the new diagram stays empty and is removed again, giving the
    // same -1 as a trace with nothing to draw.
    EXPECT_EQ(Write("g", "D2", "Out"), -1);
    EXPECT_FALSE(model->find("Out::D2"));
    model->hooks().clearFaults();
    model->hooks().failCall("addNestedPackage", RP_E_FAIL);
    EXPECT_EQ(Write("g", "D", "Out::Fresh"), 0);
    EXPECT_FALSE(model->find("Out::Fresh"));
}

// A limit that is high enough stays as it is: 200 calls leave 500. Otherwise it is raised until it
// covers the messages: 800 calls give 1000, and 1500 calls give exactly 1500.
TEST_F(SequenceWriterTest, RaisesTheMessageLimitOfThePackagesOnThePath) {
    struct Case {
        int calls;
        const char* limit;
    };
    for (const Case& c : {Case{200, "500"}, Case{800, "1000"}, Case{1500, "1500"}}) {
        SCOPED_TRACE(c.calls);
        std::string steps;
        for (int i = 0; i < c.calls; ++i)
            steps += Call("MC_" + std::to_string(i), "B", "A", "get", "#get_1");
        Traces(steps);
        // The limit is put back for every case; without this the raised value of one case would be
        // the starting point of the next.
        model->find<IRPModelElement>("Out")->setPropertyValue(kMaxMessages, "500");
        ASSERT_EQ(Write("g", "D", "Out"), 1);
        std::string value;
        model->find<IRPModelElement>("Out")->getPropertyValue(kMaxMessages, &value);
        EXPECT_EQ(value, c.limit);
    }
}

// Diagrams named D are written to Out, to Sut and to Out again. Write clears the records each
// time, so the single deletion expected belongs to the third write and concerns Out only.
TEST_F(SequenceWriterTest, ReplacesTheOlderDiagramOfTheTargetPackageOnly) {
    Traces(Call("MC_1", "B", "A", "get", "#get_1"));
    ASSERT_EQ(Write("g", "D", "Out"), 1);
    ASSERT_EQ(Write("g", "D", "Sut"), 1);
    ASSERT_EQ(Write("g", "D", "Out"), 1);
    EXPECT_EQ(Recorded({"deleteFromProject"}), (Strings{"deleteFromProject Out::D"}));
    EXPECT_TRUE(model->find<IRPModelElement>("Sut::D"));
}

TEST_F(SequenceWriterTest, TimersAndTheirEnds) {
    configuration->EXACT_MODEL_TIMERS = true;
    // The kind gives the step's tag and the party says which side holds the lifeline: the sender
    // for setting and cancelling, the receiver for a timeout. An empty value leaves the value
    // element out, as the steps that end a timer have none.
    const auto timer = [](const char* kind, const char* party, const char* address,
                          const char* value) {
        return std::string("<") + kind + ">" + Party(party, "A") +
               (*value ? std::string("<value>") + value + "</value>" : std::string()) +
               "<timeouteventaddr>" + address + "</timeouteventaddr></" + kind + ">";
    };
    // Timers are matched by address. Cancelling 0x1 extends the name of its interval to ">= 100ms
    // < 100ms", the timeout at 0x2 marks its interval complete, and 0x3, which never ends, has its
    // interval deleted. The closing call gives the diagram a message besides the timers.
    Traces(timer("TS", "sender", "0x1", "100") + timer("TS", "sender", "0x2", "200") +
           timer("TS", "sender", "0x3", "300") + timer("TC", "sender", "0x1", "") +
           timer("TT", "receiver", "0x2", "") + Call("MC_1", "B", "A", "get", "#get_1"));
    ASSERT_EQ(Write(), 1);
    EXPECT_EQ(Recorded({"addTimeInterval", "setName", "complete", "deleteFromProject"}),
              (Strings{"addTimeInterval Collaboration A", "setName Collaboration:: >= 100ms",
                       "addTimeInterval Collaboration A", "setName Collaboration:: >= 200ms",
                       "addTimeInterval Collaboration A", "setName Collaboration:: >= 300ms",
                       "setName Collaboration::>= 100ms < 100ms",
                       "complete Collaboration::>= 200ms",
                       "deleteFromProject Collaboration::>= 300ms"}));
}

// A component with a test context built with the test-model library; its instance paths resolve
// to the context's parts by name.
class ContextComponent : public WriterComponent {
public:
    using WriterComponent::WriterComponent;
    VNPADT::VNPTestContext* GetTestContext() override { return context; }
    // A path that is not in the map gives null. That is the case for "drv", which has only a class
    // key, so its lifeline is an ordinary role under its instance path.
    VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string& path, int) override {
        const auto it = parts.find(path);
        return it == parts.end() ? nullptr : it->second;
    }
    bool IsSUTClass(VNPADT::VNPClass* cls) override { return cls == sut; }
    std::string GetPossibleCaller(const std::string& receiver, VNPADT::VNPRhapModelElement*,
                                  const std::string& message, int kind) override {
        // The questions are kept so a test can check which events were looked up and how the
        // message was spelled: "evGo()" without its argument values. Only that message gets an
        // answer; others return an empty caller.
        asked.push_back(receiver + " " + message + " " + std::to_string(kind));
        return message == "evGo()" ? "drv" : "";
    }
    VNPADT::VNPTestContext* context = nullptr;
    VNPADT::VNPClass* sut = nullptr;
    std::map<std::string, VNPADT::VNPRhapModelElement*> parts;
    Strings asked;
};

class SequenceWriterContextTest : public SequenceWriterTest {
protected:
    // Runs inside SetUp after the host model is loaded, so the GUID of the host's Tests package
    // can be read here.
    WriterComponent* MakeComponent() override {
        auto* c = new ContextComponent("Comp", "Comp::A", "/QMX_Comp0/.");
        std::string guid;
        model->find<IRPModelElement>("Tests")->getGUID(&guid);
        // Sharing the GUID joins the two models: from the package of the test context, the writer
        // can reach the host's Tests package and properties set on it, such as the testing mode.
        VNPADT::VNPRhapPackage* tests = builder.addPackage(builder.project(), "Tests", guid);
        c->context = builder.addTestContext(tests, "TC");
        c->sut = builder.addSUTClass(tests, "A");
        c->parts["itsA"] = builder.addPart(c->context, "itsA", c->sut);
        // SetUp later adds the plain class names to these keys. itsA gets no class key, since it
        // is resolved through the parts map.
        c->classKeys["TC"] = "TC";
        c->classKeys["drv"] = "Drv";
        return c;
    }
    // Members are constructed before SetUp runs, so the builder is ready when MakeComponent is
    // called from there.
    VNPADT::testing::TestModelBuilder builder;
};

// The environment thread's event is remapped to the test component that can send it; a time step
// in front of a message from the system to a test component is ">= ", others ">> "; in assertion
// mode the last stimulus gets the closing interval; the test context's lifeline shows its label.
TEST_F(SequenceWriterContextTest, RemapsAndTimesAgainstTheTestContext) {
    // The mode is set on the host package that shares its GUID with the test context's package,
    // and it must be set before the write that depends on it.
    model->find<IRPModelElement>("Tests")->setPropertyValue("Probatron.Settings.TestingMode",
                                                            "AssertionBased");
    // The first time step precedes drv's event to the system and becomes ">> 100 ms"; the second
    // precedes the system's call to drv and becomes ">= 50 ms". MC_2 is the last stimulus, so the
    // closing interval follows it on the lifeline of drv.
    Traces("<TP>100</TP>"
           "<ES id=\"ES_1\">" + Party("sender", "OMThreadEnv", "0") + Party("receiver", "itsA") +
           "<event><name>evGo</name>" + Argument("3") + "</event></ES>"
           "<TP>50</TP>" +
           Call("MC_1", "itsA", "drv", "relay", "#relay_1") +
           Call("MC_2", "drv", "itsA", "get", "#get_1"));
    ASSERT_EQ(Write(), 1);
    // The caller is looked up once, for the event from the environment thread. The two calls
    // already name their senders.
    EXPECT_EQ(static_cast<ContextComponent*>(component)->asked,
              (Strings{"itsA evGo() 16"}));
    // No system border appears: the environment's event now comes from drv, and the intervals sit
    // on the lifeline of TC. The blank at the end of the "setName Collaboration:: " prefix selects
    // the names given to still unnamed elements, which are the intervals.
    EXPECT_EQ(Recorded({"addSystemBorder", "addClassifierRole", "addMessage", "addTimeInterval",
                        "setName Collaboration:: ", "setGraphicalProperty"}),
              (Strings{"addClassifierRole Collaboration TC",
                       "addClassifierRole Collaboration drv",
                       "addClassifierRole Collaboration itsA",
                       "addTimeInterval Collaboration TC",
                       "setName Collaboration:: >> 100 ms",
                       "addMessage Collaboration evGo(speed = 3) drv->itsA",
                       "addTimeInterval Collaboration TC",
                       "setName Collaboration:: >= 50 ms",
                       "addMessage Collaboration relay() itsA->drv",
                       "addMessage Collaboration get() drv->itsA",
                       "addTimeInterval Collaboration drv",
                       "setName Collaboration:: >>1000ms",
                       "setGraphicalProperty Out::Gen::QMX_TestCase.1::Collaboration::TC "
                       "ShowStereotypeLabel=TRUE"}));
}

// The component's own answers in place of the double's: its one test context, instance paths
// resolved in the test model, the system class known by its kind, the class keys of the paths,
// and the driving test component found along a link of the test context.
class RealComponent : public WriterComponent {
public:
    using WriterComponent::WriterComponent;
    // Goes past the map of the base double to the component's own lookup, so the class keys that
    // SetUp inserts have no effect in this fixture.
    std::string GetClassKeyOfInstancePath(const std::string& path) override {
        return QMXComponent::GetClassKeyOfInstancePath(path);
    }
};

// ArchBuilder supplies the context, the package and the helpers for parts, ports and links, so the
// test context is built here from the same pieces the component itself will search.
class SequenceWriterRealContextTest : public SequenceWriterTest, protected ArchBuilder {
protected:
    WriterComponent* MakeComponent() override {
        auto* c = new RealComponent("Comp", "Comp::A", "/QMX_Comp0/.");
        NewContext(c, "TC");
        std::string guid;
        model->find<IRPModelElement>("Tests")->getGUID(&guid);
        package->setGUID(guid);
        VNPADT::VNPInstance* itsA = Part(context, "itsA", Sut("A"));
        VNPADT::VNPClass* driver = TestComponent("Drv");
        VNPADT::VNPInstance* drv = Part(context, "drv", driver);
        // A port without contracts carries every event.
        Link(context, itsA, nullptr, drv, Port(driver, "out"));
        return c;
    }
};

TEST_F(SequenceWriterRealContextTest, RemapsAndTimesAgainstTheComponentsTestContext) {
    // Paths are written from the test context down, "TC.itsA" and "TC.drv", because here they are
    // resolved in the test model and not looked up in a map.
    Traces("<TP>100</TP>"
           "<ES id=\"ES_1\">" + Party("sender", "OMThreadEnv", "0") + Party("receiver", "TC.itsA") +
           "<event><name>evGo</name>" + Argument("3") + "</event></ES>"
           "<TP>50</TP>" +
           Call("MC_1", "TC.itsA", "TC.drv", "relay", "#relay_1") +
           Call("MC_2", "TC.drv", "TC.itsA", "get", "#get_1"));
    ASSERT_EQ(Write(), 1);
    // Same picture as with the scripted component, but with the full paths as lifeline names. The
    // testing mode is not set in this test, and no closing interval is expected.
    EXPECT_EQ(Recorded({"addSystemBorder", "addClassifierRole", "addMessage", "addTimeInterval",
                        "setName Collaboration:: "}),
              (Strings{"addClassifierRole Collaboration TC",
                       "addClassifierRole Collaboration TC.drv",
                       "addClassifierRole Collaboration TC.itsA",
                       "addTimeInterval Collaboration TC",
                       "setName Collaboration:: >> 100 ms",
                       "addMessage Collaboration evGo(speed = 3) TC.drv->TC.itsA",
                       "addTimeInterval Collaboration TC",
                       "setName Collaboration:: >= 50 ms",
                       "addMessage Collaboration relay() TC.itsA->TC.drv",
                       "addMessage Collaboration get() TC.drv->TC.itsA"}));
}

// Parts of the test context that the model shows as objects: the lifeline is the object's own
// role under the part's name, and only an object stereotyped "SUT" is drawn with its label in
// red; an indexed instance path names the matched class path and the index; a reception the
// receiver inherits is found through its base.
class SequenceWriterPartTest : public SequenceWriterContextTest {
protected:
    std::string ModelText() override {
        std::string text = kWriterModel;
        const std::string at = "<Package name=\"Tests\">";
        // The additions go right behind the opening tag of Tests, which must stay spelled in
        // kWriterModel exactly as above. Class C has no evGo reception of its own and inherits it
        // from Sut::A.
        text.insert(text.find(at) + at.size(),
                    "<Object name=\"itsA\" class=\"Sut::A\" guid=\"G-itsA\">"
                    "<stereotype name=\"SUT\"/></Object>"
                    "<Object name=\"itsB\" class=\"Sut::B\" guid=\"G-itsB\"/>"
                    "<Class name=\"C\" base=\"Sut::A\"/>");
        return text;
    }
};

TEST_F(SequenceWriterPartTest, ObjectLifelinesAndIndexedInstances) {
    auto* c = static_cast<ContextComponent*>(component);
    // The GUID ties the part in the test model to the host object of the same GUID; with it the
    // lifeline is made from the object instead of from a class.
    c->parts["itsA"]->setGUID("G-itsA");
    VNPADT::VNPInstance* b = builder.addPart(
        c->context, "itsB", builder.addSUTClass(c->context->getOwningVNPRhapPackage(), "B"));
    b->setGUID("G-itsB");
    c->parts["itsB"] = b;
    c->classKeys["C"] = "C";
    // MC_2 is spelled out because Call cannot give a party an instance. Its sender A with instance
    // 1 becomes the path "A[1]", for which SetUp holds a class key. ES_2 sends evGo to C, which
    // reaches the event through its base class.
    Traces("<ES id=\"ES_1\">" + Party("sender", "OMThreadEnv", "0") + Party("receiver", "itsA") +
           "<event><name>evGo</name>" + Argument("3") + "</event></ES>" +
           Call("MC_1", "itsB", "itsA", "get", "#get_1") +
           "<MC id=\"MC_2\">" + Party("sender", "A", "1") + Party("receiver", "itsB") +
           "<call><name>ping</name><fqrn>#ping_1</fqrn></call></MC>"
           "<ES id=\"ES_2\">" + Party("sender", "itsB") + Party("receiver", "C") +
           "<event><name>evGo</name>" + Argument("4") + "</event></ES>");
    ASSERT_EQ(Write(), 1);
    // itsA and itsB are added by instance and then named, while A[1] and C, which have no object,
    // are plain roles. Only itsA gets the label and the red colour, since the object itsB has no
    // stereotype.
    EXPECT_EQ(Recorded({"addClassifierRole", "setName Collaboration::", "addMessage",
                        "setGraphicalProperty"}),
              (Strings{"addClassifierRole Collaboration TC",
                       "addClassifierRole Collaboration drv",
                       "addClassifierRoleByInstance Collaboration itsA",
                       "setName Collaboration::itsA itsA",
                       "addClassifierRoleByInstance Collaboration itsB",
                       "setName Collaboration::itsB itsB",
                       "addClassifierRole Collaboration A[1]",
                       "addClassifierRole Collaboration C",
                       "addMessage Collaboration evGo(speed = 3) drv->itsA",
                       "addMessage Collaboration get() itsB->itsA",
                       "addMessage Collaboration ping() A[1]->itsB",
                       "addMessage Collaboration evGo(speed = 4) itsB->C",
                       "setGraphicalProperty Out::Gen::QMX_TestCase.1::Collaboration::TC "
                       "ShowStereotypeLabel=TRUE",
                       "setGraphicalProperty Out::Gen::QMX_TestCase.1::Collaboration::itsA "
                       "ShowStereotypeLabel=TRUE",
                       "setGraphicalProperty Out::Gen::QMX_TestCase.1::Collaboration::itsA "
                       "ForegroundColor=255,0,0"}));
}

class SequenceWriterCoverageTest : public SequenceWriterTest {
protected:
    // The library path belongs to the application object, which is reached through a global
    // function, so it is reset here to keep it from leaking into later tests.
    void TearDown() override {
        GetQMXApp()->SetProbatronDllPath("");
        SequenceWriterTest::TearDown();
    }
    // The module's call log grows with every call, so a test either remembers its length
    // beforehand or looks for the last "start". Without the function the result is empty.
    static std::string Calls() {
        void* module = qmxwin::find_loaded_module(PROBATRON_LIBRARY);
        auto read = reinterpret_cast<const char* (*)()>(
            qmxwin::module_function(module, "ProbatronStandIn_Calls"));
        return read ? read() : "";
    }
    // A null element gives an empty text, so a failed lookup shows up as a mismatch in the
    // comparison and not as a crash.
    static std::string Guid(const RPModelElementPtr& element) {
        std::string guid;
        if (element) element->getGUID(&guid);
        return guid;
    }
};

// With dependencies to requirements the product receives the configuration's GUID, the covered
// elements (each goal's text after its first blank, empty for a goal without one), the diagram's
// GUID twice and "component::configuration"; the diagram's tags are not set.
TEST_F(SequenceWriterCoverageTest, DependenciesToRequirementsReplaceTheTags) {
    std::string error;
    ASSERT_TRUE(qmxwin::load_module(PROBATRON_LIBRARY, error)) << error;
    GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
    configuration->ADD_DEPENDENCIES_TO_REQS = true;
    Traces(Call("MC_1", "B", "A", "get", "#get_1"));
    const std::string before = Calls();
    // The goals arrive sorted and without duplicates: g1, g2, nogoal. Taking the text after the
    // first blank gives "Sut::B", "Sut::A" and an empty entry, which joined by '|' is
    // "Sut::B|Sut::A|".
    ASSERT_EQ(Write("g2 Sut::A|nogoal|g1 Sut::B|g1 Sut::B", "D", "Out"), 1);
    const std::string diagram = Guid(model->find<IRPModelElement>("Out::D"));
    EXPECT_EQ(Calls().substr(before.size()),
              "start " + Guid(model->find<IRPModelElement>("Comp::A")) + " / Sut::B|Sut::A| / " +
                  diagram + " / " + diagram + " / Comp::Conf;");
    EXPECT_TRUE(Recorded({"setTagValue"}).empty());

    // An empty goal list is handed over as an empty list.
    QMXTrace trace(testCase, "Conf.trace1");
    EXPECT_TRUE(QMXSequenceWriter(*facade).AddDependenciesOfFulfilledRequirements(&trace, "G", "L"));
    // Only the last call is compared. The single GUID argument "G" fills both diagram places and
    // "L" the final one, and two blanks stand around the empty list.
    EXPECT_EQ(Calls().substr(Calls().rfind("start")),
              "start " + Guid(model->find<IRPModelElement>("Comp::A")) + " /  / G / G / L;");
}

TEST_F(SequenceWriterCoverageTest, WithoutTheModuleTheCallLogs25702) {
    GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so");
    QMXTrace trace(testCase, "Conf.trace1");
    // The log is emptied first so that the last line checked below can only come from this call.
    ClearMessageLog();
    EXPECT_FALSE(QMXSequenceWriter(*facade).AddDependenciesOfFulfilledRequirements(&trace, "G", "L"));
    const Strings logged = Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Unable to get Rhapsody Probatron module handle");
    EXPECT_EQ(GetLastLogMessage()->GetFunction(), "AddDependenciesOfFulfilledRequirements");
}


// As a user sees it: the model saved after two test cases were written holds both diagrams with
// their lifelines, messages, intervals and stereotypes.
TEST_F(SequenceWriterTest, TwoWrittenTestCasesInTheSavedModel) {
    Traces("<TP>20</TP>" + Call("MC_1", "B", "A", "get", "#get_1") + "<MR idref=\"MC_1\">7</MR>" +
           Call("MC_2", "Drv", "A", "set", "#set_1", Argument("1") + Argument("2")));
    ASSERT_EQ(Write("g1 Sut::A", "QMX_TestCase.1", "Out::Gen"), 1);
    // The same trace is written a second time under another name and with two goals, so both
    // diagrams stand side by side in Out::Gen.
    ASSERT_EQ(Write("g2 Sut::B|g1 Sut::A", "QMX_TestCase.2", "Out::Gen"), 1);
    std::string error;
    const std::string written = base + "/written.hostmodel.xml";
    ASSERT_TRUE(model->save(written, &error)) << error;
    // The saved file is compared as a whole with a stored reference, so a change in the order,
    // naming or properties of what the writer creates shows up here and calls for a look at the
    // reference too.
    EXPECT_EQ(ReadAll(written), ReadAll(QMX_TEST_DATA "/sequence_written.hostmodel.xml"));
}


// The selected test context through the product's stand-in, which builds a test model of its own
// copy of the test-model library; the add-in frees it on every path (the sanitizer build's leak
// check sees a model left behind).
class TestContextLookupTest : public SequenceWriterCoverageTest {
protected:
    // The base sets up the model first because Attach needs its application, and the module is
    // loaded before Attach looks up a function in it.
    void SetUp() override {
        SequenceWriterCoverageTest::SetUp();
        std::string error;
        ASSERT_TRUE(qmxwin::load_module(PROBATRON_LIBRARY, error)) << error;
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
        Attach(model->application().get());
    }
    // The module lets go of the application before the base fixture takes the model down, so it is
    // not left holding a pointer to a destroyed object. The cleaning function is reset because it
    // is not part of this fixture's own state.
    void TearDown() override {
        Attach(nullptr);
        SetCleanTestPackageFunction(nullptr);
        SequenceWriterCoverageTest::TearDown();
    }
    // The product reads the tool's model, as the tool hands it over.
    static void Attach(IRPApplication* application) {
        auto attach = reinterpret_cast<void (*)(IRPApplication*)>(qmxwin::module_function(
            qmxwin::find_loaded_module(PROBATRON_LIBRARY), "ProbatronStandIn_Attach"));
        ASSERT_NE(attach, nullptr);
        attach(application);
    }
    // Chooses what the module reports as the test configuration: the GUID of the element at the
    // path, an empty GUID for an empty path, or no configuration at all when present is false.
    void Configure(const std::string& path, bool present = true) {
        auto set = reinterpret_cast<void (*)(const char*, bool)>(qmxwin::module_function(
            qmxwin::find_loaded_module(PROBATRON_LIBRARY), "ProbatronStandIn_SetConfiguration"));
        ASSERT_NE(set, nullptr);
        set(path.empty() ? "" : Guid(model->find<IRPModelElement>(path)).c_str(), present);
    }
    int Lookup(const std::string& selected) {
        model->setSelected(selected.empty() ? nullptr : model->find(selected));
        // Emptied before the call, so a configuration from an earlier lookup cannot pass for the
        // result of this one.
        found.reset();
        return QMXSequenceWriter(*facade).GetVNPTestContextByPathname(found);
    }
    RPConfigurationPtr found;
};

TEST_F(TestContextLookupTest, ResultCodes) {
    Configure("Comp::A");
    // The codes tell apart how far the selection gets: nothing selected, an element that is not a
    // class, a class without a stereotype, and a class with a stereotype other than that of a test
    // context.
    const struct {
        const char* selected;
        int code;
    } cases[] = {{"", -5}, {"Tests", -4}, {"Tests::Plain", -3}, {"Tests::Other", -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(c.selected), c.code) << c.selected;
        EXPECT_FALSE(found) << c.selected;
    }
    // The stereotype's name in another letter case still names a test context.
    EXPECT_EQ(Lookup("Tests::Ctx"), 0);
    EXPECT_EQ(Guid(found), Guid(model->find<IRPModelElement>("Comp::A")));
    EXPECT_NE(Calls().find("context Tests::Ctx;"), std::string::npos);

    // A package still marked populated: -6 and no configuration.
    SetCleanTestPackageFunction([](VNPADT::VNPTestContext*, bool ask) { return ask; });
    EXPECT_EQ(Lookup("Tests::Ctx"), -6);
    EXPECT_FALSE(found);
    // Removed again so that the next lookup gets past this check and reaches the one on the
    // configuration.
    SetCleanTestPackageFunction(nullptr);

    // A configuration that fails the applicability check is still handed out.
    Configure("Comp::Bad");
    EXPECT_EQ(Lookup("Tests::Ctx"), -7);
    // Unlike the other failures here, -7 comes together with the configuration, so a caller has to
    // go by the code and not by whether the pointer is set.
    EXPECT_EQ(Guid(found), Guid(model->find<IRPModelElement>("Comp::Bad")));
}

TEST_F(TestContextLookupTest, AnUnknownConfigurationRaisesAndTheModelIsFreed) {
    Configure("");  // no element has the empty GUID
    // These two cases leave by an exception and not by a result code, so a caller must be ready
    // for both.
    EXPECT_THROW(Lookup("Tests::Ctx"), RPComError);
    Configure("", false);  // no test configuration at all
    EXPECT_THROW(Lookup("Tests::Ctx"), RPComError);
}

TEST_F(TestContextLookupTest, WithoutTheModuleTheUserIsTold) {
    GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so");
    // The scripted responder takes the place of the user for the length of this scope and keeps
    // the requests, so the message can be read back without a dialog opening.
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scope(&responder);
    EXPECT_EQ(Lookup("Tests::Ctx"), -1);
    // Asserted and not just expected, because taking the last element of an empty list on the next
    // line would be undefined.
    ASSERT_FALSE(responder.requests().empty());
    EXPECT_EQ(responder.requests().back().text, "Unable to get Rhapsody Probatron module handle");
}

}  // namespace
