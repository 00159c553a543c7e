/*
 * Follows a state goal from its text to an analysed tree: the text is normalised, its words become
 * named terms, the terms and operators become an expression tree, and the analyses gather value
 * kinds, classes, statics and comparison terms from that tree. The fixture links a small program
 * and then sets the static addresses itself, so that a word such as cond resolves to a known
 * number. Terms are named s1, s2 and so on from one shared counter, so expected names depend on
 * reset_goal_tables() having run first. Trees are compared as the prefix strings that shape()
 * makes, and analysed() compiles a goal and runs the analyses in a fixed order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "goal_terms.h"
#include "marker_codes.h"
#include "smi_expr.h"
#include "state_goals.h"

namespace {

// The goal fixture program, linked, with the static addresses that set-up would give.
class GoalTest : public ::testing::Test {
protected:
    // Source info, error list and goal tables are shared state outside the fixture, so they are
    // cleared before the program is read. Otherwise the check for an empty error list could fail
    // on a message left by another test.
    void SetUp() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        init_marker_codes();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/state_goals_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        OOVMSourceInfo::SOURCEFILEREADER(QMX_TEST_DATA "/goals.ovs");
        OOVMSourceInfo::Link();
        // A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown
        // still runs and removes the folder. The front() call is evaluated only on failure, when
        // the list has an entry.
        ASSERT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
        // This replaces the whole map, so these six names are the only ones with an address. The
        // numbers 40, 41 and 45 come back in the expected values below and have to change together
        // with them.
        OOVMSourceInfo::StaticAddressByName = {{"cond", 40}, {"flag", 41}, {"level", 42},
                                               {"depth", 43}, {"gate", 45}, {"head", 46}};
        reset_goal_tables();
    }
    // The working folder is unset before the folder is deleted, so the engine is not left pointing
    // at a path that no longer exists.
    void TearDown() override {
        reset_goal_tables();
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }

    static std::int32_t ci(const std::string& name) { return OOVMSourceInfo::GetClassIndex(name); }
    // The key is the class name, "::" and the member name, which fits members that the class
    // declares itself. An inherited member has the base class in its key as well, as in
    // "FastTrain::Train::axle", and at() throws when this helper is asked for one.
    static std::int32_t member(const std::string& cls, const std::string& name) {
        return OOVMSourceInfo::FindClass(cls)->linearIndex.at(cls + "::" + name);
    }

    std::string dir_;
};

// The tree in prefix form: MAX(x=3, AND(GRE(s1, 3), EQU(s2, 1))).
std::string shape(const SmiExpr* e) {
    // A missing node prints as text, so a goal that failed to compile shows up as a mismatch and
    // does not crash the comparison.
    if (e == nullptr) return "null";
    const int t = smi_expr_type_get(e);
    switch (t) {
        case SMI_EXPR_IDENTIFIER: return smi_expr_name_get_NC(e);
        case SMI_EXPR_INTEGER: return std::to_string(smi_expr_val_get(e));
        case SMI_EXPR_FLOAT: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", smi_expr_dbl_get(e));
            return text;
        }
        // A quantifier keeps its binding in the left child, with the variable name on that child's
        // left and the class index on its right; the body is the right child. With class index 3,
        // "forall x:Train" therefore starts as "MAX(x=3, ".
        case SMI_EXPR_MAX:
        case SMI_EXPR_MIN:
            return std::string(t == SMI_EXPR_MAX ? "MAX(" : "MIN(") + smi_expr_name_get_NC(e->left->left) + "=" +
                   std::to_string(smi_expr_val_get(e->left->right)) + ", " + shape(e->right) + ")";
        default: break;
    }
    const std::string name = std::string(smi_expr_type_name(t)).substr(9);  // after "SMI_EXPR_"
    // Unary nodes hold their operand on the left and nothing on the right, as NOT, UMINUS and
    // PARENTHESES do.
    if (e->right == nullptr) return name + "(" + shape(e->left) + ")";
    return name + "(" + shape(e->left) + ", " + shape(e->right) + ")";
}

// The blanks set around an operator are added to a blank that is already there. In "cond  = 1" the
// run shrinks to one blank and "=" then brings its own pair, which gives "cond  =  1". In "a!=b"
// only the "=" is spaced out, whereas "/=", "<=", ">=" and "->" stay in one piece.
TEST(GoalText, Normalisation) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"cond=17", "cond = 17"},         {"a<=b", "a <= b"},  {"a<b", "a < b"},   {"a/=b", "a /= b"},
        {"a/b", "a / b"},                 {"a>=b", "a >= b"},  {"a>b", "a > b"},   {"a->b", "a->b"},
        {"a-b", "a - b"},                 {"a!=b", "a! = b"},  {"(a*b+c)", " ( a * b + c ) "},
        {"x->speed>=10", "x->speed >= 10"}, {"x>-2.5", "x >  - 2.5"}, {"a<", "a < "}, {"-", " - "},
        // Runs of blanks, leading and trailing ones separate like one blank.
        {"  cond  = 1   or flag = 2 ", "cond  =  1 or flag  =  2"}, {"   ", ""},
    };
    for (const Case& c : cases) {
        // The function changes its argument in place, so it works on a copy and the input remains
        // available for the failure message.
        std::string text = c.in;
        normalize_goal_text(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(GoalTest, CompiledTrees) {
    // The class index depends on the linked program, so it is looked up and pasted into the
    // expected trees.
    const std::string t = std::to_string(ci("Train"));
    struct Case { const char* text; std::string tree; };
    // A "not" before a quantifier swaps it and moves into the body: "not forall" gives MIN over
    // NOT, and two of them swap back to MAX with both NOT nodes kept. Parentheses around a
    // quantifier leave no node, while those inside a body give PARENTHESES. The brackets of a body
    // need not match, as the case that opens with "[" and closes with ")" shows.
    const Case cases[] = {
        {"cond = 17", "EQU(s1, 17)"},
        {"cond=17", "EQU(s1, 17)"},
        {" cond = 1  or  flag /= 2", "OR(EQU(s1, 1), NEQ(s2, 2))"},
        {"TRUE and not false", "AND(true, NOT(false))"},
        {"level > 2.5", "GRE(s1, 2.5)"},
        {"cond + 1 > -3", "GRE(ADD(s1, 1), UMINUS(3))"},
        {"exist x:Train ( x->speed > 3 ) and cond = 1", "MIN(x=" + t + ", AND(GRE(s1, 3), EQU(s2, 1)))"},
        {"not forall x:Train ( x->speed > 3 )", "MIN(x=" + t + ", NOT(GRE(s1, 3)))"},
        {"not (not (forall a:Train (a->count = 4)))", "MAX(a=" + t + ", NOT(NOT(EQU(s1, 4))))"},
        {"forall x:Train [ x->speed > 3 )", "MAX(x=" + t + ", GRE(s1, 3))"},
        {"forall x:Train ( ( x->count = 1 ) and x->count < 9 )", "MAX(x=" + t + ", AND(PARENTHESES(EQU(s1, 1)), LES(s2, 9)))"},
        {"forall x:Train ( exist y:Train ( x->count = y->count ) )",
         "MAX(x=" + t + ", MIN(y=" + t + ", EQU(s1, s2)))"},
        // Quantifiers move above and/or only where that keeps the meaning for a class without
        // objects: exist over and, forall over or.
        {"(forall c:Train (c->count = 10)) and (exist d:Train (d->count = 20))",
         "MIN(d=" + t + ", AND(MAX(c=" + t + ", EQU(s1, 10)), EQU(s2, 20)))"},
        {"(exist c:Train (c->count = 10)) and (exist d:Train (d->count = 20))",
         "MIN(c=" + t + ", MIN(d=" + t + ", AND(EQU(s1, 10), EQU(s2, 20))))"},
        // A chain that reuses a name of the other side's chain stays below: nested, the inner
        // quantifier would capture the outer one's terms.
        {"(exist x:Train (x->count = 10)) and (exist x:Train (x->count = 20))",
         "MIN(x=" + t + ", AND(EQU(s1, 10), MIN(x=" + t + ", EQU(s2, 20))))"},
        {"(forall c:Train (c->count = 10)) or cond = 1", "MAX(c=" + t + ", OR(EQU(s1, 10), EQU(s2, 1)))"},
        {"(exist c:Train (c->count = 10)) or cond = 1", "OR(MIN(c=" + t + ", EQU(s1, 10)), EQU(s2, 1))"},
        {"cond = 1 and not (forall c:Train (c->count = 10))", "MIN(c=" + t + ", AND(EQU(s1, 1), NOT(EQU(s2, 10))))"},
    };
    for (const Case& c : cases) {
        // Without this reset the counter would run on from the previous case, and the first term
        // would no longer be s1.
        reset_goal_tables();
        const auto goal = compile_state_goal(c.text);
        // The goal keeps the text exactly as it was given, with its blanks, and not the normalised
        // form.
        EXPECT_EQ(goal->text, c.text);
        EXPECT_EQ(goal->error, "") << c.text;
        EXPECT_EQ(shape(goal->tree), c.tree) << c.text;
        EXPECT_EQ(goal->solved, 0);
    }
}

// A goal that is refused still comes back as an object: its tree is null, its error says why, and
// its text is unchanged. Callers therefore test the tree and not the returned pointer.
TEST_F(GoalTest, GoalsThatDoNotCompile) {
    struct Case { const char* text; const char* error; };
    // The messages quote the part that could not be resolved: a word, a member with the class it
    // was looked up in, or the whole quantifier head as in <forall x:Trian>. For a static of a
    // basic type the type name stands in place of the class, as OOINT does for "cond.x".
    const Case cases[] = {
        {"", "empty goal"},
        {"   ", "empty goal"},
        {"cnod = 1", "unknown name <cnod>"},
        {"cond = 1 and Train[1]->sped > 0", "no member <sped> in <Train>"},
        {"Train[1]->axle.weight = 1", "no member <weight> in <Axle>"},
        {"Train[1] = 1", "no member after <Train[1]>"},
        {"gate.open = 1", "no member <open> in <Gate>"},
        {"cond.x = 1", "no member <x> in <OOINT>"},
        {"forall x:Trian ( cond = 1 )", "no class in <forall x:Trian>"},
        {"exist Train ( cond = 1 )", "no class in <exist Train>"},
        {"forall x:Train ( x->count = 1", "the body of <x> is not closed"},
        {"forall x:Train", "the body of <x> is not closed"},
        // The variable is unbound after its body.
        {"forall x:Train ( x->count = 1 ) and x->count = 2", "unknown name <x>"},
        {"cond = = 1", "the goal does not parse"},
        {"AND", "the goal does not parse"},
    };
    for (const Case& c : cases) {
        const auto goal = compile_state_goal(c.text);
        EXPECT_EQ(goal->tree, nullptr) << c.text;
        EXPECT_EQ(goal->error, c.error) << c.text;
        EXPECT_EQ(goal->text, c.text);
    }
    // A refused word takes no name: the next term is named after the last one issued.
    reset_goal_tables();
    // Here cond takes s1 and "nothing" is refused without taking a name. No reset follows, so flag
    // in the next goal becomes s2.
    compile_state_goal("cond = 1 and nothing = 2");
    // The std::string on the right makes this a comparison of characters and not of addresses. The
    // temporary goal lives until the end of the statement, so its tree is still there while the
    // name is read.
    EXPECT_EQ(compile_state_goal("flag = 1")->tree->left->value.s, std::string("s2"));
}

TEST_F(GoalTest, Terms) {
    BoundVariableMap bound;
    std::string error;
    // The lambda captures the bindings by reference, so a name added to them later is seen by the
    // calls that follow. Each call uses up one term name, and the numbers at the end of this test
    // count on that. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    auto term = [&](const char* word) {
        GoalTerm* t = translate_goal_term(word, bound, error);
        EXPECT_NE(t, nullptr) << word << ": " << error;
        return t;
    };
    using Steps = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Flattens the steps to (deref, member) pairs so that a whole path can be compared in one
    // expectation.
    auto steps = [](const GoalTerm* t) {
        Steps out;
        for (const GoalStep& s : t->steps) out.emplace_back(s.deref, s.member);
        return out;
    };

    // A static of a basic type has no path to follow: there are no steps, and both class indexes
    // are 0.
    const GoalTerm* cond = term("cond");
    EXPECT_EQ(cond->name, "s1");
    EXPECT_EQ(cond->kind, GOAL_TERM_STATIC);
    EXPECT_EQ(cond->staticAddress, 40);
    EXPECT_EQ(cond->classIndex, 0);
    EXPECT_EQ(cond->finalClassIndex, 0);
    EXPECT_TRUE(cond->steps.empty());
    EXPECT_EQ(cond->typeRecord, OOVMSourceInfo::FindStatic("cond"));

    // classIndex is the class where the path starts and finalClassIndex the one that holds the
    // last member, here Train and Axle. The step through axle, which the word continues with a
    // dot, has deref 0; the step to load, which ends the word, has 1.
    const GoalTerm* load = term("Train[2]->axle.load");
    EXPECT_EQ(load->kind, GOAL_TERM_OBJECT);
    EXPECT_EQ(load->objectNumber, 2);
    EXPECT_EQ(load->classIndex, ci("Train"));
    EXPECT_EQ(steps(load), (Steps{{0, member("Train", "axle")}, {1, member("Axle", "load")}}));
    EXPECT_EQ(load->finalClassIndex, ci("Axle"));
    EXPECT_EQ(load->typeRecord->name, "OOFLOAT");
    EXPECT_EQ(load->staticAddress, 0);

    // A step through the reference next has deref 1, unlike the step through axle above.
    const GoalTerm* chain = term("Train[1]->next->count");
    EXPECT_EQ(steps(chain), (Steps{{1, member("Train", "next")}, {1, member("Train", "count")}}));
    EXPECT_EQ(chain->finalClassIndex, ci("Train"));

    // A member that the class inherits.
    const GoalTerm* inherited = term("FastTrain[1]->axle.load");
    EXPECT_EQ(steps(inherited), (Steps{{0, OOVMSourceInfo::FindClass("FastTrain")->linearIndex.at("FastTrain::Train::axle")},
                                       {1, member("Axle", "load")}}));
    EXPECT_EQ(inherited->classIndex, ci("FastTrain"));

    // The object number falls back to 0 when there are no brackets or when they hold something
    // other than a number. The closing bracket is not required: "Train[-3->speed" still gives -3.
    EXPECT_EQ(term("Train->speed")->objectNumber, 0);
    EXPECT_EQ(term("Train[x]->speed")->objectNumber, 0);
    EXPECT_EQ(term("Train[-3->speed")->objectNumber, -3);

    // A binding maps the variable's name to the index of its class, which is where the term takes
    // its classIndex from.
    bound["x"] = ci("Train");
    const GoalTerm* x = term("x->speed");
    EXPECT_EQ(x->kind, GOAL_TERM_BOUND);
    EXPECT_EQ(x->classIndex, ci("Train"));
    EXPECT_EQ(x->boundVariable, "x");
    EXPECT_EQ(x->bound, 1);
    EXPECT_EQ(steps(x), (Steps{{1, member("Train", "speed")}}));
    EXPECT_EQ(x->objectNumber, 0);

    // A class named like a quantifier variable wins.
    bound["Gate"] = ci("Train");
    const GoalTerm* shadow = term("Gate->state");
    EXPECT_EQ(shadow->kind, GOAL_TERM_OBJECT);
    EXPECT_EQ(shadow->classIndex, ci("Gate"));

    // A static of a class type, and a static reference.
    const GoalTerm* gate = term("gate.state");
    EXPECT_EQ(gate->kind, GOAL_TERM_STATIC);
    EXPECT_EQ(gate->staticAddress, 45);
    EXPECT_EQ(gate->classIndex, ci("Gate"));
    EXPECT_EQ(steps(gate), (Steps{{1, member("Gate", "state")}}));
    // head is a reference to a Train, yet its path begins directly with Train's member axle;
    // following the reference adds no step of its own.
    const GoalTerm* head = term("head->axle.load");
    EXPECT_EQ(head->classIndex, ci("Train"));
    EXPECT_EQ(steps(head), (Steps{{0, member("Train", "axle")}, {1, member("Axle", "load")}}));

    // The same word twice gives two terms; a reset starts the names again.
    const GoalTerm* again = term("cond");
    EXPECT_NE(again, cond);
    // Twelve words have been translated since the set-up, the second cond being the twelfth.
    EXPECT_EQ(goal_term_counter(), 12);
    EXPECT_EQ(again->name, "s12");
    EXPECT_EQ(find_goal_term("s12"), again);

    // The table is filled only on request. Slot 0 stays null so that the term named s<k> is at
    // index k, which makes 13 slots for 12 terms.
    EXPECT_TRUE(goal_term_table().empty());
    build_goal_term_table();
    ASSERT_EQ(goal_term_table().size(), 13u);
    EXPECT_EQ(goal_term_table()[0], nullptr);
    EXPECT_EQ(goal_term_table()[1], cond);
    EXPECT_EQ(goal_term_table()[12], again);
    reset_goal_tables();
    EXPECT_TRUE(goal_term_table().empty());
    EXPECT_EQ(find_goal_term("s1"), nullptr);
    // The reset also restarts the counter, so this term is s1 and not s13.
    EXPECT_EQ(term("flag")->name, "s1");
}

// The answer is true only when the given selector occurs and stands before the other one. A text
// without selectors therefore gives false for both, and the two answers are not opposites.
TEST(GoalTermSelectors, WhichComesFirst) {
    struct Case { const char* text; bool dot; bool arrow; };
    const Case cases[] = {{"a.b->c", true, false}, {"a->b.c", false, true}, {"a.b", true, false},
                          {"a->b", false, true},   {"ab", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(selector_comes_first(c.text, "."), c.dot) << c.text;
        EXPECT_EQ(selector_comes_first(c.text, "->"), c.arrow) << c.text;
    }
}

// Runs the analyses in the order of the search preparation.
std::unique_ptr<StateGoal> analysed(const char* text) {
    // A failed compile is recorded with the goal's own error text, but it does not end the
    // function, because ASSERT cannot be used where a value is returned.
    auto goal = compile_state_goal(text);
    EXPECT_NE(goal->tree, nullptr) << text << ": " << goal->error;
    goal->ComputeValueKinds();
    goal->CollectClasses();
    goal->CollectStatics();
    goal->CollectComparisonTerms();
    return goal;
}

TEST_F(GoalTest, AnalysesOfAStaticComparison) {
    const auto goal = analysed("cond = 17");
    const SmiExpr* equ = goal->tree;
    // The map is keyed by node address, so it is valid only for this tree. The comparison has an
    // entry of its own and counts as an integer.
    EXPECT_EQ(goal->valueKinds, (std::map<const SmiExpr*, std::int32_t>{
                                    {equ, VALUE_INT}, {equ->left, VALUE_INT}, {equ->right, VALUE_INT}}));
    EXPECT_TRUE(goal->classes.empty());
    EXPECT_EQ(goal->statics, (std::set<std::int32_t>{40}));
    ASSERT_EQ(goal->comparisonTerms.size(), 1u);
    EXPECT_EQ(goal->comparisonTerms.at(equ), (std::vector<GoalTerm*>{find_goal_term("s1")}));
    EXPECT_EQ(goal->GetGoalNumber(), 17);
    // The sum is 3 when each of the three collecting passes has set its flag to 1.
    EXPECT_EQ(goal->classesDone + goal->staticsDone + goal->comparisonTermsDone, 3);
}

TEST_F(GoalTest, ValueKinds) {
    struct Case { const char* text; std::int32_t left; std::int32_t right; std::int32_t top; };
    // Kinds of the left operand, the right operand and the top node. A comparison gives VALUE_INT
    // whatever it compares. For arithmetic, a float operand makes the result float, also beside a
    // double, while a double with an integer gives VALUE_INT.
    const Case cases[] = {
        {"Train[1]->speed > 2.5", VALUE_FLOAT, VALUE_FLOAT, VALUE_INT},
        {"Train[1]->tag = 65", VALUE_CHAR, VALUE_INT, VALUE_INT},
        {"level + cond", VALUE_FLOAT, VALUE_INT, VALUE_FLOAT},
        {"depth + cond", VALUE_DOUBLE, VALUE_INT, VALUE_INT},
        {"Train[1]->mass * 2.0", VALUE_DOUBLE, VALUE_FLOAT, VALUE_FLOAT},
        {"head - 1", VALUE_INT, VALUE_INT, VALUE_INT},  // a reference reads as an integer
        {"Train[1]->axle.load / cond", VALUE_FLOAT, VALUE_INT, VALUE_FLOAT},
    };
    for (const Case& c : cases) {
        const auto goal = analysed(c.text);
        const SmiExpr* top = goal->tree;
        EXPECT_EQ(goal->valueKinds.at(top->left), c.left) << c.text;
        EXPECT_EQ(goal->valueKinds.at(top->right), c.right) << c.text;
        EXPECT_EQ(goal->valueKinds.at(top), c.top) << c.text;
    }
    // A unary minus takes over the kind of its operand: level makes it float, cond makes it an
    // integer.
    const auto minus = analysed("- level > - cond");
    EXPECT_EQ(minus->valueKinds.at(minus->tree->left), VALUE_FLOAT);
    EXPECT_EQ(minus->valueKinds.at(minus->tree->right), VALUE_INT);
    const auto classes = analysed("Train[1]->speed > 2.5 or Train[2]->axle.load < 1");
    // The classes that a path passes through count as well as the one it starts from, so Axle is
    // listed although the goal names only Train.
    EXPECT_EQ(classes->classes, (std::set<std::int32_t>{ci("Train"), ci("Axle")}));
}

TEST_F(GoalTest, ComparisonTermsAndGoalNumbers) {
    // A term used as a whole condition stands under no comparison.
    const auto flag = analysed("flag and cond = 1");
    ASSERT_EQ(flag->comparisonTerms.size(), 1u);
    // flag is s1 and cond is s2. Only s2 stands under a comparison, while the statics hold the
    // addresses of both.
    EXPECT_EQ(flag->comparisonTerms.begin()->second, (std::vector<GoalTerm*>{find_goal_term("s2")}));
    EXPECT_EQ(flag->statics, (std::set<std::int32_t>{40, 41}));

    // A term twice under one comparison is listed twice.
    const auto twice = analysed("cond + cond > flag");
    // The three entries are cond, cond again and flag, since each occurrence in the text makes its
    // own term.
    EXPECT_EQ(twice->comparisonTerms.at(twice->tree).size(), 3u);

    const auto bound = analysed("forall x:Train ( x->speed > 3 )");
    EXPECT_EQ(bound->GetGoalNumber(), 3);  // the class index of the binding does not count
    EXPECT_EQ(bound->classes, (std::set<std::int32_t>{ci("Train")}));
    EXPECT_TRUE(bound->statics.empty());
    EXPECT_EQ(analysed("cond = 17 or cond = 23")->GetGoalNumber(), 23);
    // A float literal supplies no goal number, so the result is 0.
    EXPECT_EQ(analysed("level < 99.5")->GetGoalNumber(), 0);

    // Below a node of another type (mod) nothing is seen.
    auto goal = compile_state_goal("cond = 1");
    // The name is copied out first, because the next line frees the tree that holds it. The new
    // tree is then put in the goal's place for it, so the goal never keeps a pointer to freed
    // nodes when the analyses run.
    const std::string name = goal->tree->left->value.s;
    smi_expr_free(goal->tree);
    goal->tree = smi_expr_parse((name + " mod 40 = 1").c_str(), 2, nullptr);
    goal->ComputeValueKinds();
    goal->CollectStatics();
    goal->CollectComparisonTerms();
    // The tree is EQU(MOD(s1, 40), 1), so left->left is the term below the mod node. The
    // comparison still gets its entry, only with no terms in it, and the goal number is the 1 on
    // the right because the 40 is out of reach.
    EXPECT_EQ(goal->valueKinds.count(goal->tree->left->left), 0u);
    EXPECT_TRUE(goal->statics.empty());
    EXPECT_TRUE(goal->comparisonTerms.at(goal->tree).empty());
    EXPECT_EQ(goal->GetGoalNumber(), 1);

    // The three sets are written once.
    const auto once = analysed("cond = 1");
    // The 7 serves as a marker: a second pass that rebuilt the set would drop it and leave only
    // 40.
    once->statics.insert(7);
    once->CollectStatics();
    EXPECT_EQ(once->statics, (std::set<std::int32_t>{7, 40}));

    // A goal without a tree gets empty tables, its flags set.
    const auto empty = compile_state_goal("");
    empty->ComputeValueKinds();
    empty->CollectStatics();
    empty->CollectComparisonTerms();
    EXPECT_TRUE(empty->valueKinds.empty() && empty->statics.empty() && empty->comparisonTerms.empty());
    EXPECT_EQ(empty->comparisonTermsDone, 1);
}

}  // namespace
