// The heuristic value: the distance table under formula1 and formula2, the heuristic types, and
// the value that every stored successor gets through the store's hook.
#include "heuristic_value.h"
#include "store_ops.h"

#include "search_fixture.h"
#include "test_preparation.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// Two Trains, counts 3 and 6; no Gate; a thread that idles (a choice of one value).
const char kDistanceProgram[] =
    "//\n"
    "CLASSBEGIN|Idler\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Idler::run||OOVOID\nOOLABEL|idle\nOOCONSTI|1\nOONONDETI\nOOPOP\nOOJMP|idle\n"
    "OORET\nFCTEND\n"
    "CLASSBEGIN|Train\nVAR|NORM|MEMBER|count|OOINT\nCLASSEND\n"
    "CLASSBEGIN|Gate\nVAR|NORM|MEMBER|state|OOINT\nCLASSEND\n"
    "VAR|NORM|STATIC|x|OOINT\nVAR|NORM|STATIC|y|OOINT\n"
    "VAR|NORM|STATIC|t1|OOREF|Train\nVAR|NORM|STATIC|t2|OOREF|Train\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|Train\nOOPUTSTATICI|t1\nOONEW|Train\nOOPUTSTATICI|t2\n"
    "OOCONSTI|3\nOOGETSTATICI|t1\nOOPUTI|Train|count\n"
    "OOCONSTI|6\nOOGETSTATICI|t2\nOOPUTI|Train|count\n"
    "OONEW|Idler\nOOTHREADNEW|Idler|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

// The tests write values straight into the interpreter's memory after the set-up has run, then ask
// for the value of a goal by its text. The goals must therefore have been passed to Load, and each
// change of a variable shows in the next value without a search step.
class HeuristicValueTest : public SearchEngineTest {
protected:
    // Prepares the goals and runs the set-up; x = 2, y = 0.
    void Load(const std::vector<std::string>& goals) {
        UseProgram(kDistanceProgram);
        ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
        // These are the goals that Value later finds by their text; a text not passed here fails
        // its lookup.
        StoreOps::PrepareSearch(1009, 1, 1, 1, goals);
        ASSERT_GE(StoreOps::ComputeInitialState(), 0);
        // Written after the initial state is computed, since running the set-up first and changing
        // the variables afterwards keeps these values in place for the evaluation.
        I::memory[S::GetStaticAddress("x")] = 2;
        I::memory[S::GetStaticAddress("y")] = 0;
        // The two Trains as the class's live objects.
        std::int32_t* trains = I::classInstances[static_cast<std::size_t>(S::GetClassIndex("Train"))].get();
        ASSERT_NE(trains, nullptr);
        // Slot 0 holds the number of live objects and the references follow, so forall and exist
        // range over exactly these two Trains, with counts 3 and 6.
        trains[0] = 2;
        trains[1] = I::memory[S::GetStaticAddress("t1")];
        trains[2] = I::memory[S::GetStaticAddress("t2")];
    }
    // A text without a goal is reported as a failure and gives -1, which keeps the null pointer
    // from being dereferenced.
    static std::int32_t Value(const std::string& text) {
        const StateGoal* g = goal_of_text(text);
        EXPECT_NE(g, nullptr) << text;
        return g != nullptr ? heuristic_value(0, *g) : -1;
    }
};

// In these cases formula1 counts an unmet comparison as 1, while formula2 takes how far the value
// must move: x < 5 at x = 7 gives 7 - 5 + 1 = 3. Both then combine the parts the same way, by sum
// or by minimum.
TEST_F(HeuristicValueTest, DistanceTable) {
    struct Case {
        const char* goal;
        std::int32_t x;
        std::int32_t formula1;
        std::int32_t formula2;
    };
    // With y = 0, "x = 5 or y = 4" at x = 2 gives min(3, 4) = 3 under formula2. Negation swaps sum
    // and minimum: "not ( x = 2 and y = 0 )" needs only one operand false, min(1, 1) = 1, while
    // "not ( x = 5 or y = 0 )" needs both, 0 + 1 = 1.
    const Case cases[] = {
        {"x = 5", 2, 1, 3},
        {"x = 5", 5, 0, 0},
        {"x = 5 and y = 1", 2, 2, 4},                   // and adds
        {"x = 5 or y = 4", 2, 1, 3},                    // or: the smaller
        {"x = 5 or y = 1", 2, 1, 1},
        {"x < 5", 7, 1, 3},
        {"x >= 5", 2, 1, 3},
        {"x /= 2", 2, 1, 1},
        {"forall g:Gate ( g->state = 1 )", 2, 0, 0},    // no object: 0
        {"exist g:Gate ( g->state = 1 )", 2, 1, 1},     // no object: 1
        {"forall t:Train ( t->count = 5 )", 2, 2, 3},   // sum: |3 - 5| + |6 - 5|
        {"exist t:Train ( t->count = 5 )", 2, 1, 1},    // minimum
        // The negated walk: the distance to making the operand false.
        {"not ( x = 2 and y = 0 )", 2, 1, 1},
        {"not ( x = 5 or y = 0 )", 2, 1, 1},
        {"not ( x < 5 )", 2, 1, 3},
        {"not ( x /= 5 )", 2, 1, 3},
        {"forall t:Train ( not ( t->count = 3 ) )", 2, 1, 1},
    };
    std::vector<std::string> goals;
    // All goals are prepared in one load, because only x and the type differ between the cases.
    for (const Case& c : cases) goals.push_back(c.goal);
    Load(goals);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        I::memory[S::GetStaticAddress("x")] = c.x;
        // Type 0 selects formula1 and type 1 formula2; both are asked on the same memory.
        sarnol_options.hType = 0;
        EXPECT_EQ(Value(c.goal), c.formula1);
        sarnol_options.hType = 1;
        EXPECT_EQ(Value(c.goal), c.formula2);
    }
}

TEST_F(HeuristicValueTest, OtherTypesAndLargeDistances) {
    Load({"x = 5", "x = -2147483647 and y = 2147483647"});
    // At x = 2 the goal is unmet with a distance of 3, yet type 3 gives 0. Types 2 and 9 give 1,
    // the same value as formula1.
    for (const auto& [type, expected] : std::vector<std::pair<int, int>>{{2, 1}, {3, 0}, {9, 1}}) {
        sarnol_options.hType = type;
        EXPECT_EQ(Value("x = 5"), expected) << "type " << type;
    }
    sarnol_options.hType = 1;
    // The x part alone is 2147483647 + 2147483647 = 4294967294, and y = 0 adds another 2147483647,
    // so the sum must be limited rather than wrap round.
    I::memory[S::GetStaticAddress("x")] = 2147483647;
    EXPECT_EQ(Value("x = -2147483647 and y = 2147483647"), 2147483647) << "held at the 32-bit range";
}

TEST_F(HeuristicValueTest, EveryStoredSuccessorGetsItsValueOnce) {
    UseProgram(kCounterProgram);
    ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
    sarnol_options.hType = 1;
    install_heuristic_value();
    // The heuristic text is set only around PrepareSearch and emptied right after; the values
    // expected below show that the preparation has already taken it up.
    goal_checks_set_heuristic_text("cond = 3");
    StoreOps::PrepareSearch(1009, 1, 1, 1, {"cond = 3"});
    goal_checks_set_heuristic_text("");
    const std::int32_t s0 = StoreOps::ComputeInitialState();
    ASSERT_GE(s0, 0);
    std::vector<std::int32_t> successors;
    // Emptied so that the comparison below sees only the values added by this one expansion.
    StoreOps::SuccessorHeuristicValues().clear();
    StoreOps::GenerateSuccessors(s0, successors);
    EXPECT_EQ(successors.size(), 1u) << "the choice 0 gives the initial state again";
    // The new state has cond = 1, so formula2 gives |1 - 3| = 2. A single entry also shows that
    // the duplicate successor added no value.
    EXPECT_EQ(StoreOps::SuccessorHeuristicValues(), (std::vector<std::int32_t>{2}));
}

}  // namespace
