// Reading traces into step records and lifelines.
#include "QMXSequenceSteps.h"
#include "QMXXmlClass.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Stands in for the project when traces are read: it gives fixed answers and records each
// question, so the tests can check what was asked and in which order.
class FakeResolver : public SequenceStepResolver {
public:
    // Refuses only names containing class_2::class_2, the constructor call in the trace. The
    // suffix " flow" in the record shows that the flag was set.
    bool KeepRoutine(const std::string& fqrn, bool flowData) override {
        kept.push_back(fqrn + (flowData ? " flow" : ""));
        return fqrn.find("class_2::class_2") == std::string::npos;
    }
    // Answers are looked up under receiver and message joined by a space, as in "class_2 set()";
    // the kind is recorded but does not affect the answer. An empty string means that no caller is
    // known.
    std::string PossibleCaller(const std::string& receiver, const std::string& message,
                               int kind) override {
        asked.push_back(receiver + " " + message + " " + std::to_string(kind));
        const auto it = callers.find(receiver + " " + message);
        return it == callers.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> callers;
    Strings kept;
    Strings asked;
};

class SequenceStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = QMXXmlClass::Load(QMX_TEST_DATA "/sequence_traces.xml");
        ASSERT_TRUE(doc);
    }
    // The step result is new for each call, but the document, options and resolver belong to the
    // fixture. Options must be set before the call, and the resolver's records grow over several
    // reads in one test.
    SequenceSteps Read(const std::string& id, bool expectFound = true) {
        SequenceSteps steps;
        EXPECT_EQ(ReadSequenceSteps(*doc, id, options, resolver, steps), expectFound);
        return steps;
    }
    std::unique_ptr<QMXXmlClass> doc;
    SequenceStepOptions options;
    FakeResolver resolver;
};

TEST_F(SequenceStepsTest, MessagesTimeStepsAndLifelinesWithoutTimers) {
    const SequenceSteps steps = Read("C.trace1");
    // With default options timers appear only as elapsed time in TP records. A return value is put
    // before the message, and a value of zero is kept too, as in "0 = zero()".
    EXPECT_EQ(steps.records, (Strings{
                                 "TP|350",
                                 "ES|OMThreadEnv[0]|pkg::class_1[2]|ev()|ES_1_1|1|th|obj_3",
                                 "ER|ES_1_1",
                                 "MC|class_1|class_2|7 = get()|class_2::get()|p",
                                 "MC|OMThreadEnv[0]|class_2|set()|class_2::set(int)|4",
                                 "MC|class_1|class_2|0 = zero()|class_2::zero()|",
                                 "FS|class_1|class_2|SetValue()|class_2::p_SP_C;;SetValue|5",
                                 "TP|30",
                             }));
    // The constructor call registers nobody; the environment thread is never a lifeline.
    EXPECT_EQ(steps.lifelines, (Strings{"pkg::class_1[2]", "class_1", "class_2"}));
    EXPECT_TRUE(steps.hasMessages);
    // The constructor is asked about and refused, so it is in this list but has no MC record
    // above.
    EXPECT_EQ(resolver.kept, (Strings{"class_2::get()", "class_2::set(int)", "class_2::zero()",
                                      "class_2::class_2()", "class_2::p_SP_C;;SetValue flow"}));
    // The cursor is left on the last step element.
    EXPECT_EQ(doc->GetCurrentNode()->GetName(), "TP");
}

TEST_F(SequenceStepsTest, ExactTimersPointersAsStarsAndNoReturnValues) {
    options.exactModelTimers = true;
    options.withObjectNames = false;
    options.withReturnValues = false;
    const SequenceSteps steps = Read("C.trace1");
    // Pointer arguments such as obj_3 and p become stars, while the plain value 4 stays. The TP
    // records give way to separate set, cancel and timeout records for each timer.
    EXPECT_EQ(steps.records, (Strings{
                                 "ES|OMThreadEnv[0]|pkg::class_1[2]|ev()|ES_1_1|1|th|*",
                                 "ER|ES_1_1",
                                 "MC|class_1|class_2|get()|class_2::get()|*",
                                 "MC|OMThreadEnv[0]|class_2|set()|class_2::set(int)|4",
                                 "MC|class_1|class_2|zero()|class_2::zero()|",
                                 "FS|class_1|class_2|SetValue()|class_2::p_SP_C;;SetValue|5",
                                 "TS|class_2[0]|100|0x1",
                                 "TC|class_2[0]|0x1",
                                 "TS|class_2[0]|200|0x2",
                                 "TT|class_2[0]|0x2",
                             }));
    // The last lifeline, class_2[0], comes from the timer records alone.
    EXPECT_EQ(steps.lifelines, (Strings{"pkg::class_1[2]", "class_1", "class_2", "class_2[0]"}));
}

TEST_F(SequenceStepsTest, TestContextRemapsTheEnvironmentThread) {
    options.hasTestContext = true;
    options.testContextName = "TC_ctx";
    // Only the set() message gets a known caller. For ev() the resolver answers with an empty
    // string, and the name of the test context is used instead.
    resolver.callers["class_2 set()"] = "tester[0]";
    const SequenceSteps steps = Read("C.trace1");
    EXPECT_EQ(steps.records[1], "ES|TC_ctx|pkg::class_1[2]|ev()|ES_1_1|1|th|obj_3");
    EXPECT_EQ(steps.records[4], "MC|tester[0]|class_2|set()|class_2::set(int)|4");
    EXPECT_EQ(steps.lifelines,
              (Strings{"TC_ctx", "pkg::class_1[2]", "class_1", "class_2", "tester[0]"}));
    // Only the two messages sent by the environment thread lead to a question; those from class_1
    // already have a caller.
    EXPECT_EQ(resolver.asked, (Strings{"pkg::class_1[2] ev() 16", "class_2 set() 27"}));
}

TEST_F(SequenceStepsTest, SkippedIntroKeepsItsTimeAndLifelines) {
    const SequenceSteps all = Read("C.trace2");
    EXPECT_EQ(all.records, (Strings{"TP|10", "MC|class_1|class_2|get()|class_2::get()|", "TP|5",
                                    "ES|OMThreadEnv[1]|class_3|go()|ES_2_1|",
                                    "ES|OMThreadEnv[0]|class_2|ev()|ES_2_2|", "TP|7",
                                    "MC|class_1|class_2|get()|class_2::get()|"}));
    options.skipIntro = true;
    const SequenceSteps skipped = Read("C.trace2");
    // The first message is dropped and the times around it are added, 10 + 5 = 15. The later TP|7
    // and the second get() come after the first event and stay unchanged.
    EXPECT_EQ(skipped.records, (Strings{"TP|15", "ES|OMThreadEnv[1]|class_3|go()|ES_2_1|",
                                        "ES|OMThreadEnv[0]|class_2|ev()|ES_2_2|", "TP|7",
                                        "MC|class_1|class_2|get()|class_2::get()|"}));
    // The skipped message still registers its two lifelines, so class_1 and class_2 stand before
    // class_3.
    EXPECT_EQ(skipped.lifelines, (Strings{"class_1", "class_2", "class_3"}));
}

TEST_F(SequenceStepsTest, TimeStepsAloneAndUnknownTrace) {
    const SequenceSteps time = Read("C.trace3");
    EXPECT_FALSE(time.hasMessages);
    EXPECT_EQ(time.records, (Strings{"TP|11"}));
    options.exactModelTimers = true;
    // The same trace counts as having messages once its timers are reported as steps of their own.
    EXPECT_TRUE(Read("C.trace3").hasMessages);
    // An unknown trace id makes the reader return false and leaves both lists empty.
    const SequenceSteps none = Read("C.trace9", false);
    EXPECT_TRUE(none.records.empty());
    EXPECT_TRUE(none.lifelines.empty());
}

}  // namespace
