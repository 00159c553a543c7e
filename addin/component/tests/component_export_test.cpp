// Export of test cases to the test-execution product's stand-in and the reading of its
// model-coverage page.
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMessageLog.h"
#include "QMXTrace.h"
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"
#include "host_element.h"
#include "host_model.h"
#include "ui_message_box.h"
#include "win_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// These two GUIDs appear again in kExportModel, on the operation go and the state Idle. The
// coverage tests look the elements up by them, so both places must change together.
const char kGo[] = "GUID 00000000-0000-0000-0000-000000000001";
const char kIdle[] = "GUID 00000000-0000-0000-0000-000000000002";

// The three controlled files test the choice of the coverage page: a.htm and b.html carry the
// stereotype, c.html does not. Of the two diagrams only number 7 has a description.
const char kExportModel[] = R"(<hostmodel version="1">
  <application version="9.0.1" build="1" activeConfiguration="Pkg::Conf::Debug"/>
  <Project name="Shop">
    <Package name="Pkg">
      <Class name="Ctx">
        <stereotype name="TestContext" newterm="1"/>
        <ControlledFile name="a.htm"><stereotype name="ModelCoverageResult"/></ControlledFile>
        <ControlledFile name="c.html"/>
        <ControlledFile name="b.html"><stereotype name="ModelCoverageResult"/></ControlledFile>
        <Operation name="go" guid="GUID 00000000-0000-0000-0000-000000000001"/>
        <Statechart><State name="Idle" guid="GUID 00000000-0000-0000-0000-000000000002"/></Statechart>
      </Class>
      <Component name="Conf"><Configuration name="Debug"/></Component>
    </Package>
    <Package name="Tests">
      <SequenceDiagram name="QMX_TestCase.7" description="Plays seven"/>
      <SequenceDiagram name="QMX_TestCase.1234"/>
    </Package>
  </Project>
</hostmodel>
)";

void* Product() {
    std::string error;
    void* module = qmxwin::load_module(PROBATRON_LIBRARY, error);
    // A failed load is recorded without ending the test, since a fatal assertion cannot be used in
    // a function that returns a value.
    EXPECT_NE(module, nullptr) << error;
    return module;
}

// The cast is unchecked, so F must be exactly the type of the exported function.
template <class F>
F Hook(const char* name) {
    return reinterpret_cast<F>(qmxwin::module_function(Product(), name));
}

// A configuration of the component (the tests build no project tree).
class OwnedConfiguration : public QMXConfiguration {
public:
    OwnedConfiguration(QMXAbstractComponent* owner) : QMXConfiguration("K", "/C/K"), owner_(owner) {}
    // Answers the owner passed to the constructor, where a plain configuration outside a project
    // tree would answer null. The owner is only pointed to and must outlive this object.
    QMXAbstractComponent* GetComponent() override { return owner_; }

private:
    QMXAbstractComponent* owner_;
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be writable and cannot be a
        // string literal.
        char pattern[] = "/tmp/qmx_export_XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream(folder + "/shop.hostmodel.xml") << kExportModel;
        std::string error;
        // Loaded from a file, not from text, because the coverage pages that WritePage creates are
        // looked for in a folder next to the project.
        model = qmxhost::HostModel::load(folder + "/shop.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        component = std::make_unique<QMXComponent>("C", "Pkg::Conf::Debug", "C");
        // Binds the component to Pkg::Conf::Debug before the test begins, so the exports start
        // with a configuration already looked up.
        component->RefreshRhapsodyConfiguration();
        scoped = std::make_unique<qmxui::ScopedResponder>(&responder);
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
        Hook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
        // The calls recorded by an earlier test would otherwise still be in the list, as the
        // module may stay loaded between tests.
        Hook<void (*)()>("ProbatronStandIn_Reset")();
        ClearMessageLog();
        SetUserInteractionLevel(0);
    }
    void TearDown() override {
        // The component releases the contexts in its map, so it goes while the facade and the
        // model still exist.
        component.reset();
        builder.reset();
        scoped.reset();
        Hook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(nullptr);
        GetQMXApp()->SetProbatronDllPath("");
        SetRhapsodyInterface(nullptr);
        SetUserInteractionLevel(1);
        fs::remove_all(folder);
    }

    // The component's own test context Pkg::Ctx with test cases of those names.
    VNPADT::VNPTestContext* OwnContext(const Strings& testCases) {
        builder = std::make_unique<VNPADT::testing::TestModelBuilder>();
        VNPADT::VNPRhapPackage* package = builder->addPackage(builder->project(), "Pkg");
        package->setQualifiedRhapsodyName("Pkg");
        VNPADT::VNPTestContext* context = builder->addTestContext(package, "Ctx");
        // This path leads to the class Ctx in kExportModel. It is the context named in the
        // createTestCase call and the place where the coverage pages are found.
        context->setQualifiedRhapsodyName("Pkg::Ctx");
        for (const std::string& name : testCases) builder->addTestCase(context, name);
        // Ends the builder's ownership before the component takes the model over through its map.
        builder->take();
        component->testContexts["Ctx"] = context;
        return context;
    }
    // The text grows with each call until the next reset. Early checks can therefore compare it
    // whole, while later ones in the same test search for a part.
    static std::string Calls() { return Hook<const char* (*)()>("ProbatronStandIn_Calls")(); }
    Strings Logged() {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        Strings out;
        for (const auto& r : records) out.push_back(r->GetText());
        return out;
    }
    std::string Description(const std::string& path) {
        auto element = model->find(path);
        // An element that does not exist gives "(missing)", which keeps it apart from one that
        // exists with an empty description.
        return element ? facade->GetDescription(element->as<IRPModelElement>()) : "(missing)";
    }
    void WritePage(const std::string& name, const std::string& text) {
        fs::create_directories(folder + "/Shop_rpy");
        std::ofstream(folder + "/Shop_rpy/" + name) << text;
    }

    std::string folder;
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXComponent> component;
    std::unique_ptr<VNPADT::testing::TestModelBuilder> builder;
    qmxui::ScriptedResponder responder;
    std::unique_ptr<qmxui::ScopedResponder> scoped;
};

TEST_F(ExportTest, WithTheTestContextTheProductCreatesTheTestCase) {
    OwnContext({});
    OwnedConfiguration configuration(component.get());
    EXPECT_TRUE(component->CreateVNPTestCaseForSD(&configuration, "Tests::QMX_TestCase.7"));
    EXPECT_EQ(Calls(), "createTestCase Tests::QMX_TestCase.7 / Pkg::Ctx true true;");
    Hook<void (*)(const char*, int)>("ProbatronStandIn_SetResult")("CreateTestCase_forSD", 0);
    EXPECT_FALSE(component->CreateVNPTestCaseForSD(&configuration, "Tests::QMX_TestCase.7"));
    GetQMXApp()->SetProbatronDllPath("");
    EXPECT_FALSE(component->CreateVNPTestCaseForSD(&configuration, "Tests::QMX_TestCase.7"));
    // One box for three exports: neither the successful export nor the one refused by the product
    // asks anything, only the missing module does.
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text, "Unable to get Rhapsody Probatron module handle");
}

TEST_F(ExportTest, BuiltTestCaseTakesAFreeNameAndPlaysTheDiagram) {
    // Diagram 7 is padded to three digits, giving qmx_tc_007. That name and qmx_tc_007_0 are
    // taken, so the search goes on to qmx_tc_007_1, which is free because the seeded name differs
    // in case.
    VNPADT::VNPTestContext* context = OwnContext({"qmx_tc_007", "qmx_tc_007_0", "QMX_TC_007_1"});
    EXPECT_TRUE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.7"));
    // The three seeded test cases and the new one, which is appended at the end.
    ASSERT_EQ(context->getItsVNPTestCase().size(), 4u);
    VNPADT::VNPTestCase* made = context->getItsVNPTestCase().back();
    EXPECT_EQ(made->getName(), "qmx_tc_007_1");  // names compare exactly
    EXPECT_TRUE(made->getIsQMXTestCase());
    EXPECT_EQ(made->getDescription(), "Plays seven");
    ASSERT_NE(made->getItsReturnCodeType(), nullptr);
    ASSERT_NE(made->getItsVNPTestCaseBehaviorSD(), nullptr);
    ASSERT_EQ(made->getItsVNPTestCaseBehaviorSD()->getItsVNPSDInstance().size(), 1u);
    VNPADT::VNPSDInstance* instance = made->getItsVNPTestCaseBehaviorSD()->getItsVNPSDInstance()[0];
    EXPECT_EQ(instance->getName(), "QMX_TestCase.007");
    EXPECT_EQ(instance->getIterations(), 1u);
    EXPECT_EQ(instance->getMode(), 1);
    EXPECT_EQ(instance->getOrder(), 1);
    ASSERT_NE(instance->getItsVNPSD(), nullptr);
    EXPECT_EQ(instance->getItsVNPSD()->getActivationCondition(), "TRUE");
    // The referenced diagram is tied to the host's diagram by GUID, not only by name.
    EXPECT_EQ(instance->getItsVNPSD()->getGUID(), facade->GetGUID(model->find("Tests::QMX_TestCase.7")));
    EXPECT_EQ(Calls(), "writeTestCase qmx_tc_007_1;writeDescription qmx_tc_007_1;");
    EXPECT_EQ(Description("Pkg::Ctx::qmx_tc_007_1"), "Plays seven");

    // A diagram the model does not know raises to the caller.
    EXPECT_THROW(component->AddCreateVNPTestCase("Tests::QMX_TestCase.8"), RPComError);
    // Without the product nothing is written and the export is not reported as done.
    GetQMXApp()->SetProbatronDllPath("");
    EXPECT_FALSE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.1234"));
    // This path reports the missing module in the log, whereas the export through
    // CreateVNPTestCaseForSD shows the same text in a message box.
    EXPECT_EQ(Logged(), Strings{"Unable to get Rhapsody Probatron module handle"});
}

TEST_F(ExportTest, WithoutTestContextTheSharedTestPackageIsMadeOnceAndReused) {
    EXPECT_TRUE(component->CreateVNPTestCaseForSD(nullptr, "Tests::QMX_TestCase.1234"));
    // The shared package does not exist yet, so the name check is followed directly by the
    // writing. The number 1234 already has more than three digits and is not padded.
    EXPECT_EQ(Calls(), "activeProject;nameExists QMXMultipleTestcontexts;"
                       "writeTestCase qmx_tc_1234;writeDescription qmx_tc_1234;");
    // The context in the shared package is named after the component's configuration, with "::"
    // turned into "_": Pkg::Conf::Debug gives Pkg_Conf_Debug.
    EXPECT_TRUE(model->find("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_1234"));
    EXPECT_TRUE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.7"));
    // Now the name check succeeds, and the existing package is fetched with testPackage before the
    // test case is written into it.
    EXPECT_NE(Calls().find("nameExists QMXMultipleTestcontexts;testPackage QMXMultipleTestcontexts;"
                           "writeTestCase qmx_tc_007;"),
              std::string::npos);
    EXPECT_EQ(Description("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_007"), "Plays seven");
    // The fetched models are released also when the diagram is missing (the sanitizer build
    // reports a leak otherwise).
    EXPECT_THROW(component->AddCreateVNPTestCase("Tests::Missing"), RPComError);
    // A name without the marker.
    EXPECT_THROW(component->AddCreateVNPTestCase("Other"), RPComError);
}

TEST_F(ExportTest, ATestCaseOfTheSharedTestPackageTakesANameItsContextDoesNotHold) {
    // The context the product made in the host for the first export is read back with its test
    // case, so the second export of the same diagram takes the next name.
    EXPECT_TRUE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.7"));
    EXPECT_TRUE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.7"));
    // The second export starts again with the active project, finds the package, reads it back and
    // only then picks the name with the suffix _0.
    EXPECT_NE(Calls().find("writeTestCase qmx_tc_007;writeDescription qmx_tc_007;activeProject;"
                           "nameExists QMXMultipleTestcontexts;testPackage QMXMultipleTestcontexts;"
                           "writeTestCase qmx_tc_007_0;"),
              std::string::npos)
        << Calls();
    EXPECT_TRUE(model->find("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_007"));
    EXPECT_TRUE(model->find("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_007_0"));

    // A model whose shared package holds a context (the new term) with qmx_tc_007 and
    // qmx_tc_007_0, and an operation of that context that is no test case.
    std::string text = kExportModel;
    // Inserted before the closing Project tag, so the package becomes a direct child of the
    // project, beside Pkg and Tests.
    text.insert(text.find("  </Project>"), R"(    <Package name="QMXMultipleTestcontexts">
      <Class name="Pkg_Conf_Debug">
        <stereotype name="TestContext" newterm="1"/>
        <Operation name="qmx_tc_007"><stereotype name="TestCase"/></Operation>
        <Operation name="helper"/>
        <Operation name="qmx_tc_007_0"><stereotype name="TestCase"/></Operation>
      </Class>
    </Package>
)");
    std::ofstream(folder + "/shared.hostmodel.xml") << text;
    std::string error;
    model = qmxhost::HostModel::load(folder + "/shared.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
    SetRhapsodyInterface(facade.get());
    Hook<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
    Hook<void (*)()>("ProbatronStandIn_Reset")();
    component = std::make_unique<QMXComponent>("C", "Pkg::Conf::Debug", "C");
    component->RefreshRhapsodyConfiguration();
    EXPECT_TRUE(component->AddCreateVNPTestCase("Tests::QMX_TestCase.7"));
    // The context read back holds qmx_tc_007 and qmx_tc_007_0, so the new test case becomes
    // qmx_tc_007_1.
    EXPECT_EQ(Calls(), "activeProject;nameExists QMXMultipleTestcontexts;testPackage QMXMultipleTestcontexts;"
                       "writeTestCase qmx_tc_007_1;writeDescription qmx_tc_007_1;");
    EXPECT_EQ(Description("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_007_1"), "Plays seven");
    // The empty description shows that the existing test case was not overwritten; had it
    // vanished, the answer would be "(missing)".
    EXPECT_EQ(Description("QMXMultipleTestcontexts::Pkg_Conf_Debug::qmx_tc_007"), "");
}

TEST_F(ExportTest, CoveragePageRecords) {
    const std::string go = facade->GetFullPathName(facade->FindElementByGUID(kGo));
    const std::string idle = facade->GetFullPathName(facade->FindElementByGUID(kIdle));
    // A record takes four lines: the row with its kind, a line that is skipped, a line that must
    // contain ">covered<", and a line with the GUID. It yields the kind and the element's full
    // path.
    WritePage("a.htm", std::string("<tr class=\"resultLine State\">\nx\n<td>>covered<</td>\nhighlightElement('") +
                           kIdle + "')\n");
    // Only the two records for go count. The open State is not covered, the Transition names a
    // GUID the model does not know, and the last row is cut off by the end of the file.
    WritePage("b.html",
              std::string("<html>\n") +
                  "<tr class=\"resultLine Operation\">\n<td>go</td>\n<td>>covered<</td>\n"
                  "<a onclick=\"highlightElement('" + kGo + "')\">\n"
                  // no ">covered<": its fourth line is searched for a new record
                  "<tr class=\"resultLine State\">\nx\n<td>open</td>\n"
                  "<tr class=\"resultLine Transition other\">\nx\n<td class=\"c\">covered</td>\n"
                  "highlightElement('GUID 99999999-0000-0000-0000-000000000000')\n"
                  "<tr class=\"resultLine Operation\">\nx\n>covered<\nhighlightElement('" + kGo + "')\n"
                  "<tr class=\"resultLine EventReception\">\n");
    Strings list;
    EXPECT_TRUE(component->ReadModelCoverageResult("Pkg::Ctx", list));
    // An element covered twice is listed twice. The State of a.htm is absent, so the .html page
    // was preferred although the other comes first in the model.
    EXPECT_EQ(list, (Strings{"Operation " + go, "Operation " + go}));

    // Without the .html page the last stereotyped one is read.
    ASSERT_EQ(model->find<IRPModelElement>("Pkg::Ctx::b.html")->deleteFromProject(), RP_S_OK);
    list.clear();
    EXPECT_TRUE(component->ReadModelCoverageResult("Pkg::Ctx", list));
    EXPECT_EQ(list, Strings{"State " + idle});
    // The model still lists a.htm, but its file is gone. That gives false and an empty list, while
    // an unknown context path raises an error instead.
    fs::remove(folder + "/Shop_rpy/a.htm");
    list.clear();
    EXPECT_FALSE(component->ReadModelCoverageResult("Pkg::Ctx", list));
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(component->ReadModelCoverageResult("Pkg::Nothing", list), RPComError);
}

TEST_F(ExportTest, LoadedCoverageDecidesWhichTracesAddSomething) {
    const std::string idle = facade->GetFullPathName(facade->FindElementByGUID(kIdle));
    WritePage("b.html", std::string("<tr class=\"resultLine State\">\nx\n>covered<\nhighlightElement('") + kIdle +
                            "')\n");
    component->LoadModelCoverageResult();  // no test context: nothing read
    EXPECT_TRUE(component->coveredElements.empty());
    OwnContext({});
    component->LoadModelCoverageResult();
    ASSERT_EQ(component->coveredElements, Strings{"State " + idle});
    QMXTrace trace(nullptr, "t");
    // One entry that is neither covered nor ends in ".ROOT" is enough for a trace to add
    // something. Trailing blanks and tabs are ignored for both tests, and an empty goal list adds
    // nothing.
    const struct {
        std::string goals;
        bool adds;
    } cases[] = {
        {"State " + idle + " \t|State x.ROOT\t", false},
        {"State " + idle + "|State other", true},
        {"State a.ROOT", false},
        {"", false},
    };
    for (const auto& c : cases) {
        trace.goalList = c.goals;
        EXPECT_EQ(component->IsNotCoveredByModelCoverageResult(&trace), c.adds) << c.goals;
    }
}

}  // namespace
