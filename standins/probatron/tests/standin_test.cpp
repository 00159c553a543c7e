// The stand-in library as a caller binds it: each function looked up by name, answering from the
// tool's model that was handed over. Models it returns are the caller's and freed here.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"
#include "host_model.h"
#include "win_module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The smallest model that gives both a yes and a no answer: Ctx carries the TestContext stereotype
// and Plain does not, so a lookup can find a class and still refuse it. The isPopulated tag starts
// as true so that cleaning has a value to turn to false, and SD1 is the diagram a test case can be
// created from.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <Project name="Shop">
    <Package name="Tests">
      <Class name="Ctx"><stereotype name="TestContext" newterm="1"/>
        <tag name="isPopulated" value="true"/></Class>
      <Class name="Plain"/>
      <SequenceDiagram name="SD1"/>
    </Package>
  </Project>
</hostmodel>
)";

// Each test loads the library, parses its own copy of the model and attaches it, so what one test
// writes into the model cannot reach the next.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module_ = qmxwin::load_module(PROBATRON_LIBRARY, error);
        ASSERT_NE(module_, nullptr) << error;
        model = qmxhost::HostModel::loadText(kModel, "standin.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        // The fixture never unloads the library, so settings such as the initialised switch could
        // outlive a test. Reset therefore comes first, and then this test's model is attached.
        Bind<void (*)()>("ProbatronStandIn_Reset")();
        Bind<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(model->application().get());
    }
    // Detaches before the fixture, and with it the shared pointer to the model, is destroyed;
    // otherwise the library would be left with a raw pointer to a model that is gone.
    void TearDown() override {
        Bind<void (*)(IRPApplication*)>("ProbatronStandIn_Attach")(nullptr);
    }
    // F must match the exported function's real signature, since the cast checks nothing. A
    // missing name is reported with that name.
    template <class F>
    F Bind(const char* name) {
        auto function = reinterpret_cast<F>(qmxwin::module_function(module_, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    // Deletes the whole model the element belongs to, so the element and everything reached
    // through it are invalid afterwards.
    static void Free(VNPADT::VNPRhapModelElement* element) {
        ASSERT_NE(element, nullptr);
        VNPADT::VNPTestModel::DeleteVNPTestProject(element->getOwningVNPTestModel());
    }
    // The path must name an existing element, because the result of find is used unchecked.
    std::string Guid(const std::string& path) {
        std::string guid;
        model->find(path)->getGUID(&guid);
        return guid;
    }

    void* module_ = nullptr;
    std::shared_ptr<qmxhost::HostModel> model;
};

TEST_F(StandInTest, InitialisationSwitchAndCannedAnswers) {
    auto initialized = Bind<bool (*)()>("VNPAPI_IsVNPInitialized");
    EXPECT_TRUE(initialized());
    Bind<void (*)(bool)>("ProbatronStandIn_SetInitialized")(false);
    EXPECT_FALSE(initialized());
    auto generate = Bind<bool (*)(VNPADT::VNPTestContext*)>("VNPAPI_GenPortRelayOps");
    EXPECT_FALSE(generate(nullptr));
    // The canned answer is keyed by the name without its VNPAPI_ prefix; 1 makes the same call
    // that just gave false give true.
    Bind<void (*)(const char*, int)>("ProbatronStandIn_SetResult")("GenPortRelayOps", 1);
    EXPECT_TRUE(generate(nullptr));
    // Refused and successful calls are both logged, hence two equal entries.
    EXPECT_EQ(std::string(Bind<const char* (*)()>("ProbatronStandIn_Calls")()),
              "genPortRelayOps (null);genPortRelayOps (null);");
    // The partial build lacks the port relay function.
    std::string error;
    void* partial = qmxwin::load_module(PROBATRON_LIBRARY_PARTIAL, error);
    ASSERT_NE(partial, nullptr) << error;
    EXPECT_EQ(qmxwin::module_function(partial, "VNPAPI_GenPortRelayOps"), nullptr);
    EXPECT_NE(qmxwin::module_function(partial, "VNPAPI_GetVNPTestContextByPathname"), nullptr);
}

TEST_F(StandInTest, TestContextsComeOnlyForTestContextClasses) {
    auto context = Bind<VNPADT::VNPTestContext* (*)(const char*)>("VNPAPI_GetVNPTestContextByPathname");
    EXPECT_EQ(context("Tests::Plain"), nullptr);
    EXPECT_EQ(context("Tests::Nothing"), nullptr);
    EXPECT_EQ(context("Ctx"), nullptr);  // a full path, not a bare name
    VNPADT::VNPTestContext* made = context("Tests::Ctx");
    ASSERT_NE(made, nullptr);
    // The returned object is the caller's own copy, tied to the tool's element by the same GUID.
    EXPECT_EQ(made->getGUID(), Guid("Tests::Ctx"));
    EXPECT_EQ(made->getOwningVNPRhapPackage()->getName(), "Tests");
    Free(made);
}

TEST_F(StandInTest, ProjectNamesAndPackages) {
    auto project = Bind<VNPADT::VNPRhapProject* (*)()>("VNPAPI_GetActiveVNPRhapProjectWithoutDescendents")();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getName(), "Shop");
    auto exists = Bind<bool (*)(VNPADT::VNPRhapProject*, const char*)>("VNPAPI_GetNameExists");
    EXPECT_TRUE(exists(project, "Tests"));
    EXPECT_FALSE(exists(project, "QMXMultipleTestcontexts"));
    Free(project);
    auto package = Bind<VNPADT::VNPTestPackage* (*)(const char*)>("VNPAPI_GetVNPTestPackageByPathname");
    EXPECT_EQ(package("Nowhere"), nullptr);
    VNPADT::VNPTestPackage* tests = package("Tests");
    ASSERT_NE(tests, nullptr);
    // Plain and SD1 sit in the same package but are not counted. The size is asserted first
    // because the next line indexes the vector.
    ASSERT_EQ(tests->getItsVNPTestContext().size(), 1u);
    EXPECT_EQ(tests->getItsVNPTestContext()[0]->getName(), "Ctx");
    Free(tests);
}

TEST_F(StandInTest, CleaningSetsTheTagOfTheTestContexts) {
    auto clean = Bind<bool (*)(char*, bool)>("VNPAPI_CleanTestPackage");
    // The function takes a writable char pointer, so the path is held in a string instead of
    // passed as a literal.
    std::string missing = "Nowhere";
    EXPECT_FALSE(clean(missing.data(), true));
    std::string tests = "Tests";
    EXPECT_TRUE(clean(tests.data(), true));
    // Comparing the full list also proves that the failed call on Nowhere wrote nothing and that
    // Plain was left alone.
    EXPECT_EQ(model->hooks().records(), std::vector<std::string>{"setTagValue Tests::Ctx isPopulated=false"});
}

TEST_F(StandInTest, TestCasesAreWrittenIntoTheTool) {
    // A test case of a test context the tool lacks: its package and class are made.
    VNPADT::testing::TestModelBuilder builder;
    VNPADT::VNPRhapPackage* package = builder.addPackage(builder.project(), "QMXMultipleTestcontexts");
    VNPADT::VNPTestContext* context = builder.addTestContext(package, "Pkg_Conf");
    VNPADT::VNPTestCase* testCase = builder.addTestCase(context, "qmx_tc_007");
    testCase->setDescription("first");
    Bind<void (*)(VNPADT::VNPTestCase*)>("VNPAPI_WriteTestCase")(testCase);
    auto written = model->find("QMXMultipleTestcontexts::Pkg_Conf::qmx_tc_007");
    ASSERT_TRUE(written);
    // After the write, the caller's test case and the tool's new element share one GUID.
    EXPECT_EQ(testCase->getGUID(), Guid("QMXMultipleTestcontexts::Pkg_Conf::qmx_tc_007"));
    testCase->setDescription("second");
    Bind<void (*)(VNPADT::VNPTestCase*)>("VNPAPI_VNPTestCaseSet_WriteDescription")(testCase);
    // Just the last record is compared, as the creation above may have left records of its own.
    EXPECT_EQ(model->hooks().records().back(),
              "setDescription QMXMultipleTestcontexts::Pkg_Conf::qmx_tc_007 second");

    auto create = Bind<VNPADT::VNPRhapModelElement* (*)(std::string, std::string, bool, bool)>(
        "VNPAPI_CreateTestCase_forSD");
    // First the diagram is missing, then the class exists but is no test context; either one gives
    // null.
    EXPECT_EQ(create("Tests::Missing", "Tests::Ctx", true, true), nullptr);
    EXPECT_EQ(create("Tests::SD1", "Tests::Plain", true, true), nullptr);
    VNPADT::VNPRhapModelElement* made = create("Tests::SD1", "Tests::Ctx", true, true);
    ASSERT_NE(made, nullptr);
    // The new test case is named after the diagram with tc_ in front: SD1 gives tc_SD1.
    EXPECT_TRUE(model->find("Tests::Ctx::tc_SD1"));
    Free(made);
}

}  // namespace
