// Output window, properties, kinds, path texts, requirement coverage and framework settings.
#include "facade_fixture.h"

#include "QMXApp.h"
#include "win_module.h"

#include <cstdio>
#include <fstream>

// Runs the facade's smaller services against the host model and checks exact texts, call counts
// and the way each failure is reported: by exception, false result, log entry or message box. Most
// of it needs only the facade and model of the fixture. The coverage tests go one step further:
// the facade finds a module through the path held by the application object and calls its
// functions by name, and the module keeps a text of those calls for the test to read back. That
// path is shared state and is reset after each coverage test.
TEST_F(FacadeTest, OutputWindowClearsOnlyForTheExactWord) {
    facade->WriteToOutputWindow("clear", "ignored");
    // Case and a trailing blank both count, so these two are ordinary titles and are written with
    // their text.
    facade->WriteToOutputWindow("Clear", "a");
    facade->WriteToOutputWindow("clear ", "b");
    EXPECT_EQ(model->hooks().records(),
              (Strings{"clearOutputWindow clear", "writeToOutputWindow Clear|a",
                       "writeToOutputWindow clear |b"}));
}

TEST_F(FacadeTest, WriteFileToOutputWindow) {
    std::string path = ::testing::TempDir() + "/facade_output.txt";
    {
        // The inner block closes the stream, so everything is on disk before the facade reads the
        // file.
        std::ofstream out(path);
        out << std::string(1500, 'x') << "\n";  // two pieces
        for (int i = 0; i < 250; ++i)
            out << "line " << i << "\n";
    }
    EXPECT_TRUE(facade->WriteFileToOutputWindow("Short", path));
    auto written = model->output();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, "Short");
    const std::string& text = written[0].second;
    // Searching backwards from position 0 tests for a prefix. The underline for "Short" has 20
    // signs, and a piece holds at most 999 characters, so the line of 1500 is read as 999 and then
    // the rest.
    EXPECT_EQ(text.rfind("\n\nShort\n" + std::string(20, '=') + "\n" + std::string(999, 'x'), 0),
              0u);
    EXPECT_NE(text.find("line 197\n"), std::string::npos);
    EXPECT_EQ(text.find("line 198"), std::string::npos);  // 2 + 198 pieces

    std::string title(30, 't');
    EXPECT_TRUE(facade->WriteFileToOutputWindow(title, path));
    // A title of 30 letters gets 33 signs, three more than its length; the 20 seen for "Short" is
    // the minimum.
    EXPECT_NE(model->output().back().second.find(title + "\n" + std::string(33, '=') + "\n"),
              std::string::npos);
    EXPECT_FALSE(facade->WriteFileToOutputWindow("Missing", path + ".none"));
    // Still the two earlier outputs: the missing file wrote nothing, not even a heading.
    EXPECT_EQ(model->output().size(), 2u);
    std::remove(path.c_str());
}

TEST_F(FacadeTest, PropertiesAndTags) {
    auto motor = find("Drive::Motor");
    EXPECT_TRUE(facade->SetPropertyValue(motor, "QMX.API.ReturnValue", "42"));
    EXPECT_EQ(facade->GetPropertyValue(motor, "QMX.API.ReturnValue"), "42");
    EXPECT_FALSE(facade->SetPropertyValue(nullptr, "a.b.c", "1"));
    EXPECT_TRUE(facade->SetTagValue(motor, "owner", "qa"));
    EXPECT_EQ(facade->GetTagValueByName(motor, "owner"), "qa");
    // Setting a tag the element does not have is refused with false.
    EXPECT_FALSE(facade->SetTagValue(motor, "nothing", "x"));
    EXPECT_FALSE(facade->SetTagValue(nullptr, "owner", "x"));
}

TEST_F(FacadeTest, InsertPropertiesAddsTheKeyOnceAndReportsAFailedAdd) {
    const char* key = "ModelBasedTesting.Settings.StereotypesForDependenciesToRequirements";
    EXPECT_TRUE(facade->insertProperties());
    EXPECT_EQ(facade->GetPropertyValue(model->project(), key), "trace,satisfy");
    EXPECT_EQ(model->hooks().callCount("addProperty"), 1);
    EXPECT_TRUE(facade->insertProperties());
    // The count stays at 1 because the second call finds the key and leaves it alone.
    EXPECT_EQ(model->hooks().callCount("addProperty"), 1);
    EXPECT_TRUE(logged().empty());

    // Another failure of the read is ignored; only the unknown key asks for the adding.
    auto fresh = qmxhost::HostModel::loadText(model->text(), "copy", nullptr);
    // The copy is made from the model's current text, which already contains the key. It is
    // removed so that an ordinary read would lead to an add.
    fresh->project()->removeProperty(key);
    QMX2RhapsodyInterface other(fresh->application());
    // The read fails with a general error in place of the unknown key, and insertProperties must
    // then report success and add nothing.
    fresh->hooks().failCall("getPropertyValue", RP_E_FAIL, nullptr, 1);
    EXPECT_TRUE(other.insertProperties());
    EXPECT_EQ(fresh->hooks().callCount("addProperty"), 0);

    // A new project lacks the key, so the add is attempted and its failure is what gets reported.
    auto empty = qmxhost::HostModel::create("P");
    QMX2RhapsodyInterface third(empty->application());
    empty->hooks().failCall("addProperty", RP_E_FAIL);
    EXPECT_FALSE(third.insertProperties());
    EXPECT_EQ(logged(), Strings{std::string("Failed to insert Property '") + key +
                                "' into the active Rhapsody project."});
    EXPECT_EQ(GetLastLogMessage()->GetFunction(), "insertProperties");
}

TEST_F(FacadeTest, ActiveConfigurationIsReturnedAndRestorable) {
    // The result is the configuration that was active before, so a caller can pass it back later
    // to undo the change.
    auto previous = facade->SetActiveConfiguration(config("Other::OtherCfg"));
    EXPECT_EQ(facade->GetFullPathName(previous), "Exe::Debug");
    EXPECT_EQ(activeConfiguration(), "Other::OtherCfg");
    facade->SetActiveConfiguration(previous);
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
    model->hooks().clearRecords();
    facade->SetActiveConfiguration(nullptr);  // no component: nothing changes
    EXPECT_TRUE(model->hooks().records().empty());
}

TEST_F(FacadeTest, KindsAndFlags) {
    EXPECT_TRUE(facade->NeedsCodeGeneration(config("Exe::Debug")));
    EXPECT_FALSE(facade->NeedsCodeGeneration(config("Exe::Release")));
    EXPECT_TRUE(facade->GeneratesCodeForActors(config("Exe::Debug")));
    EXPECT_FALSE(facade->GeneratesCodeForActors(config("Exe::Release")));
    // Null counts as unresolved, whereas the other yes-or-no questions in this test answer false
    // for null.
    EXPECT_TRUE(facade->IsUnresolvedUnit(nullptr));
    EXPECT_TRUE(facade->IsUnresolvedUnit(find("Drive::Parts")));
    EXPECT_FALSE(facade->IsUnresolvedUnit(find("Drive")));
    EXPECT_TRUE(facade->HasStereotype(find("Conf"), "Settings"));
    // Stereotype names are compared with case.
    EXPECT_FALSE(facade->HasStereotype(find("Conf"), "settings"));
    EXPECT_TRUE(facade->IsActor(find("Drive::Driver")));
    EXPECT_FALSE(facade->IsActor(find("Drive::Motor")));
    EXPECT_TRUE(facade->IsOwnedByObject(nullptr) == false);
    EXPECT_TRUE(facade->IsPackage(find("Outer::Mid")));
    EXPECT_FALSE(facade->IsPackage(find("Drive::Motor")));
    EXPECT_TRUE(facade->IsSpecialOperation(find("Drive::Motor::setSpeed")));
    EXPECT_FALSE(facade->IsSpecialOperation(find("Drive::Motor::stop")));
    EXPECT_FALSE(facade->IsProjectReadOnly());
    EXPECT_EQ(facade->GetGUID(nullptr), "");
    for (bool no : {facade->IsActor(nullptr), facade->IsPackage(nullptr),
                    facade->HasStereotype(nullptr, "x"), facade->NeedsCodeGeneration(nullptr),
                    facade->IsSpecialOperation(nullptr)})
        EXPECT_FALSE(no);
}

TEST_F(FacadeTest, ReplacementClassComparesByIdentityAndTheLastWins) {
    auto role = find<IRPClassifierRole>("Drive::Scenario::c::user");
    ASSERT_TRUE(role);
    // This changes the model itself: the lifeline's formal classifier is replaced, and it is read
    // back below.
    facade->ApplyReplacementClass(role);
    std::shared_ptr<IRPClassifier> now;
    role->getFormalClassifier(&now);
    EXPECT_EQ(facade->GetFullPathName(now), "Drive::Stub2");
    // A lifeline whose classifier has no replacement dependency keeps it.
    auto stub = find<IRPClassifierRole>("Drive::Scenario::c::stub");
    // The replacement above already called setFormalClassifier, so the count has to restart here.
    model->hooks().resetCounts();
    EXPECT_THROW(facade->ApplyReplacementClass(nullptr), RPComError);
    facade->ApplyReplacementClass(stub);
    // Neither call wrote anything: null raises before the model is touched, and without a
    // replacement the old classifier is not even set again.
    EXPECT_EQ(model->hooks().callCount("setFormalClassifier"), 0);
}

TEST_F(FacadeTest, ConnectorPathNamesAndOperationSignatures) {
    auto path = [&](const std::string& name) {
        // The lookup names the DiagramConnector kind as well as the path.
        return facade->GetConnectorPathName(
            model->find<IRPModelElement>("Drive::Motor::StatechartOfMotor::ROOT." + name,
                                         "DiagramConnector"));
    };
    // An end connector is identified by its GUID, while a start connector gives a fixed text. A
    // connector that is neither, and an element that is no connector, give an empty text.
    EXPECT_EQ(path("toEnd"),
              "[end=" + facade->GetGUID(model->find<IRPModelElement>(
                           "Drive::Motor::StatechartOfMotor::ROOT.toEnd", "DiagramConnector")) +
                  "]");
    EXPECT_EQ(path("fromStart"), "[start]");
    EXPECT_EQ(path("through"), "");
    EXPECT_EQ(facade->GetConnectorPathName(find("Drive::Motor")), "");
    // The signature lists the argument types without their names, separated by a comma with no
    // blank.
    EXPECT_EQ(facade->GetOperationSignature(find("Drive::Motor::setSpeed")), "setSpeed(int,Wheel)");
    EXPECT_EQ(facade->GetOperationSignature(find("Drive::Motor::stop")), "stop()");
    EXPECT_EQ(facade->GetOperationSignature(nullptr), "");
}

// ---- Framework settings ---------------------------------------------------------------------------

TEST_F(FacadeTest, FrameworkSettingsTextIsExact) {
    std::string text;
    EXPECT_TRUE(facade->GetFrameworkSettingsText(config("Exe::Debug"), text));
    // Each property line is a tab, the key, a colon, three blanks and the value. The heading and
    // the closing empty line belong to the text too.
    EXPECT_EQ(text,
              "\tSet the time model to \"Real\"\n"
              "Settings of the Configuration's Framework Properties:\n"
              "\tCPP_CG.Framework.ReactiveCtorActiveArgDefaultValue:   0\n"
              "\tCPP_CG.Framework.ReactiveCtorActiveArgName:   theActiveContext\n"
              "\tCPP_CG.Framework.ReactiveCtorActiveArgType:   IOxfActive*\n"
              "\tCPP_CG.Framework.ReactiveSetTask:   setActiveContext($task, $isActive);\n"
              "\tCPP_CG.Framework.TimeoutId:   OMTimeoutEventId\n"
              "\tCPP_CG.Framework.UseDirectReactiveDeletion:   False\n"
              "\tCPP_CG.Framework.UseManagedTimeoutCanceling:   False\n"
              "\tCPP_CG.Framework.UseRhp5CompatibilityAPI:   False\n"
              "\n");
    // A recognisable start value shows that the output is left alone when the configuration is
    // null or the time model is refused. A property refused later does change it, as the next test
    // shows.
    std::string none = "kept";
    EXPECT_FALSE(facade->GetFrameworkSettingsText(nullptr, none));
    model->hooks().failCall("setTimeModel", RP_E_FAIL, nullptr, 1);
    EXPECT_FALSE(facade->GetFrameworkSettingsText(config("Exe::Debug"), none));
    EXPECT_EQ(none, "kept");
}

TEST_F(FacadeTest, RefusedSettingStopsWithTheLinesSoFar) {
    auto release = config("Exe::Release");
    // Counts the lines of the returned text.
    int calls = 0;
    // Refuse the fifth property (TimeoutId): the fault answers on its fifth call.
    model->hooks().failCall("setPropertyValue", RP_S_OK, release, 4);
    // Entries for the same call are used up in turn: the one above lets the three ReactiveCtor
    // properties and ReactiveSetTask through, then this one meets TimeoutId.
    model->hooks().failCall("setPropertyValue", RP_E_FAIL, release, 1);
    std::string text;
    EXPECT_FALSE(facade->GetFrameworkSettingsText(release, text));
    for (char c : text)
        calls += c == '\n';
    EXPECT_EQ(calls, 4);
    // The heading is missing because the text was cut short; only a complete run contains it.
    EXPECT_EQ(text.find("Settings of"), std::string::npos);
    // Nothing is rolled back. ReactiveSetTask, set before the refusal, keeps its new value, and
    // UseRhp5CompatibilityAPI, which comes after it, is still "True" where a full run would have
    // written "False".
    EXPECT_EQ(facade->GetPropertyValue(release, "CPP_CG.Framework.ReactiveSetTask"),
              "setActiveContext($task, $isActive);");
    EXPECT_EQ(facade->GetPropertyValue(release, "CPP_CG.Framework.UseRhp5CompatibilityAPI"), "True");
}

TEST_F(FacadeTest, ResetFrameworkPropertiesRemovesAllNine) {
    auto release = config("Exe::Release");
    // NullTransitionId is not among the eight properties the settings text writes, so it is given
    // a value here to make its removal visible.
    release->setPropertyValue("CPP_CG.Framework.NullTransitionId", "7");
    facade->ResetFrameworkProperties(release);
    // The eight written properties plus NullTransitionId make nine.
    EXPECT_EQ(model->hooks().callCount("removeProperty"), 9);
    EXPECT_EQ(facade->GetPropertyValue(release, "CPP_CG.Framework.NullTransitionId"), "");
    EXPECT_EQ(facade->GetPropertyValue(release, "CPP_CG.Framework.UseRhp5CompatibilityAPI"), "");
    EXPECT_THROW(facade->ResetFrameworkProperties(nullptr), RPComError);
}

// ---- Requirement coverage -------------------------------------------------------------------------

class CoverageTest : public FacadeTest {
protected:
    void TearDown() override {
        // The application object outlives the test, so a path left here would reach the tests that
        // follow.
        GetQMXApp()->SetProbatronDllPath("");
        FacadeTest::TearDown();
    }
    // Reads the module's own text of the calls it received. The module must already be loaded, and
    // an empty result can also mean that the function was not found.
    static std::string calls(const char* library) {
        void* module = qmxwin::find_loaded_module(library);
        auto read = reinterpret_cast<const char* (*)()>(
            qmxwin::module_function(module, "ProbatronStandIn_Calls"));
        return read ? read() : "";
    }
};

TEST_F(CoverageTest, WithoutTheModuleEachCallLogs25702) {
    GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so");
    EXPECT_FALSE(facade->InitRequirementCoverageComputation("g"));
    EXPECT_FALSE(facade->ResetRequirementCoverageComputation());
    // Two facade calls with two messages each give four equal entries. The last must come from the
    // facade, which the function and module names below confirm.
    const std::string unable = "Unable to get Rhapsody Probatron module handle";
    // The module lookup's own 25641, then the facade's 25702, for each call.
    EXPECT_EQ(logged(), (Strings{unable, unable, unable, unable}));
    EXPECT_EQ(GetLastLogMessage()->GetFunction(), "ResetRequirementCoverageComputation");
    EXPECT_EQ(GetLastLogMessage()->GetModule(), "QMX2RhapsodyInterface");
}

TEST_F(CoverageTest, LoadedModuleIsCalledByName) {
    std::string error;
    // The error text goes into the test output if loading fails, and nothing after this line could
    // work without the module.
    ASSERT_TRUE(qmxwin::load_module(PROBATRON_LIBRARY, error)) << error;
    GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
    EXPECT_TRUE(facade->ResetRequirementCoverageComputation());
    EXPECT_TRUE(facade->InitRequirementCoverageComputation("G1"));
    EXPECT_TRUE(facade->InitRequirementCoverageSummaryComputation("G2"));
    EXPECT_TRUE(facade->StartRequirementCoverageSummaryComputation("G3"));
    // An empty argument is still passed on, as "init ;" in the text below shows, and the module's
    // refusal becomes the result.
    EXPECT_FALSE(facade->InitRequirementCoverageComputation(""));
    EXPECT_EQ(calls(PROBATRON_LIBRARY), "reset;init G1;initSummary G2;startSummary G3;init ;");
    EXPECT_TRUE(logged().empty());

    // Not initialised: the module lookup reports 25682 and the facade 25702.
    void* module = qmxwin::find_loaded_module(PROBATRON_LIBRARY);
    // The cast must match the exported function exactly, since a lookup by name checks no types.
    auto setInitialized = reinterpret_cast<void (*)(bool)>(
        qmxwin::module_function(module, "ProbatronStandIn_SetInitialized"));
    setInitialized(false);
    EXPECT_FALSE(facade->ResetRequirementCoverageComputation());
    // Set back because the flag belongs to the loaded module and would otherwise affect later
    // tests in the same process.
    setInitialized(true);
    EXPECT_EQ(logged(), (Strings{"Rhapsody Probatron is not initialized correctly.\nCan not export TestCases.",
                                 "Unable to get Rhapsody Probatron module handle"}));
}

TEST_F(CoverageTest, MissingFunctionIsFalseAndSilent) {
    std::string error;
    ASSERT_TRUE(qmxwin::load_module(PROBATRON_LIBRARY_PARTIAL, error)) << error;
    GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY_PARTIAL);
    // A module without the function gives false and no message, while a module that cannot be
    // found is logged.
    EXPECT_FALSE(facade->ResetRequirementCoverageComputation());
    EXPECT_TRUE(logged().empty());
    // The missing function disables only its own call; the others in the same module still work.
    EXPECT_TRUE(facade->InitRequirementCoverageComputation("G"));
}

TEST_F(CoverageTest, ModuleMessagesAreShownInABoxAtLevelOne) {
    SetUserInteractionLevel(1);
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scoped(&responder);
    GetQMXApp()->SetProbatronDllPath("/nonexistent/libProbatron.so");
    EXPECT_FALSE(facade->StartRequirementCoverageSummaryComputation("g"));
    // At level 1 the lookup's message goes to the box, so of the two messages logged at level 0
    // only one remains in the log.
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].icon, qmxui::Icon::Error);
    EXPECT_EQ(logged().size(), 1u);  // the facade's own 25702 is always logged
}
