// Writing a trace as a sequence diagram, checked on the host's recorder and model.
#include "project_fixture.h"

#include "HostHooks.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// The names here have to agree with kEntities and with the trace steps. The messages take their
// argument names from declarations such as speed, v and w, since the steps carry values alone. Of
// the path Out::Gen that Write passes, only Out exists beforehand.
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
      </Class>
      <Class name="B">
        <Operation name="ping"/>
      </Class>
    </Package>
    <Package name="Tests">
      <Class name="Drv"><stereotype name="TestComponent"/>
        <Operation name="relay"/>
      </Class>
      <Class name="Drv2"><stereotype name="TestComponent"/>
        <Operation name="relay2"/>
      </Class>
    </Package>
    <Package name="Out">
      <property key="SequenceDiagram.General.MaxNumberOfAnimMessages" value="500"/>
    </Package>
    <Component name="Comp" scopeflag="0">
      <Configuration name="A" codeState="0">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

// The source side of the same classes. A step finds its routine through IDENT, so "#get_1" in a
// call means ";;A;;get". TNAMES begins with the return type: set has "void int int" for its two
// parameters v and w, while the constructor has an empty list.
const char* kEntities =
    "CLASS \";;A\" c1 FILE \"/gen/A.h\" LINE 1  OOVMNAME A_o\n"
    "ROUTINE \";;A;;get\" r1 FILE \"/gen/A.h\" LINE 2 IN ;;A PUBLIC DEFINED PNAMES( ) TNAMES( int ) CNAMES( \"int\" ) IDENT get_1  OOVMNAME get_o\n"
    "ROUTINE \";;A;;set\" r2 FILE \"/gen/A.h\" LINE 3 IN ;;A PUBLIC DEFINED PNAMES( v w ) TNAMES( void int int ) CNAMES( \"void\" \"int\" \"int\" ) IDENT set_1  OOVMNAME set_o\n"
    "ROUTINE \";;A;;A\" r3 FILE \"/gen/A.h\" LINE 4 CTOR IN ;;A PUBLIC DEFINED PNAMES( ) TNAMES( ) CNAMES( ) IDENT A_ctor  OOVMNAME ctor_o\n"
    "CLASS \";;B\" c2 FILE \"/gen/B.h\" LINE 5  OOVMNAME B_o\n"
    "ROUTINE \";;B;;ping\" r4 FILE \"/gen/B.h\" LINE 6 IN ;;B PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT ping_1  OOVMNAME ping_o\n"
    "CLASS \";;A;;p_SP_C\" c3 FILE \"/gen/A.h\" LINE 7  OOVMNAME p_o\n"
    "ROUTINE \";;A;;p_SP_C;;SetValue\" r5 FILE \"/gen/A.h\" LINE 8 IN ;;A;;p_SP_C PUBLIC DEFINED PNAMES( x ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT sv_1  OOVMNAME sv_o\n"
    "CLASS \";;Drv\" c4 FILE \"/gen/Drv.h\" LINE 9  OOVMNAME Drv_o\n"
    "ROUTINE \";;Drv;;relay\" r6 FILE \"/gen/Drv.h\" LINE 10 IN ;;Drv PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT relay_1  OOVMNAME relay_o\n"
    "CLASS \";;Drv2\" c5 FILE \"/gen/Drv2.h\" LINE 11  OOVMNAME Drv2_o\n"
    "ROUTINE \";;Drv2;;relay2\" r7 FILE \"/gen/Drv2.h\" LINE 12 IN ;;Drv2 PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT relay2_1  OOVMNAME relay2_o\n";

// A party element of a step.
std::string Party(const char* role, const std::string& name, const std::string& instance = "") {
    // The instance attribute is left out when empty instead of being written as an empty value.
    // Party("sender", "OMThreadEnv", "0") gives a sender element with instance="0" around
    // OMThreadEnv.
    return std::string("<") + role + " is_class=\"1\"" +
           (instance.empty() ? "" : " instance=\"" + instance + "\"") + ">" + name + "</" + role +
           ">";
}

// Builds one call step. The kind is the element name, MC unless the test passes another such as
// FS, and the id is what a later return step refers to by its idref. The arguments are XML
// already, as Argument returns them.
std::string Call(const std::string& id, const std::string& from, const std::string& to,
                 const std::string& name, const std::string& fqrn,
                 const std::string& arguments = "", const std::string& kind = "MC") {
    // Nothing is escaped on the way in, so the names must not contain characters that mean
    // something in XML.
    return "<" + kind + " id=\"" + id + "\">" + Party("sender", from) + Party("receiver", to) +
           "<call><name>" + name + "</name><fqrn>" + fqrn + "</fqrn>" + arguments + "</call></" +
           kind + ">";
}

// Only the value varies. It carries no parameter name, so the names seen in the written messages
// cannot come from the trace.
std::string Argument(const std::string& value) {
    return "<argument type=\"int\" pointer_type=\"0\">" + value + "</argument>";
}

// A component whose instance paths name the classes the test gives.
class WriterComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    std::string GetClassKeyOfInstancePath(const std::string& path) override {
        // An unknown path gives an empty key, not an error. OMThreadEnv is such a path in the test
        // below, and its event is expected to come from ENV.
        const auto it = classKeys.find(path);
        return it == classKeys.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> classKeys;
};

// Replaces the model, facade and root object it inherits with ones built from kWriterModel, then
// offers Traces to supply the steps, Write to run the facade on them and Recorded to read what the
// host was told. Traces has to come before Write.
class SequenceWriterTest : public ProjectTest {
protected:
    // A failed ASSERT in here keeps the test body from running, so Traces and Write can use the
    // pointers without checking them.
    void SetUp() override {
        ProjectTest::SetUp();
        std::string error;
        model = qmxhost::HostModel::loadText(kWriterModel, "writer.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        // The registration takes a plain pointer, so it has to follow every replacement of the
        // facade; the same holds for the root object below.
        SetRhapsodyInterface(facade.get());
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        // Objects go in from the top down, because each InsertObject names its parent: the
        // component under none, the configuration under the component, the test case under the
        // configuration.
        component = new WriterComponent("Comp", "Comp::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        // The keys are instance paths and the values are class keys. An indexed path such as A[1]
        // leads to the same class as A.
        component->classKeys = {{"A", "A"}, {"B", "B"}, {"Drv", "Drv"}, {"Drv2", "Drv2"},
                                {"A[1]", "A"}};
        configuration = new QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        LoadSourceModel(component, kEntities);
        testCase = new QMXTestCase();
        testCase->NAME = "tc";
        ASSERT_TRUE(root->InsertObject(configuration, testCase));
    }

    // Loads a traces document of one trace "Conf.trace1" with these steps.
    void Traces(const std::string& steps) {
        const std::string path = base + "/traces.xml";
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before Load reads it. The trace id has to stay equal to the one Write gives to
        // QMXTrace.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces><trace "
                               "id=\"Conf.trace1\" number=\"1\">"
                            << steps << "</trace></traces>\n";
        configuration->tracesDocument = QMXXmlClass::Load(path);
        ASSERT_TRUE(configuration->tracesDocument);
    }

    int Write(const std::string& goals = "g2 Sut::A|g1 Sut::B", const std::string& name = "QMX_TestCase.1",
              const std::string& path = "Out::Gen") {
        QMXTrace trace(testCase, "Conf.trace1");
        trace.goalList = goals;
        // Cleared directly before the call, so that the records hold what the writer did and
        // nothing from the setup.
        model->hooks().clearRecords();
        return facade->WriteTestCasesAsSequenceDiagrams(&trace, name, path);
    }

    // The recorded changes that begin with one of the prefixes.
    Strings Recorded(std::initializer_list<const char*> prefixes) {
        // The lines keep their recorded order, which lets a test check the sequence of the changes
        // too. Host changes under other names are dropped and therefore not checked.
        Strings out;
        for (const std::string& line : model->hooks().records())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    out.push_back(line);
                    // A line that begins with two of the prefixes is still taken just once.
                    break;
                }
        return out;
    }

    // Kept with its derived type so that a test can change classKeys.
    WriterComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    QMXTestCase* testCase = nullptr;
};

TEST_F(SequenceWriterTest, WritesLifelinesMessagesAndIntervals) {
    Traces("<TP>100</TP>"
           "<ES id=\"ES_1\">" + Party("sender", "OMThreadEnv", "0") + Party("receiver", "A") +
           "<event><name>pkg@evGo</name>" + Argument("3") + "</event></ES>"
           "<ER idref=\"ES_1\"/>" +
           Call("MC_1", "B", "A", "get", "#get_1") + "<MR idref=\"MC_1\">7</MR>" +
           Call("MC_2", "B", "A", "set", "#set_1", Argument("1") + Argument("2")) +
           Call("MC_3", "B", "A", "A", "#A_ctor") +
           Call("FS_1", "B", "A", "SetValue", ";;A;;p_SP_C;;SetValue#sv_1", Argument("5"), "FS") +
           "<TP>40</TP>");
    // One trace was given and one diagram is counted, however many steps it has.
    EXPECT_EQ(Write(), 1);
    // All lifelines come before the first message. The event's send and receive steps give one
    // message, with "pkg@" cut from its name, and only that one is completed. MC_1 has a return
    // step and so gets the value 7; MC_2 has none. The constructor call MC_3 leaves no message,
    // and SetValue on the port's class becomes the data flow p=5. Each TP step becomes an interval
    // on ENV, in its place among the messages.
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

}  // namespace
