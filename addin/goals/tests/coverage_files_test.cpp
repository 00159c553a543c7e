// The files of the source-annotation tool: the file list, the condition list with its sections
// and filters, scope lines, the source text of decisions and cases, the statement positions.
#include "coverage_fixture.h"

#include "QMXTestCase.h"

#include <climits>
#include <filesystem>
#include <functional>

namespace {

// Checks what a CPPCoverage object keeps of the text files it reads. A test writes a list into the
// temporary working folder, sets filters where it needs them, has the list read and compares the
// kept sets, goal numbers, warnings or statements with literal values. Filters and taken goal
// numbers stay with a coverage object, so a test that needs a clean start puts a new one in the
// fixture's member. Many expected texts depend on exact lines and columns of the sample source, so
// the sample and the lists have to change together.
const char kSource[] =
    "void A::run() {\n"
    "    if (a && (b || c)) {\n"
    "    switch (mode) {\n"
    "    case Ns::Val: x = 1;\n"
    "    default: break;\n"
    "    }\n";

// One section of each kind for x::A, then the malformed ones: a bool section without "start:"
// (followed directly by a routine section of B with an unknown scope word), a switch section
// without cases, and a bool section whose expression is one 600-character line.
std::string ConditionList() {
    // "expr=" is 5 characters and the filler 595, which gives the 600-character line.
    const std::string longExpression = "expr=" + std::string(595, 'a');
    // The sections are positional: a line added or dropped inside one moves the fields after it.
    // "@" stands for the working folder and is filled in by WriteWith, so the text has to be
    // written through that method.
    return "begin bool\njunk\nstart:\n@/src/A.cpp\n2\n9\nu\nu\nu\nu\nu\nu\n2\n30\nROUTINE|::A::run\n"
           "f:run c:A n:x\ncond=10+1*a+2*b+4*c\nexpr=a && (b || c)\nu\nend bool\n"
           "begin routine\n@/src/A.cpp\n1\nu\nROUTINE|::A::run\nf:run c:A n:x\ncond=20\n"
           "begin switch\nu\n@/src/A.cpp\n3\n13\nu\nu\n3\n20\n"
           "case:\n4\n5\nROUTINE|::A::run\nf:run c:A n:x\ncond=21\n"
           "case:\n5\n5\nother\nf:other\ncond=22\nend switch\n"
           "begin bool\nno start here\n"
           "begin routine\n@/src/B.cpp\n7\nu\nROUTINE|::B::go\nf:go q:zz c:B\ncond=30\n"
           "begin switch\nu\n@/src/A.cpp\n3\n13\nu\nu\n3\n20\nend switch\n"
           "begin bool\nstart:\n@/src/A.cpp\n9\n1\nu\nu\nu\nu\nu\nu\n9\n1\nlong\nf:run c:A n:x\ncond=40+1*a\n" +
           longExpression + "\nu\nend bool\n";
}

class CoverageFilesTest : public CoverageTest {
protected:
    // The base SetUp comes first, because it sets work and creates the src folder that both writes
    // need.
    void SetUp() override {
        CoverageTest::SetUp();
        WriteText(work + "/src/A.cpp", kSource);
        WriteWith(work + "/brasken.cep.txt", ConditionList());
    }
    // The kinds and first goals of the kept sets, in set order.
    std::vector<std::string> Kept() {
        // Takes front() of a set's goal list, so it relies on a kept set having at least one goal.
        std::vector<std::string> kept;
        for (const auto& set : coverage->GetSets())
            kept.push_back(set->GetKind() + " " + std::to_string(set->GetGoalList().front()));
        return kept;
    }
};

// Seven sections go in and five sets come out. The bool section without "start:" and the switch
// without cases give no set, yet the routine section right behind the broken bool one is still
// read as operation 30.
TEST_F(CoverageFilesTest, ConditionListBecomesSets) {
    ASSERT_TRUE(coverage->ReadConditionList(work + "/brasken.cep.txt"));
    EXPECT_EQ(Kept(), (Strings{"bool 10", "operation 20", "switch 21", "operation 30", "bool 40"}));
    const auto& sets = coverage->GetSets();

    auto* decision = dynamic_cast<CPPCovBoolSet*>(sets[0].get());
    ASSERT_NE(decision, nullptr);
    EXPECT_EQ(decision->file, work + "/src/A.cpp");
    EXPECT_EQ(decision->line, 2);
    EXPECT_EQ(decision->GetQualifiedClass(), "x::A");
    EXPECT_EQ(decision->function, "run");
    EXPECT_EQ(decision->ident, "ROUTINE|::A::run");
    EXPECT_EQ(decision->expression, "a && (b || c)");
    EXPECT_EQ(decision->realExpression, "a && (b || c)");
    // Three conditions with the weights 1, 2 and 4 give 2^3 = 8 goals, so the decision that starts
    // at 10 ends at 17.
    EXPECT_EQ(decision->lastGoal, 17);

    auto* choice = dynamic_cast<CPPCovSwitchSet*>(sets[2].get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->variable, "mode");
    EXPECT_EQ(choice->line, 3);
    EXPECT_EQ(choice->ident, "ROUTINE|::A::run");  // the first case's
    // Case texts are looked up by goal number and hold the source line, a bar and the label, which
    // is cut at its own colon and not at the "::" inside it.
    EXPECT_EQ(choice->caseTexts[21], "4|Ns::Val");
    EXPECT_EQ(choice->caseTexts[22], "5|default");

    EXPECT_EQ(sets[3]->GetQualifiedClass(), "B");  // the unknown scope word is ignored
    EXPECT_EQ(sets[3]->line, 7);
    // The long expression is read whole and shifts nothing after it.
    auto* longSet = dynamic_cast<CPPCovBoolSet*>(sets[4].get());
    ASSERT_NE(longSet, nullptr);
    EXPECT_EQ(longSet->expression, std::string(595, 'a'));
    EXPECT_EQ(longSet->ident, "long");

    // 14 lies inside the decision's range 10 to 17 and 22 is the second case of the switch, while
    // 18 falls into the gap between 17 and 20 and has no owner.
    EXPECT_EQ(coverage->GetSetOfGoal(14), sets[0].get());
    EXPECT_EQ(coverage->GetSetOfGoal(22), sets[2].get());
    EXPECT_EQ(coverage->GetSetOfGoal(18), nullptr);
    EXPECT_FALSE(coverage->MarkGoalReached(18));
    EXPECT_TRUE(coverage->MarkGoalReached(20));
    EXPECT_EQ(coverage->CountSetsOfKind("bool"), 2u);
    EXPECT_EQ(coverage->CountSetsOfKind("operation"), 2u);
    // Marking 20 above reached the first of the two function sets; 30 stays open.
    EXPECT_EQ(coverage->CountReachedSetsOfKind("operation"), 1);
    EXPECT_EQ(coverage->CountReachedSetsOfKind("switch"), 0);

    EXPECT_FALSE(coverage->ReadConditionList(work + "/missing.txt"));
}

// Each table row installs its filters on a new coverage object before the list is read, since
// filtering happens during the read. The sets 10, 20, 21 and 40 belong to x::A and A.cpp, 30 to B
// and B.cpp, so most rows split the list along that line.
TEST_F(CoverageFilesTest, FiltersDecideWhichSetsStay) {
    struct Case {
        const char* name;
        std::function<void(CPPCoverage&)> install;
        Strings kept;
    };
    const std::string file = work + "/src/A.cpp";
    const Case cases[] = {
        {"classes", [](CPPCoverage& c) { c.SetClassIncludeList({"B"}); }, {"operation 30"}},
        {"class exclude", [](CPPCoverage& c) { c.SetClassExcludeList({"x::A"}); }, {"operation 30"}},
        {"files", [&](CPPCoverage& c) { c.SetFileExcludeList({file}); }, {"operation 30"}},
        {"namespaces", [](CPPCoverage& c) { c.SetNamespaceIncludeList({"x"}); },
         {"bool 10", "operation 20", "switch 21", "bool 40"}},
        {"functions", [](CPPCoverage& c) { c.SetStructuralGoals({"B::go"}); }, {"operation 30"}},
        {"hooks", [](CPPCoverage& c) { c.SetFunctionExcludeList({"x::A::run"}); }, {"operation 30"}},
        // An annotated set passes the file, namespace and function filters, not the class filter.
        {"annotated",
         [&](CPPCoverage& c) {
             c.SetAnnotationKeys({file + "|x::A|2"});
             c.SetFileExcludeList({file});
         },
         {"bool 10", "operation 30"}},
        {"annotated, class", [&](CPPCoverage& c) {
             c.SetAnnotationKeys({file + "|x::A|2"});
             c.SetClassIncludeList({"B"});
         },
         {"operation 30"}},
        {"routines only", [](CPPCoverage& c) { c.SetSectionSwitches(false, false, true); },
         {"operation 20", "operation 30"}},
    };
    for (const Case& c : cases) {
        // Replaces the fixture's member and not a local, because Kept() reads the member. A reused
        // object would carry the previous row's filters along.
        coverage = std::make_unique<CPPCoverage>(configuration, work);
        c.install(*coverage);
        ASSERT_TRUE(coverage->ReadConditionList(work + "/brasken.cep.txt"));
        EXPECT_EQ(Kept(), c.kept) << c.name;
    }
    // Without the keep-classless argument a set without class never passes a class include list.
    WriteWith(work + "/classless.txt", "begin routine\n@/g.cpp\n1\nu\nid\nf:main\ncond=50\n");
    for (bool keep : {false, true}) {
        coverage = std::make_unique<CPPCoverage>(configuration, work);
        coverage->SetClassIncludeList({"A"});
        coverage->ReadConditionList(work + "/classless.txt", keep);
        EXPECT_EQ(coverage->GetSets().size(), keep ? 1u : 0u);
    }
}

// Feeds seven sections, of which five lose their goals. A refused section is dropped whole: the
// decision 11+1*a also asks for goal 12, which is free, but gets neither.
TEST_F(CoverageFilesTest, SectionsWhoseNumbersDoNotFitAreLeftWithoutGoalsAndReported) {
    // A bool section at source line 2 with the given goal spec and last line.
    const auto decision = [](const std::string& spec, const std::string& lastLine, const std::string& line) {
        return "begin bool\nstart:\n@/src/A.cpp\n" + line + "\n9\nu\nu\nu\nu\nu\nu\n" + lastLine +
               "\n30\nid\nf:run c:A n:x\ncond=" + spec + "\nexpr=a\nu\nend bool\n";
    };
    // Builds 100+1*c0+2*c1 and so on up to 16777216*c24. The weights are correct, so the number of
    // conditions is the one reason to refuse it.
    std::string spec25 = "100";
    for (int i = 0; i < 25; ++i) spec25 += "+" + std::to_string(1 << i) + "*c" + std::to_string(i);
    WriteWith(work + "/bad.txt",
              decision("10+1*a", "2", "2") + decision(spec25, "2", "3") + decision("2147483000+1000*a", "2", "4") +
                  decision("11+1*a", "2", "5") +                   // goal 11 is taken
                  decision("20+1*a", "2147483647", "1") +           // past the end: text cut, goals kept
                  "begin routine\n@/src/A.cpp\n6\nu\nid\nf:run c:A n:x\ncond=99999999999\n"
                  "begin switch\nu\n@/src/A.cpp\n3\n13\nu\nu\n3\n20\n"
                  "case:\n4\n5\nid\nf:run c:A n:x\ncond=30\ncase:\n5\n5\nid\nf:run c:A n:x\ncond=30\n"
                  "end switch\n");
    ASSERT_TRUE(coverage->ReadConditionList(work + "/bad.txt"));
    // The decision at 20 stays although it causes a warning: its bad last line affects the source
    // text, not the goal numbers.
    EXPECT_EQ(Kept(), (Strings{"bool 10", "bool 20"}));
    EXPECT_EQ(coverage->GetGoalNumbers(), (std::vector<int>{10, 11, 20, 21}));
    const std::string file = work + "/src/A.cpp";
    // Warnings come in the order of the sections and name the source file and line of the section,
    // not the place in the condition list.
    EXPECT_EQ(coverage->GetReadWarnings(),
              (Strings{file + ":3: decision left without goals: 25 conditions, more than the 19 of one decision "
                              "that are counted",
                       file + ":4: decision left without goals: condition 1 (a) has the weight 1000 instead of 1",
                       file + ":5: decision left without goals: its goal number 11 belongs to an earlier section",
                       file + ":1: the lines 1 to 2147483647 run past the end of the file (6 lines)",
                       file + ":6: function left without goals: the goal number 99999999999 is out of range",
                       file + ":3: switch left without goals: its goal number 30 is listed twice"}));
    EXPECT_EQ(dynamic_cast<CPPCovBoolSet&>(*coverage->GetSets()[1]).realExpression,
              "run() {if (a && (b || c)) {switch (mode) {case Ns::Val: x = 1;default: break;}");
    // 100 is the first goal of the refused 25-condition decision, so there is no set to mark.
    EXPECT_FALSE(coverage->MarkGoalReached(100));
    // The next read starts without the warnings of the last (the fixture's list has a decision on
    // line 9 of a file of 6 lines; its goals are those of the first list: a new object).
    ASSERT_TRUE(coverage->ReadConditionList(work + "/missing.txt") == false);
    // The C++ source serves as a readable list without a section, so a warning found afterwards
    // could only be left over from an earlier read.
    coverage->ReadConditionList(work + "/src/A.cpp");
    EXPECT_TRUE(coverage->GetReadWarnings().empty());
    coverage = std::make_unique<CPPCoverage>(configuration, work);
    ASSERT_TRUE(coverage->ReadConditionList(work + "/brasken.cep.txt"));
    EXPECT_EQ(coverage->GetReadWarnings(),
              Strings{file + ":9: the lines 9 to 9 run past the end of the file (6 lines)"});
}

// The list holds at most kMaxGoals goals: the decisions past the bound keep none, each reported.
TEST_F(CoverageFilesTest, TheGoalListIsBoundedAndTheSectionsPastItReported) {
    std::string list;
    // With the limit of 19 conditions this is 2^19 = 524288 goals for one decision, and two such
    // decisions fill the list exactly.
    const long long per = 1LL << CPPCovBoolSet::kMaxConditions;
    for (int d = 0; d < 4; ++d) {
        // The ranges start at 1000, 525288, 1049576 and 1573864 and do not overlap, so the last
        // two are refused for the bound and not for a goal number already taken.
        std::string spec = std::to_string(1000 + d * per);
        for (int i = 0; i < CPPCovBoolSet::kMaxConditions; ++i)
            spec += "+" + std::to_string(1 << i) + "*c" + std::to_string(i);
        list += "begin bool\nstart:\n@/src/A.cpp\n" + std::to_string(d + 1) + "\n1\nu\nu\nu\nu\nu\nu\n" +
                std::to_string(d + 1) + "\n2\nid\nf:run c:A n:x\ncond=" + spec + "\nexpr=c0\nu\nend bool\n";
    }
    // Goal 7 is free and below the other ranges. It shows that a full list refuses even a single
    // goal.
    list += "begin routine\n@/src/A.cpp\n6\nu\nid\nf:run c:A n:x\ncond=7\n";
    WriteWith(work + "/big.txt", list);
    ASSERT_TRUE(coverage->ReadConditionList(work + "/big.txt"));
    // Ties the bound to the condition limit. If either constant changes, the test stops here,
    // before the literal 524288 and 1048576 in the messages are compared.
    ASSERT_EQ(CPPCovBase::kMaxGoals, static_cast<std::size_t>(2 * per));
    EXPECT_EQ(Kept(), (Strings{"bool 1000", "bool " + std::to_string(1000 + per)}));
    EXPECT_EQ(coverage->GetGoalNumbers().size(), CPPCovBase::kMaxGoals);
    const std::string file = work + "/src/A.cpp";
    const std::string past = " left without goals: its 524288 goals would take the list past 1048576 goals, the most "
                             "one list holds (1048576 taken)";
    EXPECT_EQ(coverage->GetReadWarnings(),
              (Strings{file + ":3: decision" + past, file + ":4: decision" + past,
                       file + ":6: function left without goals: its 1 goal would take the list past 1048576 goals, "
                              "the most one list holds (1048576 taken)"}));
}

// Scope words run from the inside out, so the parts of a class or namespace are joined in reverse:
// "c:Inner c:Outer" becomes Outer::Inner.
TEST_F(CoverageFilesTest, ScopeLines) {
    std::string function, className, nameSpace;
    CPPCovBase::ParseScope("f:run c:Inner c:Outer n:b n:a", function, className, nameSpace);
    EXPECT_EQ(function, "run");
    EXPECT_EQ(className, "Outer::Inner");
    EXPECT_EQ(nameSpace, "a::b");
    // Reuses the strings that still hold "run" and "a::b", so a line without an "f:" word has to
    // clear the function name, not leave it alone.
    CPPCovBase::ParseScope("c:B c:A n:x", function, className, nameSpace);
    EXPECT_EQ(function, "");
    EXPECT_EQ(className, "A::B");
    CPPCovMetaSet* set = new CPPCovOperation("1", "f", className, function, nameSpace, 1, "");
    EXPECT_EQ(set->GetQualifiedClass(), "x::A::B");
    // No coverage object takes this set over, so the test deletes it itself, through the base
    // class pointer.
    delete set;
}

// The arguments are file, first line, column, last line and a flag for case labels. Text that
// begins inside a parenthesis ends before the one that closes it, so "a && (b || c)" keeps its
// inner pair and loses the outer.
TEST_F(CoverageFilesTest, SourceTexts) {
    const std::string file = work + "/src/A.cpp";
    WriteText(work + "/src/if.cpp", "if (a && (b || c)) {\n");
    EXPECT_EQ(coverage->ReadSourceText(work + "/src/if.cpp", 1, 5, 1, false), "a && (b || c)");
    // A column before the first starts at the first, down to the least int.
    const std::string whole = coverage->ReadSourceText(work + "/src/if.cpp", 1, 1, 1, false);
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(coverage->ReadSourceText(work + "/src/if.cpp", 1, INT_MIN, 1, false), whole);
    // Forward from an open file, then back (reopened), then another file and back.
    EXPECT_EQ(coverage->ReadSourceText(file, 4, 1, 4, true), "Ns::Val");
    EXPECT_EQ(coverage->ReadSourceText(file, 5, 1, 5, true), "default");
    EXPECT_EQ(coverage->ReadSourceText(file, 3, 13, 3, false), "mode");
    EXPECT_EQ(coverage->ReadSourceText(file, 2, 9, 2, false), "a && (b || c)");
    EXPECT_EQ(coverage->ReadSourceText(file, 1, 1, 2, false), "void A::run() {if (a && (b || c)) {");
    EXPECT_EQ(coverage->ReadSourceText(work + "/src/none.cpp", 1, 1, 1, false), "");
    EXPECT_EQ(coverage->ReadSourceText(file, 0, 0, 0, false), "");
    // A read that works after a missing file and a line number 0 shows that neither failure spoils
    // the reading state.
    EXPECT_EQ(coverage->ReadSourceText(file, 4, 1, 4, true), "Ns::Val");
}

TEST_F(CoverageFilesTest, FileListNamesTheSelectedClasses) {
    CppClass* a = AddClass("Pkg::A");
    CppClass* b = AddClass("Pkg::B");
    // Pkg::C is outside the model code and is therefore absent from both lists below, even from
    // the one that takes in classes without a selection.
    AddClass("Pkg::C")->inModelCode = false;
    CppEntity extra;
    extra.file = "extra.cpp";
    Select("OperationStateTransition|" + a->key, "*");
    // The last argument false restricts the list to selected classes. The extra entity comes after
    // them, its bare file name put below the src folder.
    coverage->WriteFileList(configuration->classes, {&extra}, false);
    EXPECT_EQ(ReadFile(work + "/brasken.filelist.txt"),
              work + "/src/A.h\n" + work + "/src/A.cpp\n" + work + "/src/extra.cpp\n");
    EXPECT_TRUE(coverage->IsCodeCoverageOn());
    // The class list keeps Pkg::A's sets, the hooks' sets go.
    WriteWith(work + "/hooks.txt",
              "begin routine\nf\n1\nu\nid\nf:run c:A n:Pkg\ncond=1\n"
              "begin routine\nf\n2\nu\nid\nf:QMX_consumeEvent c:A n:Pkg\ncond=2\n"
              "begin routine\nf\n3\nu\nid\nf:run c:B n:Pkg\ncond=3\n");
    // No filter is set by hand in this test; the class and hook filters come from the
    // WriteFileList call above. Goal 3 goes because Pkg::B was not selected, goal 2 because its
    // function is a hook.
    coverage->ReadConditionList(work + "/hooks.txt");
    ASSERT_EQ(coverage->GetSets().size(), 1u);
    EXPECT_EQ(coverage->GetSets()[0]->firstGoal, 1);

    CPPCoverage all(configuration, work);
    all.WriteFileList(configuration->classes, {}, true);
    EXPECT_EQ(ReadFile(work + "/brasken.filelist.txt"),
              work + "/src/A.h\n" + work + "/src/A.cpp\n" + work + "/src/B.h\n" + work + "/src/B.cpp\n");
    (void)b;
    CPPCoverage none(configuration, work);
    none.WriteFileList({}, {}, false);
    EXPECT_FALSE(none.IsCodeCoverageOn());
}

// Of six records four remain: S4 goes because its annotation names a state that does not exist, S5
// because class Z is not in the include list. The last record breaks off after its line number and
// is kept with an empty statement name.
TEST_F(CoverageFilesTest, StatementPositionsBecomeOpenStatements) {
    CppClass* a = AddClass("Pkg::A");
    AddRoutine(a, "run");
    const std::string file = work + "/src/A.cpp";
    // Six-line records, each line with three leading characters of its own.
    WriteWith(work + "/brasken.stmPositions.txt",
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 5\nx: -\nm: S1\n"
              "f: @/src/A.cpp\nr: ROUTINE|::gone\ns: f:run c:A n:Pkg\nl: 6\nx: -\nm: S2\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 7\nx: -\nm: S3\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 8\nx: -\nm: S4\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:Z\nl: 9\nx: -\nm: S5\n"
              "f: @/src/A.cpp\nr: ROUTINE|::Pkg::A::run\ns: f:run c:A n:Pkg\nl: 10");
    coverage->SetClassIncludeList({"Pkg::A"});
    // The class part here is the bare "A", unlike the "x::A" used for condition sets above. The
    // element map below has to use the same keys.
    coverage->SetAnnotationKeys({file + "|A|7", file + "|A|8"});
    CPPCovElementMap elements{{file + "|A|7", "State|ROOT.on"}, {file + "|A|8", "State|ROOT.nowhere"}};
    coverage->ReadStatementPositions(&elements);
    // A statement's key is line, file and name, its value the key of the covered element. An
    // unknown routine falls back to GlobalFunction, and a state key gets the class inserted:
    // State|ROOT.on becomes State|Pkg::A|ROOT.on.
    const std::map<std::string, std::string> expected{
        {"5|" + file + "|S1", "ROUTINE|::Pkg::A::run"},
        {"6|" + file + "|S2", "GlobalFunction"},
        {"7|" + file + "|S3", "State|Pkg::A|ROOT.on"},
        {"10|" + file + "|", "ROUTINE|::Pkg::A::run"},
    };
    EXPECT_EQ(coverage->GetOpenStatements(), expected);
    EXPECT_EQ(coverage->GetGoalCount(), 4);
}

}  // namespace
