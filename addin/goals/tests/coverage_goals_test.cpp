// The code goals of a run, the statement goals, the goal list Goals.QMX, the coverage summary and
// the trace import's view of the coverage object.
#include "coverage_fixture.h"

#include "CPPTraceTransform.h"
#include "QMXMessageLog.h"
#include "QMXTestCase.h"
#include "QMXXmlClass.h"
#include "win_file.h"

#include <cerrno>
#include <filesystem>

namespace {

// Two decisions and a switch in Pkg::A::run, a decision in act (annotated, outside the function
// list), function sets for run, for a routine without class entity and for an unknown routine.
const char kConditions[] =
    "begin bool\nstart:\n@/src/A.cpp\n3\n1\nu\nu\nu\nu\nu\nu\n3\n1\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\n"
    "cond=10+1*a+2*b\nexpr=a && b\nu\n"
    "begin bool\nstart:\n@/src/A.cpp\n4\n1\nu\nu\nu\nu\nu\nu\n4\n1\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\n"
    "cond=14+1*a\nexpr=a\nu\n"
    "begin switch\nu\n@/src/A.cpp\n5\n1\nu\nu\n5\n1\ncase:\n6\n1\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\n"
    "cond=20\ncase:\n7\n1\nx\nx\ncond=21\nend switch\n"
    "begin bool\nstart:\n@/src/A.cpp\n8\n1\nu\nu\nu\nu\nu\nu\n8\n1\nROUTINE|::Pkg::A::act\nf:act c:A n:Pkg\n"
    "cond=16+1*a\nexpr=a\nu\n"
    "begin routine\n@/src/A.cpp\n1\nu\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\ncond=30\n"
    "begin routine\n@/src/A.cpp\n2\nu\nROUTINE|::helper\nf:helper c:A n:Pkg\ncond=31\n"
    "begin routine\n@/src/A.cpp\n9\nu\nROUTINE|::Pkg::A::gone\nf:gone c:A n:Pkg\ncond=32\n";

// Prepares a model that matches the condition list in part: run and act exist in Pkg::A, helper
// exists without a class, and gone appears in the list alone. The tests use these differences to
// tell the ways of naming a goal apart.
class CoverageGoalsTest : public CoverageTest {
protected:
    void SetUp() override {
        CoverageTest::SetUp();
        classA = AddClass("Pkg::A");
        AddRoutine(classA, "run");
        AddRoutine(classA, "act");
        auto helper = std::make_unique<CppRoutine>();
        helper->name = "::helper";
        helper->shortName = "helper";
        helper->key = "ROUTINE|::helper";
        helper->kind = "ROUTINE";
        // The raw pointer is registered before the unique_ptr is moved away, because get() would
        // return null afterwards. entities then owns the routine and keeps the registered pointer
        // valid.
        configuration->routines[""].push_back(helper.get());
        entities.push_back(std::move(helper));
        WriteWith(work + "/brasken.cep.txt", kConditions);
    }
    // The whole road up to the code goals, as the pipeline drives it.
    void MakeGoals() {
        // Comes first because it switches code coverage on; without that, CreateCodeGoals makes no
        // goals. The function list and the annotation keys also have to be in place before
        // CreateCodeGoals reads the conditions.
        coverage->WriteFileList(configuration->classes, {}, true);
        coverage->SetStructuralGoals({"Pkg::A::run", "Pkg::A::helper", "Pkg::A::gone"});
        const std::string file = work + "/src/A.cpp";
        coverage->SetAnnotationKeys({file + "|Pkg::A|8"});
        // The map is a member, so the pointer handed to CreateCodeGoals stays valid for the rest
        // of the test.
        elements = {{file + "|Pkg::A|8", "State|ROOT.on"}};
        coverage->CreateCodeGoals(&elements);
    }
    // Goals stand in the order of the sections: 0 and 1 are the decisions of run, 2 its switch, 3
    // the decision of act, 4 to 6 the functions run, helper and gone.
    QMXTestCase* Goal(std::size_t index) { return coverage->GetCodeGoals().at(index); }

    CppClass* classA = nullptr;
    CPPCovElementMap elements;
};

// The number in a name counts within one function and one kind: run has MCDC 1 and 2 and a Switch
// 1, and act starts again at MCDC 1. An annotated goal shows its state in the name in place of the
// function.
TEST_F(CoverageGoalsTest, CodeGoalsNameTheirRoutineAndKind) {
    MakeGoals();
    ASSERT_EQ(coverage->GetCodeGoals().size(), 7u);
    struct Expected {
        const char* key;
        const char* name;
        const char* type;
        // -1 means that the picture number is not compared for this row.
        int bmp;
        const char* contextKey;
        const char* contextBrowserName;
    };
    const Expected expected[] = {
        {"Code|Pkg::A|run (MCDC 1)|-1|", "run (MCDC 1)", "Code", 28, "ROUTINE|::Pkg::A::run", "run"},
        {"Code|Pkg::A|run (MCDC 2)|-1|", "run (MCDC 2)", "Code", 28, "ROUTINE|::Pkg::A::run", "run"},
        {"Code|Pkg::A|run (Switch 1)|-1|", "run (Switch 1)", "Code", 28, "ROUTINE|::Pkg::A::run", "run"},
        {"Code|Pkg::A|act (MCDC 1)|-1|", "State ROOT.on: (MCDC 1)", "Code", 28, "State|Pkg::A|ROOT.on", "act"},
        {"Operation|Pkg::A|run|-1|", "run", "Operation", -1, "CLASS|::Pkg::A", "Pkg::A"},
        {"Operation|Pkg::A|helper|-1|", "helper", "Operation", -1, "GlobalFunction", "Pkg::A"},
        {"Operation|Pkg::A|gone|-1|", "gone", "Operation", 13, "", "Pkg::A"},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        const Expected& e = expected[i];
        QMXTestCase* goal = Goal(i);
        EXPECT_EQ(goal->KEY, e.key) << i;
        EXPECT_EQ(goal->NAME, e.name) << i;
        EXPECT_EQ(goal->TYPE, e.type) << i;
        if (e.bmp >= 0) {
            EXPECT_EQ(goal->BMP_NUM, e.bmp) << i;
        }
        EXPECT_EQ(goal->CONTEXT_KEY, e.contextKey) << i;
        EXPECT_EQ(goal->CONTEXT_BROWSER_NAME, e.contextBrowserName) << i;
        EXPECT_EQ(goal->STATUS, "notsolved") << i;
        EXPECT_EQ(goal->INST_NUM, "-1") << i;
        EXPECT_TRUE(root->IsInTree(goal)) << i;
        // Goals and sets run in parallel, so the same index has to lead to both.
        EXPECT_EQ(coverage->GetSets()[i]->GetTestCase(), goal) << i;
    }
    // The class entity ::Pkg::A loses its first scope part; a routine without one is global.
    EXPECT_EQ(Goal(4)->COVERED_ENTITY_KEY, "ROUTINE|::Pkg::A::run");
    EXPECT_EQ(Goal(4)->BROWSER_NAME, "Pkg::A::run");
    EXPECT_EQ(Goal(5)->COVERED_ENTITY_KEY, "ROUTINE|::helper");
    EXPECT_EQ(Goal(5)->BROWSER_NAME, "helper");
    EXPECT_EQ(Goal(5)->BROWSER_NAME_IN, "helper");
    // gone has no routine entity in the model. The goal is still made, but without a covered
    // entity or a context key.
    EXPECT_EQ(Goal(6)->COVERED_ENTITY_KEY, "");
    EXPECT_FALSE(Goal(3)->CONTEXT_BROWSER_NAME_IN.empty());
    // The state goal keeps "act" as its plain context name, while the second name field has to
    // hold something else.
    EXPECT_NE(Goal(3)->CONTEXT_BROWSER_NAME_IN, "act");
}

// The condition list from SetUp is still on disk, so the empty result comes from coverage being
// off: a file list without classes or extra entities turns it off. A null element map is accepted.
TEST_F(CoverageGoalsTest, NoCodeCoverageNoGoals) {
    coverage->WriteFileList({}, {}, false);
    coverage->CreateCodeGoals(nullptr);
    EXPECT_TRUE(coverage->GetCodeGoals().empty());
    EXPECT_EQ(coverage->GetGoalsText(), "");
}

// Removes the list that SetUp wrote. The run goes on without code goals and logs one message,
// which names the path.
TEST_F(CoverageGoalsTest, AMissingConditionListIsReported) {
    std::filesystem::remove(work + "/brasken.cep.txt");
    MakeGoals();
    EXPECT_TRUE(coverage->GetCodeGoals().empty());
    const std::vector<std::string> logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(work + "/brasken.cep.txt"), std::string::npos) << logged[0];
}

TEST_F(CoverageGoalsTest, ADecisionLeftWithoutGoalsIsReportedInTheRunsWarnings) {
    // A 20-condition decision at line 11 and a routine whose goal the first decision owns: no code
    // goals for them, the others as before, one warning each.
    std::string spec = "40";
    // The weights run from 1 to 524288, the right powers of two, so the decision is refused for
    // having 20 conditions and for nothing else.
    for (int i = 0; i < 20; ++i) spec += "+" + std::to_string(1 << i) + "*c" + std::to_string(i);
    WriteWith(work + "/brasken.cep.txt",
              std::string(kConditions) +
                  "begin bool\nstart:\n@/src/A.cpp\n11\n1\nu\nu\nu\nu\nu\nu\n11\n1\n"
                  "ROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\ncond=" + spec + "\nexpr=c0\nu\n"
                  "begin routine\n@/src/A.cpp\n12\nu\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\ncond=11\n");
    MakeGoals();
    EXPECT_EQ(coverage->GetCodeGoals().size(), 7u);
    const std::string file = work + "/src/A.cpp";
    // The same texts that GetReadWarnings returns after a direct read arrive in the message log
    // here, one message for each refused section and in list order.
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            file + ":11: decision left without goals: 20 conditions, more than the 19 of one "
                                   "decision that are counted",
                            file + ":12: function left without goals: its goal number 11 belongs to an earlier "
                                   "section"}));
}

// Follows three statements: S3 is removed, S1 is reached and S2 stays open.
TEST_F(CoverageGoalsTest, StatementGoalsMoveToReachedOnce) {
    configuration->CODE_COVERAGE = true;
    WriteWith(work + "/brasken.stmPositions.txt",
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 1\nx: -\nm: S1\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 2\nx: -\nm: S2\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 3\nx: -\nm: S3\n");
    MakeGoals();
    const std::string file = work + "/src/A.cpp";
    EXPECT_EQ(coverage->GetGoalCount(), 3);
    // Removal goes by the full key of line, file and name. The unknown key is passed over, so the
    // count falls from 3 to 2.
    coverage->RemoveGoals({"3|" + file + "|S3", "absent"});
    EXPECT_EQ(coverage->GetGoalCount(), 2);
    EXPECT_EQ(coverage->GetReachedGoalCount(), 0);
    coverage->MoveGoalToReached("1|" + file + "|S1");
    // Moving the same statement again must not count it twice, and the unknown key after it must
    // not add a reached one.
    coverage->MoveGoalToReached("1|" + file + "|S1");
    coverage->MoveGoalToReached("unknown");
    EXPECT_EQ(coverage->GetReachedGoalCount(), 1);
    EXPECT_EQ(coverage->GetReachedStatements().size(), 1u);
    // Takes nothing away. The count read after it is 1 because S3 was removed and S1 moved, which
    // leaves S2.
    coverage->RemoveGoals({"absent"});
    EXPECT_EQ(coverage->GetGoalCount(), 1);  // the number of open statements
}

TEST_F(CoverageGoalsTest, GoalListHoldsStructuralAndCodeGoals) {
    configuration->CODE_COVERAGE = true;
    WriteWith(work + "/brasken.stmPositions.txt",
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 1\nx: -\nm: S1\n");
    MakeGoals();
    // Goals come in ascending order of number, not of section: 16 and 17 of act stand before 20
    // and 21, although the switch comes earlier in the condition list.
    EXPECT_EQ(coverage->GetGoalsText(),
              "cond = 10\ncond = 11\ncond = 12\ncond = 13\ncond = 14\ncond = 15\ncond = 16\ncond = 17\n"
              "cond = 20\ncond = 21\ncond = 30\ncond = 31\ncond = 32\n");
    // The first argument is the text of the structural goals, written ahead of the code goals. The
    // second names statements to drop, which takes the open count from 1 to 0.
    ASSERT_TRUE(coverage->WriteGoalList("State ROOT.on\n", {"1|" + work + "/src/A.cpp|S1"}));
    const std::string goals = ReadFile(work + "/Goals.QMX");
    EXPECT_TRUE(goals.starts_with("State ROOT.on\ncond = 10\n")) << goals;
    EXPECT_TRUE(goals.ends_with("cond = 32\nEND\n")) << goals;
    EXPECT_EQ(coverage->GetGoalCount(), 0);

    CPPCoverage empty(configuration, work);
    // With ME_COVERAGE off the structural text is left out although it is passed in, and this new
    // object has no code goals, so the END line is all that remains.
    configuration->ME_COVERAGE = false;
    ASSERT_TRUE(empty.WriteGoalList("State ROOT.on\n", {}));
    EXPECT_EQ(ReadFile(work + "/Goals.QMX"), "END\n");

    // Makes access to the goal file fail, so that the false return can be tested without changing
    // real file permissions.
    qmxwin::set_file_fault(work + "/Goals.QMX", EACCES);
    EXPECT_FALSE(empty.WriteGoalList("", {}));
}

// Reaches one statement, one of two switch cases and one function, then checks what the summary
// writes into the goals and the configuration.
TEST_F(CoverageGoalsTest, SummaryGivesEveryCodeGoalItsTextAndElement) {
    configuration->CODE_COVERAGE = true;
    WriteWith(work + "/brasken.stmPositions.txt",
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 1\nx: -\nm: S1\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 2\nx: -\nm: S2\n");
    MakeGoals();
    coverage->MoveGoalToReached("2|" + work + "/src/A.cpp|S2");
    // Goal 20 is one of the two cases 20 and 21, hence the 50% below, followed by a yes for 20 and
    // a no for 21.
    coverage->MarkGoalReached(20);
    coverage->MarkGoalReached(30);
    coverage->GetSetOfGoal(30)->MapGoalToTrace("30", "Conf.trace1");
    coverage->WriteCoverageSummary();
    // Every "reached = " line of the block counts, the cases' too.
    EXPECT_EQ(Goal(2)->COVERAGE_INFO,
              "Function = run\n  Switch Coverage = 50%\n  Switch Coverage = yes\n  Switch Coverage = no\n  ");
    // The expression is empty although the list says "a && b": the summary shows the text from the
    // source, and this fixture writes no src/A.cpp to read it from.
    EXPECT_EQ(Goal(0)->COVERAGE_INFO, "Function = run\n  Expression = \"\"\n  ");
    for (QMXTestCase* goal : coverage->GetCodeGoals()) {
        ASSERT_NE(goal->reportDetails, nullptr);
        QMXXmlClass& details = *goal->reportDetails;
        ASSERT_TRUE(details.SelectPath("/covinfo"));
    }
    // Goal 4 stands for goal number 30, so its report details carry the trace mapped to 30 above.
    EXPECT_EQ(Goal(4)->reportDetails->GetValue("/covinfo/@idref"), "Conf.trace1");
    EXPECT_EQ(Goal(4)->reportDetails->GetValue("/covinfo/@mode"), "operation");
    // The statement maps reach the configuration's statement lists.
    ASSERT_NE(configuration->uncoveredStatements, nullptr);
    ASSERT_NE(configuration->coveredStatements, nullptr);
    // S1 is the open statement and S2 the one moved to reached.
    EXPECT_EQ(configuration->uncoveredStatements->size(), 1u);
    EXPECT_EQ(configuration->coveredStatements->size(), 1u);

    const std::string dump = work + "/dump.txt";
    ASSERT_TRUE(coverage->WriteGoalDump(dump));
    const std::string text = ReadFile(dump);
    EXPECT_TRUE(text.starts_with("cond = 10\n========================\nbegin bool\n")) << text;
    EXPECT_TRUE(text.ends_with("end function\n\n")) << text;
}

TEST_F(CoverageGoalsTest, TheTraceImportFindsSetsThroughTheView) {
    MakeGoals();
    CPPCoverageView& view = *coverage;
    EXPECT_EQ(view.GetTestCaseOfGoal(11), nullptr);  // sets stand for their goals
    CPPCovSetView* set = view.GetSetOfGoal(11);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTestCase(), Goal(0));
    // A decision owns a goal once that goal is marked reached, so the answer changes from false to
    // true around MarkGoalReached.
    EXPECT_FALSE(set->OwnsGoal(11));
    coverage->MarkGoalReached(11);
    EXPECT_TRUE(set->OwnsGoal(11));
    // One reached goal out of the four from 10 to 13 does not make the whole decision reached.
    EXPECT_FALSE(set->IsReached());
    set->MapGoalToTrace("11", "Conf.trace4");
    EXPECT_EQ(coverage->GetSetOfGoal(11)->GetTraceRef(11), "Conf.trace4");
    EXPECT_EQ(view.GetSetOfGoal(99), nullptr);
    // A switch differs from a decision here: it owns its case 21 although that goal was not
    // marked.
    EXPECT_TRUE(view.GetSetOfGoal(21)->OwnsGoal(21));
    view.MapGoalLineToTrace("cond = 11", "Conf.trace4");
    EXPECT_EQ(coverage->GetGoalLineTraces().at("cond = 11"), "Conf.trace4");
}

// Runs a real trace import over the coverage object and checks which goals get a trace. The marks
// have to be set before the import, because a decision owns just its reached goals.
TEST_F(CoverageGoalsTest, TheTraceImportGivesTheReachedSetsTheNewTraceIds) {
    MakeGoals();
    // The engine reported goal 11 of run's first decision and case 21 of its switch; 12 is a goal
    // of the first decision that no report reached.
    coverage->MarkGoalReached(11);
    coverage->MarkGoalReached(21);
    // The run's results over two of the trace import fixture's engine traces.
    for (const char* name : {"t1.txt", "t8.txt"}) {
        std::string text = ReadFile(std::string(QMX_IMPORT_DATA) + "/" + name);
        // Puts the working folder in place of each "@DIR@". The search starts again from the front
        // every time and ends because the folder's path does not contain the mark itself.
        for (std::size_t at; (at = text.find("@DIR@")) != std::string::npos;) text.replace(at, 5, work);
        WriteText(work + "/" + name, text);
    }
    WriteText(work + "/g11.txt", "cond = 11\nEND\n");
    WriteText(work + "/g12.txt", "cond = 12\nEND\n");
    WriteText(work + "/g21.txt", "cond = 21\nEND\n");
    // Each entry is a goal line, its goal file and its trace file. 12 is known but not reached and
    // 99 belongs to no set, so both must pass without leaving a trace behind.
    WriteWith(work + "/TestVectors.QMX",
              "cond = 11\n@/g11.txt\n@/t1.txt\n"
              "cond = 12\n@/g12.txt\n@/t1.txt\n"
              "cond = 21\n@/g21.txt\n@/t8.txt\n"
              "cond = 99\n@/g11.txt\n@/t1.txt\n"
              "END\n");
    WriteWith(work + "/TestVectors.QMX.cov", "cond = 11\n@/t1.txt\ncond = 21\n@/t8.txt\nEND\n");
    // create_directories returns false when the folder already exists, so the second test accepts
    // that case.
    ASSERT_TRUE(std::filesystem::create_directories(configuration->GetDataFolder()) ||
                std::filesystem::is_directory(configuration->GetDataFolder()));

    CPPTraceTransform import(configuration, &goals, &unnumbered, nullptr, 0, nullptr);
    ASSERT_TRUE(import.TransformTraces(coverage.get(), work));

    CPPCovMetaSet* decision = coverage->GetSetOfGoal(11);
    CPPCovMetaSet* cases = coverage->GetSetOfGoal(21);
    ASSERT_NE(decision, nullptr);
    ASSERT_NE(cases, nullptr);
    const std::string first = decision->GetTraceRef(11);
    const std::string second = cases->GetTraceRef(21);
    // The numbers follow the trace files, not the entries: t1.txt becomes trace 1 and t8.txt trace
    // 2, although cond = 12 stands between them and names t1.txt again.
    EXPECT_TRUE(first.ends_with(".trace1")) << first;
    EXPECT_TRUE(second.ends_with(".trace2")) << second;
    // A goal its set does not own gets no trace; the set's test case names the trace of its own goal.
    EXPECT_EQ(decision->GetTraceRef(12), "");
    // Each id in TRACE_IDS is followed by a bar, even a single one.
    EXPECT_EQ(decision->GetTestCase()->TRACE_IDS, first + "|");
    // Goal 11 is reached and the other three of the decision are not, so its test case counts as
    // partly solved.
    EXPECT_EQ(decision->GetTestCase()->STATUS, "partsolved");
    EXPECT_EQ(cases->GetTestCase()->TRACE_IDS, second + "|");
    // The lines for 12 and 99 are missing from the map, so goals without an owner leave no entry
    // here either.
    EXPECT_EQ(coverage->GetGoalLineTraces(),
              (std::map<std::string, std::string>{{"cond = 11", first}, {"cond = 21", second}}));
}

}  // namespace
