// The test-generation configuration: defaults, its project-file element, the time limit, goal
// selections, the default export package, statistics, reset and locating its package.
#include "fake_project_test.h"

#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Exercises a test-generation configuration as a set of values, as an XML element and as a node of
// the project tree. Value checks use a free-standing object; tests that need a component name,
// test cases or a folder call AddConfiguration first and hang test cases below the result. SaveXML
// writes at the document's cursor and the reading constructor starts from it, so the cursor
// position links the two. Statistics and reset draw on two sources at once, the test cases in the
// tree and the files in the configuration's folder.
class ConfigurationTest : public ProjectTest {
protected:
    // A component "A::B" with a configuration "C::D" in the tree.
    QMXConfiguration* AddConfiguration() {
        // The "::" in both names matters to the export package test, where it has to become "_".
        // The component is inserted first because it is the configuration's parent.
        component = new FakeComponent("A::B", "P::A", "/QMX_Comp0/.");
        EXPECT_TRUE(root->InsertObject(nullptr, component));
        auto* configuration = new QMXConfiguration("C::D", "/QMX_Comp0/./QMX_Conf0");
        EXPECT_TRUE(root->InsertObject(component, configuration));
        return configuration;
    }
    // KEY identifies the goal a test case aims at, and several test cases may share one; STATUS
    // says how far that goal was reached.
    QMXTestCase* AddTestCase(QMXConfiguration* configuration, const std::string& type,
                             const std::string& key, const std::string& status,
                             const std::string& name = "n") {
        auto* testCase = new QMXTestCase();
        testCase->TYPE = type;
        testCase->KEY = key;
        testCase->STATUS = status;
        testCase->NAME = name;
        EXPECT_TRUE(root->InsertObject(configuration, testCase));
        return testCase;
    }
    // A document holding one QMX_CONFIGURATION element with the given keys, cursor on it.
    static std::unique_ptr<QMXXmlClass> Element(const std::vector<std::pair<std::string, std::string>>& keys) {
        auto doc = std::make_unique<QMXXmlClass>();
        doc->AddElement("QMX_CONFIGURATION", true);
        // The false keeps the cursor on QMX_CONFIGURATION, so the keys become siblings and the
        // constructor under test starts at the right element.
        for (const auto& [key, value] : keys)
            doc->AddTextElement(key, value, false);
        return doc;
    }
    FakeComponent* component = nullptr;
};

TEST_F(ConfigurationTest, DefaultsOfANewConfiguration) {
    QMXConfiguration configuration("K", "/QMX_Comp0/./QMX_Conf0");
    EXPECT_EQ(configuration.NAME, "K");
    EXPECT_EQ(configuration.REL_PATH, "/QMX_Comp0/./QMX_Conf0");
    EXPECT_EQ(configuration.GetType(), 2);
    EXPECT_EQ(configuration.GetConfiguration(), &configuration);
    // True asks for the stored minutes as they are; false may adjust them, as the time limit test
    // shows.
    EXPECT_EQ(configuration.GetTimeoutMinutes(true), 1u);
    EXPECT_EQ(configuration.GetTimeoutSeconds(), 0u);
    EXPECT_EQ(configuration.SEARCH_MODE, 0);
    EXPECT_EQ(configuration.ENV_MODE, 1);
    EXPECT_TRUE(configuration.DELSDS);
    EXPECT_TRUE(configuration.MINIMIZE_EXPORT);
    EXPECT_TRUE(configuration.ME_COVERAGE);
    EXPECT_FALSE(configuration.RECORD_MULTIPLE_COVERAGE);
    EXPECT_FALSE(configuration.EXACT_MODEL_TIMERS);
    EXPECT_FALSE(configuration.TEST_INSTANCES);
    EXPECT_FALSE(configuration.CODE_COVERAGE);
    EXPECT_FALSE(configuration.ADD_DEPENDENCIES_TO_REQS);
    EXPECT_EQ(configuration.BEAM_SIZE, 500);
    EXPECT_EQ(configuration.TIMESTEPS, 100);
    EXPECT_EQ(configuration.goalNumber, 0);
    EXPECT_FALSE(configuration.usesAccessPaths);
    EXPECT_TRUE(configuration.goalSelection->empty());
    EXPECT_EQ(configuration.tracesDocument, nullptr);
}

TEST_F(ConfigurationTest, ElementWrittenAndReadBack) {
    QMXConfiguration* configuration = AddConfiguration();
    configuration->DESCRIPTION = "d";
    configuration->SHOW_STM = true;
    configuration->SHOW_INHERITED_OPS = false;
    // With both parts 0 the element has to say "0:0". Reading it back gives 0 raw minutes but 1
    // adjusted minute, so an entered zero is not lost.
    configuration->timeoutMinutes = 0;
    configuration->timeoutSeconds = 0;
    configuration->DELSDS = false;
    configuration->EXACT_MODEL_TIMERS = true;
    configuration->TEST_INSTANCES = true;
    configuration->CODE_COVERAGE = true;
    configuration->SEARCH_MODE = 1;
    configuration->BEAM_SIZE = 77;
    configuration->ENV_MODE = 0;
    configuration->TIMESTEPS = 5;
    configuration->PKG_FOR_SD_EXPORT = "Tests::Out";
    // "ALL" is stored as "*", and the empty value on the next line makes no entry, which leaves
    // one entry in the map asked for with true.
    configuration->SetInterfaceValue("CLASS|::M", "ALL", true);
    configuration->SetInterfaceValue("CLASS|::N", "", true);
    configuration->SetInterfaceValue("CLASS|::O", "x", false);
    (*configuration->goalSelection)["OperationStateTransition|CLASS|::M"] = "Any";
    (*configuration->goalSelection)["Event|Package|P"] = "1,2";
    (*configuration->goalSelection)["Event|Package|Q"] = "";
    configuration->goalNumber = 12;
    configuration->usesAccessPaths = true;

    QMXXmlClass doc;
    doc.AddElement("QMX", true);
    // Leaves the cursor on the new element. The relative paths below depend on that, and so does
    // the reading constructor, so the failed selections must not move it either.
    configuration->SaveXML(&doc);
    EXPECT_EQ(doc.GetCurrentNode()->GetName(), "QMX_CONFIGURATION");
    EXPECT_EQ(doc.GetValue("TIMEOUT"), "0:0");
    // Items are counted from 0 and written in key order: ITEM[0] is the Event goal with "1,2",
    // ITEM[1] the OperationStateTransition goal whose "Any" became "*". The goal with an empty
    // selection is not written, so ITEM[2] does not exist.
    EXPECT_EQ(doc.GetValue("GOAL_DEFINITION/ITEM[1]/VALUE"), "*");
    EXPECT_FALSE(doc.SelectPath("GOAL_DEFINITION/ITEM[2]"));
    EXPECT_FALSE(doc.SelectPath("INTERFACE/PROVIDED_INTERFACE/ITEM[1]"));

    QMXConfiguration read(&doc);
    EXPECT_EQ(read.NAME, "C::D");
    EXPECT_EQ(read.REL_PATH, "/QMX_Comp0/./QMX_Conf0");
    EXPECT_EQ(read.DESCRIPTION, "d");
    EXPECT_TRUE(read.SHOW_STM);
    EXPECT_FALSE(read.SHOW_INHERITED_OPS);
    EXPECT_EQ(read.GetTimeoutMinutes(true), 0u);
    EXPECT_EQ(read.GetTimeoutMinutes(false), 1u);
    EXPECT_FALSE(read.DELSDS);
    // Never changed above, yet it has to be written: an element without this key reads as false,
    // not as the default true.
    EXPECT_TRUE(read.MINIMIZE_EXPORT);
    EXPECT_TRUE(read.EXACT_MODEL_TIMERS);
    EXPECT_TRUE(read.TEST_INSTANCES);
    EXPECT_TRUE(read.CODE_COVERAGE);
    EXPECT_TRUE(read.ME_COVERAGE);
    EXPECT_EQ(read.SEARCH_MODE, 1);
    EXPECT_EQ(read.BEAM_SIZE, 77);
    EXPECT_EQ(read.ENV_MODE, 0);
    EXPECT_EQ(read.TIMESTEPS, 5);
    EXPECT_EQ(read.PKG_FOR_SD_EXPORT, "Tests::Out");
    EXPECT_EQ(read.GetInterfaceValue("CLASS|::M", true), "*");
    EXPECT_EQ(read.GetInterfaceValue("CLASS|::O", false), "x");
    EXPECT_EQ(read.GetInterfaceMap(true)->size(), 1u);
    EXPECT_EQ(read.GetGoalSelection("OperationStateTransition|CLASS|::M"), "*");
    // The list comes back in full only because TEST_INSTANCES was saved as true; otherwise the
    // answer would be "*".
    EXPECT_EQ(read.GetGoalSelection("Event|Package|P"), "1,2");
    EXPECT_EQ(read.goalSelection->size(), 2u);
    EXPECT_EQ(read.goalNumber, 0);  // run fields are not kept
    EXPECT_FALSE(read.usesAccessPaths);
}

TEST_F(ConfigurationTest, AbsentKeysAndTimeoutTexts) {
    // The text, or null for an element without the key, and the limit it gives. "5" means five
    // minutes. Text that does not parse, such as "x" or "7:", falls back to 1:0 as a whole, so the
    // 7 is not used.
    struct Case {
        const char* timeout;
        unsigned minutes;
        unsigned seconds;
    };
    for (const Case& c : {Case{nullptr, 1, 0}, Case{"1:0", 1, 0}, Case{"0:30", 0, 30},
                          Case{"5", 5, 0}, Case{"x", 1, 0}, Case{"7:", 1, 0}, Case{"0:0", 0, 0}}) {
        SCOPED_TRACE(c.timeout ? c.timeout : "absent");
        auto doc = c.timeout ? Element({{"TIMEOUT", c.timeout}}) : Element({});
        QMXConfiguration read(doc.get());
        EXPECT_EQ(read.GetTimeoutMinutes(true), c.minutes);
        EXPECT_EQ(read.GetTimeoutSeconds(), c.seconds);
        // An absent key is not the same as a default. A new configuration has these flags on and a
        // BEAM_SIZE of 500, but an element without the keys reads as false and 0. ENV_MODE is the
        // exception and stays 1.
        EXPECT_FALSE(read.DELSDS);
        EXPECT_FALSE(read.MINIMIZE_EXPORT);
        EXPECT_FALSE(read.ME_COVERAGE);
        EXPECT_FALSE(read.SHOW_INHERITED_OPS);
        EXPECT_EQ(read.BEAM_SIZE, 0);
        EXPECT_EQ(read.TIMESTEPS, 0);
        EXPECT_EQ(read.SEARCH_MODE, 0);
        EXPECT_EQ(read.ENV_MODE, 1);
    }
}

TEST_F(ConfigurationTest, TimeLimitAndGoalSelection) {
    QMXConfiguration configuration("K", "/x");
    struct Case {
        // notRaw is the answer of GetTimeoutMinutes(false). Only a limit of 0:0 is raised to one
        // minute; 0:30 stays at 0 minutes because its seconds already form a limit.
        unsigned minutes, seconds, notRaw;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0, 30, 0}, Case{2, 0, 2}, Case{2, 5, 2}}) {
        configuration.timeoutMinutes = c.minutes;
        configuration.timeoutSeconds = c.seconds;
        EXPECT_EQ(configuration.GetTimeoutMinutes(false), c.notRaw);
        EXPECT_EQ(configuration.GetTimeoutMinutes(true), c.minutes);
    }
    (*configuration.goalSelection)["k"] = "3,4";
    (*configuration.goalSelection)["e"] = "";
    // Without TEST_INSTANCES a selection is all or nothing, so "3,4" is answered as "*". An empty
    // or missing one stays empty, and the stored text is not altered, as the check after switching
    // the option on shows.
    EXPECT_EQ(configuration.GetGoalSelection("k"), "*");
    EXPECT_EQ(configuration.GetGoalSelection("e"), "");
    EXPECT_EQ(configuration.GetGoalSelection("missing"), "");
    configuration.TEST_INSTANCES = true;
    EXPECT_EQ(configuration.GetGoalSelection("k"), "3,4");
    EXPECT_EQ(configuration.GetGoalSelection("missing"), "");
}

TEST_F(ConfigurationTest, DefaultExportPackageAndLocating) {
    QMXConfiguration* configuration = AddConfiguration();
    // Built from the component and configuration names. Their own "::" is replaced by "_", since
    // it would otherwise add package levels: "A::B" and "C::D" give "QMX::A_B::C_D".
    EXPECT_EQ(configuration->GetDefaultSDExportPackage(), "QMX::A_B::C_D");
    EXPECT_EQ(configuration->GetSDExportPackage(), "QMX::A_B::C_D");
    configuration->PKG_FOR_SD_EXPORT = "Drive";
    EXPECT_EQ(configuration->GetSDExportPackage(), "Drive");
    // Drops what earlier calls recorded, so the comparison sees only the highlight made by
    // LocateInRhapsody.
    model->hooks().clearRecords();
    configuration->LocateInRhapsody();
    EXPECT_EQ(model->hooks().records(), Strings{"highLightElement Drive"});
    model->hooks().clearRecords();
    // A package that the model does not contain is passed over without any highlight.
    configuration->PKG_FOR_SD_EXPORT = "No::Such";
    configuration->LocateInRhapsody();
    EXPECT_TRUE(model->hooks().records().empty());
}

TEST_F(ConfigurationTest, StatisticsCountDistinctGoalsAndStatements) {
    QMXConfiguration* configuration = AddConfiguration();
    // Two test cases with one KEY count as one goal, and one solved test case is enough to make it
    // reached, whatever the other says.
    AddTestCase(configuration, "State", "State|C||sc|s1|-1", "solved");
    AddTestCase(configuration, "State", "State|C||sc|s1|-1", "notsolved");
    AddTestCase(configuration, "Transition", "Transition|C||sc|t1|-1", "notsolved");
    // These two keys differ in the last field, but both cover the same entity, so they form one
    // goal. With the state and the transition that makes 3 model goals, of which the state and the
    // operation are reached.
    QMXTestCase* op1 = AddTestCase(configuration, "Operation", "Operation|C|f|-1", "partsolved");
    op1->COVERED_ENTITY_KEY = "ROUTINE|f|::C";
    QMXTestCase* op2 = AddTestCase(configuration, "Operation", "Operation|C|f|2", "solved");
    op2->COVERED_ENTITY_KEY = "ROUTINE|f|::C";
    // Code goals are not merged by KEY: the two differently named test cases share "Code|1" and
    // still count as 2 goals, 1 of them reached.
    AddTestCase(configuration, "Code", "Code|1", "solved", "c1");
    AddTestCase(configuration, "Code", "Code|1", "notsolved", "c2");
    // The third field does not make a statement distinct, so a.cpp:3 counts once although it is
    // listed for x and y. With a.cpp:9 that gives 2 covered statements.
    WriteFile("QMX_Comp0/QMX_Conf0/stms2.QMX",
              "IF|a.cpp:3||f||x\nIF|a.cpp:3||f||y\nIF|a.cpp:9||g||x\n");
    // a.cpp:3 is already covered and is left out here; b.cpp:1 appears twice but counts once,
    // which leaves 1 uncovered statement.
    WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "IF|a.cpp:3||f\nIF|b.cpp:1||h\nIF|b.cpp:1||h\n");
    configuration->UpdateStatistics();
    EXPECT_EQ(configuration->modelGoalsTotal, 3);
    EXPECT_EQ(configuration->modelGoalsReached, 2);
    EXPECT_EQ(configuration->codeGoalsTotal, 2);
    EXPECT_EQ(configuration->codeGoalsReached, 1);
    EXPECT_EQ(configuration->statementsCovered, 2);
    EXPECT_EQ(configuration->statementsNotCovered, 1);
    // Order of the array: model goals total and reached, code goals total and reached, statements
    // covered and not covered.
    const std::uint64_t expected[6] = {3, 2, 2, 1, 2, 1};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), configuration->goalStatistics));
}

TEST_F(ConfigurationTest, ResetClearsRunResultsAndWithoutKeepingTheSelections) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // Each pass starts with a new tree. The assignment destroys the previous one, so the
        // application has to be given the new pointer before anything looks up the project through
        // it.
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        QMXConfiguration* configuration = AddConfiguration();
        configuration->SetInterfaceValue("CLASS|::A", "*", true);
        configuration->SetInterfaceValue("CLASS|::B", "*", false);
        (*configuration->goalSelection)["k"] = "*";
        // A setting, not a selection or a run result, so it survives with either value of keep.
        configuration->timeoutMinutes = 9;
        AddTestCase(configuration, "State", "State|C||sc|s1|-1", "solved");
        WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>\n");
        WriteFile("QMX_Comp0/QMX_Conf0/stms.QMX", "IF|a.cpp:1||f\n");
        WriteFile("QMX_Comp0/QMX_Conf0/stubs/s.cpp", "x");
        WriteFile("QMX_Comp0/QMX_Conf0/keep.txt", "x");
        // Loads the document so that the reset has something to drop in memory besides the file on
        // disk.
        configuration->LoadTraces();
        ASSERT_NE(configuration->tracesDocument, nullptr);

        // The argument decides only about the interface and goal selections; test cases, traces,
        // counts and generated files go in both passes.
        configuration->Reset(keep);
        EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::A", true), keep ? "*" : "");
        EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::B", false), keep ? "*" : "");
        EXPECT_EQ(configuration->goalSelection->size(), keep ? 1u : 0u);
        EXPECT_EQ(configuration->timeoutMinutes, 9u);
        std::vector<QMXTestCase*> testCases;
        configuration->GetTestCases(testCases);
        EXPECT_TRUE(testCases.empty());
        EXPECT_EQ(configuration->tracesDocument, nullptr);
        EXPECT_EQ(configuration->modelGoalsTotal, 0);
        EXPECT_EQ(configuration->statementsNotCovered, 0);
        const std::string folder = data + "/QMX_Comp0/QMX_Conf0/";
        EXPECT_FALSE(fs::exists(folder + "traces.xml"));
        EXPECT_FALSE(fs::exists(folder + "stms.QMX"));
        EXPECT_FALSE(fs::exists(folder + "stubs"));
        // Only known results are removed. The folder is not emptied, so a file with another name
        // stays.
        EXPECT_TRUE(fs::exists(folder + "keep.txt"));
    }
}

TEST_F(ConfigurationTest, AResetOfAConfigurationWhoseFolderIsNotItsOwnRemovesNoFiles) {
    // REL_PATH as a project file may carry it: empty (the data folder itself) or with "..".
    WriteFile("traces.xml", "<traces/>\n");
    WriteFile("stubs/s.cpp", "x");
    // WriteFile starts at the data folder, so ".." puts these files into a sibling folder below
    // base, the place that the second REL_PATH leads to.
    WriteFile("../outside/traces.xml", "<traces/>\n");
    WriteFile("../outside/stms.QMX", "IF|a.cpp:1||f\n");
    WriteFile("../outside/stubs/s.cpp", "x");
    for (const char* relPath : {"", "/../outside"}) {
        SCOPED_TRACE(relPath);
        QMXConfiguration* configuration = AddConfiguration();
        configuration->REL_PATH = relPath;
        AddTestCase(configuration, "State", "State|C||sc|s1|-1", "solved");
        // The part in memory still happens, so the test cases disappear; only the removal of files
        // is held back.
        configuration->Reset(false);
        std::vector<QMXTestCase*> testCases;
        configuration->GetTestCases(testCases);
        EXPECT_TRUE(testCases.empty());
    }
    // Checked after both resets, because the names are exactly those a reset deletes from a folder
    // of its own.
    for (const std::string& file : {data + "/traces.xml", data + "/stubs/s.cpp", base + "/outside/traces.xml",
                                    base + "/outside/stms.QMX", base + "/outside/stubs/s.cpp"})
        EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
