// Coverage sets: marking the reported goals, the reached levels, the text blocks and the covinfo
// elements of the three kinds.
#include "CPPCovMetaSet.h"
#include "QMXXmlClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A bool set over a && b (a weight 1, b weight 2) with goals 10 to 13.
std::unique_ptr<CPPCovBoolSet> AndSet() {
    // A goal number is the first goal plus the weights of the conditions that are true, so goal 12
    // is offset 2: a false, b true.
    return std::make_unique<CPPCovBoolSet>("10+1*a+2*b", "a && b", "/src/A.cpp", 12, "A", "run", "Pkg",
                                           "x > 0 && y", "ROUTINE|::Pkg::A::run");
}

// The element the set writes, as saved text.
std::string Xml(CPPCovMetaSet& set) {
    QMXXmlClass document;
    set.WriteXml(document);
    // WriteXml has to leave the document positioned at its root again; a set that stays inside one
    // of its own elements fails here.
    EXPECT_TRUE(document.IsCurrentRoot());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qmx_covinfo_" + std::to_string(::getpid()) + ".xml"))
                                 .string();
    EXPECT_TRUE(document.Save(path));
    // The saved lines, each without its indentation, joined (the declaration left out).
    std::ifstream in(path);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const std::size_t begin = line.find_first_not_of(" \t");
        // The npos test has to come first, since compare throws for a start beyond the end of the
        // line. Joining without a separator lets one search text span elements that were saved on
        // several lines.
        if (begin != std::string::npos && line.compare(begin, 5, "<?xml") != 0) text += line.substr(begin);
    }
    std::filesystem::remove(path);
    return text;
}

// The goal spec of a decision of n conditions with the weights the tool writes (1, 2, 4, ...).
std::string Spec(const std::string& first, int n) {
    std::string spec = first;
    // Spec("1", 3) gives 1+1*c0+2*c1+4*c2.
    for (int i = 0; i < n; ++i) spec += "+" + std::to_string(1LL << i) + "*c" + std::to_string(i);
    return spec;
}

TEST(CoverageSetsTest, GoalSpecsThatDoNotFitTheDecisionLeaveItWithoutGoals) {
    struct Case {
        std::string spec;
        std::string expression;
        std::size_t goals;       // 0: a problem, no goals
        const char* problem;     // a part of the problem's text
    };
    // The spec alone fixes the number of goals: n conditions give 2^n, so a lone 7 gives one goal
    // and 19 conditions give 524288, although the expression names just c0. In the row with
    // 2147483647 the weight is right, but the last goal would be 2147483648, one more than a
    // 32-bit int holds.
    const Case cases[] = {
        {"10+1*a+2*b", "a && b", 4, ""},
        {"7", "x", 1, ""},
        {Spec("1", 19), "c0", std::size_t{1} << 19, ""},
        {Spec("1", 20), "c0", 0, "20 conditions, more than the 19"},
        {Spec("1", 25), "c0", 0, "25 conditions"},
        {"1+1048576*a", "a", 0, "has the weight 1048576 instead of 1"},
        {"1+1*a+1*b", "a && b", 0, "(b) has the weight 1 instead of 2"},
        {"2147483000+1000*a", "a", 0, "instead of 1"},
        {"2147483647+1*a", "a", 0, "go beyond 2147483647"},
        {"-5+1*a", "a", 0, "first goal number -5 is out of range"},
        {"99999999999+1*a", "a", 0, "out of range"},
        {"1+1*a", std::string(300, '!') + "a", 0, "nests deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        CPPCovBoolSet set(c.spec, c.expression, "f.cpp", 3, "A", "f", "", "", "id");
        EXPECT_EQ(set.GetGoalList().size(), c.goals) << c.spec;
        // An empty expected part is found in any string, so for the accepted rows it is the next
        // check, on problem being empty, that counts.
        EXPECT_NE(set.problem.find(c.problem), std::string::npos) << c.spec << ": " << set.problem;
        EXPECT_EQ(set.problem.empty(), c.goals != 0) << c.spec;
        if (c.goals == 0) {
            EXPECT_FALSE(set.MarkGoalReached(set.firstGoal)) << c.spec;
            EXPECT_TRUE(set.reportedOffsets.empty()) << c.spec;
        }
    }
    // The largest decision counts every condition: marking all its goals reaches it.
    CPPCovBoolSet wide(Spec("0", 19), "c0 && c1 && c2 && c3 && c4 && c5 && c6 && c7 && c8 && c9 && c10 && "
                                      "c11 && c12 && c13 && c14 && c15 && c16 && c17 && c18",
                       "f.cpp", 3, "A", "f", "", "", "id");
    EXPECT_EQ(wide.lastGoal, (1 << 19) - 1);
    bool reached = false;
    // Going down from all conditions true, the loop sees the decision true first and the
    // conditions false after that. c18 is evaluated as false only when c0 to c17 are true, which
    // is offset 2^18 - 1 = 262143, so about half the goals are marked before the set is reached.
    for (int goal = wide.lastGoal; goal >= 0 && !reached; --goal) reached = wide.MarkGoalReached(goal);
    EXPECT_TRUE(reached);
    EXPECT_EQ(wide.AllocationText(wide.foundOffsets.front()), "true(1111111111111111111)");
}

TEST(CoverageSetsTest, BoolSetReachesConditionAndDecisionCoverage) {
    auto set = AndSet();
    EXPECT_EQ(set->GetGoalList(), (std::vector<unsigned>{10, 11, 12, 13}));
    EXPECT_EQ(set->conditionCount, 2);
    EXPECT_EQ(set->lastGoal, 13);

    EXPECT_FALSE(set->MarkGoalReached(13));  // true, "11"
    EXPECT_EQ(set->GetReachedLevel(), 0);
    EXPECT_FALSE(set->MarkGoalReached(11));  // false, "10": decision covered
    // Both decision outcomes are seen now, but a was true both times, so condition coverage is
    // still missing.
    EXPECT_EQ(set->GetReachedLevel(), 1);
    EXPECT_TRUE(set->MarkGoalReached(12));   // false, "0*": a seen false
    // The level goes from 1 straight to 4: a as false was the last condition outcome missing and
    // the decision was already covered, so level 2, conditions alone, is passed over.
    EXPECT_EQ(set->GetReachedLevel(), 4);
    EXPECT_TRUE(set->IsReached());
    // Offsets (goal minus 10) stay in the order of marking and are not sorted.
    EXPECT_EQ(set->foundOffsets, (std::vector<unsigned>{3, 1, 2}));
    EXPECT_TRUE(set->OwnsGoal(12));
    // Goal 10 is in the goal list but was not marked here, and OwnsGoal denies it, so a true
    // answer means more than lying between the first and the last goal.
    EXPECT_FALSE(set->OwnsGoal(10));
}

TEST(CoverageSetsTest, RepeatedGoalsAndVectorCodesChangeNothing) {
    auto set = AndSet();
    set->MarkGoalReached(11);
    const auto outcomes = set->outcomes;
    set->MarkGoalReached(11);  // the same goal
    set->MarkGoalReached(9);   // not the set's
    EXPECT_EQ(set->reportedOffsets, (std::vector<unsigned>{1}));
    set->MarkGoalReached(10);  // offset 0 evaluates like offset 2: "0*", false
    set->MarkGoalReached(12);  // a seen vector code
    EXPECT_EQ(set->reportedOffsets, (std::vector<unsigned>{1, 0, 2}));
    // Read as base-3 digits, lowest first, with 2 for a condition not looked at, "10" is 1 and
    // "0*" is 0 + 2*3 = 6. Offset 2 gives 6 again, so it is reported but not found.
    EXPECT_EQ(set->vectorCodes.size(), 2u);
    EXPECT_EQ(set->foundOffsets, (std::vector<unsigned>{1, 0}));
    EXPECT_NE(set->outcomes, outcomes);
    // The decision was never true and b was seen only as false, so neither coverage is complete.
    EXPECT_EQ(set->GetReachedLevel(), 0);
}

TEST(CoverageSetsTest, DecisionCompletedAfterConditionCoverageReachesTheSet) {
    // A decision that tests b twice: offset 0 (false) and offset 1 (false, "10") complete condition
    // coverage; offset 3 then brings a new vector and the decision outcome true, but no new
    // condition outcome. It still completes condition and decision coverage.
    CPPCovBoolSet set("10+1*a+2*b", "a && (b || b)", "f.cpp", 1, "A", "f", "", "", "id");
    EXPECT_FALSE(set.MarkGoalReached(10));
    EXPECT_FALSE(set.MarkGoalReached(11));
    // Level 2 is condition coverage without decision coverage: both goals so far made the decision
    // false.
    EXPECT_EQ(set.GetReachedLevel(), 2);
    EXPECT_TRUE(set.MarkGoalReached(13));
    EXPECT_TRUE(set.IsReached());
    EXPECT_EQ(set.GetReachedLevel(), 4);
    EXPECT_EQ(set.GetReachedMode(), "mcdc-coverage");
    EXPECT_TRUE(set.IsFoundGoal(13));
}

TEST(CoverageSetsTest, BoolSetTextAndElement) {
    auto set = AndSet();
    set->MarkGoalReached(13);
    set->MarkGoalReached(11);
    // The key is the goal number as text, not the offset. Goal 13 stays without a trace: the text
    // block still lists its vector, the element does not.
    set->MapGoalToTrace("11", "Conf.trace2");
    EXPECT_EQ(set->GetText(),
              "begin bool\n"
              "file = /src/A.cpp\n"
              "line = 12\n"
              "class = A\n"
              "function = run\n"
              "expression = a && b\n"
              "real-expression = x > 0 && y\n"
              "ident = ROUTINE|::Pkg::A::run\n"
              "begin allocations\n"
              "true(11)\n"
              "false(10)\n"
              "end allocations\n"
              "target-mode = mcdc-coverage\n"
              "reached-mode = decision-coverage\n"
              "begin found-allocations\n"
              "true(11)\n"
              "false(10)\n"
              "end found-allocations\n"
              "end bool\n");
    const std::string xml = Xml(*set);
    EXPECT_NE(xml.find("<covinfo mode=\"bool\">"), std::string::npos) << xml;
    for (const char* element :
         {"<covinfo_file>/src/A.cpp</covinfo_file>", "<covinfo_line>12</covinfo_line>",
          "<covinfo_class>A</covinfo_class>", "<covinfo_function>run</covinfo_function>",
          "<covinfo_namespace>Pkg</covinfo_namespace>", "<expression>a &amp;&amp; b</expression>",
          "<reached-mode>decision-coverage</reached-mode>",
          "<allocation idref=\"Conf.trace2\">false(10)</allocation>"})
        EXPECT_NE(xml.find(element), std::string::npos) << element << "\n" << xml;
    // Only found goals with a trace reference write an allocation.
    EXPECT_EQ(xml.find("true(11)"), std::string::npos) << xml;
    EXPECT_EQ(set->GetQualifiedClass(), "Pkg::A");
}

TEST(CoverageSetsTest, SwitchSetCountsItsCases) {
    CPPCovSwitchSet set("/src/A.cpp", "A", "run", "", 0, "mode", "ROUTINE|::A::run");
    // The cases are added out of goal order, which separates the two orders checked below: the
    // goal list and the text block keep the order of adding, while the element sorts by goal.
    set.AddCase(22, 31, "Ns::Off");
    set.AddCase(20, 30, "Ns::On");
    set.AddCase(21, 32, "default");
    EXPECT_EQ(set.line, 31);  // the first case's line while the set has none
    EXPECT_EQ(set.GetGoalList(), (std::vector<unsigned>{22, 20, 21}));
    EXPECT_FALSE(set.MarkGoalReached(20));
    // One of three cases is 33.3 percent and two are 66.7; the value is cut off, not rounded.
    EXPECT_EQ(set.GetReachedPercent(), 33);
    // A case marked again must not count twice, or the next goal would already bring 100 percent.
    EXPECT_FALSE(set.MarkGoalReached(20));
    EXPECT_FALSE(set.MarkGoalReached(22));
    EXPECT_EQ(set.GetReachedPercent(), 66);
    set.MapGoalToTrace("20", "Conf.trace1");
    EXPECT_EQ(set.GetText(),
              "begin switch\n"
              "file = /src/A.cpp\n"
              "line = 31\n"
              "class = A\n"
              "function = run\n"
              "variable = mode\n"
              "reached = 66%\n"
              "ident = ROUTINE|::A::run\n"
              "begin case\nline = 31\nvalue = Ns::Off\nreached = yes\nend case\n"
              "begin case\nline = 30\nvalue = Ns::On\nreached = yes\nend case\n"
              "begin case\nline = 32\nvalue = default\nreached = no\nend case\n"
              "end switch\n");
    const std::string xml = Xml(set);
    EXPECT_NE(xml.find("<covinfo mode=\"bool\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<reached >66%</reached >"), std::string::npos) << xml;
    // Cases in ascending goal order; a reached case names its trace.
    const std::size_t on = xml.find("<case idref=\"Conf.trace1\"><line>30</line><value>Ns::On</value>"
                                    "<reached>yes</reached></case>");
    const std::size_t dflt = xml.find("<case><line>32</line><value>default</value><reached>no</reached></case>");
    // Goal 22 is reached but has no trace, so its idref is present and empty; the unreached
    // default case has no idref at all.
    const std::size_t off = xml.find("<case idref=\"\"><line>31</line>");
    EXPECT_NE(on, std::string::npos) << xml;
    EXPECT_LT(on, dflt);
    EXPECT_LT(dflt, off);
    EXPECT_TRUE(set.MarkGoalReached(21));
    EXPECT_EQ(set.GetReachedLevel(), 5);
}

TEST(CoverageSetsTest, FunctionSetIsReachedOnlyByItsGoal) {
    CPPCovOperation set("40", "/src/A.cpp", "A", "run", "Pkg", 7, "ROUTINE|::Pkg::A::run");
    EXPECT_EQ(set.GetGoalList(), (std::vector<unsigned>{40}));
    EXPECT_FALSE(set.MarkGoalReached(41));
    // Before the goal is reached the element carries no idref.
    EXPECT_NE(Xml(set).find("<covinfo mode=\"operation\">"), std::string::npos);
    EXPECT_TRUE(set.MarkGoalReached(40));
    EXPECT_EQ(set.GetReachedLevel(), 6);
    set.MapGoalToTrace("40", "Conf.trace3");
    EXPECT_EQ(set.GetText(),
              "begin function\nfile = /src/A.cpp\nline = 7\nclass = A\nfunction = run\n"
              "ident = ROUTINE|::Pkg::A::run\nreached = yes\nend function\n");
    const std::string xml = Xml(set);
    EXPECT_NE(xml.find("<covinfo idref=\"Conf.trace3\" mode=\"operation\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<reached>yes</reached>"), std::string::npos) << xml;
}

}  // namespace
