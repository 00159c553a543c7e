// The expression walkers, goal instantiation and access paths: over hand-built expressions, one
// deep enough to overflow a recursive walk, and over goals of a loaded program whose objects are
// written by hand.
#include "goal_walkers.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "goal_program_fixture.h"
#include "goal_eval.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "smi_expr.h"
#include "state_goals.h"
#include "symlib.h"

namespace {

using S = OOVMSourceInfo;
using VM = OOVMInterpreter;

std::string text_of(const SmiExpr* e) {
    char* t = smi_expr_to_string(e);
    std::string s = t != nullptr ? t : "";
    std::free(t);
    return s;
}

/* ---- Walkers over path-condition expressions ---- */

class ExpressionWalkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = symlib_symtab_new();
        x_ = symlib_object_alloc_and_initialize(table_, "x", "x");
        y_ = symlib_object_alloc_and_initialize(table_, "y", "y");
    }
    void TearDown() override {
        for (SmiExpr* e : registered_) VM::PathConditionSet().erase(e);
        symlib_symtab_free(table_);
    }
    static SmiExpr* Id(symlib_object* o) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
        smi_expr_obj_set(n, o);
        return n;
    }
    static SmiExpr* Int(int v) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
        smi_expr_val_set(n, v);
        return n;
    }
    void Register(SmiExpr* e) {
        VM::PathConditionSet().insert(e);
        registered_.push_back(e);
    }

    symlib_symtab* table_ = nullptr;
    symlib_object* x_ = nullptr;
    symlib_object* y_ = nullptr;
    std::vector<SmiExpr*> registered_;
};

TEST_F(ExpressionWalkersTest, WalkersOverAConditionWithARegisteredPart) {
    // (x + 1 > y) and not (x < 3), the part x < 3 registered as a path condition.
    SmiExpr* sum = smi_expr_new_binary(SMI_EXPR_ADD, Id(x_), Int(1));
    SmiExpr* y = Id(y_);
    SmiExpr* greater = smi_expr_new_binary(SMI_EXPR_GRE, sum, y);
    SmiExpr* less = smi_expr_new_binary(SMI_EXPR_LES, Id(x_), Int(3));
    SmiExpr* negated = smi_expr_new_node(SMI_EXPR_NOT);
    smi_expr_left_set(negated, less);
    SmiExpr* e = smi_expr_new_binary(SMI_EXPR_AND, greater, negated);
    Register(less);

    std::set<SmiExpr*> gathered;
    CollectSubexpressions(e, gathered);
    EXPECT_EQ(gathered, (std::set<SmiExpr*>{e, greater, sum, smi_expr_left_get(sum), smi_expr_right_get(sum), y,
                                            negated}));
    // A node gathered before is left out with what lies below it.
    std::set<SmiExpr*> again{greater};
    CollectSubexpressions(e, again);
    EXPECT_EQ(again, (std::set<SmiExpr*>{greater, e, negated}));

    std::set<symlib_object*> objects;
    CollectObjects(e, objects);
    EXPECT_EQ(objects, (std::set<symlib_object*>{x_, y_}));

    EXPECT_TRUE(ContainsNode(e, y));
    EXPECT_TRUE(ContainsNode(e, smi_expr_left_get(less)));
    SmiExpr* other = Id(y_);
    EXPECT_FALSE(ContainsNode(e, other));  // equal, but not the same node
    EXPECT_FALSE(ContainsNode(nullptr, y));

    EraseIdentifiers(e, gathered);
    EXPECT_EQ(gathered, (std::set<SmiExpr*>{e, greater, sum, smi_expr_right_get(sum), negated}));
    smi_expr_free(other);
    smi_expr_free(e);
}

// Runs f on a thread whose stack is 256 KiB: a walk that recursed once per level of a deep
// expression would overflow it.
void on_small_stack(const std::function<void()>& f) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(ExpressionWalkersTest, DeepConjunctionsAreWalkedWithoutRecursion) {
    // A left-deep chain of 20000 conjunctions of x > k.
    constexpr int kDepth = 20000;
    SmiExpr* deepest = Id(y_);
    SmiExpr* e = deepest;
    for (int k = 0; k < kDepth; ++k) e = smi_expr_new_binary(SMI_EXPR_AND, e, smi_expr_new_binary(SMI_EXPR_GRE, Id(x_), Int(k)));
    std::set<SmiExpr*> gathered;
    std::set<symlib_object*> objects;
    bool contained = false;
    on_small_stack([&] {
        CollectSubexpressions(e, gathered);
        CollectObjects(e, objects);
        contained = ContainsNode(e, deepest);
    });
    EXPECT_EQ(gathered.size(), static_cast<std::size_t>(1 + 4 * kDepth));
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_TRUE(contained);
    on_small_stack([&] { EraseIdentifiers(e, gathered); });
    EXPECT_EQ(gathered.size(), static_cast<std::size_t>(3 * kDepth));
    // Freed node by node: the library's release recurses.
    while (e != nullptr) {
        SmiExpr* left = smi_expr_left_get(e);
        smi_expr_left_set(e, nullptr);
        smi_expr_free(e);
        e = left;
    }
}

/* ---- Goals over a loaded program ---- */

class GoalWalkersTest : public GoalProgramTest {
protected:
    // The goal program, with a third entry in the instance list of Train that lies outside memory.
    void SetUp() override {
        GoalProgramTest::SetUp();
        if (HasFatalFailure()) return;
        std::int32_t* trains = Trains();
        trains[0] = 3;
        trains[3] = VM::memorySize + 5;  // an entry outside memory names no object
    }

    // The member path of a goal term such as "Train[1]->next->count".
    static std::vector<GoalStep> Path(const std::string& word) {
        std::string error;
        const GoalTerm* term = translate_goal_term(word, {}, error);
        EXPECT_NE(term, nullptr) << word << ": " << error;
        return term != nullptr ? term->steps : std::vector<GoalStep>{};
    }
    static std::unique_ptr<StateGoal> Compile(const std::string& text) {
        auto goal = compile_state_goal(text);
        EXPECT_NE(goal->tree, nullptr) << text << ": " << goal->error;
        goal->ComputeValueKinds();
        build_goal_term_table();
        return goal;
    }
    // The text of the goal's tree as the parser prints the text.
    static std::string Printed(const std::string& text) {
        SmiExpr* e = smi_expr_parse(text.c_str(), 2, nullptr);
        EXPECT_NE(e, nullptr) << text;
        std::string s = text_of(e);
        smi_expr_free(e);
        return s;
    }

};

TEST_F(GoalWalkersTest, AccessPathsLeadToTheWordTheLastStepReads) {
    const std::int32_t next = t1_ + Offset("Train", "next");
    const std::int32_t load = Offset("Train", "axle") + Offset("Axle", "load");
    struct Case {
        const char* word;
        std::int32_t from;
        std::int32_t address;
        std::int32_t prefix;
    };
    const Case cases[] = {
        {"Train[1]->count", t1_, t1_ + Offset("Train", "count"), t1_},
        {"Train[1]->next->count", t1_, t2_ + Offset("Train", "count"), next},
        {"Train[1]->axle.load", t1_, t1_ + load, t1_ + Offset("Train", "axle")},
        {"Train[1]->next->axle.load", t1_, t2_ + load, t2_ + Offset("Train", "axle")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::vector<GoalStep> path = Path(c.word);
        bool complete = false;
        EXPECT_EQ(ResolveAccessPath(path, c.from, &complete), c.address);
        EXPECT_TRUE(complete);
        EXPECT_EQ(ResolveAccessPathPrefix(path, c.from, &complete), c.prefix);
        EXPECT_TRUE(complete);
    }
    EXPECT_EQ(ResolveAccessPath({}, t1_), t1_);

    // A reference that names no object stops the walk at the word that holds it.
    const std::vector<GoalStep> path = Path("Train[1]->next->next->count");
    const std::int32_t held = t2_ + Offset("Train", "next");
    for (const std::int32_t reference : {0, VM::memorySize + 5, -4, OOVMHEAPSTART + 300 /* no class word */}) {
        SCOPED_TRACE(reference);
        Memory(held) = reference;
        bool complete = true;
        EXPECT_EQ(ResolveAccessPath(path, t1_, &complete), held);
        EXPECT_FALSE(complete);
    }
    // A start that is no address in memory gives none.
    for (const std::int32_t start : {0, -1, VM::memorySize}) {
        bool complete = true;
        EXPECT_EQ(ResolveAccessPath(path, start, &complete), 0);
        EXPECT_FALSE(complete);
    }
}

TEST_F(GoalWalkersTest, InstantiationPutsTheStatesValuesIntoTheGoalAndRestoreTakesThemBack) {
    struct Case {
        const char* goal;
        const char* instantiated;  // the tree printed after instantiation; null: as before
        bool complete;
    };
    const Case cases[] = {
        {"cond = 17 and Train[2]->count > Train[1]->count", "17 = 17 and 7 > 5", true},
        {"level > 1.25", "1.5 > 1.25", true},
        // Object numbers that name no object (0, past the live objects, an entry outside memory)
        // read 0, as the evaluation reads them.
        {"Train[0]->count + Train[4]->count + Train[3]->count = 0", "0 + 0 + 0 = 0", true},
        // A quantifier's body has a value only per bound object: left as it is.
        {"forall t:Train ( t->count > 4 )", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        auto goal = Compile(c.goal);
        const std::string before = text_of(goal->tree);
        const bool held = goal_holds(*goal);
        GoalInstantiation changes;
        EXPECT_EQ(InstantiateGoalExpr(*goal, changes), c.complete);
        EXPECT_EQ(text_of(goal->tree), c.instantiated != nullptr ? Printed(c.instantiated) : before);
        RestoreGoalExpr(*goal, changes);
        EXPECT_EQ(text_of(goal->tree), before);
        EXPECT_TRUE(changes.renamed.empty());
        EXPECT_EQ(goal_holds(*goal), held);
    }

    // A null reference on the path leaves its term, and the rest is instantiated.
    auto goal = Compile("cond = 17 or Train[2]->next->count = 1");
    const std::string before = text_of(goal->tree);
    GoalInstantiation changes;
    EXPECT_FALSE(InstantiateGoalExpr(*goal, changes));
    const std::string partly = text_of(goal->tree);
    EXPECT_EQ(partly.rfind(Printed("17 = 17"), 0), 0u) << partly;
    EXPECT_NE(partly, Printed("17 = 17 or 0 = 1"));
    RestoreGoalExpr(*goal, changes);
    EXPECT_EQ(text_of(goal->tree), before);
}

TEST_F(GoalWalkersTest, ASymbolicWordIsReplacedByItsExpressionAndPutBack) {
    SmiExpr* symbolic = smi_expr_parse("true", 1, VM::symtab);
    ASSERT_NE(symbolic, nullptr);
    const std::int32_t cond = S::GetStaticAddress("cond");
    const std::int32_t count = t1_ + Offset("Train", "count");
    VM::flags[cond] = symbolic;
    VM::flags[count] = symbolic;
    for (const char* text : {"cond", "cond = 17", "Train[1]->count > 4"}) {
        SCOPED_TRACE(text);
        auto goal = Compile(text);
        const SmiExpr* root = goal->tree;
        const std::string before = text_of(goal->tree);
        GoalInstantiation changes;
        EXPECT_TRUE(InstantiateGoalExpr(*goal, changes));
        EXPECT_TRUE(ContainsNode(goal->tree, symbolic));
        RestoreGoalExpr(*goal, changes);
        EXPECT_FALSE(ContainsNode(goal->tree, symbolic));
        EXPECT_EQ(goal->tree, root);
        EXPECT_EQ(text_of(goal->tree), before);
    }
    VM::flags[cond] = nullptr;
    VM::flags[count] = nullptr;
    smi_expr_free(symbolic);
}

}  // namespace
