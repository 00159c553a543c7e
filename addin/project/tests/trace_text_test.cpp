// The readable text of a trace, and a test case's text of all its traces.
#include "fake_project_test.h"

#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXTraceText.h"
#include "QMXXmlClass.h"

#include <fstream>

namespace {

using TraceTextTest = ProjectTest;

// Routines named by the fqrn texts of tests/data/traces.xml, and a constructor and a destructor.
const char* kRoutines =
    "ROUTINE \";;class_1;;setX\" r1 FILE \"/gen/c.h\" LINE 1 IN ;;class_1 public DEFINED PNAMES( x ) "
    "TNAMES( int int ) CNAMES( \"int\" \"int\" ) IDENT class_1::setX(int)  OOVMNAME setX_oovm\n"
    "ROUTINE \";;class_1;;QMX_cancelTimeout\" r2 FILE \"/gen/c.h\" LINE 2 IN ;;class_1 public "
    "DEFINED PNAMES( t ) TNAMES( void OMTimeout* ) CNAMES( \"void\" \"OMTimeout*\" ) "
    "IDENT class_1::QMX_cancelTimeout(OMTimeout*)  OOVMNAME cancel_oovm\n"
    "ROUTINE \";;B;;notify\" r3 FILE \"/gen/b.h\" LINE 3 IN ;;B public DEFINED PNAMES( ) "
    "TNAMES( void ) CNAMES( \"void\" ) IDENT B::notify()  OOVMNAME notify_oovm\n"
    "ROUTINE \";;class_1;;step\" r4 FILE \"/gen/c.h\" LINE 4 IN ;;class_1 public DEFINED "
    "PNAMES( a b ) TNAMES( int int int ) CNAMES( \"int\" \"int\" \"int\" ) IDENT class_1_step_oovm  "
    "OOVMNAME step_oovm\n"
    "ROUTINE \";;K;;K\" r5 FILE \"/gen/k.h\" LINE 5 CTOR IN ;;K public PNAMES( n ) TNAMES( int ) "
    "CNAMES( \"int\" ) IDENT K::K(int)  OOVMNAME K_ctor\n"
    "ROUTINE \";;K;;~K\" r6 FILE \"/gen/k.h\" LINE 6 DTOR IN ;;K public DEFINED PNAMES( ) TNAMES( ) "
    "CNAMES( ) IDENT K::~K()  OOVMNAME K_dtor\n";

// A trace element of calls, as the import writes them.
std::string Call(const std::string& id, const std::string& name, const std::string& fqrn,
                 const std::string& receiver, const std::string& args) {
    // Sender, direction and time are fixed, and the receiver has instance 0, so a receiver "k"
    // shows up as "k[0]" in the text. The call has no return; a test that wants one adds an MR
    // with the same id.
    return "<MC id=\"" + id + "\" direction=\"output\" timestr=\"(00:00:000) \"><sender is_class=\"1\" "
           "instance=\"0\">k</sender><receiver is_class=\"1\" instance=\"0\">" + receiver +
           "</receiver><call><name>" + name + "</name><fqrn>" + fqrn + "</fqrn>" + args +
           "</call></MC>";
}

// Gives the tests a component whose source model knows the routines above. The text shows a call
// only if its routine can be looked up there, so a test with a new fqrn needs a matching entry in
// kRoutines.
class TraceTexts : public TraceTextTest {
protected:
    void SetUp() override {
        TraceTextTest::SetUp();
        component = new FakeComponent("C", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        LoadSourceModel(component, kRoutines);
    }
    // Goes through a real file so that the document is loaded just like a stored one. The stream
    // is a temporary and is closed at the end of its statement, so the content is complete before
    // Load opens the file.
    std::unique_ptr<QMXXmlClass> Document(const std::string& text) {
        const std::string path = base + "/t.xml";
        std::ofstream(path) << text;
        return QMXXmlClass::Load(path);
    }
    FakeComponent* component = nullptr;
};

// Compares whole texts, so blanks, missing lines and the closing line all count.
TEST_F(TraceTexts, RendersEachTraceOfTheFixture) {
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(std::string(QMX_TEST_DATA) + "/traces.xml");
    ASSERT_TRUE(doc);
    SourceInterface* model = component->GetSourceInterface();
    struct Case {
        const char* id;
        bool discarded;
        const char* text;
    };
    // Times are the sum of the TP steps so far, not the timestr attributes. In Conf1.trace4 steps
    // of 250 and 100 put the call of step at 350, and another 1000 gives 00:01:350 in the closing
    // line. An id that is not in the document gives an empty text, while a trace without messages
    // says that it was reached on initialization.
    const Case cases[] = {
        {"Conf1.trace1", false, "(00:00:000)  reached on initialization\n"},
        {"Conf1.trace2", false,
         "(00:00:000) input:  Operation setX(5) called on class_1[0]\n"
         "(00:00:000)        Operation setX(5), class_1[0] returned 0\n"
         "(00:00:100)  reached after time pass\n"},
        {"Conf1.trace3", false,
         "(00:00:000) input:  Operation QMX_cancelTimeout(*) called on class_1[0]\n"
         "(00:00:000)        Operation QMX_cancelTimeout(*), class_1[0] returned \n"
         "(00:00:100)  reached after time pass\n"},
        // An access path ("-1") without brackets and "@" as "::"; the reception after a
        // consumption still gives its line; a return of an unknown call and a second return give
        // none; timeouts and flows give none; time passed after the last call closes the text.
        {"Conf1.trace4", true,
         "(00:00:000) output: Operation notify() called on itsB::sub\n"
         "(00:00:000)        Operation notify(), itsB::sub returned \n"
         "(00:00:000) input:  Event evGo(7, 'c') sent to class_1[2]\n"
         "(00:00:000)        Event evGo(7, 'c') received by class_1[2]\n"
         "(00:00:000) output: Event evStop() sent to class_2[0]\n"
         "(00:00:000)        Event evStop() received by class_2[0]\n"
         "(00:00:350) input:  Operation step(3, a < b & c) called on class_1[0]\n"
         "(00:00:350)        Operation step(3, a < b & c), class_1[0] returned 42\n"
         "(00:01:350)  reached after time pass\n"},
        // More than an hour: the minutes go on counting.
        {"Conf1.trace5", false,
         "(60:00:000) input:  Operation setX(1) called on class_1[0]\n"
         "(60:00:000)        Operation setX(1), class_1[0] returned 1\n"
         "(60:05:000)  reached after time pass\n"},
        {"Conf1.trace9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts as false in each round, so the true expected for Conf1.trace4 has to come from
        // the call.
        bool discarded = false;
        EXPECT_EQ(TraceToText(doc.get(), model, c.id, discarded), c.text);
        EXPECT_EQ(discarded, c.discarded);
    }
    bool discarded = false;
    // Without a document there is no text, not even a closing line.
    EXPECT_EQ(TraceToText(nullptr, model, "Conf1.trace2", discarded), "");
    // Without a source model no call is shown; the events still are.
    EXPECT_EQ(TraceToText(doc.get(), nullptr, "Conf1.trace2", discarded),
              "(00:00:100)  reached after time pass\n");
}

// Constructors and destructors get their own wording and no receiver, while the ordinary operation
// names its receiver.
TEST_F(TraceTexts, ConstructorsDestructorsAndALastCall) {
    // The constructor is given two arguments although its routine declares one parameter, and setX
    // gets none although it declares one: the text shows the arguments of the trace, not those of
    // the declaration. The destructor has no MR and therefore no "returned" line.
    auto doc = Document(
        "<traces><trace id=\"t\">" +
        Call("MC_1_1", "K", "K::K(int)", "K", "<argument>1</argument><argument>2</argument>") +
        "<MR idref=\"MC_1_1\" timestr=\"(00:00:000) \"></MR>" + Call("MC_1_2", "~K", "K::~K()", "K", "") +
        "<TP>0</TP>" + Call("MC_1_3", "setX", "class_1::setX(int)", "k", "") +
        "</trace></traces>");
    ASSERT_TRUE(doc);
    bool discarded = false;
    // A time step of 0 sets nothing; a last call leaves no closing line.
    EXPECT_EQ(TraceToText(doc.get(), component->GetSourceInterface(), "t", discarded),
              "(00:00:000) output: Constructor K(1, 2) called\n"
              "(00:00:000)        Constructor K(1, 2) returned \n"
              "(00:00:000) output: Destructor ~K() called\n"
              "(00:00:000) output: Operation setX() called on k[0]\n");
}

// The texts follow the order of the ids, and the repeated 13 adds nothing. The separator stands
// between two texts, so there is none after the last.
TEST_F(TraceTexts, TestCaseJoinsItsTracesOnceEach) {
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    auto* testCase = new QMXTestCase();
    testCase->TRACE_IDS = "13|3|13|";
    // The insertion connects the test case with the configuration that holds the document and the
    // component that holds the source model.
    ASSERT_TRUE(root->InsertObject(configuration, testCase));
    // The document is assigned directly, so no traces file has to be in the configuration's
    // folder. Trace 13 is marked as discarded, which adds the truncation note after its own text.
    configuration->tracesDocument = Document(
        "<traces><trace id=\"13\" discarded=\"1\">" + Call("a", "setX", "class_1::setX(int)", "x", "") +
        "</trace><trace id=\"3\"><TP>20</TP></trace></traces>");
    bool truncated = false;
    EXPECT_EQ(testCase->GetTraceText(truncated),
              "(00:00:000) output: Operation setX() called on x[0]\n"
              "\n\nTrace has been truncated, too many messages.\n"
              "\n------------------------------\n\n"
              "(00:00:020)  reached after time pass\n");
    // One discarded trace is enough to set the flag; the complete trace 3 that follows does not
    // reset it.
    EXPECT_TRUE(truncated);
}

}  // namespace
