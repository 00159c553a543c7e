// Trace handles: made from test cases, merged by id, reduced for the exports, named; and the test
// cases a component lists, one per goal (the component's model-coverage list is tested in
// addin/component/tests/component_coverage_test).
#include "fake_project_test.h"

#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Makes the coverage answer depend on the id alone. True is the answer that lets KeepCoveredTraces
// keep a trace, so a handle with the id "drop" is the one to disappear.
class CoverageComponent : public FakeComponent {
public:
    using FakeComponent::FakeComponent;
    bool IsNotCoveredByModelCoverageResult(const QMXTrace* trace) override {
        return trace->id != "drop";
    }
};

// Sets up a component with one configuration and a list of handles. The list owns its handles: a
// test that refills it by assignment must call DeleteObjects first, which also empties the list.
class TraceTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        component = new CoverageComponent("Comp", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = AddConfiguration("Conf");
    }
    // The handles go first, while the test cases they were made with are still in the project
    // tree.
    void TearDown() override {
        QMXMain::DeleteObjects(traces);
        ProjectTest::TearDown();
    }
    // The name is also part of the path, so "Conf" lives in QMX_ConfConf. The test that loads
    // traces.xml must create exactly that folder.
    QMXConfiguration* AddConfiguration(const std::string& name) {
        auto* c = new QMXConfiguration(name, "/QMX_Comp0/./QMX_Conf" + name);
        EXPECT_TRUE(root->InsertObject(component, c));
        return c;
    }
    // Type and browser name together form the goal label, for example "State s1". The insertion is
    // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    QMXTestCase* Add(QMXConfiguration* c, const std::string& browserName, const std::string& ids,
                     const std::string& compare = "") {
        auto* t = new QMXTestCase();
        t->NAME = browserName;
        t->TYPE = "State";
        t->BROWSER_NAME = browserName;
        t->KEY = "State|" + browserName;
        t->TRACE_IDS = ids;
        t->TRACE_COMPARE_STRINGS = compare;
        EXPECT_TRUE(root->InsertObject(c, t));
        return t;
    }
    // "id=goals" of every handle, in list order.
    Strings Handles() {
        // A compare string is appended as " @..." only when there is one, so an expected text
        // without "@" also states that the handle has none.
        Strings out;
        for (const QMXTrace* t : traces)
            out.push_back(t->id + "=" + t->goalList + (t->compareString.empty() ? "" : " @" + t->compareString));
        return out;
    }
    // A bare handle for the list operations.
    QMXTrace* Handle(const std::string& id, const std::string& compare, const std::string& goals) {
        // No test case is attached, so such a handle suits only operations that work on its id,
        // goals and compare string.
        auto* t = new QMXTrace(nullptr, id);
        t->compareString = compare;
        t->goalList = goals;
        return t;
    }

    CoverageComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    std::vector<QMXTrace*> traces;
};

// Handles come in the order in which their ids are first met. A later test case with the same id
// adds its goal to the existing handle.
TEST_F(TraceTest, HandlesOfTestCasesAreMergedById) {
    // Compare strings are separated by "||" and matched to the ids by position: "x" belongs to
    // trace7, "a" to trace1.
    Add(configuration, "s2", "trace7|trace1|", "x||a");
    // The goal joins trace7, but the compare string "y" is not taken, since the handle already has
    // "x".
    Add(configuration, "s1", "trace7|", "y");
    // Without ids there is no handle, whatever the compare strings say.
    Add(configuration, "s3", "", "ignored");
    Add(configuration, "s4", "trace2||trace9|");  // the empty entry ends the ids
    root->GetTracesOfConfiguration(configuration, traces);
    EXPECT_EQ(Handles(), (Strings{"trace7=State s2|State s1 @x", "trace1=State s2 @a", "trace2=State s4"}));

    // Two ids with one compare string: the second handle has none.
    QMXMain::DeleteObjects(traces);
    QMXTestCase* one = Add(configuration, "s5", "trace1|trace2|", "a");
    root->GetTracesOfTestCase(one, traces);
    EXPECT_EQ(Handles(), (Strings{"trace1=State s5 @a", "trace2=State s5"}));
    // A null test case or configuration adds nothing and leaves the list as it was.
    root->GetTracesOfTestCase(nullptr, traces);
    root->GetTracesOfConfiguration(nullptr, traces);
    EXPECT_EQ(traces.size(), 2u);

    // Handles of different configurations are never merged.
    QMXMain::DeleteObjects(traces);
    Add(AddConfiguration("Other"), "o1", "trace7|");
    root->GetTracesOfComponent(component, traces);
    // Three handles come from the first configuration (trace7, trace1, trace2, with s5 merged into
    // the last two) and one from "Other", whose trace7 stays separate.
    ASSERT_EQ(traces.size(), 4u);
    EXPECT_EQ(traces[0]->goalList, "State s2|State s1");
    EXPECT_EQ(traces[3]->id, "trace7");
    EXPECT_EQ(traces[3]->goalList, "State o1");
}

// Normalising sorts the entries and removes duplicates. An empty entry survives and sorts first,
// and the order is by character code, so "B" comes before "a".
TEST_F(TraceTest, GoalListsAreNormalised) {
    struct Case {
        std::string goals, normal;
    };
    for (const Case& c : {Case{"", ""}, Case{"b|a|b", "a|b"}, Case{"|b", "|b"}, Case{"B|a", "B|a"}}) {
        QMXTrace t(nullptr, "x");
        t.goalList = c.goals;
        EXPECT_EQ(NormalizeIdList(&t), c.normal) << c.goals;
    }
    // An operation's label: third word on, ".", first word.
    QMXTestCase op;
    op.TYPE = "Operation";
    op.BROWSER_NAME_IN = "start in Motor";
    EXPECT_EQ(GoalLabel(&op), "Operation Motor.start");
}

// The name is built from what follows the first "trace" in the id: "mytracex_trace1" gives
// "x_trace1". An id without that word leaves nothing after the dot.
TEST_F(TraceTest, NamesAndLines) {
    struct Case {
        std::string id, name;
    };
    for (const Case& c : {Case{"trace12", "QMX_TestCase.12"}, Case{"mytracex_trace1", "QMX_TestCase.x_trace1"},
                          Case{"t1", "QMX_TestCase."}}) {
        QMXTrace t(nullptr, c.id);
        EXPECT_EQ(QMXMain::GetTestCaseNameForTrace(&t), c.name);
    }
    configuration->PKG_FOR_SD_EXPORT = "QMX::Comp::Conf";
    QMXTestCase* owner = Add(configuration, "s1", "trace3.1|");
    root->GetTracesOfTestCase(owner, traces);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(root->GetQualifiedTestCaseName(traces[0]), "QMX::Comp::Conf::QMX_TestCase.3.1");
    // A line holds four fields split by bars: the package with backslashes for "::", the name with
    // blanks for dots, the goal without its type, and the unchanged qualified name.
    EXPECT_EQ(root->GetTraceListText(traces),
              "QMX\\Comp\\Conf|QMX_TestCase 3 1|s1|QMX::Comp::Conf::QMX_TestCase.3.1\n");
    EXPECT_EQ(root->GetTraceListText({}), "");
}

// A trace whose compare string begins a longer one is covered by it, so its goals move to the
// longer trace and its handle goes.
TEST_F(TraceTest, ReductionByCompareString) {
    traces = {Handle("1", "A|B|C", "g1"), Handle("2", "A|B", "g2"), Handle("3", "X", "g3")};
    QMXMain::ReduceTracesByCompareString(traces);
    // Trace 1 is picked as the longest and absorbs trace 2. Trace 3 is not picked, and leftovers
    // stand before the picked traces, hence 3 ahead of 1.
    EXPECT_EQ(Handles(), (Strings{"3=g3 @X", "1=g1|g2 @A|B|C"}));

    // A trace without a compare string is kept beside the long one, its goals not credited to it.
    QMXMain::DeleteObjects(traces);
    traces = {Handle("1", "", "g1"), Handle("2", "a|b", "g2"), Handle("3", "a|bc|d", "g3")};
    QMXMain::ReduceTracesByCompareString(traces);
    // The prefix test is textual: "a|b" begins "a|bc|d".
    EXPECT_EQ(Handles(), (Strings{"1=g1", "3=g3|g2 @a|bc|d"}));
    EXPECT_EQ(QMXMain::FindLongestTrace(traces), traces[1]);
    std::vector<QMXTrace*> none = {traces[0]};
    // Null means that no trace qualifies; ReduceOneByOne uses it to end its loop.
    EXPECT_EQ(QMXMain::FindLongestTrace(none), nullptr);
}

// The reduction as its definition reads: take the longest, fold every prefix of it one after the
// other, repeat. The indexed reduction must give the same list, goals and order.
void ReduceOneByOne(std::vector<QMXTrace*>& list) {
    std::vector<QMXTrace*> result;
    while (QMXTrace* found = QMXMain::FindLongestTrace(list)) {
        // Taking the found trace out of the list keeps it from being compared with itself and
        // makes the loop end.
        list.erase(std::find(list.begin(), list.end(), found));
        result.push_back(found);
        std::vector<QMXTrace*> remaining;
        for (QMXTrace* trace : list) {
            // An empty compare string would count as a prefix of everything, so it is excluded
            // first.
            if (!trace->compareString.empty() &&
                found->compareString.compare(0, trace->compareString.size(), trace->compareString) == 0) {
                // Both sides are normalised but the joined text is not, so "g3" and "g2" give
                // "g3|g2". The indexed reduction must reproduce this order too.
                found->goalList = NormalizeIdList(found) + "|" + NormalizeIdList(trace);
                // The list owns its handles, so a folded one must be deleted here; it goes into
                // neither list.
                delete trace;
            } else {
                remaining.push_back(trace);
            }
        }
        list = std::move(remaining);
    }
    // Leftovers keep their original order, followed by the picked traces in the order they were
    // picked.
    list.insert(list.end(), result.begin(), result.end());
}

// Runs both reductions on equal random lists and compares them through Handles, which covers ids,
// goals, compare strings and order.
TEST_F(TraceTest, ReductionByCompareStringAsDefinedOnRandomLists) {
    // A fixed seed makes a failing round repeatable.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // period.
        return (seed >> 16) % n;
    };
    // "b" and "bc" produce prefixes that end in the middle of a piece, and the empty piece
    // produces empty strings and doubled bars.
    const char* pieces[] = {"a", "b", "bc", "", "c"};
    const char* goals[] = {"g1", "g2", "", "g3|g1", "g0"};
    for (int round = 0; round < 200; ++round) {
        std::vector<QMXTrace*> one, other;
        // Between 0 and 11 traces, so the empty list is tried as well.
        const unsigned count = next(12);
        for (unsigned i = 0; i < count; ++i) {
            std::string compare;
            for (unsigned k = next(4); k > 0; --k) compare += std::string(compare.empty() ? "" : "|") + pieces[next(5)];
            const std::string goal = goals[next(5)];
            // Each reduction deletes handles, so the two lists need objects of their own.
            for (auto* l : {&one, &other}) {
                auto* t = new QMXTrace(nullptr, "t" + std::to_string(i));
                t->compareString = compare;
                t->goalList = goal;
                l->push_back(t);
            }
        }
        ReduceOneByOne(one);
        QMXMain::ReduceTracesByCompareString(other);
        traces = std::move(one);
        const Strings expected = Handles();
        QMXMain::DeleteObjects(traces);
        // The second result is moved into the fixture's list before the assertion, so TearDown
        // frees it if the test stops there.
        traces = std::move(other);
        ASSERT_EQ(Handles(), expected) << "round " << round;
        QMXMain::DeleteObjects(traces);
    }
}

TEST_F(TraceTest, ReductionByMessagesAndTheFurtherListOperations) {
    fs::create_directories(data + "/QMX_Comp0/QMX_ConfConf");
    fs::copy_file(QMX_TEST_DATA "/traces.xml", data + "/QMX_Comp0/QMX_ConfConf/traces.xml");
    configuration->LoadTraces();
    ASSERT_NE(configuration->tracesDocument, nullptr);
    // It has no ids of its own. It serves as the owner through which the handles reach the
    // configuration's traces document.
    QMXTestCase* owner = Add(configuration, "s", "");
    auto handle = [&](const std::string& id, const std::string& goals) {
        auto* t = new QMXTrace(owner, id);
        t->goalList = goals;
        return t;
    };
    // trace1 has no messages, an unknown id none either; trace2's list is no prefix of trace3's.
    traces = {handle("Conf1.trace1", "g1"), handle("Conf1.trace2", "g2"), handle("nope", "g0"),
              handle("Conf1.trace3", "g3"), handle("Conf1.trace2", "g4")};
    // Makes sure that the messages are really found; otherwise the reduction below would be
    // working on empty lists.
    EXPECT_FALSE(traces[1]->GetMessages().empty());
    QMXMain::ReduceTracesByMessages(traces);
    // Traces without messages are dropped and their goals with them, unlike traces without a
    // compare string, which are kept. The two handles of Conf1.trace2 have equal lists, so one
    // absorbs the other and gets "g2|g4".
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0]->id, "Conf1.trace2");
    EXPECT_EQ(traces[0]->goalList, "g2|g4");
    EXPECT_EQ(traces[1]->id, "Conf1.trace3");

    // The second list is the candidate prefix of the first. Whole messages are compared, not text
    // as with compare strings.
    EXPECT_TRUE(IsMessageListPrefix({"a", "b"}, {"a"}));
    EXPECT_TRUE(IsMessageListPrefix({"a"}, {}));
    EXPECT_FALSE(IsMessageListPrefix({"a"}, {"a", "b"}));
    EXPECT_FALSE(IsMessageListPrefix({"a", "b"}, {"b"}));
    // With equal lengths "b" wins over "c".
    EXPECT_EQ(QMXMain::FindLongestMessageList({{"b", {"1", "2"}}, {"a", {"1"}}, {"c", {"1", "2"}}}), "b");
    EXPECT_EQ(QMXMain::FindLongestMessageList({}), "");

    QMXMain::DeleteObjects(traces);
    // The last id would pass the component's test, but without a test case the handle is removed
    // as well.
    traces = {handle("keep", "g"), handle("drop", "g"), new QMXTrace(nullptr, "ownerless")};
    QMXMain::KeepCoveredTraces(traces);
    EXPECT_EQ(Handles(), Strings{"keep=g"});
}

// Test cases of both configurations are gathered by goal. A better status replaces the entry in
// its place, so the list keeps the order in which the goals first appeared.
TEST_F(TraceTest, ComponentListsOneTestCasePerGoalByStatus) {
    QMXConfiguration* second = AddConfiguration("Second");
    auto goal = [&](QMXConfiguration* c, const std::string& name, const std::string& type,
                    const std::string& key, const std::string& status) {
        QMXTestCase* t = Add(c, name, "");
        // Add has already filled in a State type and a key made from the name; both are
        // overwritten so that different names can share a goal.
        t->TYPE = type;
        t->KEY = key;
        t->STATUS = status;
        return t;
    };
    QMXTestCase* a1 = goal(configuration, "a1", "State", "State|a", "partsolved");
    QMXTestCase* b1 = goal(configuration, "b1", "State", "State|b", "notsolved");
    QMXTestCase* c1 = goal(configuration, "c1", "State", "State|c", "unknown");
    QMXTestCase* op = goal(configuration, "op", "Operation", "State|a", "solved");
    op->COVERED_ENTITY_KEY = "ROUTINE|f";
    QMXTestCase* a2 = goal(second, "a2", "State", "State|a", "solved");
    goal(second, "b2", "State", "State|b", "partsolved");
    QMXTestCase* b3 = goal(second, "b3", "State", "State|b", "partsolved");
    goal(second, "c2", "State", "State|c", "partsolved");
    (void)a1;
    (void)b1;
    (void)b3;

    std::vector<QMXTestCase*> list;
    component->GetTestCases(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], a2);  // solved replaces partsolved
    EXPECT_EQ(list[1]->NAME, "b2");  // the first partsolved replaces notsolved, the second not
    EXPECT_EQ(list[2], c1);  // an unknown status is replaced only by a solved one
    EXPECT_EQ(list[3], op);  // same KEY, other goal
}

}  // namespace
