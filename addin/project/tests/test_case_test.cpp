// The test case: defaults, its project-file element, the copy, the report element and its texts.
#include "fake_project_test.h"

#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"

namespace {

using TestCaseTest = ProjectTest;

// The two halves show different values for the same fields. A fresh test case has the
// constructor's defaults ("unknown", "None", "-1"), while one read from an element that lacks
// these children gets empty strings, so reading does not fall back to the defaults.
TEST_F(TestCaseTest, DefaultsAndAnElementWithoutStatusTypeOrInstance) {
    QMXTestCase fresh;
    EXPECT_EQ(fresh.GetType(), 3);
    EXPECT_EQ(fresh.STATUS, "unknown");
    EXPECT_EQ(fresh.TYPE, "None");
    EXPECT_EQ(fresh.INST_NUM, "-1");
    EXPECT_EQ(fresh.BMP_NUM, 0);
    // Load succeeds even though this test case was not inserted below a configuration.
    EXPECT_TRUE(fresh.Load());
    ASSERT_NE(fresh.furtherGoalKeys, nullptr);

    QMXXmlClass doc;
    doc.AddElement("QMX_TESTCASE", true);
    doc.AddTextElement("NAME", "t", false);
    // Text that is not a number reads as 0, the same value as the default.
    doc.AddTextElement("BMP_NUM", "x", false);
    // The constructor reads from the document's current node. That is still QMX_TESTCASE, because
    // the text elements were added without making them current.
    QMXTestCase read(&doc);
    EXPECT_EQ(read.NAME, "t");
    EXPECT_EQ(read.STATUS, "");
    EXPECT_EQ(read.TYPE, "");
    EXPECT_EQ(read.INST_NUM, "");
    EXPECT_EQ(read.BMP_NUM, 0);
    EXPECT_FALSE(read.SHOW_INHERITED_OPS);
}

// Both keys go through the same save and read. Only the coverage info may differ: it is written
// for the "Code|" key and left out for the "State|" key, although TYPE is "Code" in both rounds.
TEST_F(TestCaseTest, ElementRoundTripKeepsCoverageInfoOnlyForCodeGoals) {
    for (const char* key : {"Code|12", "State|C||sc|s|-1"}) {
        SCOPED_TRACE(key);
        QMXTestCase testCase;
        testCase.NAME = "n";
        testCase.KEY = key;
        testCase.TYPE = "Code";
        testCase.STATUS = "solved";
        testCase.TRACE_IDS = "13|3|";
        testCase.TRACE_COMPARE_STRINGS = "a||";
        testCase.INST_NUM = "2";
        testCase.BMP_NUM = 17;
        testCase.BROWSER_NAME = "b";
        testCase.BROWSER_NAME_IN = "bi";
        testCase.CONTEXT_BROWSER_NAME = "cb";
        testCase.CONTEXT_BROWSER_NAME_IN = "cbi";
        testCase.CONTEXT_KEY = "State|x";
        testCase.COVERED_ENTITY_KEY = "ROUTINE|f|::C";
        // The info ends in a line break and two blanks, the tail that AppendCodeCoverageInfo
        // leaves for a next line. Saving drops the two blanks, so this field does not come back
        // character for character.
        testCase.COVERAGE_INFO = "Expression = \"a\"\n  Function = f\n  ";
        QMXXmlClass doc;
        doc.AddElement("QMX", true);
        testCase.SaveXML(&doc);
        // SaveXML leaves the cursor on the element it has added. The query and the reading
        // constructor below both depend on that.
        EXPECT_EQ(doc.GetCurrentNode()->GetName(), "QMX_TESTCASE");
        const bool code = key[0] == 'C';
        std::string stored;
        // QueryValue tells an absent child from an empty one, so the State round checks that no
        // COVERAGE_INFO element was written at all.
        EXPECT_EQ(doc.QueryValue("COVERAGE_INFO", stored), code);
        if (code) {
            // Line breaks are stored as a backslash and an "n", and reading turns them back into
            // real line breaks.
            EXPECT_EQ(stored, "Expression = \"a\"\\n  Function = f\\n");  // trailing blanks trimmed
        }
        QMXTestCase read(&doc);
        EXPECT_EQ(read.KEY, key);
        EXPECT_EQ(read.TYPE, "Code");
        EXPECT_EQ(read.STATUS, "solved");
        EXPECT_EQ(read.TRACE_IDS, "13|3|");
        EXPECT_EQ(read.TRACE_COMPARE_STRINGS, "a||");
        EXPECT_EQ(read.INST_NUM, "2");
        EXPECT_EQ(read.BMP_NUM, 17);
        EXPECT_EQ(read.BROWSER_NAME_IN, "bi");
        EXPECT_EQ(read.CONTEXT_BROWSER_NAME_IN, "cbi");
        EXPECT_EQ(read.CONTEXT_KEY, "State|x");
        EXPECT_EQ(read.COVERED_ENTITY_KEY, "ROUTINE|f|::C");
        EXPECT_EQ(read.COVERAGE_INFO, code ? "Expression = \"a\"\n  Function = f\n" : "");
    }
}

// The copy is not member by member. The coverage info is treated as a list split at bars, sorted
// and freed of duplicates ("b|a|a" becomes "a|b"), and the report details, which have a single
// owner, stay with the source.
TEST_F(TestCaseTest, CopyNormalisesTheCoverageInfoAndLeavesTheReportDetails) {
    QMXTestCase testCase;
    testCase.NAME = "n";
    testCase.COVERAGE_INFO = "b|a|a";
    testCase.furtherGoalKeys->push_back("k2");
    testCase.reportDetails = std::make_unique<QMXXmlClass>();
    QMXTestCase copy(testCase);
    EXPECT_EQ(copy.NAME, "n");
    EXPECT_EQ(copy.COVERAGE_INFO, "a|b");
    // The lists are compared by content; a comparison of the two pointers would say nothing about
    // the entries.
    EXPECT_EQ(*copy.furtherGoalKeys, Strings{"k2"});
    EXPECT_EQ(copy.reportDetails, nullptr);
}

// The details are handed over to the report by the first call, so a second call on the same test
// case still writes a complete testcase element but without the detail child.
TEST_F(TestCaseTest, ReportElementMovesTheDetailsOnce) {
    QMXTestCase testCase;
    testCase.NAME = "n";
    testCase.TYPE = "Code";
    testCase.KEY = "Code|1";
    // The report keeps the repeated id and writes three traceid elements, whereas GetTraceIdList
    // would drop the second 13.
    testCase.TRACE_IDS = "13|3|13|";
    testCase.COVERAGE_INFO = "x\ny";
    testCase.reportDetails = std::make_unique<QMXXmlClass>();
    testCase.reportDetails->AddTextElement("detail", "d", false);

    QMXXmlClass report;
    report.AddElement("report", true);
    for (int round = 0; round < 2; ++round) {
        testCase.WriteReportElement(&report);
        // The cursor must be back on the report element after the call, or the next testcase would
        // not become a sibling of this one.
        EXPECT_EQ(report.GetCurrentNode()->GetName(), "report");
        // Indexes in paths count from 0, so the round number picks the element just written.
        const std::string at = "testcase[" + std::to_string(round) + "]/";
        EXPECT_EQ(report.GetValue(at + "name"), "n");
        EXPECT_EQ(report.GetValue(at + "traceid[0]/@idref"), "13");
        EXPECT_EQ(report.GetValue(at + "traceid[1]/@idref"), "3");
        EXPECT_EQ(report.GetValue(at + "traceid[2]/@idref"), "13");
        EXPECT_EQ(report.GetValue(at + "codeinfo"), "x\\ny");
        // COVERED_ENTITY_KEY was left empty, and an empty key gives no element.
        EXPECT_FALSE(report.SelectPath(at + "coventitykey"));
        EXPECT_EQ(report.SelectPath(at + "detail"), round == 0);
        // SelectPath moves the cursor when it succeeds, so after round 0 it stands inside detail.
        // Going back to the root lets the next element and the relative paths start from report
        // again.
        report.SelectPath("/report");
    }
}

// In the id list the empty entry and the second 13 are gone, the first occurrences keep their
// order, and the closing bar stays.
TEST_F(TestCaseTest, TraceIdListAndKeyElementName) {
    QMXTestCase testCase;
    testCase.TRACE_IDS = "13|3||13|";
    EXPECT_EQ(testCase.GetTraceIdList(), "13|3|");
    struct Case {
        const char* key;
        const char* name;
    };
    // The name is the second field of the key with its first qualifier cut off: "Pkg::C" gives
    // "C", but "A::B::C" gives "B::C". A field without "::" is taken whole, and a key without a
    // bar gives an empty name.
    for (const Case& c : {Case{"State|Pkg::C||sc|s1", "C"}, Case{"Operation|C|f|-1", "C"},
                          Case{"Event|A::B::C|x", "B::C"}, Case{"Code", ""}, Case{"X|plain", "plain"}}) {
        testCase.KEY = c.key;
        EXPECT_EQ(testCase.GetKeyElementName(), c.name) << c.key;
    }
}

TEST_F(TestCaseTest, CoverageObjectiveTexts) {
    struct Case {
        const char* type;
        const char* name;
        const char* key;
        const char* text;
    };
    // The instance comes from the key, at a place that depends on the type: the sixth field for a
    // state ("2" gives "of instance 2", "-1" leaves the instance out), the fourth for an
    // operation. Ampersands are doubled for the transition but not for the operation. The unknown
    // type gives its bare name.
    const Case cases[] = {
        {"State", "s1", "State|Motor||sc|ROOT.s1|-1",
         "State Activation\n  s1\n  of class Motor"},
        {"State", "s1", "State|Motor||sc|ROOT.s1|2",
         "State Activation\n  s1\n  of instance 2 of class Motor"},
        {"Transition", "t&&u", "Transition|Motor||sc|t|-1",
         "Transition Firing\n  t&&&&u\n  of class Motor"},
        {"Operation", "f&g", "Operation|Motor|f()|3|x", "Operation\n  f&g\n  of instance 3 of class Motor"},
        {"Event", "ev", "Event|Drive|Package|Drive", "Event Generation\n  ev\n  of package Drive"},
        {"Code", "c", "Code|1", "Code \n  c\n  info"},
        {"None", "n", "X|y", "None"},
    };
    for (const Case& c : cases) {
        QMXTestCase testCase;
        testCase.TYPE = c.type;
        testCase.NAME = c.name;
        testCase.KEY = c.key;
        // Set in every case to show that only the Code text includes it.
        testCase.COVERAGE_INFO = "info";
        EXPECT_EQ(testCase.GetCoverageObjectiveText(), c.text) << c.key;
    }
}

// The input is a sequence of "begin" blocks with "name = value" lines, which are turned into
// indented lines of text appended to the coverage info.
TEST_F(TestCaseTest, AppendCodeCoverageInfo) {
    QMXTestCase testCase;
    testCase.AppendCodeCoverageInfo(
        "begin bool\n"
        "real-expression = a > b   \n"
        "function = Motor::run\n"
        "reached = 1\n"
        "begin switch\n"
        "real-expression = ignored\n"
        "reached = case 2\n"
        "function =x\n");
    // Blanks after the expression are trimmed, and "reached = 1" in the bool block adds no line.
    // In the switch block the expression is skipped and the reached value becomes the switch
    // coverage. "function =x" has no blank after the equals sign and yields an empty value.
    EXPECT_EQ(testCase.COVERAGE_INFO,
              "Expression = \"a > b\"\n  Function = Motor::run\n  Switch Coverage = case 2\n  "
              "Function = \n  ");
}

// The type decides which key names the element: KEY for the event, COVERED_ENTITY_KEY for the
// operation, CONTEXT_KEY for code. Where that key is empty or names no source entity, nothing is
// highlighted.
TEST_F(TestCaseTest, LocateShowsTheGoalsElement) {
    auto* component = new FakeComponent("C", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    LoadSourceModel(component, "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME M\n");
    // The source model writes the scope with ";;", while entity keys use "::".
    CppEntity* motor = component->GetEntity("CLASS|::Drive::Motor");
    ASSERT_NE(motor, nullptr);
    // This ties the source entity to its model element, which is what the cases with a CLASS key
    // expect to see highlighted.
    motor->SetModelElement(model->find<IRPModelElement>("Drive::Motor"));
    struct Case {
        const char* type;
        const char* key;
        const char* contextKey;
        const char* coveredKey;
        Strings records;
    };
    const Case cases[] = {
        {"Event", "Package|Drive", "", "", {"highLightElement Drive"}},
        {"Operation", "Operation|x", "", "CLASS|::Drive::Motor", {"highLightElement Drive::Motor"}},
        {"Operation", "Operation|x", "", "", {}},
        {"Code", "Code|1", "CLASS|::Drive::Motor", "", {"highLightElement Drive::Motor"}},
        {"Code", "Code|1", "Package|Drive", "", {}},
        {"None", "Package|Drive", "", "", {}},
    };
    for (const Case& c : cases) {
        auto* testCase = new QMXTestCase();
        testCase->TYPE = c.type;
        testCase->KEY = c.key;
        testCase->CONTEXT_KEY = c.contextKey;
        testCase->COVERED_ENTITY_KEY = c.coveredKey;
        // The test case has to hang below the configuration, since the source entities belong to
        // the component above it.
        ASSERT_TRUE(root->InsertObject(configuration, testCase));
        // Without this the records of earlier cases would be compared again.
        model->hooks().clearRecords();
        testCase->LocateInRhapsody();
        EXPECT_EQ(model->hooks().records(), c.records) << c.type << " " << c.key;
    }
}

// No traces were loaded into the configuration, so the ids lead nowhere: the text is empty and the
// flag stays false. The export package is still available, put together from the component name
// "C" and the configuration name "K".
TEST_F(TestCaseTest, TraceTextIsEmptyWithoutATracesDocument) {
    auto* component = new FakeComponent("C", "P::A", "/QMX_Comp0/.");
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    auto* configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    auto* testCase = new QMXTestCase();
    testCase->TRACE_IDS = "1|";
    ASSERT_TRUE(root->InsertObject(configuration, testCase));
    bool truncated = false;
    EXPECT_EQ(testCase->GetTraceText(truncated), "");
    EXPECT_FALSE(truncated);
    EXPECT_EQ(testCase->GetSDExportPackage(), "QMX::C::K");
}

}  // namespace
