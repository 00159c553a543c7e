// Synchronisation of a testing component with the model's code, end to end: the host generates
// the code from a prepared folder, the compiler probe, Probatron's code-annotation tool and the
// source parser run as the stand-in programs of the staged installation root.
#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"
#include "host_element.h"
#include "host_model.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_module.h"
#include "win_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Configuration P::A starts as a plain MSVC, flat-statechart one whose code comes from the
// prepared folder. The Cygwin compile command is empty on purpose: a test that switches the
// environment to Cygwin must also set it for a run that succeeds, and one that leaves it empty
// gets the failing compiler.
const char kModel[] = R"(<hostmodel version="1">
  <application version="9.0.1" build="1" activeConfiguration="P::A"/>
  <Project name="Shop">
    <Package name="Drive">
      <Class name="Motor"><Operation name="start"/></Class>
    </Package>
    <Component name="P">
      <Scope ref="Drive::Motor"/>
      <Configuration name="A" mainFile="MainP" directory="code" codeSource="prepared" statechartImplementation="Flat">
        <property key="CPP_CG.Configuration.Environment" value="MSVC"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC15"/>
        <property key="CPP_CG.Cygwin.CompileCommand" value=""/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

const char kEntityList[] =
    "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
    "ROUTINE \";;Drive;;Motor;;start\" r1 FILE \"/gen/Motor.h\" LINE 2 IN ;;Drive;;Motor public DEFINED "
    "PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT start_1  OOVMNAME start_o\n";

// A file that cannot be opened reads as empty text, just like an empty one; whether a file exists
// has to be asked with fs::exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the parent folders first, so tests can name a path in a folder that is not there yet. The
// stream is a temporary, so the text is flushed and the file closed before the function returns.
void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Looks a function up by name in the tool library and casts it to F. The cast is unchecked, so F
// must match the exported signature exactly. The load is tested with EXPECT because ASSERT cannot
// be used in a function that returns a value.
template <class F>
F ProductHook(const char* name) {
    std::string error;
    void* module = qmxwin::load_module(PROBATRON_LIBRARY, error);
    EXPECT_NE(module, nullptr) << error;
    return reinterpret_cast<F>(qmxwin::module_function(module, name));
}

// Builds a complete project in a temporary folder of its own: host model, facade, component,
// configuration and two test cases. SetUp and TearDown are also called by hand, once per case, in
// the test of the failures, so TearDown must leave a state from which SetUp can start again.
class SynchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qmx_synch_XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        base = mkdtemp(pattern);
        const std::string omroot = base + "/omroot";
        ASSERT_EQ(qmxwin::run_program_and_wait("/bin/sh", {"sh", MAKE_OMROOT, omroot, "--msvc"}).exitStatus, 0);
        const std::string install = base + "/root";
        fs::create_directories(install + "/config");
        // The large trees are linked instead of copied. fs::remove_all in TearDown removes the
        // links without following them, so the repository's folders stay.
        fs::create_symlink(std::string(QMX_ROOT) + "/install", install + "/install");
        fs::create_symlink(std::string(QMX_ROOT) + "/LangCppOXF", install + "/LangCppOXF");
        fs::copy_file(std::string(QMX_ROOT) + "/config/framework.key", install + "/config/framework.key");
        WriteFile(base + "/prepared/MainP.cpp", "int main() {}\n");
        WriteFile(base + "/prepared/MainP.cpp.tovari.txt", kEntityList);
        // The tool stand-ins record the inputs they are given instead of checking them against the
        // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
        setenv("QMX_PREPARE_INPUTS", (base + "/records").c_str(), 1);
        WriteFile(base + "/prepared/Motor.cpp", "// Motor\n");
        WriteFile(base + "/shop.hostmodel.xml", kModel);
        std::string error;
        model = qmxhost::HostModel::load(base + "/shop.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        model->setOmroot(omroot);
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        InstallComponentFactory();
        root = std::make_unique<QMXMain>();
        // Mind the names: this is the .tmp folder, which the run derives from the project folder,
        // while SetWorkingDir below is given the folder held in data. Intermediate files land
        // here, the component's lasting entity list in data.
        working = base + "/project/Shop_QMX.tmp";
        data = base + "/project/Shop_QMX";
        CQMX4RhapsodyApp* app = GetQMXApp();
        app->SetProjectDir(base + "/project/");
        app->SetWorkingDir(data);
        app->SetInstallDir(install);
        app->SetQMXMain(root.get());
        app->SetProbatronDllPath(PROBATRON_LIBRARY);
        ProductHook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
        component = new QMXComponent("Comp", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // The two test cases are a pair: this one covers the routine of the prepared list and so
        // gets a picture once the list is loaded; the next covers nothing and must keep its
        // marker.
        operation = AddTestCase("Operation", "ROUTINE|start_1|::Drive::Motor");
        state = AddTestCase("State", "");
        scopedClock = std::make_unique<qmxwin::ScopedClock>(&clock);
        scopedResponder = std::make_unique<qmxui::ScopedResponder>(&responder);
        // Done after the project is built, so that the log holds just what the test itself causes.
        ClearMessageLog();
        SetUserInteractionLevel(0);
    }
    void TearDown() override {
        unsetenv("QMX_PREPARE_INPUTS");
        root.reset();
        GetQMXApp()->SetQMXMain(nullptr);
        ProductHook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(nullptr);
        GetQMXApp()->SetProbatronDllPath("");
        scopedResponder.reset();
        scopedClock.reset();
        // The global holds a plain pointer to the facade, which is not released here but replaced
        // by the next SetUp or destroyed with the fixture. Emptying the global first keeps it from
        // pointing at a dead object.
        SetRhapsodyInterface(nullptr);
        SetComponentFactory({});
        qmxwin::clear_file_faults();
        CPPExtern::SetCygwinPathText("");
        SetUserInteractionLevel(1);
        fs::remove_all(base);
    }

    // The picture number -5 is a marker: a test sees that a run assigned a picture by the value no
    // longer being -5, without depending on which picture it was.
    QMXTestCase* AddTestCase(const std::string& type, const std::string& covered) {
        auto* testCase = new QMXTestCase();
        testCase->TYPE = type;
        testCase->KEY = type + "|k";
        testCase->COVERED_ENTITY_KEY = covered;
        testCase->BMP_NUM = -5;
        EXPECT_TRUE(root->InsertObject(configuration, testCase));
        return testCase;
    }
    void Set(const std::string& key, const std::string& value) {
        model->findConfiguration("P::A")->setProperty(key, value);
    }
    // Gives the texts in the order of the selected records, so back() is the last report of a run.
    // An empty result means that nothing was recorded since the log was cleared.
    Strings Logged() {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        Strings out;
        for (const auto& r : records) out.push_back(r->GetText());
        return out;
    }
    // Joins the lines of the panes without a separator, so it suits a search for a part of the
    // text, not a comparison of the whole.
    std::string Output() {
        std::string text;
        for (const auto& [pane, line] : model->output()) text += line;
        return text;
    }
    // Asks the source model in memory, not the file on disk: the class is there once a list has
    // been loaded, which is how the tests tell a load from a mere replacement of Tovari.txt.
    bool HasEntities() { return component->GetSourceInterface()->GetEntity("CLASS|::Drive::Motor") != nullptr; }

    std::string base, working, data;
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    QMXTestCase* operation = nullptr;
    QMXTestCase* state = nullptr;
    // The clock and the responder are declared before the scoped objects that point at them.
    // Members are destroyed in reverse order, so the scoped objects end first even if TearDown did
    // not reset them.
    qmxwin::ManualClock clock;
    qmxui::ScriptedResponder responder;
    std::unique_ptr<qmxwin::ScopedClock> scopedClock;
    std::unique_ptr<qmxui::ScopedResponder> scopedResponder;
};

TEST_F(SynchTest, GeneratesParsesAndLoadsTheModelsCode) {
    // Two leftovers are planted for the run to clear: a file in the working folder, and the mark
    // of wrong paths in the source model.
    WriteFile(working + "/stale.txt", "from an earlier run");
    component->WRONG_PATHS_IN_SI = true;
    const std::string code = base + "/code";
    // Checked beforehand so that the opposite answer after the run proves that this run generated
    // the code.
    ASSERT_TRUE(facade->NeedsCodeGeneration(component->GetRhapsodyConfiguration()));

    // The counter goes on through the whole process, so the tests compare differences: one more
    // begin, and a depth of 0 because the cursor was ended again.
    const int cursors = qmxui::wait_cursor_begins();
    ASSERT_TRUE(component->SynchWithCode()) << ::testing::PrintToString(Logged());
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + 1);
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
    EXPECT_FALSE(fs::exists(working + "/stale.txt"));
    EXPECT_FALSE(facade->NeedsCodeGeneration(component->GetRhapsodyConfiguration()));
    EXPECT_EQ(ReadFile(code + "/MainP.cpp"), "int main() {}\n");
    EXPECT_TRUE(fs::exists(working + "/getIncludes.sh"));  // the probe of the MSVC kind ran
    EXPECT_TRUE(fs::exists(working + "/tmp/targetconfig.xml"));
    for (const char* header : {"ProbatronControl.h", "modcov_instr_header.h"})
        EXPECT_EQ(ReadFile(code + "/" + header), "") << header;
    const std::string aggregated = ReadFile(working + "/Tovari.all.cpp");
    // rfind with position 0 can match at the very start alone, so this tests for a prefix: the
    // define has to come before the included sources.
    EXPECT_EQ(aggregated.rfind("#define _SECURE_SCL 0\n", 0), 0u);
    EXPECT_NE(aggregated.find("#include \"" + code + "/MainP.cpp\"\n#include \"" + code + "/Motor.cpp\"\n"),
              std::string::npos);
    // The flat statechart implementation; not Cygwin; the code folder as the last include folder.
    const std::string options = ReadFile(working + "/invokeTovari.txt");
    EXPECT_EQ(options.find("OM_REUSABLE_STATECHART_IMPLEMENTATION"), std::string::npos);
    EXPECT_EQ(options.find("--edg_base_dir"), std::string::npos);
    // The options file holds one argument per line. Finding the code folder directly before the
    // define shows that no other include folder follows it.
    EXPECT_NE(options.find("-I\n" + code + "\n-D\nRHAPQMX\n"), std::string::npos);
    EXPECT_EQ(ReadFile(data + "/QMX_Comp0/Tovari.txt"), kEntityList);
    EXPECT_TRUE(HasEntities());
    EXPECT_FALSE(component->WRONG_PATHS_IN_SI);
    EXPECT_NE(operation->BMP_NUM, -5);  // the routine's picture
    EXPECT_EQ(state->BMP_NUM, -5);
    EXPECT_TRUE(fs::exists(working + "/abstractions.txt"));  // the warnings file was filtered
}

TEST_F(SynchTest, ReusableStatechartsAndCygwinOptions) {
    model->findConfiguration("P::A")->setAttribute("statechartImplementation", "Reusable");
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    // Without a compile command the Cygwin probe fails and the run stops before the options are
    // written, as the case "Cygwin compiler not usable" shows.
    Set("CPP_CG.Cygwin.CompileCommand", "g++");
    ASSERT_TRUE(component->SynchWithCode()) << ::testing::PrintToString(Logged());
    const std::string options = ReadFile(working + "/invokeTovari.txt");
    EXPECT_NE(options.find("-D\nOM_REUSABLE_STATECHART_IMPLEMENTATION\n"), std::string::npos);
    EXPECT_NE(options.find("--edg_base_dir\n" + working + "\n"), std::string::npos);
    EXPECT_NE(options.find("-D\nCYGWIN\n"), std::string::npos);
    const std::string aggregated = ReadFile(working + "/Tovari.all.cpp");
    EXPECT_TRUE(aggregated.ends_with("\n#include \"Cygwin.cpp\"\n")) << aggregated;
}

// The cases follow the order of a run's steps. The first three stop before the wait cursor is
// shown; the later ones get through code generation and must leave the cursor count one higher.
TEST_F(SynchTest, FailuresStopWithTheirReport) {
    // Each case arranges the fault and names the last record, and whether the wait cursor showed
    // (from the work after the code generation on); the fixture is set up anew for it (its folder
    // changes).
    struct Case {
        const char* what;
        bool waits;
        std::function<std::string()> arrange;
    };
    // The table is built once, before the first renewal of the fixture, while base, working and
    // data change with every case. Expected texts with paths are therefore put together inside
    // arrange, whose reference capture reads the members when it is called.
    const std::vector<Case> cases = {
        {"working folder cannot be made", false,
         [&] {
             // A plain file stands where the project folder should be, so no folder can be created
             // beneath it.
             WriteFile(base + "/plain", "");
             GetQMXApp()->SetProjectDir(base + "/plain/");
             return "Error: Could not create working directory '" + base +
                    "/plain/Shop_QMX.tmp'.\nCannot analyze Model Sourcecode.";
         }},
        {"configuration of an unresolved component", false,
         [&] {
             // The mark is set on the component P, yet the report names its configuration P::A.
             model->find("P")->setAttribute("unresolved", "1");
             return std::string("Error: Can not synchronize with unresolved Rhapsody Code Generation Configuration "
                                "'P::A'.\nPlease load the Configuration and synchronize again.");
         }},
        {"missing configuration", false,
         [&] {
             component->RHAP_CONF_NAME = "P::Nothing";
             component->bindingState = 1;
             return std::string("Error: Can not synchronize with Rhapsody Code Generation Configuration 'P::Nothing'.");
         }},
        {"Cygwin compiler not usable", true,
         [&] {
             Set("CPP_CG.Configuration.Environment", "Cygwin");
             return std::string("Failed to synchronize QMX with source code.");
         }},
        {"parser not started", true,
         [&] {
             qmxwin::set_file_fault(working + "/invokeTovari.txt", EACCES);
             return "File '" + working + "/invokeTovari.txt' could not be opened for writing!\n"
                    "Cannot write options file for Sourcecode Parser, cannot read model sourcecode!";
         }},
        {"empty entity list", true,
         [&] {
             // No code has been generated for this fixture yet, so removing the prepared list is
             // enough: the code folder then gets the main file without a list beside it.
             fs::remove(base + "/prepared/MainP.cpp.tovari.txt");
             return "\nCpp code errors found in the model (also in the Rhapsody output window):\n\t" + working +
                    "/Tovari.all.cpp:1: error: no prepared entity list beside the included files";
         }},
        {"the parser refuses its inputs", true,
         [&] {
             // Checked against a record that is not there.
             unsetenv("QMX_PREPARE_INPUTS");
             return "Error: The model's code is not read:\n\t" + working +
                    "/Tovari.all.cpp:1: error: Tovari: no C++ source parser runs here: the prepared entity list " +
                    base + "/code/MainP.cpp.tovari.txt has no readable record of the inputs it was made from (" +
                    base + "/code/MainP.cpp.tovari.txt.inputs), so it answers no input; prepare it with its "
                    "record, see examples/road/README.md";
         }},
        {"entity list that cannot be replaced", true,
         [&] {
             const std::string list = data + "/QMX_Comp0/Tovari.txt";
             // The parser has succeeded by then, and its new list lies in the working folder. The
             // fault hits the replacement of the component's own list; EACCES supplies the words
             // "Permission denied" in the report.
             qmxwin::set_file_fault(list, EACCES);
             return "Error: The entity list '" + list + "' could not be replaced by the new one '" + working +
                    "/Tovari.txt': Permission denied; it keeps its entities.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once for this test, so every pass first closes the fixture
        // that is open. The last one is left for gtest's own TearDown.
        TearDown();
        SetUp();
        // Must follow SetUp, which would undo the fault and change the folders that the expected
        // text names.
        const std::string expected = c.arrange();
        const int cursors = qmxui::wait_cursor_begins();
        EXPECT_FALSE(component->SynchWithCode());
        EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + (c.waits ? 1 : 0));
        EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
        const Strings logged = Logged();
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), expected);
        EXPECT_FALSE(HasEntities());
        EXPECT_TRUE(responder.requests().empty());  // interaction level 0: records only
    }
}

// An unresolved unit in the configuration's scope leaves by an exception for the caller; the wait
// cursor ends all the same.
TEST_F(SynchTest, AnExceptionEndsTheWaitCursor) {
    model->find("Drive::Motor")->setAttribute("unresolved", "1");
    const int cursors = qmxui::wait_cursor_begins();
    // The thrown object is a plain std::string, not a std::exception, so a caller's handler must
    // name that type. The count of one more begin shows that it is thrown after the cursor was
    // shown.
    EXPECT_THROW(component->SynchWithCode(), std::string);
    EXPECT_EQ(qmxui::wait_cursor_begins(), cursors + 1);
    EXPECT_EQ(qmxui::wait_cursor_depth(), 0);
    EXPECT_FALSE(HasEntities());
}

TEST_F(SynchTest, ParserErrorsGoToTheOutputWindowAndTheOldModelStays) {
    ASSERT_TRUE(component->SynchWithCode());
    fs::remove(base + "/prepared/MainP.cpp.tovari.txt");
    // The first run left a copy beside the generated main file. If it stayed, the parser could
    // still find a list and the second run would not fail.
    fs::remove(base + "/code/MainP.cpp.tovari.txt");
    // Marks the code as out of date, so that the second run generates again instead of finding the
    // code current.
    model->findConfiguration("P::A")->setAttribute("codeState", "1");
    EXPECT_FALSE(component->SynchWithCode());
    EXPECT_TRUE(HasEntities());  // the load runs only on a list with content
    // The parser's failed list went to the working folder: the component's keeps its entities.
    EXPECT_EQ(ReadFile(data + "/QMX_Comp0/Tovari.txt"), kEntityList);
    const std::string output = Output();
    EXPECT_NE(output.find("Synchronization-Errors:"), std::string::npos) << output;
    EXPECT_NE(output.find("error: no prepared entity list beside the included files"), std::string::npos) << output;
}

TEST_F(SynchTest, TheCygwinFailureIsLoggedAlsoWhenTheUserIsAsked) {
    // At this level the user may be asked. The responder answers in place of a dialog and keeps
    // the requests, which lets the test show that the failure text went to the log and to no
    // message box.
    SetUserInteractionLevel(1);
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    EXPECT_FALSE(component->SynchWithCode());
    const Strings logged = Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Failed to synchronize QMX with source code.");
    for (const auto& request : responder.requests())
        EXPECT_EQ(request.text.find("Failed to synchronize"), std::string::npos);
}

TEST_F(SynchTest, AfterTheApplicationsStopTheCygwinProbeReportsNoFailure) {
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    // The command is set so that an empty one cannot be the cause of the failure; what remains is
    // the requested stop.
    Set("CPP_CG.Cygwin.CompileCommand", "g++");
    // The stop request is global. Its destructor withdraws it however the test is left, so later
    // tests do not run in a stopping application.
    struct StopWithdrawn {
        ~StopWithdrawn() { qmxui::request_application_stop(false); }
    } withdraw;
    qmxui::request_application_stop();
    EXPECT_FALSE(component->SynchWithCode());
    // The run still returns false, but silently: a stop is not reported as a failed
    // synchronisation.
    EXPECT_EQ(Logged(), Strings{});
}

}  // namespace
