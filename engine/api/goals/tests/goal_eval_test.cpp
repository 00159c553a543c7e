// Goals evaluated over a machine state written by hand: statics, objects of the instance lists,
// member paths, quantifiers, reals and the defined results for faults.
#include "goal_eval.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "goal_program_fixture.h"
#include "goal_terms.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "smi_expr.h"
#include "state_goals.h"

namespace {

using S = OOVMSourceInfo;
using VM = OOVMInterpreter;

std::int32_t real_word(float v) { return std::bit_cast<std::int32_t>(v); }

class GoalEvalTest : public GoalProgramTest {
protected:
    // The goal program, with reals in the first Train's speed and its axle's load.
    void SetUp() override {
        GoalProgramTest::SetUp();
        if (HasFatalFailure()) return;
        Member(t1_, "speed") = real_word(2.5f);
        Memory(t1_ + Offset("Train", "axle") + Offset("Axle", "load")) = real_word(0.5f);
    }

    static std::int32_t& Static(const std::string& name) { return Memory(S::GetStaticAddress(name)); }
    static std::int32_t& Member(std::int32_t object, const std::string& member) {
        return Memory(object + Offset("Train", member));
    }

    // Compiles and analyses the goals, builds the term table and evaluates each.
    static bool Holds(const std::string& text) {
        auto goal = compile_state_goal(text);
        EXPECT_NE(goal->tree, nullptr) << text << ": " << goal->error;
        goal->ComputeValueKinds();
        build_goal_term_table();
        return goal_holds(*goal);
    }
};

TEST_F(GoalEvalTest, GoalsOverStaticsObjectsAndQuantifiers) {
    const std::pair<const char*, bool> cases[] = {
        {"cond = 17", true},
        {"cond = 16", false},
        {"cond /= 16 and flag = 0", true},
        {"cond + 3 * 2 = 23", true},
        // A float literal keeps its fraction; a real static is read as a real.
        {"cond < 17.5", true},
        {"level > 1", true},
        {"level = 1.5", true},
        {"level * 2 = 3", true},
        {"not 0.5", false},
        // Members along their paths, reals by their bits.
        {"Train[1]->count = 5 and Train[2]->count = 7", true},
        {"Train[1]->speed > 2.4 and Train[1]->speed < 2.6", true},
        {"Train[1]->axle.load = 0.5", true},
        {"not Train[1]->axle.load", false},
        {"Train[1]->axle.load and cond = 17", true},  // 0.5 is true, as for not
        {"Train[1]->axle.load", true},
        {"Train[1]->next->count = 7", true},
        // Quantifiers over the live objects; an empty class.
        {"forall t:Train ( t->count > 4 )", true},
        {"forall t:Train ( t->count > 5 )", false},
        {"exist t:Train ( t->count = 7 and t->next = 0 )", true},
        {"forall g:Gate ( g->state = 1 )", true},
        {"exist g:Gate ( g->state = 1 )", false},
        // Hoisted quantifiers keep their meaning over a class without objects.
        {"(forall c:Gate (c->state = 1)) and (exist d:Gate (d->state = 1))", false},
        {"(exist c:Gate (c->state = 1)) or (forall d:Gate (d->state = 1))", true},
        // Two quantifiers of one name side by side: each body reads its own object.
        {"(exist x:Train (x->count = 5)) and (exist x:Train (x->count = 7))", true},
        {"(exist x:Train (x->count = 5)) and (exist x:Train (x->count = 6))", false},
        {"(forall x:Train (x->count > 4)) and (exist x:Train (x->count = 7))", true},
        {"(forall x:Train (x->count = 5)) or (forall x:Train (x->count > 6))", false},
        // Object numbers that name no object read 0, as a missing object does.
        {"Train[3]->count = 0", true},
        {"Train[0]->count = 0", true},
        {"Train->count = 0", true},
        {"Train[0]->count /= 0", false},
    };
    for (const auto& [text, holds] : cases) EXPECT_EQ(Holds(text), holds) << text;
}

TEST_F(GoalEvalTest, FaultsMakeTheGoalNotHold) {
    const std::pair<const char*, bool> cases[] = {
        // A null reference on the path: neither the comparison nor its negation holds.
        {"Train[2]->next->count = 0", false},
        {"not ( Train[2]->next->count = 0 )", false},
        // Integer division by zero; a real one is IEEE's.
        {"cond / flag = 0", false},
        {"not ( cond / flag = 1 )", false},
        {"cond / 2 = 8", true},
        {"level / 0 > 1000", true},
    };
    for (const auto& [text, holds] : cases) EXPECT_EQ(Holds(text), holds) << text;

    // A reference that leads outside memory or to no class word.
    Member(t2_, "next") = VM::memorySize + 5;
    EXPECT_FALSE(Holds("not ( Train[2]->next->count = 1 )"));
    Member(t2_, "next") = OOVMHEAPSTART + 300;  // a zero word: no class
    EXPECT_FALSE(Holds("not ( Train[2]->next->count = 1 )"));

    // A term made after the table was built is not in it until the table is built again.
    auto goal = compile_state_goal("flag = 0");
    goal->ComputeValueKinds();
    EXPECT_FALSE(goal_holds(*goal));
    build_goal_term_table();
    EXPECT_TRUE(goal_holds(*goal));
}

TEST_F(GoalEvalTest, SymbolicWords) {
    SmiExpr* symbolic = smi_expr_parse("true", 1, VM::symtab);
    ASSERT_NE(symbolic, nullptr);
    VM::flags[S::GetStaticAddress("cond")] = symbolic;
    EXPECT_FALSE(Holds("cond = 17"));
    EXPECT_TRUE(Holds("forall g:Gate ( cond = 17 )"));  // no object: the body is not read
    VM::flags[S::GetStaticAddress("cond")] = nullptr;

    const std::int32_t next = t1_ + Offset("Train", "next");
    VM::flags[next] = symbolic;
    std::int32_t seen = 0;
    std::int32_t nullSeen = 0;
    const std::vector<GoalStep> path{{1, S::FindClass("Train")->linearIndex.at("Train::next")}};
    EXPECT_EQ(goal_access_path(path, t1_, seen, nullSeen), t2_);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(nullSeen, 0);
    VM::flags[next] = nullptr;
    seen = 0;
    EXPECT_EQ(goal_access_path(path, 0, seen, nullSeen), 0);
    EXPECT_EQ(nullSeen, 1);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(goal_access_path({}, t1_, seen, nullSeen), t1_);
    smi_expr_free(symbolic);
}

}  // namespace
