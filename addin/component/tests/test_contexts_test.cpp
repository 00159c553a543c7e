// Test contexts through the test-execution product's stand-in library, which reads the tool's
// model: the map, the port relay operations, the cleaning of the test package and the removal of
// marked test cases; and the searches on the architecture the product read.
#include "arch_fixture.h"

#include "SourceInterface.h"
#include "qmx_temp_folder.h"
#include "win_module.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// EXPECT_NE is used because a function that returns a value cannot use ASSERT_NE. After a failed
// load the test carries on with a null module, and the recorded failure text is the loader's own
// error.
void* Product(const char* library) {
    std::string error;
    void* module = qmxwin::load_module(library, error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

// F is the complete function pointer type. The cast checks nothing, so F must match the parameters
// and result of the exported function exactly.
template <class F>
F Hook(const char* library, const char* name) {
    return reinterpret_cast<F>(qmxwin::module_function(Product(library), name));
}

}  // namespace

// Each test gets a component bound to the host model, with three classes linked to it. The tests
// then narrow or change those links before they call UpdateTestContexts, which works from them.
class ProductTest : public ArchTest {
protected:
    void SetUp() override {
        ArchTest::SetUp();
        std::string error;
        model = qmxhost::HostModel::load(std::string(QMX_TEST_DATA) + "/arch.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        // The component from the base fixture has to go before the facade is replaced. The new one
        // is created only after the new facade is registered, and the facade is registered as a
        // raw pointer, so it must stay alive while in use.
        component.reset();
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        component = std::make_unique<QMXComponent>("C", "Comp::Debug", "C");
        Use(PROBATRON_LIBRARY);
        Hook<void (*)()>(PROBATRON_LIBRARY, "ProbatronStandIn_Reset")();
        // The source model knows the two test-context classes and a plain class.
        QMXTempFolder folder("qmx_arch");
        const std::string list = folder.file("Tovari.txt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(list) << "CLASS \";;Arch;;Ctx\" c1 FILE \"/gen/Ctx.h\" LINE 1  OOVMNAME Ctx\n"
                               "CLASS \";;Arch;;Bare\" c2 FILE \"/gen/Bare.h\" LINE 2  OOVMNAME Bare\n"
                               "CLASS \";;Arch;;Sys\" c3 FILE \"/gen/Sys.h\" LINE 3  OOVMNAME Sys\n";
        ASSERT_EQ(component->GetSourceInterface()->Load(list), 0);
        // Links each loaded class to its model element. For "Ctx" the entity key is
        // "CLASS|::Arch::Ctx" and the model path is "Arch::Ctx".
        for (const char* name : {"Ctx", "Bare", "Sys"})
            component->GetEntity(std::string("CLASS|::Arch::") + name)
                ->SetModelElement(model->find(std::string("Arch::") + name));
    }
    // The order matters: the component goes first, while the library still has its application,
    // then the libraries lose that application, and the base fixture is torn down last.
    void TearDown() override {
        component.reset();  // releases the product's models
        // Both builds are detached because a test may have switched to the partial one with Use.
        // Otherwise a library could keep a raw pointer to this test's application.
        for (const char* library : {PROBATRON_LIBRARY, PROBATRON_LIBRARY_PARTIAL})
            Hook<void (*)(IRPApplication*)>(library, "ProbatronStandIn_Attach")(nullptr);
        ArchTest::TearDown();
    }
    // Makes that build of the product the loaded one, reading this test's model.
    void Use(const char* library) {
        // The path selects the library the component will load, and the attach call must reach
        // that same library. Changing only the path would leave the new library without this
        // test's model.
        GetQMXApp()->SetProbatronDllPath(library);
        Hook<void (*)(IRPApplication*)>(library, "ProbatronStandIn_Attach")(model->application().get());
    }
    // Reads from the full build even after Use has selected the partial one. The returned text is
    // copied into a string, so later calls cannot change a result already taken.
    static std::string Calls() {
        return Hook<const char* (*)()>(PROBATRON_LIBRARY, "ProbatronStandIn_Calls")();
    }
    // Forces the result of one product function by name. The tests use 0 both for a null test
    // context and for a failed port relay generation.
    static void Answer(const char* function, int answer) {
        Hook<void (*)(const char*, int)>(PROBATRON_LIBRARY, "ProbatronStandIn_SetResult")(function,
                                                                                        answer);
    }
    // Keeps only the test-context class Ctx in the source model.
    void OnlyCtx() {
        // The entity stays in the source model, but without a model element it gives no test
        // context. That leaves one entry, which GetTestContext needs: with two it returns null.
        component->GetEntity("CLASS|::Arch::Bare")->SetModelElement(nullptr);
    }
    // The host's records add up over the whole test, so a second call also returns the earlier
    // deletions. The rfind from position 0 is a test for the prefix.
    Strings Deleted() {
        Strings out;
        for (const std::string& record : model->hooks().records())
            if (record.rfind("deleteFromProject ", 0) == 0)
                out.push_back(record);
        return out;
    }
    std::string Tag(const std::string& path) {
        return facade->GetTagValueByName(model->find(path), "isPopulated");
    }
};

TEST_F(ProductTest, TwoTestContextClassesGiveTwoEntriesAndNoTestContext) {
    component->UpdateTestContexts();
    ASSERT_EQ(component->testContexts.size(), 2u);
    EXPECT_TRUE(component->HasTestContext("Ctx"));
    EXPECT_TRUE(component->HasTestContext("Bare"));
    EXPECT_FALSE(component->HasTestContext("Sys"));
    EXPECT_EQ(component->GetTestContext(), nullptr);
    EXPECT_EQ(component->GetTestContextOwnerName(), "");
    // The calls follow the order of the source list, and the plain class Sys causes none.
    EXPECT_EQ(Calls(), "context Arch::Ctx;context Arch::Bare;");
}

TEST_F(ProductTest, ANullAnswerStillOccupiesItsName) {
    OnlyCtx();
    Answer("GetVNPTestContextByPathname", 0);
    component->UpdateTestContexts();
    ASSERT_EQ(component->testContexts.size(), 1u);
    // The entry exists with a null value, so finding a name in testContexts does not mean its
    // pointer can be used.
    EXPECT_EQ(component->testContexts.at("Ctx"), nullptr);
    EXPECT_EQ(component->GetTestContext(), nullptr);
}

TEST_F(ProductTest, TheProductReadsTheArchitectureFromTheTool) {
    OnlyCtx();
    component->UpdateTestContexts();
    VNPADT::VNPTestContext* read = component->GetTestContext();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(component->GetTestContextOwnerName(), "Arch");
    EXPECT_EQ(read->getGUID(), facade->GetGUID(model->find("Arch::Ctx")));
    EXPECT_EQ(read->getKind(), 90);
    component->BuildInstancePathMaps();
    Strings keys;
    for (const auto& [key, cls] : component->ClassByIndexedPath)
        keys.push_back(key);
    // A part with several instances is listed once, under index 0, while a single part such as
    // itsLog has no index. The lookup below still resolves "Ctx.itsSys[1]", although that key is
    // not in this map.
    EXPECT_EQ(keys, (Strings{"Ctx", "Ctx.itsDrv[0]", "Ctx.itsLog", "Ctx.itsSys[0]"}));
    VNPADT::VNPRhapModelElement* sys = component->FindElementByInstancePath("Ctx.itsSys[1]", 0);
    ASSERT_NE(sys, nullptr);
    // The cast is unchecked and relies on the path naming an instance, not a class.
    auto* sysClass = static_cast<VNPADT::VNPInstance*>(sys)->getItsVNPClass();
    EXPECT_TRUE(component->IsSUTClass(sysClass));
    EXPECT_EQ(component->ClassByPath.at("Ctx.itsDrv")->getKind(), 89);
    // The caller takes the index of the called part: itsSys[1] is paired with itsDrv[1], and
    // itsSys[0] with itsDrv[0].
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys[1]", sys, "evStart()", 16), "Ctx.itsDrv[1]");
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys[0]", sys, "start()", 27), "Ctx.itsDrv[0]");
}

TEST_F(ProductTest, PortRelayOperationsFetchTheTestContextAgain) {
    OnlyCtx();
    component->UpdateTestContexts();
    component->BuildInstancePathMaps();
    ASSERT_NE(component->GetTestContext(), nullptr);
    EXPECT_TRUE(component->GenPortRelayOps());
    // The first context call comes from UpdateTestContexts. The second belongs to GenPortRelayOps,
    // which fetches the context again before it generates, so pointers taken earlier must not be
    // used afterwards.
    EXPECT_EQ(Calls(), "context Arch::Ctx;context Arch::Ctx;genPortRelayOps Arch::Ctx;");
    ASSERT_EQ(component->testContexts.size(), 1u);
    EXPECT_NE(component->GetTestContext(), nullptr);
    EXPECT_TRUE(component->ClassByPath.empty());  // the maps pointed into the released model
    Answer("GenPortRelayOps", 0);
    EXPECT_FALSE(component->GenPortRelayOps());
}

TEST_F(ProductTest, WithoutTheProductOrItsFunctionNothingChanges) {
    OnlyCtx();
    component->UpdateTestContexts();
    VNPADT::VNPTestContext* before = component->GetTestContext();
    ASSERT_NE(before, nullptr);
    // A build without the port relay function: reported as a missing module, nothing released.
    Use(PROBATRON_LIBRARY_PARTIAL);
    EXPECT_FALSE(component->GenPortRelayOps());
    // The same pointer shows that the context was not released and fetched again.
    EXPECT_EQ(component->GetTestContext(), before);
    EXPECT_EQ(Logged(), Strings{"Unable to get Rhapsody Probatron module handle"});

    GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so");
    ClearMessageLog();
    EXPECT_FALSE(component->GenPortRelayOps());
    EXPECT_EQ(component->GetTestContext(), before);
    // Unlike GenPortRelayOps, which keeps the old context when the library cannot be loaded,
    // UpdateTestContexts drops the entries it had.
    component->UpdateTestContexts();
    EXPECT_TRUE(component->testContexts.empty());
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ(Asked().back(), "Unable to get Rhapsody Probatron module handle");
}

// The test package is cleaned only after a Yes, asked while the user may be asked and asking is
// allowed; otherwise 25282 is logged and the model may not be read.
TEST_F(ProductTest, CleaningTheTestPackage) {
    OnlyCtx();
    component->UpdateTestContexts();
    ASSERT_NE(component->GetTestContext(), nullptr);
    auto ctx = model->find("Arch::Ctx");
    std::shared_ptr<IRPTag> tag;
    ASSERT_EQ(RP_S_OK, ctx->getTag("isPopulated", &tag));
    const std::string refused =
        "Accessing Rhapsody model is only possible on cleaned TestArchitecture.\n"
        "Please 'Clean TestPackage' 'Arch'.";
    struct Case {
        const char* tag;
        int level;
        bool ask;
        qmxui::Answer answer;
        bool result;
        bool asked;
    };
    // An empty tag counts as not cleaned, just like "true"; only "false" passes without a
    // question. Level 0 suppresses the question even when asking is allowed, as in the row with
    // "", 0 and true, which ends in a refusal.
    const Case cases[] = {
        {"false", 1, true, qmxui::Answer::Yes, true, false},
        {"", 1, true, qmxui::Answer::Yes, true, true},
        {"true", 1, true, qmxui::Answer::Yes, true, true},
        {"true", 1, true, qmxui::Answer::No, false, true},
        {"true", 1, false, qmxui::Answer::No, false, false},
        {"", 0, true, qmxui::Answer::No, false, false},
        {"true", 0, false, qmxui::Answer::No, false, false},
    };
    for (const Case& c : cases) {
        // Sets the tag anew for each row, since a Yes in an earlier row has changed it to "false".
        ASSERT_EQ(RP_S_OK, ctx->setTagValue(tag, c.tag, nullptr));
        SetUserInteractionLevel(c.level);
        ClearMessageLog();
        const std::size_t askedBefore = Asked().size();
        // An answer is queued only where a question is expected; an unused one would be taken by a
        // later row.
        if (c.asked)
            responder.push(c.answer);
        const std::string label = std::string(c.tag) + "/" + std::to_string(c.level) + "/" +
                                  (c.ask ? "ask" : "silent");
        EXPECT_EQ(component->CleanTestPackage(c.ask), c.result) << label;
        // The questions of all rows accumulate, so only growth since the start of the row shows
        // that this row asked.
        EXPECT_EQ(Asked().size() > askedBefore, c.asked) << label;
        if (c.asked) {
            EXPECT_EQ(Asked().back(), "Accessing Rhapsody model is only possible on cleaned "
                                      "TestArchitecture.\n'Clean TestPackage' 'Arch' now?")
                << label;
        }
        EXPECT_EQ(Logged(), c.result ? Strings{} : Strings{refused}) << label;
        // Only a Yes cleans: the product sets the tag to "false".
        EXPECT_EQ(Tag("Arch::Ctx"), c.result ? "false" : c.tag) << label;
    }
    // Without a test context, and for a class without the tag, the model may be read.
    EXPECT_TRUE(cleantestpackage_func(nullptr, true));
    // Bare replaces Ctx instead of joining it, because two test contexts would make GetTestContext
    // return null.
    component->GetEntity("CLASS|::Arch::Ctx")->SetModelElement(nullptr);
    component->GetEntity("CLASS|::Arch::Bare")->SetModelElement(model->find("Arch::Bare"));
    component->UpdateTestContexts();
    ASSERT_NE(component->GetTestContext(), nullptr);
    // The level is still 0 from the last row and asking is off, so the true result cannot come
    // from an answer.
    EXPECT_TRUE(component->CleanTestPackage(false));
}

TEST_F(ProductTest, ATestContextTheModelNoLongerKnowsGivesUp) {
    NewContext("Gone");
    context->setGUID("no-such-guid");
    // Level 0 suppresses the cleaning question, yet the error below still reaches the responder.
    SetUserInteractionLevel(0);
    EXPECT_FALSE(component->CleanTestPackage(true));
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text,
              "TestContext 'Gone'  has been removed or is not accessible. Giving up.");
    EXPECT_EQ(responder.requests()[0].icon, qmxui::Icon::Error);
}

TEST_F(ProductTest, DeleteMarkedTestCases) {
    NewContext();
    // A test case is deleted when it is marked and has no recorded sequence behavior. Of the three
    // below, tcOld meets both conditions, tcKept has a behavior and tcMine is not marked.
    auto add = [&](const std::string& name, const std::string& guid, bool marked, bool record) {
        VNPADT::VNPTestCase* testCase = builder->addTestCase(context, name, guid);
        testCase->setIsQMXTestCase(marked);
        if (record)
            VNPADT::CreateVNPTestCaseBehaviorSD(testCase);
    };
    add("tcOld", facade->GetGUID(model->find("Arch::Ctx::tcOld")), true, false);
    add("tcKept", facade->GetGUID(model->find("Arch::Ctx::tcKept")), true, true);
    // This unmarked case carries the GUID of the class Ctx itself, so ignoring the mark would show
    // up as a deletion of Arch::Ctx.
    add("tcMine", facade->GetGUID(model->find("Arch::Ctx")), false, false);
    EXPECT_TRUE(component->DeleteMarkedTestCases());
    EXPECT_EQ(Deleted(), Strings{"deleteFromProject Arch::Ctx::tcOld"});
    // A marked test case the model no longer knows raises the host error; the deletions before it
    // stay.
    add("tcLost", "no-such-guid", true, false);
    EXPECT_THROW(component->DeleteMarkedTestCases(), RPComError);
    // The list covers both runs, so the single entry means that the failed run deleted nothing
    // more.
    EXPECT_EQ(Deleted(), Strings{"deleteFromProject Arch::Ctx::tcOld"});
}
