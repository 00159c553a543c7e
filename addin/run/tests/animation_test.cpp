// The animation check: goals of elements without animation leave the run and are listed.
#include "run_fixture.h"

#include "CPPTesting.h"
#include "QMXTestCase.h"

#include <memory>

namespace {

class AnimationTest : public RunTest {
protected:
    // A goal of that KEY; state and transition KEYs end in the instance index, which the
    // code-line map's key lacks.
    QMXTestCase* Goal(const std::string& key, const std::string& type) {
        auto goal = std::make_unique<QMXTestCase>();
        goal->TYPE = type;
        goal->KEY = key;
        goals["cond " + std::to_string(made.size())] = goal.get();
        const bool indexed = type == "State" || type == "Transition";
        codeLines[indexed ? key.substr(0, key.rfind('|')) : key] = "marker = 1;\n";
        made.push_back(std::move(goal));
        return made.back().get();
    }
    bool Check() { return CPPAppTesting::checkAnimationSettings(configuration, &goals, &codeLines); }

    CPPGoalMap goals;
    CPPCodeLineMap codeLines;
    std::vector<std::unique_ptr<QMXTestCase>> made;
};

TEST_F(AnimationTest, GoalsOfElementsWithoutAnimationLeaveTheRunAndAreListed) {
    SetElementProperty("Pkg", "CPP_CG.Class.Animate", "False");  // every class of Pkg
    SetElementProperty("Pkg::Inner", "CPP_CG.Package.Animate", "FALSE");
    SetElementProperty("Pkg::evGo", "CPP_CG.Event.Animate", "false");
    SetElementProperty("Pkg::B", "CPP_CG.Class.Animate", "");  // not set counts as animated
    QMXTestCase* state = Goal("State|Pkg::A|ROOT.Idle|-1", "State");
    QMXTestCase* transition = Goal("Transition|Pkg::A|go|0", "Transition");
    QMXTestCase* inner = Goal("Class|Pkg::Inner::C", "Operation");
    QMXTestCase* lower = Goal("Class|Pkg::d", "Operation");
    QMXTestCase* event = Goal("Event|Pkg|evGo", "Event");
    QMXTestCase* animated = Goal("Class|Pkg::B", "Operation");
    auto lost = std::make_unique<QMXTestCase>();
    lost->TYPE = "Operation";
    lost->KEY = "Class|Pkg::Gone";
    goals["lost"] = lost.get();

    EXPECT_TRUE(Check());
    for (QMXTestCase* goal : {state, transition, inner, lower, event}) {
        EXPECT_FALSE(goal->active) << goal->KEY;
    }
    // Only the animated goal's code lines are left.
    EXPECT_TRUE(animated->active);
    EXPECT_TRUE(lost->active);
    EXPECT_EQ(codeLines.size(), 1u);
    EXPECT_EQ(codeLines.count("Class|Pkg::B"), 1u);
    // Sorted without regard to case within each kind; every element once; the event goal is not
    // tested for class animation although its package's classes are not animated.
    const std::string path = configuration->GetAnimationWarningsPath();
    EXPECT_EQ(Read(path),
              "\nSome model elements are not animated.\nSwitch on animation for those model elements in order to "
              "enable full TestCase generation.\n\n\n"
              "The following packages are not animated:\n\n\tPkg::Inner\n\n\n"
              "The following classes are not animated:\n\n\tPkg::A\n\tPkg::d\n\tPkg::Inner::C\n\n\n"
              "The following events are not animated:\n\n\tPkg::evGo\n\n\n");
    // The file went to the viewer as one argument; the question took its default, OK.
    EXPECT_EQ(processes.documents, Strings{path});
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].buttons, qmxui::Buttons::OkCancel);

    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(Check());

    // Without the project setting: no viewer and no question.
    root->WARN_NOT_ANIMATEDME = false;
    processes.documents.clear();
    EXPECT_TRUE(Check());
    EXPECT_TRUE(processes.documents.empty());
    EXPECT_EQ(responder.requests().size(), 2u);
}

TEST_F(AnimationTest, NothingToReportWritesNoFileAndAsksNothing) {
    QMXTestCase* goal = Goal("State|Pkg::A|ROOT.Idle|-1", "State");
    EXPECT_TRUE(Check());
    EXPECT_TRUE(goal->active);
    EXPECT_FALSE(Exists(configuration->GetAnimationWarningsPath()));
    EXPECT_TRUE(responder.requests().empty());

    // Without model-element goals nothing is looked at.
    SetElementProperty("Pkg", "CPP_CG.Class.Animate", "false");
    configuration->ME_COVERAGE = false;
    EXPECT_TRUE(Check());
    EXPECT_TRUE(goal->active);
}

}  // namespace
