// The generation driver: the full-model source, the reports of a failed run, the checks before a
// run, and the small operations of class code names.
#include "run_fixture.h"

#include "CPPInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "win_file.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Every test starts from this one source model and code folder and may then change them; the
// driver writes below working/src/, and the tests compare whole files and the whole message log,
// so an extra line fails as surely as a missing one.
class DriverTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Each file holds its own name as its text, so a copy can be checked against the name it
        // was copied under.
        for (const char* file : {"Same.cpp", "Same.h", "MainP.cpp", "MainP.h", "sub/PortFlowInterface.cpp",
                                 "sub/PortFlowInterface.h", "FlowPortInterfaces.h", "FlowPortInterfaces.cpp",
                                 "Pkg.cpp", "Pkg.h", "ProbatronControl.h", "extra/Rel.cpp", "Head.h"})
            Write(code + "/" + file, std::string("// ") + file + "\n");
        // The @ stands for the code folder, as debug.txt shows below. A and B share one header, M
        // lies in the main file, Lib lies outside the code folder and F lies in a subfolder, so
        // each class takes another path through the driver.
        LoadSourceModel(
            "CLASS \";;Pkg;;A\" c1 FILE \"@/Same.h\" LINE 1  OOVMNAME A\n"
            "CLASS \";;Pkg;;B\" c2 FILE \"@/Same.h\" LINE 9  OOVMNAME B\n"
            "CLASS \";;Pkg;;M\" c3 FILE \"@/MainP.h\" LINE 1  OOVMNAME M\n"
            "CLASS \";;Lib\" c4 FILE \"/usr/include/lib.h\" LINE 1  OOVMNAME Lib\n"
            "CLASS \";;Pkg;;F\" c5 FILE \"@/sub/PortFlowInterface.h\" LINE 1  OOVMNAME F\n");
        // The blank entry between the semicolons must vanish: the full model includes just x.cpp
        // and y.cpp from this list.
        Write(component->GetAdditionalSourcesPath(), "x.cpp; ;y.cpp\n");
        // The trailing separator matters, because file names are appended to this path directly.
        source = working + "/src/";
    }
    bool WriteFullModel() {
        return driver.createSourcecodeFile(configuration, source, source + "Fullmodel.cpp", true);
    }
    static std::string Include(const std::string& name) { return "#include \"" + name + "\"\n"; }
    // The exact text the full model must begin with. The access defines come before the first
    // include so that they apply to all code after them, and the user header is expected twice,
    // before and after the std lines. With secure false the text starts at the comment line.
    std::string Head(bool secure) const {
        const std::string user = Include(install + "/LangCppOXF/includeQMX/userdefs.h");
        return std::string(secure ? "#define _SECURE_SCL 0\n" : "") +
               "// allow to call private and protected operations\n#define private public\n#define protected public\n\n"
               "#define __declspec( dllimport )\n\n" +
               user + "namespace std {};\nusing namespace std;\n" + user + Include("omvex.h");
    }
    static bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

    CPPInterface driver;
    std::string source;
};

// The expected text is built in the order of the file and compared as a whole, so a moved or
// doubled include fails too.
TEST_F(DriverTest, FullModelSourceAndItsTrace) {
    ASSERT_TRUE(WriteFullModel());
    const std::string full = Read(source + "Fullmodel.cpp");
    // Same.cpp appears once although A and B both name Same.h. Lib has no include, and MainP.cpp
    // is missing here because the main file comes after the framework sources.
    std::string expected = Head(true) + Include("Same.cpp") + Include("sub/PortFlowInterface.cpp") + Include("Pkg.cpp");
    // The order is part of the expectation, and one entry, IOxfTimeout.h, is a header among the
    // sources.
    for (const char* name :
         {"omreactive.cpp", "omthread.cpp", "os.cpp", "oxf.cpp", "omprotected.cpp", "omstring.cpp",
          "OMOSEventGenerationParams.cpp", "OMTimerManager.cpp", "OMTimerManagerDefaults.cpp", "OXFTimeManagement.cpp",
          "OMMainThread.cpp", "ntos.cpp", "OMThreadManager.cpp", "OMTimeout.cpp", "IOxfTimeout.h", "OMNotifier.cpp",
          "ommemorymanager.cpp", "OMMemoryManagerWrapper.cpp", "OMEvent.cpp", "OXFEvents.cpp", "OMDelay.cpp",
          "state.cpp", "OMHandleCloser.cpp", "OMDefaultInBound.cpp", "OMDefaultOutBound.cpp",
          "OMDefaultReactivePort.cpp"})
        expected += Include(std::string("oxf/") + name);
    for (const char* name :
         {"OMAcceptEventAction.cpp", "OMAction.cpp", "OMActivity.cpp", "OMActivityContext.cpp", "OMActivityEdge.cpp",
          "OMActivityFinalNode.cpp", "OMActivityManager.cpp", "OMActivityNode.cpp", "OMCallBehaviorAction.cpp",
          "OMContextualAction.cpp", "OMControlFlow.cpp", "OMControlNode.cpp", "OMDecisionNode.cpp",
          "OMFlowFinalNode.cpp", "OMForkNode.cpp", "OMInitialAction.cpp", "OMJoinNode.cpp", "OMMergeNode.cpp",
          "OMObjectNode.cpp", "OMSendEventAction.cpp", "OMTimeEventAction.cpp"})
        expected += Include(std::string("simulation/") + name);
    // After the framework come the main file, the additional sources and last the component's own
    // files. '../up/Out.cpp' is still included by name although it is not copied; a class file
    // outside the folder is treated differently, see the next test.
    expected += Include("aom/aomitem.cpp") + Include("aom/aombrk.h") + Include("aom/aomcalls.h") +
                Include("ovs.QMXEnv.cpp") + Include("QMXschedule.cpp") + Include("MainP.cpp") +
                "OMQueue< const IOxfEvent *> ::OMQueue(bool shouldGrow, int initSize) : m_myQueue(initSize) { }\n\n" +
                Include("stubConstants_uml.h") + Include("x.cpp") + Include("y.cpp") + Include("/opt/abs/Abs.cpp") +
                Include("extra/Rel.cpp") + Include("../up/Out.cpp");
    EXPECT_EQ(full, expected);

    // Two classes of one file: one copy; the main file, the port sources and the optional header
    // copied; the component's relative files copied unless they leave the folder.
    for (const char* file : {"Same.cpp", "Same.h", "MainP.cpp", "MainP.h", "sub/PortFlowInterface.cpp",
                             "sub/PortFlowInterface.h", "FlowPortInterfaces.h", "FlowPortInterfaces.cpp", "Pkg.cpp",
                             "Pkg.h", "ProbatronControl.h", "extra/Rel.cpp", "Head.h"})
        EXPECT_EQ(Read(source + file), std::string("// ") + file + "\n") << file;
    // Seen from working/src/, '../up/Out.cpp' would land in working/up, so that folder must not
    // exist.
    EXPECT_FALSE(Exists(working + "/up"));
    EXPECT_FALSE(Exists(source + "modcov_instr_header.h"));
    // Only the component file is reported. The class Lib, which also lies outside the code folder,
    // leaves its trace in debug.txt and not in the log.
    EXPECT_EQ(Logged(), Strings{"The component file '../up/Out.cpp' lies outside the code folder and is not copied."});

    const std::string folder = code + "/\n";
    // A record is the class, its file, the code folder and a verdict with a blank line. The record
    // of M, whose file is the main file, ends after the folder, so the record of Lib follows it
    // directly.
    EXPECT_EQ(Read(working + "/debug.txt"),
              "Class: ::Pkg::A\n" + code + "/Same.h\n" + folder + "OK\n\n" +
              "Class: ::Pkg::B\n" + code + "/Same.h\n" + folder + "OK\n\n" +
              "Class: ::Pkg::M\n" + code + "/MainP.h\n" + folder +
              "Class: ::Lib\n/usr/include/lib.h\n" + folder + "NOT IN PATH\n\n" +
              "Class: ::Pkg::F\n" + code + "/sub/PortFlowInterface.h\n" + folder + "OK\n\n");
}

TEST_F(DriverTest, AClassFileThatClimbsOutOfTheCodeFolderIsNeitherCopiedNorIncluded) {
    // Recorded paths are not normalised: both still begin with the code folder.
    Write(base + "/out/X.cpp", "// X\n");
    // Both files of X exist, so their absence from the result comes from where they lie and not
    // from a failed read.
    Write(base + "/out/X.h", "// X\n");
    // A is the control: its file must still be included while X and Y are refused. A plain prefix
    // comparison with the code folder would accept all three paths.
    LoadSourceModel("CLASS \";;Pkg;;A\" c1 FILE \"@/Same.h\" LINE 1  OOVMNAME A\n"
                    "CLASS \";;Pkg;;X\" c2 FILE \"@/../out/X.h\" LINE 1  OOVMNAME X\n"
                    "CLASS \";;Pkg;;Y\" c3 FILE \"@/sub/../../../esc/Y.h\" LINE 1  OOVMNAME Y\n");
    ASSERT_TRUE(WriteFullModel());
    const std::string full = Read(source + "Fullmodel.cpp");
    EXPECT_TRUE(Has(full, Include("Same.cpp")));
    EXPECT_FALSE(Has(full, "X.cpp"));
    EXPECT_FALSE(Has(full, "Y.cpp"));
    // Copies would land in the working folder's parent tree; no folder is made for them either.
    EXPECT_FALSE(Exists(working + "/out"));
    // From working/src/, 'sub/..' leads back to src and the two further steps lead above the
    // working folder, where a copy of Y would have made the folder esc.
    EXPECT_FALSE(Exists(base + "/esc"));
    // The messages name the source file although the model records the header. Classes are
    // reported in model order, before the component's files, and the refusals do not make the call
    // fail.
    EXPECT_EQ(Logged(), (Strings{"The file '../out/X.cpp' lies outside the code folder and is not copied.",
                                 "The file 'sub/../../../esc/Y.cpp' lies outside the code folder and is not copied.",
                                 "The component file '../up/Out.cpp' lies outside the code folder and is not copied."}));
}

TEST_F(DriverTest, TheCompilerSettingsAndTheInstrumentationDecideTheHeadAndTheFramework) {
    struct Case {
        const char* environment;
        const char* ide;
        const char* instrumentation;
        bool secure;
        bool animation;
    };
    // The secure define does not follow the order of the version numbers: VC9 and VC15 get it,
    // VC12 does not, nor does the Cygwin case. The animation sources come with 'animate' and with
    // 'tracing', and are left out for 'none'.
    for (const Case& c : {Case{"MSVC", "VC15", "animate", true, true}, Case{"MSVC", "VC12", "animate", false, true},
                          Case{"Cygwin", "VC10", "tracing", false, true}, Case{"MSVC", "VC9", "none", true, false}}) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.ide + " " + c.instrumentation);
        SetConfigurationProperty("CPP_CG.Configuration.Environment", c.environment);
        SetConfigurationProperty("CPP_CG.MSVC.IDEVersion", c.ide);
        model->findConfiguration("A")->setAttribute("instrumentation", c.instrumentation);
        // Each case writes the same file again, so the text read next must be that of this case.
        ASSERT_TRUE(WriteFullModel());
        const std::string full = Read(source + "Fullmodel.cpp");
        // Searching backwards from position 0 can match only at the start. For a case without the
        // define the expected head begins with the comment line, so a define written by mistake
        // would fail here.
        EXPECT_EQ(full.rfind(Head(c.secure), 0), 0u);
        EXPECT_EQ(Has(full, Include("aom/aomitem.cpp")), c.animation);
    }
}

TEST_F(DriverTest, AnEmptyCodeFolderOrAnUnwritableFullModelWritesNothing) {
    // The folder is made again so that it exists but is empty, which is a different case from an
    // unknown folder.
    fs::remove_all(code);
    fs::create_directories(code);
    EXPECT_FALSE(WriteFullModel());
    EXPECT_EQ(Logged(), Strings{LoadMessage(25820, "", "", "", code + "/")});
    EXPECT_FALSE(Exists(source + "Fullmodel.cpp"));

    // No code folder known at all (the host does not answer): not the root folder's files.
    ClearMessageLog();
    // With a source file in place the folder is no longer empty, so the next failure can only come
    // from the host's missing answer. The message then carries an empty path in place of the
    // folder.
    Write(code + "/Same.cpp", "");
    model->hooks().failCall("getDirectory", RP_E_FAIL);
    EXPECT_FALSE(WriteFullModel());
    EXPECT_EQ(Logged(), Strings{LoadMessage(25820, "", "", "", "")});
    EXPECT_FALSE(Exists(source + "Fullmodel.cpp"));
    model->hooks().clearFaults();

    ClearMessageLog();
    // The host answers again and Same.cpp is still there, so the call gets as far as opening the
    // full model, and the message changes from 25820 to 25821.
    qmxwin::set_file_fault(source + "Fullmodel.cpp", EACCES);
    EXPECT_FALSE(WriteFullModel());
    EXPECT_EQ(Logged(), Strings{LoadMessage(25821, "", "", "", source + "Fullmodel.cpp")});
}

TEST_F(DriverTest, AFailedRunIsReportedByItsCode) {
    struct Case {
        CPP_ERRORS code;
        std::string text;
    };
    // No error file is written here, so the text depends on the code alone. Codes without a text
    // of their own, such as 3 and the bare number 8, fall back to the generic line with their
    // number.
    const Case cases[] = {
        {CPP_ERR_NO_RESULTS, "Error: Unknown Error. Errorcode: 3"},
        {CPP_ERR_INTERFACE_FILES, "Error: Writing Interface file failed, cannot generate TestCases."},
        {CPP_ERR_WORKING_DIRECTORY, "Error: Could not create working directory " + working + "/src/\nCannot generate TestCases."},
        {CPP_ERR_SOURCE_FILES, "Error: Collecting cpp source files of model failed, cannot generate TestCases."},
        {CPP_ERR_CODE_GENERATION, "Error: Could not generate code for the model."},
        {static_cast<CPP_ERRORS>(8), "Error: Unknown Error. Errorcode: 8"},
        {CPP_ERR_ANNOTATION, "Error: Adding coverage criteria to cpp source files failed, cannot generate TestCases."},
        {CPP_ERR_GOALS_FILE, "Error: Writing Goals File failed. Could not generate TestCases."},
        // Nothing explains a tool failure here: the generic text still tells the user.
        {CPP_ERR_TOOL_ERRORS, "Error: Unknown Error. Errorcode: 11"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, as the comparison covers all of it.
        ClearMessageLog();
        driver.handleErrors(c.code);
        EXPECT_EQ(Logged(), Strings{c.text}) << c.code;
    }
}

// The working folder is emptied when the tool closes: the report carries each file's lines, not
// a path that will point at nothing.
TEST_F(DriverTest, TheReportCarriesTheLinesOfEveryErrorFileInOrder) {
    const std::string errors = working + "/Errors.QMX";
    const std::string warnings = working + "/Warnings.QMX";
    const std::string types = working + "/typeerrors.txt";
    // The report rewrites the warnings file, so each report needs the files written afresh.
    auto prepare = [&] {
        Write(errors, "unsupported construct\n");
        // Only the error line (with the line before it) stays after the filter.
        Write(warnings, "a.cpp:1: warning: w\na.cpp:2: error: e\n\nabstraction: x\n");
        // An empty error file adds neither a section to the summary nor a pane to the output
        // window.
        Write(working + "/anaerrors.txt", "");
        Write(types, "t\n");
    };
    // The warning line stays because it stands directly before an error line. The warnings file
    // and the type errors get the same heading, each in its own section.
    const std::string summary = "\nUnsupported Cpp Constructs found in the model:\n\tunsupported construct"
                                "\nCpp Errors found in the model:\n\ta.cpp:1: warning: w\n\ta.cpp:2: error: e"
                                "\nCpp Errors found in the model:\n\tt";
    prepare();
    // The same code without error files gives 'Unknown Error. Errorcode: 11'; with them the
    // summary takes the place of that line.
    driver.handleErrors(CPP_ERR_TOOL_ERRORS);
    EXPECT_EQ(Logged(), Strings{summary});
    // The filter writes its result back to the file and moves the abstraction line to
    // abstractions.txt.
    EXPECT_EQ(Read(warnings), "a.cpp:1: warning: w\na.cpp:2: error: e\n");
    EXPECT_EQ(Read(working + "/abstractions.txt"), "abstraction: x\n");
    Strings titles;
    for (const auto& [pane, text] : model->output()) titles.push_back(pane);
    EXPECT_EQ(titles, (Strings{"TestCase generation errors", "TestCase generation warnings and errors",
                               "Cpp type errors"}));

    // At level 1 the code's text is logged and the summary shown in one box.
    ClearMessageLog();
    prepare();
    SetUserInteractionLevel(1);
    // This code has a text of its own, so the two outputs can be told apart: the text goes to the
    // log and the summary to the box.
    driver.handleErrors(CPP_ERR_GOALS_FILE);
    EXPECT_EQ(Logged(), Strings{"Error: Writing Goals File failed. Could not generate TestCases."});
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text, summary);
    EXPECT_EQ(responder.requests()[0].icon, qmxui::Icon::Error);
}

TEST_F(DriverTest, AFailedCopyIntoTheOutputWindowIsLoggedAndTheReportGoesOn) {
    const std::string errors = working + "/Errors.QMX";
    Write(errors, "unsupported construct\n");
    // The hook throws on every output, as a host that has gone away would; handleErrors must catch
    // it.
    model->hooks().onOutput = [](const std::string&, const std::string&) { throw std::runtime_error("host gone"); };
    EXPECT_NO_THROW(driver.handleErrors(CPP_ERR_TOOL_ERRORS));
    model->hooks().onOutput = nullptr;
    // The failed copy is logged first, and the summary still follows with the lines read from the
    // file.
    EXPECT_EQ(Logged(), (Strings{"Error: Could not copy " + errors + " into the output window.",
                                 "\nUnsupported Cpp Constructs found in the model:\n\tunsupported construct"}));
}

// A tool that refused its inputs made the run fail: its refusal is said once, as it stands, with
// neither the unknown-error line nor a C++ error heading; a long file is cut after 20 lines.
TEST_F(DriverTest, ARefusalIsSaidOnceWithItsReason) {
    const std::string refusal =
        "Trelwick: no C++ compiler for the engine runs here: the prepared program x.ovs was made for other "
        "sources (Goals.QMX differs); prepare one for these, see examples/road/README.md";
    Write(working + "/Errors.QMX", refusal + "\n");
    // Alone, this code gives the generic line with number 3; here the tool's own reason replaces
    // it, indented by a tab and without a heading.
    driver.handleErrors(CPP_ERR_NO_RESULTS);
    EXPECT_EQ(Logged(), Strings{"\n\t" + refusal});

    ClearMessageLog();
    std::string many;
    // With a limit of 20 lines, the 25 written here leave 25 - 20 = 5 for the closing count.
    for (int i = 1; i <= 25; ++i) many += "a.cpp:" + std::to_string(i) + ": error: e\n";
    Write(working + "/Errors.QMX", many);
    driver.handleErrors(CPP_ERR_NO_RESULTS);
    const Strings logged = Logged();
    // This must stop the test on failure, because the checks below read the first entry.
    ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_TRUE(logged[0].starts_with("\nUnsupported Cpp Constructs found in the model:\n\ta.cpp:1: error: e\n"));
    EXPECT_TRUE(logged[0].ends_with("\n\ta.cpp:20: error: e\n\t... and 5 more lines")) << logged[0];
}

TEST_F(DriverTest, NoResultsDoNotFilterTheWarningsASecondTime) {
    // The result collection filtered the file before it raised 3.
    const std::string filtered = "a.cpp:2: error: e\n";
    Write(working + "/Warnings.QMX", filtered);
    driver.handleErrors(CPP_ERR_NO_RESULTS);
    EXPECT_EQ(Read(working + "/Warnings.QMX"), filtered);
    // The filter writes abstractions.txt, so its absence shows that the filter did not run again.
    EXPECT_FALSE(Exists(working + "/abstractions.txt"));
}

// A run without a configuration ends at once, in the one place: the listeners learn the end code
// before the application records it and lets a new run start.
TEST_F(DriverTest, TheEndOfARunReachesItsListeners) {
    CQMX4RhapsodyApp* app = GetQMXApp();
    // The run flag has to be read inside the call, since EndRun clears it right after the
    // listeners return. The start value -2 is no RunEnd value, so a probe that was not told is
    // recognised.
    struct Probe : RunListener {
        int seenCode = -2;
        bool runFlagWhenTold = false;
        void RunFinished(RunEnd end, QMXConfiguration*) override {
            seenCode = static_cast<int>(end);
            runFlagWhenTold = GetQMXApp()->IsRunInProgress();
        }
    } probe;
    AddRunListener(&probe);
    // Both flags are set by hand, otherwise finding them cleared at the end would prove nothing.
    app->SetRunInProgress(true);
    app->SetSearchRunning(true);
    // Without a configuration there are no results to settle, so the end stays kNotStarted, code
    // 1, and no withdrawal is told.
    driver.GenerateTraces(nullptr);
    // The registry keeps the bare pointer to this local object. It is removed before the first
    // assertion that can leave the test early.
    RemoveRunListener(&probe);
    ASSERT_EQ(listener.ends.size(), 1u);
    EXPECT_EQ(listener.ends[0].code, static_cast<int>(RunEnd::kNotStarted));
    EXPECT_EQ(listener.ends[0].configuration, nullptr);
    EXPECT_EQ(probe.seenCode, 1);
    EXPECT_TRUE(probe.runFlagWhenTold);
    EXPECT_EQ(app->GetLastSearchCode(), 1);
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_FALSE(app->IsSearchRunning());
}

TEST_F(DriverTest, ChecksBeforeTheRunEndItAsCodeOne) {
    CQMX4RhapsodyApp* app = GetQMXApp();
    // Out of date (no entity list): the synchronisation question, answered Cancel.
    responder.push(qmxui::Answer::Cancel);
    // The cancelled question ends the run before the working folder is made, which the last check
    // of this part confirms.
    driver.GenerateTraces(configuration);
    EXPECT_EQ(app->GetLastSearchCode(), 1);
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text.rfind("Rhapsody configuration 'P::A'\nneeds synchronization", 0), 0u);
    EXPECT_FALSE(Exists(working));

    // A configuration with errors: 25818 after the end of the run; the earlier results stay.
    ClearMessageLog();
    Write(configuration->GetDataFolder() + "/traces.xml", "<traces/>\n");
    // With an entity list in place and no longer marked outdated, the run passes the
    // synchronisation question and reaches the check of the configuration.
    Write(component->GetDataFolder() + "/Tovari.txt", "CLASS \";;Pkg;;A\" c1\n");
    component->ClearEntityListOutdated();  // as a synchronisation leaves the new list
    model->findConfiguration("A")->setAttribute("codeState", "0");
    model->findConfiguration("A")->setAttribute("instrumentation", "none");
    driver.GenerateTraces(configuration);
    EXPECT_EQ(app->GetLastSearchCode(), 1);
    ASSERT_FALSE(Logged().empty());
    // Other messages may come before it, so only the last one is compared.
    EXPECT_EQ(Logged().back(), LoadMessage(25818, "", "", "", "K"));
    EXPECT_TRUE(Exists(configuration->GetDataFolder() + "/traces.xml"));
}

TEST_F(DriverTest, ClassCodeNames) {
    struct Case {
        const char* path;
        const char* codeName;
    };
    // Both directions are checked on the same pairs: '::' becomes '@' and back, at each level of
    // nesting.
    for (const Case& c : {Case{"Pkg::A", "Pkg@A"}, Case{"Pkg::Inner::C", "Pkg@Inner@C"}}) {
        EXPECT_EQ(driver.GetClassCodeName(model->find<IRPModelElement>(c.path)), c.codeName);
        EXPECT_EQ(CPPInterface::CodeNameToPath(c.codeName), c.path);
    }
    // A '_C' at the end of the name is dropped whether ':', '[' or nothing follows, and what
    // follows is kept: 'Pkg@itsA_C:x' becomes 'Pkg::itsA:x'.
    EXPECT_EQ(CPPInterface::CodeNameToPath("Pkg@itsA_C:x"), "Pkg::itsA:x");
    EXPECT_EQ(CPPInterface::CodeNameToPath("Pkg@itsA_C[2]"), "Pkg::itsA[2]");
    EXPECT_EQ(CPPInterface::CodeNameToPath("Pkg@itsA_C"), "Pkg::itsA");
    EXPECT_FALSE(driver.IsOwnedByNonPackage(model->find<IRPModelElement>("Pkg::A")));
    // Single characters are counted, not separators: two '::' make 4.
    EXPECT_EQ(CPPInterface::CountChar("a::b::c", ':'), 4);
}

}  // namespace
