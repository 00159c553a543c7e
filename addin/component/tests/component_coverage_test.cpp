// The component's own answer about its traces: the model-coverage list decides whether a trace is
// kept.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "QMXTrace.h"

namespace {

class ComponentCoverageTest : public ProjectTest {};

TEST_F(ComponentCoverageTest, ModelCoverageDecidesWhetherATraceIsKept) {
    QMXComponent plain("c", "P::A", "/QMX_Comp9/.");
    QMXTrace t(nullptr, "t");
    t.goalList = "State a|State b.ROOT";
    EXPECT_TRUE(plain.IsNotCoveredByModelCoverageResult(&t));  // no coverage list
    plain.coveredElements = {"State a"};
    EXPECT_FALSE(plain.IsNotCoveredByModelCoverageResult(&t));  // all else ends in .ROOT
    t.goalList = "State a|State c";
    EXPECT_TRUE(plain.IsNotCoveredByModelCoverageResult(&t));
    t.goalList = "";
    EXPECT_FALSE(plain.IsNotCoveredByModelCoverageResult(&t));
    // Trailing blanks and tabs of an entry do not count, also before ".ROOT".
    t.goalList = "State a \t|State b.ROOT\t";
    EXPECT_FALSE(plain.IsNotCoveredByModelCoverageResult(&t));
    t.goalList = " State a";
    EXPECT_TRUE(plain.IsNotCoveredByModelCoverageResult(&t));
}

}  // namespace
