// The structural goals over the model of tests/data: numbering, goal records and marker texts,
// selections, the behaviour kinds, the product's answers, duplicates, and the goals after the
// annotation (InsertMarkedGoals, DumpGoalMap).
#include "goals_fixture.h"

#include "QMXApp.h"
#include "QMXTestCase.h"
#include "win_module.h"

#include <algorithm>

namespace {

using Map = std::map<std::string, std::string>;

// Selection key of class A: the kind of goals, then the entity key that AddClass builds for
// "Pkg::A".
const char* const kState = "OperationStateTransition|CLASS|::Pkg::A";

// Adds the shared class A setup and two lookups over the result maps: by element, across both
// maps, and by goal condition, in the numbered map only.
class StructuralGoalsTest : public GoalsTest {
protected:
    // Class A with its four linked operations and one unlinked routine, and both events of Pkg.
    void BuildA() {
        a = AddClass("Pkg::A");
        // The model has no operation "ghost", so that routine stays unlinked and must not show up
        // among the goal names.
        for (const char* name : {"run", "sketch", "stated", "plain", "ghost"})
            AddRoutine(a, name);
        AddEvent("Pkg::evStart");
        AddEvent("Pkg::evStop");
        Select(kState, "*");
        Select("Event|Package|Pkg", "*");
    }
    // The index texts of the goals of KEY prefix, sorted, from both maps.
    Strings Indices(const std::string& elementKey) {
        Strings out;
        // The '|' added to the key ends the element name, so "ROOT.c1" cannot match a goal of
        // "ROOT.c10". A goal with KEY "State|Pkg::A|ROOT.on|2" contributes "2".
        for (CPPGoalMap* map : {&goals, &unnumbered})
            for (const auto& entry : *map)
                if (entry.second->KEY.rfind(elementKey + "|", 0) == 0)
                    out.push_back(entry.second->INST_NUM);
        // The order is that of text and not of numbers: "-1" comes before "0", and "10" would come
        // before "2".
        std::sort(out.begin(), out.end());
        return out;
    }
    // Uses find because operator[] would insert a null goal for an unknown condition, and Keys and
    // Numbered dereference every entry.
    QMXTestCase* Goal(const std::string& condition) {
        auto found = goals.find(condition);
        return found == goals.end() ? nullptr : found->second;
    }
    CppClass* a = nullptr;
};

// Pins the complete numbering of one run. The walk takes the states of A, its transitions, the
// flowchart of run and then the events of Pkg, with one counter running through all of them, so a
// change at an early step shifts every later number.
TEST_F(StructuralGoalsTest, ClassLevelGoalsAreNumberedInWalkOrderWithTheirMarkers) {
    BuildA();
    Create();
    // Comparing the whole map also proves that nothing else was numbered. The gaps add up: f1
    // takes 8 and spends 9, f2 takes 10 and spends 11, the default transition f0 uses up 12, and
    // evStart therefore gets 13.
    EXPECT_EQ(Numbered(),
              (Map{{"Pkg__A_QMXRhapProperty = 1", "State|Pkg::A|ROOT.on|-1"},
                   {"Pkg__A_QMXRhapProperty = 2", "State|Pkg::A|ROOT.off|-1"},
                   {"Pkg__A_QMXRhapProperty = 3", "State|Pkg::A|ROOT.c1|-1"},
                   {"Pkg__A_QMXRhapProperty = 4", "Transition|Pkg::A|t1|-1"},
                   // The flowchart: act takes 5, fin and the unannotated cx spend 6 and 7; every
                   // transition entry spends one more number after its own.
                   {"Pkg__A_QMXRhapProperty = 5", "Action|Pkg::A|runChart:run().ROOT.act|-1"},
                   {"Pkg__A_QMXRhapProperty = 8", "ADTransition|Pkg::A|runChart:run().ROOT.f1|-1"},
                   {"Pkg__A_QMXRhapProperty = 10", "ADTransition|Pkg::A|runChart:run().ROOT.f2|-1"},
                   {"Pkg_QMXRhapProperty = 13", "Event|Pkg|evStart"},
                   {"Pkg_QMXRhapProperty = 14", "Event|Pkg|evStop"}}));
    // These goals are recorded without a number of their own; cx appears in neither map although
    // it spent one. "ADTransition" sorts before "Action" because uppercase letters precede
    // lowercase ones.
    EXPECT_EQ(Keys(unnumbered), (Strings{"ADTransition|Pkg::A|runChart:run().ROOT.f0|-1",
                                         "Action|Pkg::A|runChart:run().ROOT.fin|-1",
                                         "Transition|Pkg::A|d|-1", "Transition|Pkg::A|t2|-1"}));
    // The next free number, one past the 14 of evStop; the configuration and the goal object must
    // agree on it.
    EXPECT_EQ(configuration->goalNumber, 15);
    EXPECT_EQ(goalObject->GetGoalCounter(), 15);
    // The names follow the order in which BuildA added the routines and carry no leading "::"; the
    // unlinked ghost is left out.
    EXPECT_EQ(goalObject->GetGoalNames(),
              (Strings{"Pkg::A::run", "Pkg::A::sketch", "Pkg::A::stated", "Pkg::A::plain"}));

    // Code dependents: the default transition d; the unknown GUID and t1's own are skipped.
    EXPECT_EQ(*Goal("Pkg__A_QMXRhapProperty = 4")->furtherGoalKeys,
              (Strings{"Transition|Pkg::A|d|-1"}));
    // The flowchart node lists the default transition that ends at it.
    EXPECT_EQ(*Goal("Pkg__A_QMXRhapProperty = 5")->furtherGoalKeys,
              (Strings{"ADTransition|Pkg::A|runChart:run().ROOT.f0|-1"}));

    // Both code maps use the KEY without its index part: "State|Pkg::A|ROOT.on|-1" is filed as
    // "State|Pkg::A|ROOT.on". One holds the marker statement with ";" and a line end, the other
    // the bare condition.
    EXPECT_EQ(codeLines["State|Pkg::A|ROOT.on"], "Pkg__A_QMXRhapProperty = 1;\n");
    EXPECT_EQ(lastConditions["State|Pkg::A|ROOT.on"], "Pkg__A_QMXRhapProperty = 1");
    EXPECT_EQ(codeLines["Event|Pkg|evStart"], "Pkg_QMXRhapProperty = 13;\n");
    // An unnumbered goal has no marker statement. count is used because operator[] would create
    // the entry it is asked about.
    EXPECT_EQ(codeLines.count("Transition|Pkg::A|t2"), 0u);

    const QMXTestCase* on = Goal("Pkg__A_QMXRhapProperty = 1");
    EXPECT_NE(on->NAME.find("ROOT.on"), std::string::npos);
    EXPECT_EQ(on->BROWSER_NAME, on->NAME);
    EXPECT_EQ(on->CONTEXT_KEY, "CLASS|::Pkg::A");
    EXPECT_EQ(on->CONTEXT_BROWSER_NAME, "Pkg::A");
    EXPECT_EQ(on->CONTEXT_BROWSER_NAME_IN, "A in Pkg");
    EXPECT_EQ(on->INST_NUM, "-1");
    EXPECT_EQ(on->TYPE, "State");
    EXPECT_EQ(on->BMP_NUM, 8);
    EXPECT_TRUE(on->active);
    EXPECT_EQ(Goal("Pkg__A_QMXRhapProperty = 4")->TYPE, "Transition");
    EXPECT_EQ(Goal("Pkg__A_QMXRhapProperty = 4")->BMP_NUM, 9);
    const QMXTestCase* event = Goal("Pkg_QMXRhapProperty = 13");
    EXPECT_EQ(event->TYPE, "Event");
    EXPECT_EQ(event->BMP_NUM, 25);
    EXPECT_EQ(event->CONTEXT_KEY, "Package|Pkg");
    EXPECT_EQ(event->CONTEXT_BROWSER_NAME, "Pkg");
    EXPECT_EQ(event->INST_NUM, "-1");
    EXPECT_EQ(Logged(), Strings{});
}

// Runs the same class once per selection text and looks at the indices that state "on" receives,
// "-1" being the class level.
TEST_F(StructuralGoalsTest, SelectionsChooseTheInstances) {
    struct Case {
        const char* selection;
        bool testInstances;
        Strings indices;  // of the goals of state "on"
        bool warned;
    };
    // "2-0" has its bounds reversed and still yields 0, 1 and 2, plus the class level. Blanks
    // around a part are ignored and a repeated index is kept twice. One malformed part rejects the
    // whole selection: "a,1" gives no goal for index 1 and none for the class level either.
    const Case cases[] = {
        {"2-0", true, {"-1", "0", "1", "2"}, false},
        {" 1 , 1 ", true, {"-1", "1", "1"}, false},
        {"*", true, {"-1"}, false},
        {"2-0", false, {"-1"}, false},  // without instances any selection acts as "*"
        {"a,1", true, {}, true},
        {"1-2-3", true, {}, true},
        {"1,,2", true, {}, true},
        {"", true, {}, false},
    };
    BuildA();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        // Frees the goals of the previous case and empties the log, so both the indices and the
        // message count below belong to this case alone.
        ResetRun();
        Select(kState, c.selection);
        configuration->TEST_INSTANCES = c.testInstances;
        Create();
        EXPECT_EQ(Indices("State|Pkg::A|ROOT.on"), c.indices);
        const Strings logged = Logged();
        // A bad selection is reported once for the class, not once for each of its states.
        EXPECT_EQ(logged.size(), c.warned ? 1u : 0u);
        // The size check above does not stop the test, so the emptiness test guards the access to
        // the first message.
        if (c.warned && !logged.empty()) {
            EXPECT_NE(logged[0].find("'" + std::string(c.selection) + "'"), std::string::npos);
            EXPECT_NE(logged[0].find("Pkg::A"), std::string::npos);
        }
    }
}

TEST_F(StructuralGoalsTest, InstanceGoalsUseTheInstanceVariable) {
    BuildA();
    configuration->TEST_INSTANCES = true;
    // Selects a single instance by its zero-based index; the class level is added to it without
    // being named.
    Select(kState, "2");
    Create();
    // Instance 3 (index 2): its goal condition, its marker statement, its KEY.
    QMXTestCase* on = Goal("Pkg@A[3]->QMXRhapProperty = 1");
    // Fatal, because the next lines dereference the goal.
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->KEY, "State|Pkg::A|ROOT.on|2");
    EXPECT_EQ(on->INST_NUM, "2");
    // Both statements of the element, in order; the last condition is the class level's.
    EXPECT_EQ(codeLines["State|Pkg::A|ROOT.on"],
              "QMXRhapProperty = 1;\nPkg__A_QMXRhapProperty = 4;\n");
    // The class level's number 4 fits a walk that first gives 1 to 3 to the three numbered states
    // for the instance and then starts over for the class.
    EXPECT_EQ(lastConditions["State|Pkg::A|ROOT.on"], "Pkg__A_QMXRhapProperty = 4");
    // A flowchart goal belongs to the class: its condition uses the class's instance variable.
    bool flowchart = false;
    // The goal is searched by KEY because only the start of its condition matters here, not its
    // number. The flag stays false when no such goal exists, so the final check covers that case
    // too.
    for (const auto& [condition, goal] : goals)
        if (goal->KEY == "Action|Pkg::A|runChart:run().ROOT.act|2") {
            flowchart = condition.rfind("Pkg@A[3]->QMXRhapProperty = ", 0) == 0;
            EXPECT_EQ(goal->CONTEXT_KEY, "CLASS|::Pkg::A");
        }
    EXPECT_TRUE(flowchart);
}

// With the flag set, the states and transitions of the class and the events drop out, while the
// flowchart goals and all four goal names stay.
TEST_F(StructuralGoalsTest, WithoutModelElementGoalsOnlyFlowchartsAndNamesRemain) {
    BuildA();
    Create(true);
    Strings keys = Keys(goals);
    EXPECT_EQ(keys, (Strings{"ADTransition|Pkg::A|runChart:run().ROOT.f1|-1",
                             "ADTransition|Pkg::A|runChart:run().ROOT.f2|-1",
                             "Action|Pkg::A|runChart:run().ROOT.act|-1"}));
    EXPECT_EQ(goalObject->GetGoalNames().size(), 4u);
}

// Puts two classes with activities of different modes through one run. There are no routines and
// no events, so each goal comes from the classes' own diagrams.
TEST_F(StructuralGoalsTest, ActivitiesFollowTheirOrientationRules) {
    AddClass("Pkg::B");
    AddClass("Pkg::C");
    Select("OperationStateTransition|CLASS|::Pkg::B", "*");
    Select("OperationStateTransition|CLASS|::Pkg::C", "*");
    Create();
    // B, token-oriented: final nodes and the diagram connector unnumbered; the shared connector
    // numbered all the same; the default transition unnumbered.
    EXPECT_EQ(Numbered(), (Map{{"Pkg__B_QMXRhapProperty = 1", "Action|Pkg::B|flow:ROOT.work|-1"},
                               {"Pkg__B_QMXRhapProperty = 2", "Action|Pkg::B|flow:ROOT.cond|-1"},
                               {"Pkg__B_QMXRhapProperty = 3", "ADTransition|Pkg::B|flow:ROOT.w1|-1"},
                               // C, no mode: its states token-oriented, its transitions not.
                               {"Pkg__C_QMXRhapProperty = 4", "State|Pkg::C|ROOT.x|-1"},
                               {"Pkg__C_QMXRhapProperty = 5", "ADTransition|Pkg::C|loose:ROOT.in|-1"}}));
    EXPECT_EQ(Keys(unnumbered), (Strings{"ADTransition|Pkg::B|flow:ROOT.start|-1",
                                         "Action|Pkg::B|flow:ROOT.dc|-1",
                                         "Action|Pkg::B|flow:ROOT.end|-1",
                                         "Action|Pkg::B|flow:ROOT.stop|-1",
                                         "State|Pkg::C|ROOT.y|-1"}));
    // The node work lists the default transition start, just as act lists f0 in the flowchart.
    EXPECT_EQ(*goals["Pkg__B_QMXRhapProperty = 1"]->furtherGoalKeys,
              (Strings{"ADTransition|Pkg::B|flow:ROOT.start|-1"}));
}

TEST_F(StructuralGoalsTest, DuplicateKeysAreReportedAndStillRecorded) {
    AddClass("Pkg::Dup");
    Select("OperationStateTransition|CLASS|::Pkg::Dup", "*");
    Create();
    // Two goals can share a KEY because the map is keyed by condition, and each duplicate takes a
    // number of its own.
    EXPECT_EQ(Keys(goals), (Strings{"State|Pkg::Dup|ROOT.s|-1", "State|Pkg::Dup|ROOT.s|-1",
                                    "Transition|Pkg::Dup|t|-1", "Transition|Pkg::Dup|t|-1"}));
    // One message per repeated KEY, printed without the index, with the state's before the
    // transition's. Comparing the whole log also rules out a second report of the same name.
    EXPECT_EQ(Logged(),
              (Strings{"Generation of test goals detected an error: 'State|Pkg::Dup|ROOT.s' is not a "
                       "unique name of state.\nPlease make sure, that there aren't two states with "
                       "same name in this scope.",
                       "Generation of test goals detected an error: 'Transition|Pkg::Dup|t' is not a "
                       "unique name of transition.\nPlease make sure, that there aren't two "
                       "transitions with same name in this scope."}));
}

// States and events need no answer from the library, but connectors and transitions do. Without
// one, the element is left out and the run goes on with the next.
TEST_F(StructuralGoalsTest, WithoutTheProductOnlyStatesAndEventsBecomeGoals) {
    BuildA();
    WithoutProduct();
    Create();
    EXPECT_EQ(Keys(goals), (Strings{"Action|Pkg::A|runChart:run().ROOT.act|-1", "Event|Pkg|evStart",
                                    "Event|Pkg|evStop", "State|Pkg::A|ROOT.off|-1",
                                    "State|Pkg::A|ROOT.on|-1"}));
    // One report per connector and transition asked about: c1, t1, t2, d, cx, f1, f2, f0.
    const Strings logged = Logged();
    // The total and the count of this one text are both 8, so no other message was logged.
    EXPECT_EQ(logged.size(), 8u);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Unable to get Rhapsody Probatron module handle"),
              8);
}

TEST_F(StructuralGoalsTest, AProductWithoutTheFunctionsAnswersSilently) {
    BuildA();
    std::string error;
    // Loading the library here first makes a missing file fail with the loader's own message
    // instead of a puzzling goal count later.
    ASSERT_NE(qmxwin::load_module(PROBATRON_LIBRARY_PARTIAL, error), nullptr) << error;
    GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY_PARTIAL);
    Create();
    // The same number of goals as with no library at all; the difference lies in the log, which
    // stays empty.
    EXPECT_EQ(Keys(goals).size(), 5u);
    EXPECT_EQ(Logged(), Strings{});
}

TEST_F(StructuralGoalsTest, AFailingHostCallReachesTheCallerAndKeepsTheGoalsSoFar) {
    BuildA();
    // The flowchart's first node cannot tell its kind: the class's own goals are recorded by then.
    model->hooks().failCall("getStateType", RP_E_FAIL);
    counter = 1;
    // Repeats the steps of Create so that only CreateGoals stands inside EXPECT_THROW; an
    // exception from the constructor would not pass for the expected one.
    goalObject = std::make_unique<CPPGoals>(&goals, &unnumbered, &codeLines, &lastConditions, counter);
    EXPECT_THROW(goalObject->CreateGoals(configuration, false), RPComError);
    // No event goal is present, since events come after the flowchart in the walk. The recorded
    // goals stay in the maps, where ResetRun finds and frees them.
    EXPECT_EQ(Keys(goals), (Strings{"State|Pkg::A|ROOT.c1|-1", "State|Pkg::A|ROOT.off|-1",
                                    "State|Pkg::A|ROOT.on|-1", "Transition|Pkg::A|t1|-1"}));
}

// Follows the goals after generation: only active ones enter the project tree, and the numbered
// ones among them are returned as text, one condition per line.
TEST_F(StructuralGoalsTest, MarkedGoalsJoinTheTreeAndTheGoalList) {
    BuildA();
    Create();
    for (CPPGoalMap* map : {&goals, &unnumbered})
        for (auto& entry : *map)
            entry.second->active = false;
    QMXTestCase* on = goals["Pkg__A_QMXRhapProperty = 1"];
    QMXTestCase* event = goals["Pkg_QMXRhapProperty = 13"];
    QMXTestCase* shared = unnumbered["Transition|Pkg::A|t2|-1"];
    // Two numbered goals and one unnumbered goal are marked. The unnumbered one must reach the
    // tree but has no condition to list.
    on->active = event->active = shared->active = true;
    // A key with leading ':' loses them in the goal list.
    auto* odd = new QMXTestCase();
    // The active flag is not set here: the test relies on a new goal starting out active. The goal
    // belongs to the map until it is inserted in the tree.
    odd->KEY = "Event|X|e";
    goals["::Pkg_QMXRhapProperty = 3"] = odd;

    const std::string text = goalObject->InsertMarkedGoals(configuration);
    Strings lines;
    // Cuts the text at each '\n', so "a\nb\n" gives "a" and "b"; a last line without its line end
    // would not be collected.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Strings{"Pkg_QMXRhapProperty = 13", "Pkg_QMXRhapProperty = 3",
                              "Pkg__A_QMXRhapProperty = 1"}));
    // From here on the tree owns these four, and ResetRun must skip them to avoid a double delete.
    for (QMXTestCase* goal : {on, event, shared, odd}) {
        EXPECT_TRUE(root->IsInTree(goal));
        EXPECT_EQ(root->GetParentObject(goal), configuration);
    }
    EXPECT_FALSE(root->IsInTree(goals["Pkg__A_QMXRhapProperty = 2"]));

    goalObject->DumpGoalMap(base + "/dump.txt");
    const std::string dump = ReadFile(base + "/dump.txt");
    EXPECT_NE(dump.find("Pkg__A_QMXRhapProperty = 1\n\t\t<<<--->>> " + on->BROWSER_NAME +
                        "\n\t\t<<<--->>> State|Pkg::A|ROOT.on|-1\n"),
              std::string::npos);
    // Three lines per entry of the numbered map: the condition, the browser name and the KEY. Nine
    // generated goals and the added one make 30; the unnumbered goals are not dumped.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3 * static_cast<long>(goals.size()));
}

}  // namespace
