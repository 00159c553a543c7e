// The import of a run's results: the fixture working folder tests/data/import (result file, goal
// files, coverage file and engine trace files) becomes traces.xml, the test cases' trace fields,
// the coverage maps and traceMapping.txt; the value decoding of trace records; and the flows
// through ports, resolved on a test architecture of the tool's model.
#include "project_fixture.h"

#include "CPPTraceTransform.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"
#include "QMXTraceText.h"
#include "QMXXmlClass.h"
#include "ui_message_box.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_module.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* kSource =
    "ENUM \";;Mode\" e1 FILE \"/gen/m.h\" LINE 1 FROM 0 TO 2 IDLE 0 RUN 1 STOP 2\n"
    "ROUTINE \";;A;;setX\" r1 FILE \"/gen/A.h\" LINE 2 IN ;;A public DEFINED PNAMES( x ) "
    "TNAMES( int int ) CNAMES( \"int\" \"int\" ) IDENT A::setX(int)  OOVMNAME A::setX#1#\n"
    "ROUTINE \";;A;;setMode\" r2 FILE \"/gen/A.h\" LINE 3 IN ;;A public DEFINED PNAMES( m ) "
    "TNAMES( ;;Mode ;;Mode ) CNAMES( \"Mode\" \"Mode\" ) IDENT A::setMode(Mode)  "
    "OOVMNAME A::setMode#2#\n"
    "ROUTINE \";;A;;put\" r3 FILE \"/gen/A.h\" LINE 4 IN ;;A public DEFINED PNAMES( c p s ) "
    "TNAMES( void char *B \"const.char*\" ) CNAMES( \"void\" \"char\" \"B *\" \"const char *\" ) "
    "IDENT A::put(char,B*,const_char*)  OOVMNAME A::put#3#\n"
    "ROUTINE \";;B;;notify\" r4 FILE \"/gen/B.h\" LINE 5 IN ;;B public DEFINED PNAMES( ) "
    "TNAMES( void ) CNAMES( \"void\" ) IDENT B::notify()  OOVMNAME B::notify#4#\n"
    "ROUTINE \";;evGo;;evGo\" r5 FILE \"/gen/e.h\" LINE 6 CTOR IN ;;evGo public PNAMES( n ) "
    "TNAMES( int ) CNAMES( \"int\" ) IDENT evGo::evGo(int)  OOVMNAME evGo::evGo#5#\n";

class CoverageSet : public CPPCovSetView {
public:
    bool IsReached() const override { return reached; }
    QMXTestCase* GetTestCase() const override { return testCase; }
    bool OwnsGoal(int goal) const override { return owned.count(goal) != 0; }
    void MapGoalToTrace(const std::string& goal, const std::string& id) override { traces[goal] = id; }
    bool reached = false;
    QMXTestCase* testCase = nullptr;
    std::set<int> owned;
    std::map<std::string, std::string> traces;
};

class Coverage : public CPPCoverageView {
public:
    QMXTestCase* GetTestCaseOfGoal(int goal) override {
        const auto it = testCases.find(goal);
        return it == testCases.end() ? nullptr : it->second;
    }
    CPPCovSetView* GetSetOfGoal(int goal) override {
        const auto it = sets.find(goal);
        return it == sets.end() ? nullptr : it->second;
    }
    void MapGoalLineToTrace(const std::string& line, const std::string& id) override { goalLines[line] = id; }
    std::map<int, QMXTestCase*> testCases;
    std::map<int, CoverageSet*> sets;
    std::map<std::string, std::string> goalLines;
};

class Interface : public CPPWriteIfaceView {
public:
    bool IsRelayClass(const std::string& c) const override { return relay.count(c) != 0; }
    bool IsEventClass(const std::string& c) const override { return c == "evGo"; }
    bool IsObservedObject(const std::string& c, int index) const override {
        return objects.count({c, index}) != 0;
    }
    bool IsObservedOperation(const std::string& c, int index, const std::string& call) const override {
        return IsObservedObject(c, index) && operations.count({c, call}) != 0;
    }
    bool IsSelectedGlobalOperation(const std::string& call) const override { return call == "gfun#12#"; }
    std::set<std::string> relay{"A@p_C", "B@q_C"};
    std::set<std::pair<std::string, int>> objects{{"A", 0}, {"B", 0}};
    std::set<std::pair<std::string, std::string>> operations{
        {"A", "A::setX#1#"}, {"B", "B::notify#4#"}, {"B", "evGo::evGo#5#"}};
};

std::string ReadTraceText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::multiset<std::string> Lines(const std::string& text) {
    std::multiset<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

class TraceImportTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        qmxui::set_responder(&responder);
        qmxwin::set_clock(&clock);
        work = base + "/Shop_QMX.tmp";
        fs::create_directories(work);
        for (const auto& entry : fs::directory_iterator(std::string(QMX_TEST_DATA) + "/import")) {
            std::string text = ReadTraceText(entry.path().string());
            for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;)
                text.replace(at, 5, work);
            std::ofstream(work + "/" + entry.path().filename().string()) << text;
        }
        component = new QMXComponent("C", "P::A", "/QMX_Comp1/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        LoadSourceModel(component, kSource);
        configuration = new QMXConfiguration("K", "/QMX_Comp1/./QMX_Conf2");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        for (const char* name : {"s1", "c7", "c21", "c31", "t9", "c40", "s2", "s3", "sEND", "linked"}) {
            auto* testCase = new QMXTestCase();
            testCase->NAME = name;
            testCase->STATUS = "notsolved";
            ASSERT_TRUE(root->InsertObject(configuration, testCase));
            tc[name] = testCase;
        }
        tc["c40"]->STATUS = "unknown";
        tc["s1"]->furtherGoalKeys = std::make_unique<std::vector<std::string>>(
            std::vector<std::string>{"key-linked", "key-absent"});
        first = {{"State s1", tc["s1"]},     {"Transition t9", tc["t9"]}, {"State s2", tc["s2"]},
                 {"State s3", tc["s3"]},     {"State sEND", tc["sEND"]}};
        second = {{"key-linked", tc["linked"]}};
        coverage.testCases[7] = tc["c7"];
        partly.testCase = tc["c21"];
        partly.owned = {21, 23};
        coverage.sets[21] = &partly;
        coverage.sets[22] = &partly;
        whole.testCase = tc["c31"];
        whole.reached = true;
        whole.owned = {31};
        coverage.sets[31] = &whole;
    }
    void TearDown() override {
        qmxwin::set_clock(nullptr);
        qmxui::set_responder(nullptr);
        ProjectTest::TearDown();
    }
    bool Import() {
        CPPTraceTransform transform(configuration, &first, &second, nullptr, 0, &iface);
        return transform.TransformTraces(&coverage, work);
    }
    std::string TracesPath() const { return data + "/QMX_Comp1/QMX_Conf2/traces.xml"; }

    qmxui::ScriptedResponder responder;
    qmxwin::ManualClock clock;
    std::string work;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    std::map<std::string, QMXTestCase*> tc;
    CPPGoalMap first;
    CPPGoalMap second;
    Coverage coverage;
    CoverageSet partly;
    CoverageSet whole;
    Interface iface;
};

TEST_F(TraceImportTest, ImportsTheFixtureRun) {
    ASSERT_TRUE(Import());
    // Every element and attribute of the written document.
    EXPECT_EQ(ReadTraceText(TracesPath()), ReadTraceText(std::string(QMX_TEST_DATA) + "/import_traces.xml"));

    struct Expect {
        const char* name;
        const char* status;
        const char* ids;
        const char* compare;
    };
    const Expect expected[] = {
        {"s1", "solved", "QMX_Conf2.trace1|", "QMX_Conf2;s1||"},
        {"c7", "solved", "QMX_Conf2.trace2|", "QMX_Conf2;cond = 7||"},
        // Goal 21 of a set whose other goals stay open; 22 is not the set's own goal.
        {"c21", "partsolved", "QMX_Conf2.trace3|", "QMX_Conf2;cond = 21.cond = 23||"},
        // The other goal of the same trace file shares its number.
        {"c31", "solved", "QMX_Conf2.trace2|", "QMX_Conf2;cond = 31||"},
        {"t9", "notsolved", "", ""},
        {"c40", "unknown", "", ""},
        {"s2", "solved", "QMX_Conf2.trace4|", "QMX_Conf2;s2.s3||"},
        // The same goal list with another trace file shares the first trace.
        {"s3", "solved", "QMX_Conf2.trace4|", "QMX_Conf2;s2.s3||"},
        {"sEND", "notsolved", "", ""},
        {"linked", "solved", "QMX_Conf2.trace1|", "QMX_Conf2;s1||"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(tc[e.name]->STATUS, e.status);
        EXPECT_EQ(tc[e.name]->TRACE_IDS, e.ids);
        EXPECT_EQ(tc[e.name]->TRACE_COMPARE_STRINGS, e.compare);
    }
    EXPECT_EQ(Lines(ReadTraceText(work + "/traceMapping.txt")),
              (std::multiset<std::string>{"QMX_Conf2.trace1 : " + work + "/t1.txt",
                                          "QMX_Conf2.trace2 : " + work + "/t2.txt",
                                          "QMX_Conf2.trace3 : " + work + "/t3.txt",
                                          "QMX_Conf2.trace4 : " + work + "/t7.txt"}));
    EXPECT_EQ(coverage.goalLines, (std::map<std::string, std::string>{
                                      {"State s1", "QMX_Conf2.trace1"}, {"cond = 7", "QMX_Conf2.trace2"}}));
    EXPECT_EQ(partly.traces, (std::map<std::string, std::string>{{"21", "QMX_Conf2.trace3"}}));
    EXPECT_EQ(whole.traces, (std::map<std::string, std::string>{{"31", "QMX_Conf2.trace2"}}));
    // The configuration holds the new document.
    bool truncated = false;
    EXPECT_NE(TraceToText(configuration->tracesDocument.get(), component->GetSourceInterface(),
                          "QMX_Conf2.trace1", truncated),
              "");
    EXPECT_TRUE(responder.requests().empty());
}

// The line of the trace element with that id in a written traces.xml, and its number of calls.
std::pair<std::string, int> TraceLine(const std::string& text, const std::string& id) {
    const std::size_t at = text.find("<trace id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    const std::size_t end = text.find("</trace>", at);
    const std::string element = text.substr(at, end - at);
    int calls = 0;
    for (std::size_t p = 0; (p = element.find("<MC ", p)) != std::string::npos; ++p) ++calls;
    return {element.substr(0, element.find('\n')), calls};
}

TEST_F(TraceImportTest, AccessPathsNameTheObjectsFromTheFirstMessageOn) {
    configuration->usesAccessPaths = true;
    ASSERT_TRUE(Import());
    QMXXmlClass& doc = *configuration->tracesDocument;
    struct Case {
        const char* id;
        const char* receiver;
        const char* instance;
    };
    // MC_3_1 comes before the showaddress record; B has no access path.
    const Case cases[] = {{"MC_3_1", "ctx.itsA", "-1"}, {"MC_3_2", "ctx.itsA", "-1"}, {"MC_3_3", "B", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(doc.SelectById(c.id));
        EXPECT_EQ(doc.GetValue("receiver"), c.receiver);
        EXPECT_EQ(doc.GetValue("receiver/@instance"), c.instance);
    }
    EXPECT_EQ(TraceLine(ReadTraceText(TracesPath()), "QMX_Conf2.trace3").second, 5);
}

TEST_F(TraceImportTest, AMaximumLengthCutsTheTraceOnceAlsoInTheSecondPass) {
    root->SKIP_LONG_TRACES = true;
    root->MAX_TRACE_LENGTH = 3;
    configuration->usesAccessPaths = true;
    ASSERT_TRUE(Import());
    const auto [line, calls] = TraceLine(ReadTraceText(TracesPath()), "QMX_Conf2.trace3");
    EXPECT_EQ(line, "<trace id=\"QMX_Conf2.trace3\" number=\"3\" "
                    "comparestr=\"QMX_Conf2;cond = 21.cond = 23\" discarded=\"1\">");
    EXPECT_EQ(calls, 3);
    // Without the setting no trace is cut.
    root->SKIP_LONG_TRACES = false;
    ASSERT_TRUE(Import());
    EXPECT_EQ(TraceLine(ReadTraceText(TracesPath()), "QMX_Conf2.trace3").second, 5);
}

// A trace of exactly the maximum length is complete; a return after its last message is cut off.
TEST_F(TraceImportTest, ATraceOfExactlyTheMaximumLengthIsNotCut) {
    root->SKIP_LONG_TRACES = true;
    root->MAX_TRACE_LENGTH = 3;
    const std::string calls = "MC|OMThreadEnv[1]|A[1]|A::setX#1#(int$1)\n"
                              "MC|OMThreadEnv[1]|A[1]|A::setX#1#(int$2)\n"
                              "MC|OMThreadEnv[1]|A[1]|A::setX#1#(int$3)\n";
    const struct {
        std::string records;
        bool cut;
    } cases[] = {
        {calls + "END\n", false},
        {calls + "MR|OMThreadEnv[1]|A[1]|A::setX#1#(int$3)|int$3\nEND\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        std::ofstream(work + "/t3.txt") << c.records;
        ASSERT_TRUE(Import());
        const auto [line, count] = TraceLine(ReadTraceText(TracesPath()), "QMX_Conf2.trace3");
        EXPECT_EQ(count, 3);
        EXPECT_EQ(line.find("discarded") != std::string::npos, c.cut) << line;
    }
}

// Numbers at the edge of the range in a malformed trace file are read without overflow.
TEST_F(TraceImportTest, NumbersAtTheEdgeOfTheRangeInATraceFile) {
    std::ofstream(work + "/t3.txt")
        << "MC|A[-2147483648]|B[1]|OMReactive::send#10#(OOREF|evGo$-2147483648)\n"
           "MC|OMThreadEnv[-99999999999]|A[1]|A::setX#1#(int$1)\n"
           "END\n";
    ASSERT_TRUE(Import());
    // The send of an unknown event writes nothing; the observed call keeps the clamped index.
    QMXXmlClass& doc = *configuration->tracesDocument;
    ASSERT_TRUE(doc.SelectById("MC_3_1"));
    EXPECT_EQ(doc.GetValue("sender/@instance"), "-2147483648");
    EXPECT_FALSE(doc.SelectById("ES_3_1"));
}

// Only a line that is exactly "END" ends the goal list: a goal text of a class named ENDSTOP is a
// goal like any other.
TEST_F(TraceImportTest, AGoalTextBeginningWithENDIsAGoal) {
    std::string text = ReadTraceText(std::string(QMX_TEST_DATA) + "/import_goal_beginning_with_END.QMX");
    for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;) text.replace(at, 5, work);
    std::ofstream(work + "/TestVectors.QMX") << text;
    first.erase("State s1");
    first["ENDSTOP[1]->on = 1"] = tc["s1"];
    ASSERT_TRUE(Import());
    EXPECT_EQ(tc["s1"]->STATUS, "solved");
    EXPECT_EQ(tc["s1"]->TRACE_IDS, "QMX_Conf2.trace1|");
    EXPECT_EQ(tc["s2"]->STATUS, "solved");
    ASSERT_TRUE(configuration->tracesDocument);
    EXPECT_TRUE(configuration->tracesDocument->SelectById("QMX_Conf2.trace4"));
}

TEST_F(TraceImportTest, FailuresLeaveTheTestCasesConsistentWithTracesXml) {
    // Without the result file nothing changes.
    fs::remove(work + "/TestVectors.QMX");
    EXPECT_FALSE(Import());
    EXPECT_EQ(tc["s1"]->STATUS, "notsolved");
    EXPECT_FALSE(fs::exists(TracesPath()));
}

// The new traces.xml is written but cannot be read back: the test cases keep their old ids, the
// configuration its old document, and the file holds that document again.
TEST_F(TraceImportTest, AFailedReloadKeepsTheOldIdsDocumentAndFile) {
    fs::create_directories(fs::path(TracesPath()).parent_path());
    std::ofstream(TracesPath()) << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces>\n"
                                   "<trace id=\"QMX_Conf2.trace7\" number=\"7\" comparestr=\"x\"/>\n</traces>\n";
    configuration->LoadTraces();
    ASSERT_TRUE(configuration->tracesDocument);
    const QMXXmlClass* old = configuration->tracesDocument.get();
    tc["s1"]->TRACE_IDS = "QMX_Conf2.trace7|";
    qmxwin::set_read_fault(TracesPath(), EIO);
    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(Import());
    qmxwin::clear_file_faults();
    EXPECT_EQ(tc["s1"]->TRACE_IDS, "QMX_Conf2.trace7|");
    EXPECT_EQ(tc["s2"]->TRACE_IDS, "");
    EXPECT_EQ(configuration->tracesDocument.get(), old);
    auto file = QMXXmlClass::Load(TracesPath());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->SelectById("QMX_Conf2.trace7"));
    EXPECT_FALSE(file->SelectById("QMX_Conf2.trace1"));

    // Without an old document the new file goes.
    configuration->tracesDocument.reset();
    tc["s1"]->TRACE_IDS.clear();
    qmxwin::set_read_fault(TracesPath(), EIO);
    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(Import());
    qmxwin::clear_file_faults();
    EXPECT_EQ(tc["s1"]->TRACE_IDS, "");
    EXPECT_FALSE(configuration->tracesDocument);
    EXPECT_FALSE(fs::exists(TracesPath()));
}

TEST_F(TraceImportTest, WithoutACoverageFileTheTracesAreStillSaved) {
    fs::remove(work + "/TestVectors.QMX.cov");
    EXPECT_FALSE(Import());
    EXPECT_EQ(tc["s1"]->TRACE_IDS, "QMX_Conf2.trace1|");
    EXPECT_EQ(ReadTraceText(TracesPath()), ReadTraceText(std::string(QMX_TEST_DATA) + "/import_traces.xml"));
    ASSERT_TRUE(configuration->tracesDocument);
    EXPECT_TRUE(configuration->tracesDocument->SelectById("QMX_Conf2.trace4"));
    EXPECT_EQ(Lines(ReadTraceText(work + "/traceMapping.txt")).size(), 4u);
    EXPECT_TRUE(coverage.goalLines.empty());
    EXPECT_EQ(partly.traces.size(), 1u);
}

TEST_F(TraceImportTest, ATracesXmlThatCannotBeWrittenKeepsTheOldTraces) {
    tc["s1"]->TRACE_IDS = "QMX_Conf2.trace7|";
    configuration->tracesDocument = std::make_unique<QMXXmlClass>();
    const QMXXmlClass* old = configuration->tracesDocument.get();
    qmxwin::set_file_fault(TracesPath() + ".tmp", EACCES);
    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(Import());
    EXPECT_EQ(tc["s1"]->TRACE_IDS, "QMX_Conf2.trace7|");
    EXPECT_EQ(tc["s2"]->TRACE_COMPARE_STRINGS, "");
    EXPECT_EQ(configuration->tracesDocument.get(), old);
    EXPECT_FALSE(fs::exists(work + "/traceMapping.txt"));
    ASSERT_EQ(responder.requests().size(), 1u);
    // The coverage maps name no trace that traces.xml lacks (the summary is written all the same).
    EXPECT_TRUE(coverage.goalLines.empty());
    EXPECT_TRUE(partly.traces.empty());
}

// The import runs on the worker thread: its question goes to the responder there, and a reader on
// another thread walks the traces document the whole time.
TEST_F(TraceImportTest, AQuestionFromTheWorkerThreadAndAReaderMeanwhile) {
    fs::remove(work + "/g1.txt");
    configuration->tracesDocument = std::make_unique<QMXXmlClass>();
    std::atomic<bool> done{false};
    bool answer = false;
    std::thread worker([&] {
        answer = Import();
        done = true;
    });
    int reads = 0;
    while (!done || reads == 0) {
        bool truncated = false;
        const std::string text = tc["s1"]->GetTraceText(truncated);
        EXPECT_TRUE(text.empty() || text.find("Operation setX(5) called on A[0]") != std::string::npos);
        // The fields the import sets are read under the configuration's trace lock: the handles,
        // the project file's test-case elements and the statistics (a race here is what
        // ThreadSanitizer reports).
        std::vector<QMXTrace*> handles;
        root->GetTracesOfConfiguration(configuration, handles);
        EXPECT_LE(handles.size(), 4u);
        QMXMain::DeleteObjects(handles);
        QMXXmlClass project;
        tc["s2"]->SaveXML(&project);
        configuration->UpdateStatistics();
        ++reads;
    }
    worker.join();
    EXPECT_TRUE(answer);
    const auto requests = responder.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].text.find(work + "/g1.txt"), std::string::npos);
    EXPECT_EQ(requests[0].buttons, qmxui::Buttons::RetryCancel);
    // On Cancel the record's own trace file stands, with an empty compare text.
    EXPECT_EQ(tc["s1"]->TRACE_COMPARE_STRINGS, "QMX_Conf2;||");
    bool truncated = false;
    EXPECT_NE(tc["s1"]->GetTraceText(truncated).find("Operation setX(5) called on A[0]"),
              std::string::npos);
}

TEST_F(TraceImportTest, ValuesOfARecord) {
    CPPTraceTransform transform(configuration, &first, &second, nullptr, 0, &iface);
    transform.objectAddresses[64] = "B[0]";
    struct Case {
        const char* what;
        const char* call;
        const char* arguments;
        const char* result;
        int position;
        bool has;
        const char* raw;
        const char* display;
        const char* type;
        bool reference;
    };
    const Case cases[] = {
        {"constructor: types begin with the first argument", "evGo::evGo#5#", "int$3", "", 1, true,
         "3", "3", "int", false},
        {"constructor result", "evGo::evGo#5#", "int$3", "OOREF|evGo$64", 0, true, "64", "B[0]", "",
         true},
        {"constructor has one argument", "evGo::evGo#5#", "int$3,int$4", "", 2, false, "", "", "", false},
        {"routine result", "A::setX#1#", "int$1", "int$7", 0, true, "7", "7", "int", false},
        {"leading * and quotes of the type", "A::put#3#", "OOCHAR$66,OOREF|B$64,OMString$s", "", 3,
         true, "s", "s", "const.char*", false},
        {"no routine", "g#9#", "int$1,int$2", "", 2, true, "2", "2", "UNKNOWN", false},
        {"no routine, past the last comma", "g#9#", "int$1,int$2", "", 3, false, "", "", "", false},
        {"no routine, result", "g#9#", "", "int$5", 0, true, "5", "5", "UNKNOWN", false},
        {"quoted comma", "g#9#", "OMString$\"a,b\",int$3", "", 2, true, "3", "3", "UNKNOWN", false},
        {"escaped comma", "g#9#", "OMString$c\\,d,int$3", "", 1, true, "c\\,d", "c\\,d", "UNKNOWN",
         false},
        {"empty token ends the list", "g#9#", "int$1,,int$3", "", 3, false, "", "", "", false},
        {"no arguments", "g#9#", "", "", 1, false, "", "", "", false},
        {"token without $", "g#9#", "abc", "", 1, true, "", "", "UNKNOWN", false},
        {"reference 0", "g#9#", "OOREF|B$0", "", 1, true, "0", "*", "UNKNOWN", true},
        {"unknown address", "g#9#", "OOREF|B$65", "", 1, true, "65", "*", "UNKNOWN", true},
        {"string reference", "g#9#", "OOREF|OOCHAR$64", "", 1, true, "64", "64", "UNKNOWN", false},
        {"enumeration without the literal", "A::setMode#2#", "Mode$9", "", 1, true, "9", "", ";;Mode",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string raw = "x", display = "x", type = "x";
        bool reference = true;
        EXPECT_EQ(transform.GetTraceValue(c.call, c.arguments, c.result, c.position, raw, display,
                                          type, reference),
                  c.has);
        EXPECT_EQ(raw, c.raw);
        EXPECT_EQ(display, c.display);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(reference, c.reference);
    }
}

// ---- Flows through proxy ports, resolved on the test architecture ----

// The product's stand-in reads the test context from relay_ports.hostmodel.xml. A call between two
// relay objects finds the receiving part through its access path in the component's test context
// and reads the part's port in the tool's model: whether the operation sets an attribute behind a
// proxy port (or of a SysML flow port) decides which flows the trace shows.
class RelayPortTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        std::string error;
        model = qmxhost::HostModel::load(std::string(QMX_TEST_DATA) + "/relay_ports.hostmodel.xml",
                                         &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        void* product = qmxwin::load_module(PROBATRON_LIBRARY, error);
        ASSERT_NE(product, nullptr) << error;
        attach = reinterpret_cast<void (*)(IRPApplication*)>(
            qmxwin::module_function(product, "ProbatronStandIn_Attach"));
        ASSERT_NE(attach, nullptr);
        attach(model->application().get());
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);

        component = new QMXComponent("C", "P::A", "/QMX_Comp1/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        LoadSourceModel(component, "CLASS \";;Arch;;Ctx\" c1 FILE \"/gen/Ctx.h\" LINE 1  OOVMNAME Ctx\n");
        component->GetEntity("CLASS|::Arch::Ctx")->SetModelElement(model->find("Arch::Ctx"));
        component->UpdateTestContexts();
        ASSERT_NE(component->GetTestContext(), nullptr);
        configuration = new QMXConfiguration("K", "/QMX_Comp1/./QMX_Conf2");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        configuration->usesAccessPaths = true;
        testCase = new QMXTestCase();
        testCase->NAME = "s1";
        ASSERT_TRUE(root->InsertObject(configuration, testCase));

        work = base + "/Shop_QMX.tmp";
        fs::create_directories(work);
        std::ofstream(work + "/TestVectors.QMX")
            << "State s1\n" << work << "/g1.txt\n" << work << "/t1.txt\nEND\n";
        std::ofstream(work + "/TestVectors.QMX.cov") << "END\n";
        std::ofstream(work + "/g1.txt") << "s1\nEND\n";
        iface.relay = {"A@p_C", "B@q_C", "B@plain_C", "C@f_SP_C", "D@q_C"};
        iface.objects.clear();
    }
    void TearDown() override {
        if (component != nullptr) component->ReleaseTestContexts();
        if (attach != nullptr) attach(nullptr);
        GetQMXApp()->SetProbatronDllPath("");
        ProjectTest::TearDown();
    }
    // Imports a run whose only trace is that text (records, one a line).
    bool Import(const std::string& trace) {
        std::ofstream(work + "/t1.txt") << trace << "END\n";
        CPPGoalMap first{{"State s1", testCase}};
        CPPGoalMap second;
        CPPTraceTransform transform(configuration, &first, &second, nullptr, 0, &iface);
        return transform.TransformTraces(&coverage, work);
    }
    // The messages of the imported trace, one line each: kind, id, both parties with their
    // instance texts, and the operation.
    Strings Messages() {
        Strings out;
        QMXXmlClass& doc = *configuration->tracesDocument;
        if (!doc.SelectById("QMX_Conf2.trace1") || !doc.ToFirstChild(ELEMENT)) return out;
        do {
            out.push_back(doc.GetCurrentNode()->GetName() + " " + doc.GetValue("@id") + " " +
                          doc.GetValue("sender") + "(" + doc.GetValue("sender/@instance") + ") -> " +
                          doc.GetValue("receiver") + "(" + doc.GetValue("receiver/@instance") +
                          ") " + doc.GetValue("call/name"));
        } while (doc.ToNextSibling(ELEMENT));
        return out;
    }

    void (*attach)(IRPApplication*) = nullptr;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    QMXTestCase* testCase = nullptr;
    std::string work;
    Coverage coverage;
    Interface iface;
};

TEST_F(RelayPortTest, FlowsThroughProxyPortsNameTheReceivingParts) {
    // The access paths of the objects that own the ports (B[3] has none).
    const std::pair<std::string, std::string> paths[] = {
        {"A[1]", "Ctx.itsA"}, {"B[1]", "Ctx.itsSys.itsB[0]"}, {"B[2]", "Ctx.itsSys.itsB[1]"},
        {"C[1]", "Ctx.itsSys.itsC"}, {"D[1]", "Ctx.itsD"}};
    std::string trace;
    int address = 70;
    for (const auto& [object, path] : paths) {
        const std::string a = std::to_string(++address);
        trace += "MC|" + object + "|glob#c|omvex_checkInterfaceAdd#30#(int$" + a + ")\n" + "MC|" +
                 object + "|glob#c|showaddress#31#(int$" + a + ",OMString$\"" + path + "\")\n";
    }
    trace +=
        // Behind q (typed by Flow) and in B itself: a flow at once.
        "MC|A@p_C[1]|B@q_C[1]|B@q_C::setSpeed#50#(int$1)\n"
        // Only behind Flow's own proxy port: the flow waits for its setter ...
        "MC|A@p_C[1]|B@q_C[2]|B@q_C::setMode#51#(int$2)\n"
        // ... which comes from another sender; the flow keeps the first one.
        "MC|A@p_C[2]|B@q_C[2]|B@q_C::setSpeed#50#(int$3)\n"
        // No proxy port, an object without access path, an association end: no setter.
        "MC|A@p_C[1]|B@plain_C[1]|B@plain_C::setSpeed#50#(int$4)\n"
        "MC|A@p_C[1]|B@q_C[3]|B@q_C::setSpeed#50#(int$5)\n"
        "MC|A@p_C[1]|D@q_C[1]|D@q_C::setSpeed#50#(int$6)\n"
        // A SysML flow port with its attribute sets the value at once.
        "MC|A@p_C[1]|C@f_SP_C[1]|C@f_SP_C::SetValue#53#(int$7)\n";
    // The association end is known to the test context: its row is left out for its kind.
    ASSERT_NE(component->FindElementByInstancePath("Ctx.itsD", false), nullptr);
    ASSERT_TRUE(Import(trace));
    EXPECT_EQ(Messages(), (Strings{"FS 1 Ctx.itsA(-1) -> Ctx.itsSys.itsB[0](-1) setSpeed",
                                   "FS 3 Ctx.itsA(-1) -> Ctx.itsSys.itsB[1](-1) setSpeed",
                                   "FS 7 Ctx.itsA(-1) -> Ctx.itsSys.itsC(-1) SetValue"}));
}

}  // namespace
