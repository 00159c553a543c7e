// The annotation of generated sources: one class (header and implementation), one package
// source, the main file and Fullmodel.cpp in a run's source folder, with the goals of the model
// of tests/data. The expected files are written out line by line: every rule of the annotation
// shows in them, and each keeps its number of lines.
#include "goals_fixture.h"

#include "CPPCode.h"
#include "QMXMessageLog.h"
#include "QMXTestCase.h"
#include "win_clock.h"
#include "win_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kHeader =
    "#ifndef A_H\n"
    "#define A_H\n"
    "class A : public OMReactive {\n"
    "public :\n"
    "    A();\n"
    "    //#[ transition t9\n"
    "    int q;\n"
    "    //#]\n"
    "};\n"
    "friend class A;\n"
    "class Other : public A {\n"
    "class A\n"
    "#endif\n";

const char* const kImplementation =
    "#include \"A.h\"\n"
    "// generated\n"
    "A::A() :\n"
    "    OMReactive()\n"
    "{\n"
    "    NOTIFY_CONSTRUCTOR(A, A(), 0, A_SERIALIZE);\n"
    "}\n"
    "A::~A() {\n"
    "    NOTIFY_DESTRUCTOR(~A, true);\n"
    "}\n"
    "void A::run() {\n"
    "    NOTIFY_OPERATION(run, run(), 0, A_run_SERIALIZE);\n"
    "    //#[ activity_action runChart:run().ROOT.act\n"
    "    x = 1;\n"
    "    //#]\n"
    "}\n"
    "IOxfReactive::TakeEventStatus A::rootState_processEvent() {\n"
    "    IOxfReactive::TakeEventStatus res = eventNotConsumed;\n"
    "    NOTIFY_STATE_ENTERED(\"ROOT.on\");\n"
    "    NOTIFY_TRANSITION_TERMINATED(\"t1\");\n"
    "    ans.add(\"flow:w1\");\n"
    "    //#[ transition t1\n"
    "    y = 2;\n"
    "    //#]\n"
    "    //## transition t2\n"
    "    w = 4;\n"
    "    //#[ state ROOT.on.(Entry)\n"
    "    v = 5;\n"
    "    //#]\n"
    "    return res;\n"
    "}\n"
    "void A::timeouts() {\n"
    "      cancel(rootState_timeout);\n"
    "    rootState_timeout->cancel();\n"
    "    cancel();\n"
    "}\n"
    "void Other::f() {\n"
    "    NOTIFY_STATE_ENTERED(\"ROOT.off\");\n"
    "}\n";

// The marker for evStart is expected in front of setId, on the line after the notification, so
// that line has to exist for the marker to have a place.
const char* const kPackage =
    "#include \"Pkg.h\"\n"
    "evStart::evStart() {\n"
    "    NOTIFY_EVENT_CONSTRUCTOR(evStart)\n"
    "    setId(evStart_Pkg_id);\n"
    "}\n";

const char* const kMain =
    "#include \"A.h\"\n"
    "int main(int argc, char* argv[]) {\n"
    "    if(OXF::initialize(argc, argv, 6423))\n"
    "    {\n"
    "        OXF::start();\n"
    "        return 0;\n"
    "    }\n"
    "}\n";

// Counts newline characters, so a last line without one would not be counted. The texts here all
// end with a newline.
std::size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class AnnotationTest : public GoalsTest {
protected:
    // Builds the model first, then lets the fixture create the goals, and only then switches them
    // off and adds the hand-made markers. Selections made after Create() would not be among the
    // goals it produced.
    void SetUp() override {
        GoalsTest::SetUp();
        // The trailing slash is needed, because file names are appended to this string directly.
        src = base + "/Shop_QMX.tmp/src/";
        a = AddClass("Pkg::A");
        // Only "run" has a body in the implementation text. The other three names never occur
        // there, so nothing in the expected output belongs to them.
        for (const char* name : {"run", "sketch", "stated", "plain"})
            AddRoutine(a, name);
        CppRoutine* constructor = AddRoutine(a, "A");
        constructor->isConstructor = true;
        constructor->file = "A.cpp";
        constructor->line = "3";
        // Two receptions of Pkg declared in one header: the package source is annotated once.
        a->classEventReceptions.push_back(AddEvent("Pkg::evStart"));
        // No source text mentions evStop, which gives the test a goal that has to stay inactive.
        AddEvent("Pkg::evStop");
        Select("OperationStateTransition|CLASS|::Pkg::A", "*");
        Select("Event|Package|Pkg", "*");
        configuration->rhapsodyConfiguration = model->find<IRPConfiguration>("P::Debug");
        Create();
        // As after the animation check: only what the annotation marks takes part.
        for (auto& entry : goals)
            entry.second->active = false;
        // These goals have no condition number to look them up by, so they need a loop of their
        // own.
        for (auto& entry : unnumbered)
            entry.second->active = false;
        // Operation and activity-transition markers of the code goals.
        codeLines["Operation|Pkg::A|run, run()"] = "Pkg__A_QMXRhapProperty = 50;\n";
        // The same assignment is stored twice: with semicolon and newline as the code to insert,
        // and without them as the condition. The second form is also the key under which the goal
        // is found in the goals map.
        lastConditions["Operation|Pkg::A|run, run()"] = "Pkg__A_QMXRhapProperty = 50";
        operation = new QMXTestCase();
        // Starts inactive like the created goals, so an active flag later can only come from the
        // annotation.
        operation->active = false;
        goals["Pkg__A_QMXRhapProperty = 50"] = operation;
        // The destructor and the flow marker are given code but no goal, so they show up in the
        // expected text and not in the checks of active goals.
        codeLines["Operation|Pkg::A|~A, ~A()"] = "Pkg__A_QMXRhapProperty = 51;\n";
        // The key carries "ROOT." in front of the flow name, while the source says
        // ans.add("flow:w1"). The annotation has to bring both forms together before it can find
        // this marker.
        codeLines["ADTransition|Pkg::A|flow:ROOT.w1"] = "Pkg__A_QMXRhapProperty = 99;\n";

        WriteText(src + "A.h", kHeader);
        WriteText(src + "A.cpp", kImplementation);
        WriteText(src + "Pkg.cpp", kPackage);
        WriteText(src + "MainP.cpp", kMain);
        WriteText(src + "Fullmodel.cpp", "#include \"A.cpp\"\n");
        // The annotator receives the addresses of the fixture's own maps, so the goals it
        // activates are the ones Active() reads. It is created last, when the maps are filled and
        // the files are on disk.
        code = std::make_unique<CPPCode>(&goals, &codeLines, &lastConditions);
    }
    // at() throws for an unknown condition, so a goal that is numbered differently fails the test
    // instead of passing for an inactive one.
    bool Active(const std::string& condition) { return goals.at(condition)->active; }

    std::string src;
    CppClass* a = nullptr;
    QMXTestCase* operation = nullptr;
    std::unique_ptr<CPPCode> code;
};

TEST_F(AnnotationTest, SourcesGetHooksMarkersAndTheirPositions) {
    ASSERT_TRUE(code->annotateSources(configuration, src));

    EXPECT_EQ(ReadFile(src + "A.h"),
              "#ifndef A_H\n"
              "#define A_H\n"
              "class A : public OMReactive {public: int QMXRhapProperty;  void "
              "QMX_receiveEvent(OMEvent *event){ return; }  void QMX_consumeEvent(OMEvent *event, "
              "bool consumed){ return; }  void QMX_cancelTimeout(IOxfTimeout *timeout){ return; } \n"
              "public :\n"
              "    A();\n"
              "    //#[ transition t9\n"
              "    int q;\n"
              "    //#]\n"
              "};\n"
              "friend class A;\n"
              "class Other : public A {\n"
              "class A\n"
              "#endif\n");
    EXPECT_EQ(ReadFile(src + "A.cpp"),
              "#include \"A.h\"\n"
              "extern void omvex_checkInterfaceAdd(void*); // generated\n"
              "A::A() :\n"
              "    OMReactive()\n"
              "{\n"
              "\tomvex_checkInterfaceAdd(this);     NOTIFY_CONSTRUCTOR(A, A(), 0, A_SERIALIZE);\n"
              "}\n"
              "A::~A() {\n"
              "    NOTIFY_DESTRUCTOR(~A, true);\n"
              "Pkg__A_QMXRhapProperty = 51; }\n"
              "void A::run() {\n"
              "    NOTIFY_OPERATION(run, run(), 0, A_run_SERIALIZE);\n"
              "Pkg__A_QMXRhapProperty = 50;     //#[ activity_action runChart:run().ROOT.act\n"
              "Pkg__A_QMXRhapProperty = 5;     x = 1;\n"
              "    //#]\n"
              "}\n"
              "IOxfReactive::TakeEventStatus A::rootState_processEvent() {\n"
              " QMX_receiveEvent((OMEvent *)getCurrentEvent());     IOxfReactive::TakeEventStatus res "
              "= eventNotConsumed;\n"
              "    NOTIFY_STATE_ENTERED(\"ROOT.on\");\n"
              "Pkg__A_QMXRhapProperty = 1;     NOTIFY_TRANSITION_TERMINATED(\"t1\");\n"
              "Pkg__A_QMXRhapProperty = 4;     Pkg__A_QMXRhapProperty = 99; ans.add(\"flow:w1\");\n"
              "    //#[ transition t1\n"
              "    y = 2;\n"
              "    //#]\n"
              "    //## transition t2\n"
              "    w = 4;\n"
              "    //#[ state ROOT.on.(Entry)\n"
              "    v = 5;\n"
              "    //#]\n"
              " QMX_consumeEvent((OMEvent *)getCurrentEvent(),res == eventConsumed);     return res;\n"
              "}\n"
              "void A::timeouts() {\n"
              " QMX_cancelTimeout((IOxfTimeout *)rootState_timeout); cancel(rootState_timeout);\n"
              " QMX_cancelTimeout((IOxfTimeout *)rootState_timeout); rootState_timeout->cancel();\n"
              "cancel();\n"
              "}\n"
              "void Other::f() {\n"
              "    NOTIFY_STATE_ENTERED(\"ROOT.off\");\n"
              "}\n");
    // Pkg.cpp holds the events, so its variable is named after the package alone, without a class
    // part.
    EXPECT_EQ(ReadFile(src + "Pkg.cpp"),
              "#include \"Pkg.h\"\n"
              "evStart::evStart() {\n"
              "    NOTIFY_EVENT_CONSTRUCTOR(evStart)\n"
              "Pkg_QMXRhapProperty = 13;     setId(evStart_Pkg_id);\n"
              "}\n");
    // The extra Execute() call is put on the same line as start, ahead of the return.
    EXPECT_EQ(ReadFile(src + "MainP.cpp"),
              "#include \"A.h\"\n"
              "int main(int argc, char* argv[]) {\n"
              "    if(OXF::initialize(argc, argv, 6423))\n"
              "    {\n"
              "        OXF::start(TRUE);om_threadenv->Execute();\n"
              "        return 0;\n"
              "    }\n"
              "}\n");
    // One variable is declared for the class, starting at -1, and one for the package, starting at
    // 0. They stand before the include because the included sources assign to them. This file does
    // grow, by two lines.
    EXPECT_EQ(ReadFile(src + "Fullmodel.cpp"),
              "static int Pkg__A_QMXRhapProperty = -1;\n"
              "static int Pkg_QMXRhapProperty = 0;\n"
              "#include \"A.cpp\"\n");
    // During a rewrite the original is kept under the .tmp name. A copy still there afterwards
    // would mean the rewrite had not been completed.
    for (const char* file : {"A.h", "A.cpp", "Pkg.cpp", "MainP.cpp"})
        EXPECT_FALSE(fs::exists(src + file + ".tmp")) << file;
    EXPECT_EQ(Lines(ReadFile(src + "A.h")), Lines(kHeader));
    EXPECT_EQ(Lines(ReadFile(src + "A.cpp")), Lines(kImplementation));

    const std::string h = "|" + src + "A.h|";
    const std::string c = "|" + src + "A.cpp|";
    EXPECT_EQ(*code->GetStatementList(),
              (Strings{"4" + h + "2", "4" + h + "4", "4" + h + "6", "4" + h + "8",
                       "10" + c + "1", "13" + c + "1", "13" + c + "1", "18" + c + "1",
                       "20" + c + "1", "21" + c + "1", "30" + c + "1", "33" + c + "1",
                       "34" + c + "1", "35" + c + "1", "3|" + src + "Pkg.cpp|1"}));
    const CPPElementMap expected{{src + "A.h|A|7", "Transition|t9"},
                                 {src + "A.cpp|A|14", "Action|runChart:run().ROOT.act"},
                                 {src + "A.cpp|A|23", "Transition|t1"},
                                 {src + "A.cpp|A|26", "Transition|t2"},
                                 {src + "A.cpp|A|28", "State|ROOT.on"}};
    EXPECT_EQ(*code->GetElementMap(), expected);
    // Only the number of keys is compared. It would differ if an element were entered twice in the
    // key list, which the map alone cannot show.
    Strings keys = *code->GetElementKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys.size(), expected.size());

    // Only the goals whose markers went in take part.
    for (const char* condition : {"Pkg__A_QMXRhapProperty = 1", "Pkg__A_QMXRhapProperty = 4",
                                  "Pkg__A_QMXRhapProperty = 5", "Pkg_QMXRhapProperty = 13",
                                  "Pkg__A_QMXRhapProperty = 50"})
        EXPECT_TRUE(Active(condition)) << condition;
    // These goals exist, since at() finds them, but no marker for them went into any file. The
    // check guards against the annotation simply activating everything.
    for (const char* condition : {"Pkg__A_QMXRhapProperty = 2", "Pkg__A_QMXRhapProperty = 3",
                                  "Pkg__A_QMXRhapProperty = 8", "Pkg_QMXRhapProperty = 14"})
        EXPECT_FALSE(Active(condition)) << condition;
    EXPECT_EQ(Logged(), Strings{});
}

TEST_F(AnnotationTest, AClassFileIsAnnotatedOncePerRun) {
    ASSERT_TRUE(code->annotateSources(configuration, src));
    const std::string once = ReadFile(src + "A.cpp");
    const std::size_t statements = code->GetStatementList()->size();
    // A second pass would add every marker again and duplicate the statement entries. The call
    // still returns true, so callers cannot tell a skipped file from one annotated just now. The
    // first argument picks the file: false stands for the implementation and true for the header.
    EXPECT_TRUE(code->annotateClass(false, a, configuration));
    EXPECT_EQ(ReadFile(src + "A.cpp"), once);
    EXPECT_EQ(code->GetStatementList()->size(), statements);
}

TEST_F(AnnotationTest, FilesOutsideTheSourceFolderAreLeftAlone) {
    // Lies one level above the source folder, exactly where the relative names in the loop lead.
    // If one of them were followed, this file would change.
    const std::string outside = base + "/Shop_QMX.tmp/Far.cpp";
    WriteText(outside, "Far::Far() {\n}\n");
    // Covers both slash directions, a path that enters a folder before climbing out, an absolute
    // path and a drive letter. In "sub/../../Far.cpp" one step goes down and two go up, which ends
    // one level above the start.
    for (const char* name : {"..\\Far.cpp", "../Far.cpp", "sub/../../Far.cpp", "/abs/Far.cpp",
                             "C:\\Far.cpp"}) {
        SCOPED_TRACE(name);
        CppClass* far = AddClass("Pkg::Plain", name);
        // A file outside is skipped and counts as success, so it does not make the whole run fail.
        EXPECT_TRUE(code->annotateClass(false, far, configuration));
        // Added after the class call, so that the constructor step inside annotateSources below
        // meets the outside name too.
        CppRoutine* constructor = AddRoutine(far, "Far");
        constructor->isConstructor = true;
        constructor->file = name;
    }
    // The counterpart: ".." is accepted as long as the path ends inside the folder. Here one step
    // down and one up lead back to the source folder itself.
    EXPECT_TRUE(CPPCode::IsInsideSourceFolder("sub/../A.cpp"));
    code->annotateSources(configuration, src);
    EXPECT_EQ(ReadFile(outside), "Far::Far() {\n}\n");
}

TEST_F(AnnotationTest, AFileThatCannotBeRewrittenStaysWhole) {
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    // The copy cannot be read: reported, and the source is moved back.
    qmxwin::set_read_fault(src + "A.cpp.tmp", EACCES);
    EXPECT_FALSE(code->annotateClass(false, a, configuration));
    EXPECT_EQ(ReadFile(src + "A.cpp"), kImplementation);
    EXPECT_FALSE(fs::exists(src + "A.cpp.tmp"));
    // The source cannot be written: no report of its own, the source is moved back.
    qmxwin::clear_file_faults();
    // Here reading works and writing the new file fails, which could leave a truncated header if
    // the original were not moved back over it.
    qmxwin::set_write_fault(src + "A.h", ENOSPC);
    EXPECT_FALSE(code->annotateClass(true, a, configuration));
    EXPECT_EQ(ReadFile(src + "A.h"), kHeader);
    // A file that cannot be moved aside.
    qmxwin::clear_file_faults();
    qmxwin::set_file_fault(src + "Pkg.cpp", EACCES);
    EXPECT_FALSE(code->annotatePackage(src + "Pkg.cpp", "Pkg"));
    // Two messages for three failures: the header that could not be written adds none.
    EXPECT_EQ(Logged(), (Strings{"Error: Opening file '" + src + "A.cpp.tmp' failed.",
                                 "Error: Moving file '" + src + "Pkg.cpp' to '" + src +
                                     "Pkg.cpp.tmp' failed."}));
    qmxwin::clear_file_faults();
    EXPECT_EQ(ReadFile(src + "Pkg.cpp"), kPackage);
    // A missing proxy interface file is skipped without a report.
    CppClass* proxy = AddClass("Pkg::Plain", "ProxyOperationInterface.h");
    // Removes the two messages checked above, so that the last check sees only what the proxy
    // class adds.
    ClearMessageLog();
    // The result is false although nothing is logged, so a false return does not imply that there
    // is a message.
    EXPECT_FALSE(code->annotateClass(false, proxy, configuration));
    EXPECT_EQ(Logged(), Strings{});
}

TEST_F(AnnotationTest, AFailingConstructorFileDoesNotStopTheOthers) {
    CppClass* b = AddClass("Pkg::B", "B.h");
    CppRoutine* constructor = AddRoutine(b, "B");
    constructor->isConstructor = true;
    constructor->file = "B.cpp";
    constructor->line = "1";
    WriteText(src + "B.cpp", "B::B() {\n}\n");
    qmxwin::set_file_fault(src + "A.cpp", EACCES);
    // The overall result is false because of A, yet the loop has to go on to B.
    EXPECT_FALSE(code->annotateAllCtors(configuration));
    qmxwin::clear_file_faults();
    EXPECT_EQ(ReadFile(src + "A.cpp"), kImplementation);
    EXPECT_EQ(ReadFile(src + "B.cpp"),
              "extern void omvex_checkInterfaceAdd(void*); B::B() {\n\tomvex_checkInterfaceAdd(this); }\n");
    EXPECT_EQ(Logged().size(), 1u);
}

// The call is completed whether or not TRUE is already there, and leading blanks are kept. A line
// without the call stays as it is.
TEST_F(AnnotationTest, MainFileStartsTheEnvironmentInBothForms) {
    const struct {
        const char* line;
        const char* annotated;
    } cases[] = {
        {"OXF::start();", "OXF::start(TRUE);om_threadenv->Execute();"},
        {"  OXF::start(TRUE);", "  OXF::start(TRUE);om_threadenv->Execute();"},
        {"OXF::init();", "OXF::init();"},
    };
    for (const auto& c : cases) {
        WriteText(src + "MainP.cpp", std::string(c.line) + "\n");
        // Returns true for the third case as well, so success does not mean that a start call was
        // found.
        EXPECT_TRUE(code->modify_main_file(configuration));
        EXPECT_EQ(ReadFile(src + "MainP.cpp"), std::string(c.annotated) + "\n");
    }
}

TEST_F(AnnotationTest, WithoutClassesTheMainFileAndFullmodelAreStillWritten) {
    // The goals are still in the map; only the configuration's lists are emptied. Fullmodel.cpp
    // therefore gets no variable declarations below, which shows that they depend on the classes
    // and events being annotated.
    configuration->classes.clear();
    configuration->events.clear();
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    EXPECT_TRUE(code->annotateSources(configuration, src));
    EXPECT_EQ(ReadFile(src + "Fullmodel.cpp"), "#include \"A.cpp\"\n");
    EXPECT_NE(ReadFile(src + "MainP.cpp").find("om_threadenv->Execute();"), std::string::npos);
    fs::remove(src + "Fullmodel.cpp");
    fs::create_directories(src + "Fullmodel.cpp");  // cannot be opened as a file
    EXPECT_FALSE(code->annotateSources(configuration, src));
}

}  // namespace
