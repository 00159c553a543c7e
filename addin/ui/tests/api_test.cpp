// The helper dispatcher and its command interface (as the tool calls them, through the plug-in
// object, with the three project properties), the exported script functions and the
// non-interactive run with its hidden wait, on the fake driver.
#include "entry_fixture.h"

#include "QMX4Rhapsody.h"
#include "QMXBrowserView.h"
#include "QMXSearchDlg.h"
#include "QMXAPIwaitdlg.h"
#include "QMXAccessors.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXInterfaceDlg.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTGDefDlg.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "host_element.h"
#include "qmxmaindlg.h"
#include "ui_option_tree.h"
#include "ui_sheet.h"
#include "QMXDataView.h"
#include "win_file.h"
#include "win_module.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <cerrno>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>

#include <unistd.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

template <class F>
F Product(const char* name) {
    std::string error;
    void* module = qmxwin::load_module(PROBATRON_LIBRARY, error);
    EXPECT_NE(module, nullptr) << error;
    return reinterpret_cast<F>(qmxwin::module_function(module, name));
}

// A testing component whose synchronisation with the code is scripted: when an entity list is
// given, the synchronisation loads it and links the entities named in the table.
// The role question answers "its" + the class's short name and records the modes asked.
class ScriptedComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    bool SynchWithCode() override {
        ++synchs;
        if (!entityFile.empty() && GetSourceInterface()->Load(entityFile) == 0) {
            for (const auto& [key, element] : linkedEntities)
                if (CppEntity* entity = GetSourceInterface()->GetEntity(key)) {
                    entity->linkedToModel = true;
                    entity->SetModelElement(element);
                }
            InvalidateInterfaceEntities();
            UpdateTestContexts();
        }
        return synchAnswer;
    }
    bool CleanTestPackage(bool) override { return true; }
    int GetClassNamesByRole(const std::string& name, std::vector<std::string>& list, unsigned mode) override {
        rolesAsked.push_back(name + "/" + std::to_string(mode));
        list.push_back("its" + name.substr(name.find_last_of(':') + 1));
        return 1;
    }
    static inline int synchs = 0;
    static inline bool synchAnswer = true;
    static inline std::string entityFile;
    static inline std::vector<std::pair<std::string, RPModelElementPtr>> linkedEntities;
    static inline std::vector<std::string> rolesAsked;
};

struct HelperCall {
    RPStatus status;
    std::string answer;
};

class ApiTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        std::string error;
        // The project of the entry's tests, with a test architecture: a test context bound to the
        // active configuration, a plain class, a class with another stereotype.
        auto next = qmxhost::HostModel::loadText(R"(<hostmodel version="1">
  <application version="9.0.1" activeConfiguration="P::B"/>
  <project name="Shop" guid="{0D0200AA-0000-4000-8000-000000000001}" directory=")" + project + R"(">
    <Package name="Arch">
      <Class name="Ctx"><stereotype name="TestContext" newterm="1"/></Class>
      <Class name="Plain"/>
      <Class name="Other"><stereotype name="Driver" newterm="1"/></Class>
      <Class name="Full"><stereotype name="TestContext" newterm="1"/><tag name="isPopulated" value="true"/></Class>
    </Package>
    <Component name="P">
      <Configuration name="A"><property key="CPP_CG.Configuration.Environment" value="Cygwin"/></Configuration>
      <Configuration name="B"><property key="CPP_CG.Configuration.Environment" value="Cygwin"/></Configuration>
      <Configuration name="Bare"/>
    </Component>
  </project>
</hostmodel>
)",
                                                 "Shop.hostmodel.xml", &error);
        ASSERT_TRUE(next) << error;
        UseModel(next);
        Connect();
        // The tool has loaded the test-execution product, which reads this model.
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
        Product<void (*)()>("ProbatronStandIn_Reset")();
        Product<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
        ScriptedComponent::synchs = 0;
        ScriptedComponent::synchAnswer = true;
        ScriptedComponent::entityFile.clear();
        ScriptedComponent::linkedEntities.clear();
        ScriptedComponent::rolesAsked.clear();
        QMXComponentFactory factory;
        factory.create = [](const std::string& name, const std::string& configuration,
                            const std::string& relPath) -> QMXAbstractComponent* {
            return new ScriptedComponent(name, configuration, relPath);
        };
        factory.read = [](QMXXmlClass* doc) -> QMXAbstractComponent* { return new ScriptedComponent(doc); };
        SetComponentFactory(factory);
    }
    void TearDown() override {
        ScriptedComponent::linkedEntities.clear();
        SetCommandHandler({});
        Product<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(nullptr);
        EntryTest::TearDown();
    }

    // Opens the tool and makes the component "C1" for configuration A with the configuration "K1".
    void MakeProject() {
        Invoke();
        root = GetQMXApp()->GetQMXMain();
        ASSERT_NE(root, nullptr);
        component = dynamic_cast<QMXComponent*>(root->CreatNewQMXComponent("P::A"));
        ASSERT_NE(component, nullptr);
        component->NAME = "C1";
        configuration = root->CreateNewQMXConfiguration(component, nullptr);
        ASSERT_NE(configuration, nullptr);
        configuration->NAME = "K1";
    }

    void Set(const std::string& key, const std::string& value) { model->projectElement()->setProperty(key, value); }
    std::string Get(const std::string& key) {
        std::string value;
        model->projectElement()->getPropertyValue(key, &value);
        return value;
    }
    // The helper as the tool calls it; the answer as UTF-8 (all texts here are ASCII).
    HelperCall Helper(const std::string& name) {
        std::u16string answer;
        const RPStatus status = plugin->InvokeHelper(std::u16string(name.begin(), name.end()), &answer);
        return HelperCall{status, std::string(answer.begin(), answer.end())};
    }
    // A value command with the first argument: the return value, the answer, and the status.
    std::string Command(const std::string& name, const std::string& argument1,
                        const std::string& argument2 = "", std::string* answer = nullptr) {
        Set("QMX.API.Argument1", argument1);
        Set("QMX.API.Argument2", argument2);
        Set("QMX.API.ReturnValue", "unset");
        HelperCall call = Helper(name);
        EXPECT_EQ(call.status, RP_S_OK) << name;
        if (answer != nullptr)
            *answer = call.answer;
        return Get("QMX.API.ReturnValue");
    }
    std::string HandleOf(const std::string& componentName) {
        return Command("QMX_GetComponentByName", componentName);
    }
    // The names of the sequence diagrams that the package holds.
    static std::vector<std::string> DiagramsIn(const qmxhost::HostElementPtr& package) {
        std::vector<std::string> diagrams;
        for (const auto& child : package->children())
            if (child->metaClass() == "SequenceDiagram" && !child->deleted())
                diagrams.push_back(child->name());
        return diagrams;
    }
    // Inserts into "K1" a state test case named name, keyed "State|t<n>", whose one trace is "trace<n>".
    bool AddTestCase(const std::string& name, const std::string& n) {
        auto* testCase = new QMXTestCase();
        testCase->NAME = testCase->BROWSER_NAME = name;
        testCase->TYPE = "State";
        testCase->KEY = "State|t" + n;
        testCase->TRACE_IDS = "trace" + n + "|";
        return root->InsertObject(configuration, testCase);
    }
    void Select(const std::string& path) { model->setSelected(path.empty() ? nullptr : model->find(path)); }
    QMXMainDlg* Frame() { return GetQMXEntry()->GetMainFrame(); }
    size_t ComponentCount() {
        std::vector<QMXAbstractComponent*> list;
        if (QMXMain* current = GetQMXApp()->GetQMXMain())
            current->GetComponents(list);
        return list.size();
    }

    QMXMain* root = nullptr;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
};

// ---- Dispatcher -----------------------------------------------------------------------------------

TEST_F(ApiTest, UndefinedNamesFailAndTheArgumentChangesNothing) {
    for (const char* name : {"generate testcases (auto)", "QMX_Nothing", "", "Set QMX Silentmode"}) {
        HelperCall call = Helper(name);
        EXPECT_EQ(call.status, RP_E_FAIL) << name;
        EXPECT_EQ(call.answer, "QMX : undefined helper") << name;
    }
    std::u16string answer;
    EXPECT_EQ(plugin->InvokeHelperWithArgument(u"QMX_SetUseOrigOXF", u"whatever", &answer), RP_S_OK);
    EXPECT_EQ(answer, u"");
    EXPECT_EQ(Get("QMX.API.ReturnValue"), "0");
}

TEST_F(ApiTest, NameQueriesGiveHandlesThatEveryCommandTakesAndNothingElseDoes) {
    MakeProject();
    CPPInterface::SetRunFunction([](QMXConfiguration*) { return 0; });
    const int synchs = ScriptedComponent::synchs;
    std::string answer;
    const std::string c1 = Command("QMX_GetComponentByName", "C1", "", &answer);
    EXPECT_GT(std::atol(c1.c_str()), 0);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(Command("QMX_GetComponentByName", "c1", "", &answer), "0");
    EXPECT_EQ(answer, "QMX : Error");
    // The same object keeps its handle.
    EXPECT_EQ(HandleOf("C1"), c1);
    const std::string k1 = Command("QMX_GetConfigurationByName", c1, "K1", &answer);
    EXPECT_GT(std::atol(k1.c_str()), 0);
    EXPECT_NE(k1, c1);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(Command("QMX_GetConfigurationByName", k1, "K1", &answer), "0") << "a configuration is no component";
    EXPECT_EQ(answer, "QMX : Error");

    struct Case {
        const char* command;
        bool takesComponent;
        std::string argument2;
        const char* value;     // with the right handle
        const char* refusal;   // logged with the right handle when value is "0"
    };
    const std::string reports = base + "/reports";
    // The configuration holds the report of a run, but no test case: the exports into the model
    // reach the object and have nothing to write.
    WriteAll(configuration->GetTestCaseGenReportPath(), "<?xml version=\"1.0\"?>\n<report/>\n");
    const Case cases[] = {
        {"QMX_ExportTracesToVNP_ForComponent", true, "", "0", "the component 'C1' has no test cases"},
        {"QMX_SynchComponentWithCode", true, "", "1", ""},
        {"QMX_ExportTracesToSD_ForConfiguration", false, "", "0", "the configuration 'K1' has no test cases"},
        {"QMX_ExportTracesToXML_ForConfiguration", false, reports + "/traces.xml", "1", ""},
        {"QMX_ExportTracesToVNP_ForConfiguration", false, "", "0", "the configuration 'K1' has no test cases"},
        {"QMX_ExportMissingTracesToVNP_ForConfiguration", false, "", "0", "the configuration 'K1' has no test cases"},
        {"QMX_TestCaseGenReportForConfiguration", false, reports + "/report.xml", "1", ""},
        {"QMX_GenerateTracesForConfiguration", false, "", "1", ""},
    };
    for (const Case& c : cases) {
        const std::string& right = c.takesComponent ? c1 : k1;
        const std::string& wrong = c.takesComponent ? k1 : c1;
        EXPECT_EQ(Command(c.command, right, c.argument2, &answer), c.value) << c.command;
        EXPECT_EQ(answer, std::string(c.value) == "1" ? "" : "QMX : Error") << c.command;
        if (*c.refusal != '\0') {
            ASSERT_NE(GetLastLogMessage(), nullptr);
            EXPECT_THAT(GetLastLogMessage()->GetText(), HasSubstr(c.refusal)) << c.command;
        }
        // A handle of the other kind, a number never given, a negative one and a text name nothing.
        for (const std::string& bad : {wrong, std::string("4711"), std::string("-1"), std::string("C1")}) {
            EXPECT_EQ(Command(c.command, bad, c.argument2, &answer), "0") << c.command << " " << bad;
            EXPECT_EQ(answer, std::string(c.command) == "QMX_TestCaseGenReportForConfiguration" ? "" : "QMX : Error")
                << c.command;
        }
    }
    EXPECT_EQ(ScriptedComponent::synchs - synchs, 2);  // the command, and before the generation
    EXPECT_TRUE(fs::exists(reports + "/report.xml"));
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 0);

    // A deleted configuration's handle names nothing, also when another object takes its place.
    ASSERT_TRUE(root->DeleteQMXConfiguration(configuration));
    QMXConfiguration* next = root->CreateNewQMXConfiguration(component, nullptr);
    ASSERT_NE(next, nullptr);
    next->NAME = "K1";
    EXPECT_EQ(Command("QMX_ExportTracesToXML_ForConfiguration", k1, reports + "/again.xml"), "0");
    const std::string k1again = Command("QMX_GetConfigurationByName", c1, "K1");
    EXPECT_NE(k1again, k1);
    EXPECT_EQ(Command("QMX_ExportTracesToXML_ForConfiguration", k1again, reports + "/again.xml"), "1");
    // A tear-down of the tool ends every handle.
    Cleanup();
    EXPECT_EQ(Command("QMX_ExportTracesToVNP_ForComponent", c1, "", &answer), "0");
    EXPECT_EQ(answer, "QMX : Error");
}

TEST_F(ApiTest, PlainCommandsWriteTheirFixedValues) {
    struct Case {
        const char* command;
        const char* value;
    };
    const Case cases[] = {
        {"QMX_SetRemapSD", "unset"},  {"QMX_SetStimuliSD", "unset"}, {"QMX_SetTestContextvsEnvSD", "unset"},
        {"QMX_SetUseOrigOXF", "0"},   {"RhpPluginInvokeItem", "1"},
    };
    for (const Case& c : cases) {
        std::string answer = "x";
        EXPECT_EQ(Command(c.command, "", "", &answer), c.value) << c.command;
        EXPECT_EQ(answer, "") << c.command;
    }
    // The tool item opened the tool.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->visible());
}

TEST_F(ApiTest, WithoutAnActiveProjectArgumentsReadEmptyAndCommandsRefuse) {
    MakeProject();
    HandleOf("C1");
    const int synchs = ScriptedComponent::synchs;
    model->closeProject();
    std::u16string answer;
    EXPECT_EQ(plugin->InvokeHelper(u"QMX_GetComponentByName", &answer), RP_S_OK);
    EXPECT_EQ(answer, u"QMX : Error");
    EXPECT_EQ(plugin->InvokeHelper(u"QMX_SynchComponentWithCode", &answer), RP_S_OK);
    EXPECT_EQ(answer, u"QMX : Error");
    EXPECT_EQ(ScriptedComponent::synchs, synchs);
    // The host opens a project again, so that the tool can be torn down.
    UseModel(MakeModel("Shop", project));
}

TEST_F(ApiTest, TheSelectedTestContextsProblemsGiveTheirAnswersAndLogRecords) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string answer;  // "" : -7, the applicability check reports why
    };
    const std::vector<Case> cases = {
        {"nothing selected", [this] { Select(""); }, "QMX :nothing selected"},
        {"a package", [this] { Select("Arch"); }, "QMX :selection is no class"},
        {"no stereotype", [this] { Select("Arch::Plain"); }, "QMX :selected class has no stereotype"},
        {"another stereotype", [this] { Select("Arch::Other"); },
         "QMX :selected class is no TestContext"},
        {"populated test package", [this] { Select("Arch::Full"); }, "QMX :" + LoadMessage(25282)},
        {"not applicable",
         [this] {
             Select("Arch::Ctx");
             model->setActiveConfiguration(model->findConfiguration("P::Bare"));
         },
         ""},
        {"no product",
         [] { GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so"); },
         "QMX :no configuration found for selected TestContext"},
    };
    for (const char* helper : {"Generate TestCases (Auto)", "Generate TestCases", "Apply QMX..."}) {
        for (const Case& c : cases) {
            ClearMessageLog();
            GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
            c.arrange();
            HelperCall call = Helper(helper);
            EXPECT_EQ(call.status, RP_E_FAIL) << helper << ": " << c.name;
            EXPECT_EQ(call.answer, c.answer) << helper << ": " << c.name;
            if (!c.answer.empty()) {
                std::vector<LogMessageRef> records;
                SelectLogMessages(records, 1, -1, 7, 7, 3, "");
                ASSERT_FALSE(records.empty()) << c.name;
                const LogMessageRef& last = records.back();
                EXPECT_EQ("QMX :" + last->GetText(), c.answer) << c.name;
                EXPECT_EQ(last->GetSeverity(), MessageSeverity::ERROR);
                EXPECT_EQ(last->GetModule(), "QMXAPI");
                EXPECT_EQ(last->GetFunction(), "QMXAPI");
                EXPECT_EQ(last->GetFile(), "APIMain");
            }
        }
        model->setActiveConfiguration(model->findConfiguration("P::B"));
    }
    // Nothing was created on the way.
    EXPECT_EQ(ComponentCount(), 0u);
}

TEST_F(ApiTest, TheSelectedTestContextGetsItsConfigurationAndTheAutomaticHelperARun) {
    std::atomic<int> runs{0};
    CPPInterface::SetRunFunction([&runs](QMXConfiguration*) {
        ++runs;
        return 0;
    });
    Select("Arch::Ctx");
    root = nullptr;
    HelperCall call = Helper("Generate TestCases");
    EXPECT_EQ(call.status, RP_S_OK);
    EXPECT_EQ(call.answer, "");
    root = GetQMXApp()->GetQMXMain();
    ASSERT_EQ(ComponentCount(), 1u);
    EXPECT_EQ(runs, 0);
    // The test context's configuration (the active one) got its component and configuration.
    std::vector<QMXAbstractComponent*> components;
    root->GetComponents(components);
    EXPECT_EQ(components[0]->RHAP_CONF_NAME, "P::B");
    EXPECT_NE(root->GetFirstConfiguration(components[0]), nullptr);

    std::atomic<bool> release{false};
    CPPInterface::SetRunFunction([&](QMXConfiguration*) {
        ++runs;
        while (!release)
            std::this_thread::yield();
        return 0;
    });
    call = Helper("Generate TestCases (Auto)");
    EXPECT_EQ(call.status, RP_S_OK);
    EXPECT_EQ(call.answer, "");
    // While that run is on, a second start is refused and the helper says so.
    call = Helper("Generate TestCases (Auto)");
    EXPECT_EQ(call.status, RP_E_FAIL);
    EXPECT_EQ(call.answer, "QMX : Error");
    release = true;
    qmxui::wait_while([] { return GetQMXApp()->IsRunInProgress(); });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 0);
    EXPECT_EQ(ComponentCount(), 1u) << "the same component again";
}

TEST_F(ApiTest, AConfigurationThatCannotBeGotOrCreatedFailsOnlyTheAutomaticHelper) {
    Select("Arch::Ctx");
    SetComponentFactory({});  // no component can be made
    HelperCall call = Helper("Generate TestCases (Auto)");
    EXPECT_EQ(call.status, RP_E_FAIL);
    EXPECT_EQ(call.answer, "QMX :Internal Error");
    call = Helper("Generate TestCases");
    EXPECT_EQ(call.status, RP_S_OK);
    EXPECT_EQ(call.answer, "");
}

TEST_F(ApiTest, TheCoverageSummaryNeedsASelectedPackage) {
    auto calls = Product<const char* (*)()>("ProbatronStandIn_Calls");
    Select("Arch");
    HelperCall call = Helper("Calculate QMX Requirements Coverage Summary");
    EXPECT_EQ(call.status, RP_S_OK);
    EXPECT_EQ(call.answer, "");
    const std::string guid = model->find("Arch")->guid();
    EXPECT_THAT(std::string(calls()), HasSubstr("reset;initSummary " + guid + ";startSummary " + guid + ";reset;"));
    // The tool was opened without its window.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->visible());
    for (const char* selection : {"Arch::Plain", ""}) {
        Select(selection);
        call = Helper("Calculate QMX Requirements Coverage Summary");
        EXPECT_EQ(call.status, RP_E_FAIL) << selection;
        EXPECT_EQ(call.answer, "QMX : Error") << selection;
    }
    // An exception on the way fails the helper and leaves the answer as it was.
    Select("Arch");
    Product<void (*)(int)>("ProbatronStandIn_SetResetThrowsAfter")(0);
    call = Helper("Calculate QMX Requirements Coverage Summary");
    EXPECT_EQ(call.status, RP_E_FAIL);
    EXPECT_EQ(call.answer, "");
}

TEST_F(ApiTest, SilentModeLogsAFailingOpenInsteadOfShowingIt) {
    // Project data that cannot be used: the tool refuses to open.
    WriteAll(data + "/Shop.xml", "not a project file");
    EXPECT_EQ(Helper("Set QMX SilentMode").status, RP_S_OK);
    EXPECT_EQ(GetUserInteractionLevel(), 0);
    Select("Arch::Ctx");
    HelperCall call = Helper("Generate TestCases (Auto)");
    EXPECT_EQ(call.status, RP_E_FAIL);
    EXPECT_EQ(call.answer, "");
    EXPECT_TRUE(Asked().empty()) << ::testing::PrintToString(Asked());
    EXPECT_THAT(Logged(), Contains(HasSubstr(LoadMessage(25011))));
}

TEST_F(ApiTest, ACommandTextFailureIsShownWhateverTheLevel) {
    SetUserInteractionLevel(0);
    SetCommandHandler([](const std::string& text) {
        if (text == "text")
            throw std::string("it broke");
        throw std::runtime_error("other");
    });
    EXPECT_EQ(plugin->doCommand(u"text"), RP_S_OK);
    EXPECT_EQ(plugin->doCommand(u"other"), RP_S_OK);
    EXPECT_THAT(Asked(), ElementsAre("Fatal Error in doCommand.\nit broke", "Fatal Error in doCommand.\n"));
    SetCommandHandler({});
    EXPECT_EQ(doCommand("anything"), 1);
    EXPECT_EQ(Asked().size(), 2u);
}

// ---- Script functions -------------------------------------------------------------------------------

TEST_F(ApiTest, NameQueriesMatchExactlyAndGetOrCreateFindsWhatItMade) {
    // Without the tool's main window nothing is made.
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), nullptr);
    Invoke();
    root = GetQMXApp()->GetQMXMain();
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::Nowhere"), nullptr);
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName(nullptr), nullptr);
    QMXConfiguration* made = QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), made);
    ASSERT_EQ(ComponentCount(), 1u);
    // The frame shows the new configuration selected.
    EXPECT_EQ(Frame()->GetSelectedObject(), made);

    auto* found = dynamic_cast<QMXComponent*>(made->GetComponent());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(QMXAPIGetComponentByName(found->NAME.c_str()), found);
    std::string other = found->NAME;
    other[0] = static_cast<char>(std::islower(static_cast<unsigned char>(other[0])) ? std::toupper(other[0])
                                                                                     : std::tolower(other[0]));
    EXPECT_EQ(QMXAPIGetComponentByName(other.c_str()), nullptr);
    EXPECT_EQ(QMXAPIGetConfigurationByName(found, made->NAME.c_str()), made);
    EXPECT_EQ(QMXAPIGetConfigurationByName(found, "none"), nullptr);
    EXPECT_EQ(QMXAPIGetConfigurationByName(nullptr, made->NAME.c_str()), nullptr);

    // A found component without any configuration gets the new one; no second component.
    ASSERT_TRUE(root->DeleteQMXConfiguration(made));
    QMXConfiguration* again = QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent(), found);
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), again);
    EXPECT_EQ(ComponentCount(), 1u);
    EXPECT_EQ(Frame()->GetSelectedObject(), again);
}

TEST_F(ApiTest, AMadeConfigurationHasItsPagesSetUpFromTheTestContext) {
    // The component's code knows the test context Arch::Ctx and the class Arch::Plain with a
    // routine that is no relay operation.
    ScriptedComponent::entityFile = base + "/entities_" + std::to_string(getpid()) + ".txt";
    WriteAll(ScriptedComponent::entityFile,
             "CLASS \";;Arch;;Ctx\" c0 FILE \"/gen/Ctx.h\" LINE 1  OOVMNAME Ctx\n"
             "CLASS \";;Arch;;Plain\" c1 FILE \"/gen/Plain.h\" LINE 1  OOVMNAME Plain\n"
             "ROUTINE \";;Arch;;Plain;;go\" r1 FILE \"/gen/Plain.h\" LINE 2 IN ;;Arch;;Plain public DEFINED PNAMES( ) "
             "TNAMES( void ) CNAMES( \"void\" ) IDENT go_1  OOVMNAME go_o\n");
    ScriptedComponent::linkedEntities = {{"CLASS|::Arch::Ctx", model->find<IRPModelElement>("Arch::Ctx")},
                                         {"CLASS|::Arch::Plain", model->find<IRPModelElement>("Arch::Plain")},
                                         {"ROUTINE|go_1|::Arch::Plain", nullptr}};
    // B asks for port-based stimulation.
    model->find("P::B")->setProperty("Morvanic.Settings.StimulationInterfaceMode", "PortBased");
    struct Case {
        const char* configuration;
        bool portBased;
        std::vector<std::string> roles;  // interface input tree, traced tree, coverage
        const char* inputClass;
        bool inputRoutine;
    };
    const Case cases[] = {
        // Direct: the input classes are the instances of the system under test (role mode 1), and
        // every routine stimulates.
        {"P::A", false, {"Arch::Plain/1", "Arch::Plain/0", "Arch::Plain/1"}, "itsPlain", true},
        // Port based: the instances behind ports (mode 2); only relay operations stimulate, so the
        // class keeps no input value either.
        {"P::B", true, {"Arch::Plain/2", "Arch::Plain/0", "Arch::Plain/1"}, "", false},
    };
    Invoke();
    root = GetQMXApp()->GetQMXMain();
    QMXMainDlg* frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        ScriptedComponent::rolesAsked.clear();
        QMXConfiguration* made = QMXAPIGetOrCreateComponentConfigForRhapConfByName(c.configuration);
        ASSERT_NE(made, nullptr);
        auto* found = dynamic_cast<QMXComponent*>(made->GetComponent());
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->IsPortBasedStimulation(), c.portBased);

        // Both pages hold the configuration with their trees filled, without having been shown.
        EXPECT_EQ(frame->m_pInterfacePage->m_pObject, made);
        EXPECT_EQ(frame->m_pTGDefPage->m_pObject, made);
        EXPECT_TRUE(frame->m_pInterfacePage->IsLoaded());
        EXPECT_TRUE(frame->m_pTGDefPage->IsLoaded());
        EXPECT_EQ(ScriptedComponent::rolesAsked, c.roles);
        EXPECT_EQ(made->GetInterfaceValue("CLASS|::Arch::Plain", true), c.inputClass);
        EXPECT_EQ(!made->GetInterfaceValue("ROUTINE|go_1|::Arch::Plain", true).empty(), c.inputRoutine);
        EXPECT_EQ(made->GetInterfaceValue("CLASS|::Arch::Plain", false), "itsPlain");
        EXPECT_EQ(made->GetGoalSelection("OperationStateTransition|CLASS|::Arch::Plain"), "*");
    }

    // A configuration found again is left as the user made it.
    QMXConfiguration* made = QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A");
    ASSERT_NE(made, nullptr);
    made->SetInterfaceValue("CLASS|::Arch::Plain", "mine", true);
    ScriptedComponent::rolesAsked.clear();
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), made);
    EXPECT_EQ(made->GetInterfaceValue("CLASS|::Arch::Plain", true), "mine");
    EXPECT_TRUE(ScriptedComponent::rolesAsked.empty());
}

TEST_F(ApiTest, GetOrCreateKeepsWhatTheUserTypedOnTheFoundComponentsPage) {
    ScriptedComponent::entityFile = base + "/entities_" + std::to_string(getpid()) + ".txt";
    WriteAll(ScriptedComponent::entityFile,
             "CLASS \";;Arch;;Plain\" c1 FILE \"/gen/Plain.h\" LINE 1  OOVMNAME Plain\n"
             "ROUTINE \";;Arch;;Plain;;go\" r1 FILE \"/gen/Plain.h\" LINE 2 IN ;;Arch;;Plain public DEFINED PNAMES( ) "
             "TNAMES( void ) CNAMES( \"void\" ) IDENT go_1  OOVMNAME go_o\n");
    ScriptedComponent::linkedEntities = {{"CLASS|::Arch::Plain", model->find<IRPModelElement>("Arch::Plain")},
                                         {"ROUTINE|go_1|::Arch::Plain", nullptr}};
    Invoke();
    root = GetQMXApp()->GetQMXMain();
    QMXMainDlg* frame = Frame();
    // A component without configuration, selected, its interface page in front.
    QMXAbstractComponent* found = root->CreatNewQMXComponent("P::A");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(frame->GetSelectedObject(), found);
    qmxui::PropertySheet* sheet = frame->m_pDataView->GetSheet();
    ASSERT_NE(sheet, nullptr);
    int index = -1;
    for (int i = 0; i < sheet->page_count(); ++i)
        if (sheet->page(i) == frame->m_pInterfacePage.get())
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(sheet->set_active_page(index));
    qmxui::COptionTree& tree = frame->m_pInterfacePage->m_otTree;
    qmxui::COptionTreeItem* item = tree.FindPath({"Input Interface", "Plain in Arch"});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(tree.TypeText(item, "itsOwn"));

    // The script's call fills the pages for the new configuration: the typed text is kept first.
    QMXConfiguration* made = QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent(), found);
    EXPECT_EQ(found->GetInterfaceValue("CLASS|::Arch::Plain", true), "itsOwn");
}

TEST_F(ApiTest, ScriptFunctionsRefuseNullObjectsUnknownNamesAndAMissingFacade) {
    // Before the tool is connected: no facade, no project root.
    EXPECT_EQ(GetQMXApp()->GetQMXMain(), nullptr);
    Cleanup();
    int result = 0;
    plugin->RhpPluginFinalCleanup(&result);
    EXPECT_EQ(QMXAPIApplyQMXOnRhapConfByName("P::A"), 0);
    EXPECT_EQ(QMXAPIApplyQMXOnRhapConfByNameNoninteractive("P::A"), 0);
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), nullptr);
    EXPECT_EQ(QMXAPIGetComponentByName("C1"), nullptr);
    Connect();
    EXPECT_EQ(QMXAPIApplyQMXOnRhapConfByName("P::Nowhere"), 0);
    // An unknown name is refused before the tool opens: nothing is prepared or written.
    EXPECT_EQ(GetQMXApp()->GetQMXMain(), nullptr);
    Invoke();
    ASSERT_NE(root = GetQMXApp()->GetQMXMain(), nullptr);
    EXPECT_EQ(ComponentCount(), 0u);
    EXPECT_EQ(QMXAPIExportTracesToVNP_ForComponent(nullptr), 0);
    EXPECT_EQ(QMXAPIExportTracesToVNP_ForConfiguration(nullptr), 0);
    EXPECT_EQ(QMXAPIExportTracesToSD_ForConfiguration(nullptr), 0);
    EXPECT_EQ(QMXAPIExportTracesToXML_ForConfiguration(nullptr, "x.xml"), 0);
    EXPECT_EQ(QMXAPIExportMissingTracesToVNP_ForConfiguration(nullptr), 0);
    EXPECT_EQ(QMXAPISynchComponentWithCode(nullptr), 0);
    EXPECT_EQ(QMXAPITestCaseGenReportForConfiguration(nullptr, "r.xml"), 0);
    EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(nullptr), 0);
    EXPECT_EQ(QMXAPISetUseOrigOXF(), 1);
    QMXAPISetRemapSD();
    QMXAPISetStimuliSD();
    QMXAPISetTestContextvsEnvSD();
}

TEST_F(ApiTest, RefusedCallsChangeNoFileAskNothingAndLogWhatIsAtFault) {
    MakeProject();
    ASSERT_TRUE(root->SaveXML());
    const std::string projectFile = root->GetProjectFilePath();
    const std::string traces = configuration->GetDataFolder() + "/traces.xml";
    WriteAll(traces, "<traces/>\n");
    const std::string precious = base + "/precious.xml";
    WriteAll(precious, "the user's own file\n");
    fs::create_directories(base + "/a-folder");
    SetUserInteractionLevel(0);
    auto exportXml = [this](const std::string& target) {
        return QMXAPIExportTracesToXML_ForConfiguration(configuration, target.c_str());
    };
    auto report = [this](const std::string& target) {
        return QMXAPITestCaseGenReportForConfiguration(configuration, target.c_str());
    };
    auto apply = [](const std::string& name) { return QMXAPIApplyQMXOnRhapConfByNameNoninteractive(name.c_str()); };
    struct Case {
        std::function<int(const std::string&)> call;
        std::string argument;
        std::string named;  // what the logged reason names
    };
    const Case cases[] = {
        // Exports over the project's own files.
        {exportXml, projectFile, projectFile},
        {exportXml, traces, traces},
        {report, projectFile, projectFile},
        // Exports that cannot write: a folder, a path below a file that cannot be a folder.
        {exportXml, base + "/a-folder", base + "/a-folder"},
        {exportXml, "/proc/no/such/export.xml", "'/proc/no/such/export.xml' cannot be written"},
        // Exports over the files the add-in runs from: the registry, the installation's files.
        {exportXml, registry, "is the registry '" + registry + "'"},
        {exportXml, install + "/config/traces.dtd", "lies in the installation's folder '" + install + "'"},
        // The report of a configuration that has none leaves the target as it was.
        {report, precious, precious},
        // Configuration names: a bare name, another letter case, an unknown one.
        {apply, "A", "P::A"},
        {apply, "p::a", "p::a"},
        {apply, "P::Nope", "P::Nope"},
    };
    const std::string projectBefore = ReadAll(projectFile);
    const std::string registryBefore = ReadAll(registry);
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(c.argument), 0) << c.argument;
        const LogMessageRef last = GetLastLogMessage();
        ASSERT_NE(last, nullptr) << c.argument;
        EXPECT_EQ(last->GetSeverity(), MessageSeverity::ERROR) << c.argument;
        EXPECT_THAT(last->GetText(), HasSubstr(c.named)) << c.argument;
    }
    EXPECT_TRUE(Asked().empty()) << ::testing::PrintToString(Asked());
    EXPECT_EQ(ReadAll(projectFile), projectBefore);
    // The report, once there is one, is not copied over the registry either.
    WriteAll(configuration->GetTestCaseGenReportPath(), "<report/>\n");
    EXPECT_EQ(report(registry), 0);
    ASSERT_NE(GetLastLogMessage(), nullptr);
    EXPECT_THAT(GetLastLogMessage()->GetText(), HasSubstr("is the registry '" + registry + "'"));
    EXPECT_EQ(ReadAll(registry), registryBefore);
    EXPECT_FALSE(fs::exists(install + "/config/traces.dtd"));
    EXPECT_EQ(ReadAll(traces), "<traces/>\n");
    EXPECT_EQ(ReadAll(precious), "the user's own file\n");
    EXPECT_EQ(ComponentCount(), 1u) << "no second component for a bare name";
    SetUserInteractionLevel(1);
}

TEST_F(ApiTest, TheReportRefusesAnUncreatableFolderAndALockedFileWithoutAQuestion) {
    MakeProject();
    WriteAll(base + "/plain.txt", "a file, not a folder");
    EXPECT_EQ(QMXAPITestCaseGenReportForConfiguration(configuration, (base + "/plain.txt/sub/r.xml").c_str()), -2);
    const std::string locked = base + "/out/r.xml";
    qmxwin::set_file_fault(locked, EACCES);
    EXPECT_EQ(QMXAPITestCaseGenReportForConfiguration(configuration, locked.c_str()), 0);
    EXPECT_TRUE(Asked().empty()) << ::testing::PrintToString(Asked());
    // Through the command: the value, and no error answer.
    std::string answer = "x";
    const std::string k1 = Command("QMX_GetConfigurationByName", HandleOf("C1"), "K1");
    EXPECT_EQ(Command("QMX_TestCaseGenReportForConfiguration", k1, base + "/plain.txt/sub/r.xml", &answer), "-2");
    EXPECT_EQ(answer, "");
}

TEST_F(ApiTest, SynchronisationClearsTheListFlagsAndSaves) {
    MakeProject();
    component->interfaceEntitiesValid = true;
    configuration->interfaceEntitiesValid = true;
    const std::string file = root->GetProjectFilePath();
    fs::remove(file);
    EXPECT_EQ(QMXAPISynchComponentWithCode(component), 1);
    EXPECT_FALSE(component->IsInterfaceEntitiesValid());
    EXPECT_FALSE(configuration->IsInterfaceEntitiesValid());
    EXPECT_TRUE(fs::exists(file));
    ScriptedComponent::synchAnswer = false;
    component->interfaceEntitiesValid = true;
    EXPECT_EQ(QMXAPISynchComponentWithCode(component), 0);
    EXPECT_TRUE(component->IsInterfaceEntitiesValid());
}

TEST_F(ApiTest, TheMissingTestCasesExportWithoutAUserKeepsExistingDiagramsAsTheyAre) {
    MakeProject();
    // The configuration's test cases already have their diagrams in the export package.
    configuration->PKG_FOR_SD_EXPORT = "Out";
    auto out = model->add(nullptr, "Package", "Out");
    for (const char* trace : {"1", "2"}) {
        ASSERT_TRUE(AddTestCase(std::string("t") + trace, trace));
        model->add(out, "SequenceDiagram", std::string("QMX_TestCase.") + trace);
    }
    ASSERT_NE(GetQMXApp()->GetProbatronModule(), nullptr);
    const std::string k1 = Command("QMX_GetConfigurationByName", HandleOf("C1"), "K1");
    std::string answer = "x";
    EXPECT_EQ(Command("QMX_ExportMissingTracesToVNP_ForConfiguration", k1, "", &answer), "1");
    EXPECT_EQ(answer, "");
    // Nobody answered the question about the existing diagrams: only missing ones would be
    // written, none is moved aside to a backup.
    EXPECT_THAT(Asked(), Contains(HasSubstr("Some SequenceDiagrams already exist in Package 'Out'")));
    EXPECT_THAT(DiagramsIn(out), ElementsAre("QMX_TestCase.1", "QMX_TestCase.2"));
}

// A test case whose call step names a routine the component's entity list does not hold (here the
// list is empty) would be exported without its expected output: the script exports answer 0 and
// log which test case and why; the earlier diagrams stay.
TEST_F(ApiTest, ExportsOfATestCaseWithoutItsStepsAnswerZeroAndSayWhy) {
    MakeProject();
    configuration->PKG_FOR_SD_EXPORT = "Out";
    auto out = model->add(nullptr, "Package", "Out");
    model->add(out, "SequenceDiagram", "QMX_TestCase.7");
    ASSERT_TRUE(AddTestCase("transition 1", "1"));
    const std::string traces = configuration->GetDataFolder() + "/traces.xml";
    WriteAll(traces, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces><trace id=\"trace1\" number=\"1\">"
                     "<MC id=\"MC_1\"><sender is_class=\"1\">B</sender><receiver is_class=\"1\">A</receiver>"
                     "<call><name>open</name><fqrn>#open_1</fqrn></call></MC></trace></traces>\n");
    configuration->tracesDocument = QMXXmlClass::Load(traces);
    ASSERT_TRUE(configuration->tracesDocument);
    ASSERT_NE(GetQMXApp()->GetProbatronModule(), nullptr);
    const std::string k1 = Command("QMX_GetConfigurationByName", HandleOf("C1"), "K1");
    for (const char* command : {"QMX_ExportTracesToSD_ForConfiguration", "QMX_ExportTracesToVNP_ForConfiguration"}) {
        std::string answer;
        EXPECT_EQ(Command(command, k1, "", &answer), "0") << command;
        EXPECT_EQ(answer, "QMX : Error") << command;
        ASSERT_NE(GetLastLogMessage(), nullptr);
        EXPECT_THAT(GetLastLogMessage()->GetText(),
                    HasSubstr("the test case 'transition 1' (QMX_TestCase.1) would be written without its steps"))
            << command;
        EXPECT_THAT(GetLastLogMessage()->GetText(), HasSubstr("'#open_1'")) << command;
    }
    std::string answer;
    EXPECT_EQ(Command("QMX_ExportTracesToVNP_ForComponent", HandleOf("C1"), "", &answer), "0");
    EXPECT_THAT(DiagramsIn(out), ElementsAre("QMX_TestCase.7"));
}

// An export into the model that writes nothing is no success for the script: a configuration
// without test cases (the export's own "No Traces found" comes first), a read-only model, an
// export to the test-execution product while it is not loaded. Each answers 0 and logs why.
TEST_F(ApiTest, ExportsIntoTheModelThatWriteNothingAnswerZeroAndSayWhy) {
    MakeProject();
    SetUserInteractionLevel(0);
    const std::string c1 = HandleOf("C1");
    const std::string k1 = Command("QMX_GetConfigurationByName", c1, "K1");
    auto loggedSince = [](std::int32_t number) {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, number + 1, -1, 7, 7, 3, "");
        std::vector<std::string> texts;
        for (const LogMessageRef& record : records)
            texts.push_back(record->GetText());
        return texts;
    };
    std::string answer;
    std::int32_t before = GetLastMessageNumber();
    EXPECT_EQ(Command("QMX_ExportTracesToSD_ForConfiguration", k1, "", &answer), "0");
    EXPECT_EQ(answer, "QMX : Error");
    EXPECT_THAT(loggedSince(before),
                ElementsAre(HasSubstr(LoadMessage(25678)),
                            "Error: QMXAPIExportTracesToSD_ForConfiguration: the configuration 'K1' has no test "
                            "cases to export."));
    // The exports to the test-execution product say the same, the component's export of its own.
    const struct {
        const char* command;
        const char* logged;
    } empty[] = {
        {"QMX_ExportTracesToVNP_ForConfiguration",
         "Error: QMXAPIExportTracesToVNP_ForConfiguration: the configuration 'K1' has no test cases to export."},
        {"QMX_ExportMissingTracesToVNP_ForConfiguration",
         "Error: QMXAPIExportMissingTracesToVNP_ForConfiguration: the configuration 'K1' has no test cases to "
         "export."},
        {"QMX_ExportTracesToVNP_ForComponent",
         "Error: QMXAPIExportTracesToVNP_ForComponent: the component 'C1' has no test cases to export."},
    };
    for (const auto& e : empty) {
        before = GetLastMessageNumber();
        const bool forComponent = std::string(e.command).ends_with("Component");
        EXPECT_EQ(Command(e.command, forComponent ? c1 : k1, "", &answer), "0") << e.command;
        EXPECT_THAT(loggedSince(before), Contains(e.logged)) << e.command;
    }

    ASSERT_TRUE(AddTestCase("t1", "1"));
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only model", [this] { model->projectElement()->setAttribute("readonly", "1"); },
         "the model is read-only"},
        // The export itself finds that it cannot write: no diagram, no product test case.
        {"read-only package",
         [this] {
             model->projectElement()->setAttribute("readonly", "0");
             model->find("Arch")->setAttribute("readonly", "1");
             configuration->PKG_FOR_SD_EXPORT = "Arch";
         },
         "Cannot export SequenceDiagrams into readonly package"},
        {"product not loaded",
         [this] {
             model->find("Arch")->setAttribute("readonly", "0");
             model->projectElement()->setAttribute("readonly", "0");
             GetQMXApp()->SetProbatronDllPath(base + "/nowhere/" + fs::path(PROBATRON_LIBRARY).filename().string());
         },
         "the test-execution product is not loaded"},
    };
    for (const Case& c : cases) {
        c.arrange();
        for (const char* command : {"QMX_ExportTracesToSD_ForConfiguration", "QMX_ExportTracesToVNP_ForConfiguration",
                                    "QMX_ExportMissingTracesToVNP_ForConfiguration",
                                    "QMX_ExportTracesToVNP_ForComponent"}) {
            const bool toProduct = std::string(command).find("VNP") != std::string::npos;
            if (!toProduct && std::string(c.what) == "product not loaded")
                continue;
            const bool forComponent = std::string(command).ends_with("Component");
            before = GetLastMessageNumber();
            EXPECT_EQ(Command(command, forComponent ? c1 : k1, "", &answer), "0") << c.what << " " << command;
            EXPECT_EQ(answer, "QMX : Error") << c.what << " " << command;
            const std::vector<std::string> logged = loggedSince(before);
            EXPECT_THAT(logged, Contains(HasSubstr(c.reason))) << c.what << " " << command;
            // Each reason is told once (the check before an export must not report it again).
            EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()).size(), logged.size())
                << c.what << " " << command << ::testing::PrintToString(logged);
        }
    }
    SetUserInteractionLevel(1);
}

TEST_F(ApiTest, ANonInteractiveRunAnswersOneOnlyForARunThatEndedWithItsResults) {
    MakeProject();
    struct Case {
        const char* name;
        CPPInterface::RunFunction run;
        int answer;
    };
    const Case cases[] = {
        {"results", [](QMXConfiguration*) { return 0; }, 1},
        {"the driver failed", [](QMXConfiguration*) { return 2; }, 0},
        {"no driver program", nullptr, 0},
    };
    for (const Case& c : cases) {
        CPPInterface::SetRunFunction(c.run);
        EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(configuration), c.answer) << c.name;
        EXPECT_FALSE(GetQMXApp()->IsRunInProgress()) << c.name;
        // The progress window is closed and the main window shown.
        EXPECT_TRUE(Frame()->visible()) << c.name;
        QMXSearchDlg* progress = GetQMXEntry()->GetProgressWindow();
        if (GetQMXEntry()->GetGenerationDriver() && progress) {
            EXPECT_FALSE(progress->IsVisible()) << c.name;
        }
    }
    // The wait stays hidden: it never reaches the user.
    EXPECT_TRUE(user.dialog_requests().empty()) << ::testing::PrintToString(user.dialog_requests());
    // A start that fails (the project file cannot be written) still ends the wait.
    CPPInterface::SetRunFunction([](QMXConfiguration*) { return 0; });
    qmxwin::set_file_fault(root->GetProjectFilePath() + ".tmp", EACCES);
    qmxwin::set_file_fault(root->GetProjectFilePath(), EACCES);
    const int code = GetQMXApp()->GetLastSearchCode();
    EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(configuration), 0);
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), code) << "no run";
}

TEST_F(ApiTest, WithoutTheMainWindowNoRunStarts) {
    ASSERT_TRUE(GetQMXEntry()->PrepareProject());
    root = GetQMXApp()->GetQMXMain();
    QMXAbstractComponent* made = root->CreatNewQMXComponent("P::A");
    ASSERT_NE(made, nullptr);
    configuration = root->CreateNewQMXConfiguration(made, nullptr);
    ASSERT_NE(configuration, nullptr);
    std::atomic<int> runs{0};
    CPPInterface::SetRunFunction([&runs](QMXConfiguration*) {
        ++runs;
        return 0;
    });
    EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(configuration), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(ApiTest, ATearDownDuringTheWaitEndsIt) {
    MakeProject();
    std::atomic<bool> release{false};
    CPPInterface::SetRunFunction([&](QMXConfiguration*) {
        while (!release)
            std::this_thread::yield();
        return 0;
    });
    // The tool goes while the run is on: the host's clean-up arrives inside the wait.
    qmxui::post([&] {
        release = true;
        Cleanup();
    });
    EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(configuration), 1);
    EXPECT_EQ(GetQMXEntry()->GetGenerationDriver(), nullptr);
    EXPECT_EQ(GetQMXEntry()->GetMainFrame(), nullptr);
}

TEST_F(ApiTest, AWaitWhoseWindowGoesEndsWhileTheRunGoesOn) {
    MakeProject();
    std::atomic<bool> release{false};
    CPPInterface::SetRunFunction([&](QMXConfiguration*) {
        while (!release)
            std::this_thread::yield();
        return 0;
    });
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    // The owner goes (and the hidden wait with it) while the run is still on.
    auto owner = std::make_unique<qmxui::Window>();
    QMXAPIwaitdlg wait(owner.get());
    qmxui::post([&] { owner->destroy(); });
    EXPECT_EQ(wait.do_modal(), qmxui::kIdCancel);
    EXPECT_TRUE(GetQMXApp()->IsRunInProgress());
    release = true;
    qmxui::wait_while([] { return GetQMXApp()->IsRunInProgress(); });
}

TEST_F(ApiTest, ScriptFunctionsLeaveTheRunningComponentAlone) {
    MakeProject();
    std::atomic<bool> release{false};
    CPPInterface::SetRunFunction([&](QMXConfiguration*) {
        while (!release)
            std::this_thread::yield();
        return 0;
    });
    const int synchs = ScriptedComponent::synchs;
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_EQ(QMXAPISynchComponentWithCode(component), 0);
    EXPECT_EQ(QMXAPIExportTracesToVNP_ForComponent(component), 0);
    EXPECT_EQ(QMXAPIExportTracesToSD_ForConfiguration(configuration), 0);
    EXPECT_EQ(QMXAPITestCaseGenReportForConfiguration(configuration, (base + "/r.xml").c_str()), 0);
    EXPECT_EQ(ScriptedComponent::synchs, synchs);
    // The name queries still answer; a second generation is refused.
    EXPECT_EQ(QMXAPIGetComponentByName("C1"), component);
    EXPECT_EQ(QMXAPIGetOrCreateComponentConfigForRhapConfByName("P::A"), configuration);
    release = true;
    EXPECT_EQ(QMXAPIGenerateTracesForConfiguration(configuration), 0);
    EXPECT_FALSE(GetQMXApp()->IsRunInProgress());
    EXPECT_EQ(QMXAPISynchComponentWithCode(component), 1);
}

TEST_F(ApiTest, TheApplyFunctionsOpenTheToolAndRun) {
    CPPInterface::SetRunFunction([](QMXConfiguration*) { return 0; });
    EXPECT_EQ(QMXAPIApplyQMXOnRhapConfByNameNoninteractive("P::A"), 1);
    root = GetQMXApp()->GetQMXMain();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ComponentCount(), 1u);
    EXPECT_TRUE(Frame()->visible());
    EXPECT_EQ(QMXAPIApplyQMXOnRhapConfByName("P::A"), 1);
    qmxui::wait_while([] { return GetQMXApp()->IsRunInProgress(); });
    EXPECT_EQ(ComponentCount(), 1u);
}

}  // namespace
