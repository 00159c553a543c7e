/* State goals: conditions over the machine state that a search tries to reach.
 *
 * A goal text is a sequence of words: numbers, the operators = /= < <= > >= + - * / and
 * parentheses, the keywords and/or/not/true/false (also in capitals), quantifiers
 * "forall x:Class ( body )" and "exist x:Class ( body )", and terms that name program data
 * (goal_terms.h). normalize_goal_text separates operators from their operands, so "x->speed>=10"
 * and "x->speed >= 10" are one goal. compile_state_goal turns a text into a StateGoal: each term
 * becomes the name of its goal term, each quantifier a "max(" (forall) or "min(" (exist) form
 * binding its variable to a class index, and the SMI parser builds the tree, whose quantifiers
 * hoist_quantifiers then moves above the rest where that keeps the goal's meaning.
 *
 * A goal that cannot be compiled (an empty text, a term that names nothing, a quantifier without
 * a class or without its closing parenthesis, a text the SMI parser rejects) gets no tree and the
 * reason in `error`; compile_state_goal reports it on the standard error output. Such a goal is to
 * be skipped, never evaluated.
 *
 * The analyses (ComputeValueKinds, CollectClasses, CollectStatics, CollectComparisonTerms,
 * GetGoalNumber) walk the tree once after compilation so that the goal checks need none: the walks
 * descend through quantifier bodies, not, unary minus, parentheses, comparisons, the four
 * arithmetic operators, and, or; any other node ends a walk. An identifier that names a goal term
 * stands for that term.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goal_terms.h"

struct SmiExpr;

enum GoalValueKind : std::int32_t {
    VALUE_INT = 1,
    VALUE_FLOAT = 2,
    VALUE_DOUBLE = 3,
    VALUE_CHAR = 4,
};

struct StateGoal {
    StateGoal() = default;
    StateGoal(const StateGoal&) = delete;
    StateGoal& operator=(const StateGoal&) = delete;
    ~StateGoal();

    std::string text;          // as given, before normalisation: the goal's name
    SmiExpr* tree = nullptr;   // owned; null when the goal could not be compiled
    std::set<std::int32_t> classes;   // class indexes whose objects' members the goal reads
    std::set<std::int32_t> statics;   // addresses of the static variables it reads
    std::int32_t solved = 0;
    std::vector<std::int32_t> reachedStates;
    std::map<const SmiExpr*, std::int32_t> valueKinds;
    std::map<const SmiExpr*, std::vector<GoalTerm*>> comparisonTerms;
    std::int32_t classesDone = 0;
    std::int32_t staticsDone = 0;
    std::int32_t comparisonTermsDone = 0;
    std::string error;         // why there is no tree

    // Rebuilds the value-kind map from the root.
    void ComputeValueKinds();
    // The next three fill their table once; later calls return at once.
    void CollectClasses();
    void CollectStatics();
    void CollectComparisonTerms();
    // The largest integer constant of the tree (0 without one); the goal must have a tree.
    std::int32_t GetGoalNumber() const;

    // The walks behind them.
    static std::int32_t ValueKindOf(const SmiExpr* node, std::map<const SmiExpr*, std::int32_t>& kinds);
    static void CollectClassesIn(const SmiExpr* node, std::set<std::int32_t>& classes);
    static void CollectStaticsIn(const SmiExpr* node, std::set<std::int32_t>& statics);
    static void CollectTermsIn(const SmiExpr* node, std::vector<GoalTerm*>* current,
                               std::map<const SmiExpr*, std::vector<GoalTerm*>>& terms);
};

// Rewrites the text in place: operators get blanks around them ("->" stays inside its term),
// words are joined by single blanks.
void normalize_goal_text(std::string& text);

// Compiles the goal text into a new goal owned by the caller; see the header comment for failures.
std::unique_ptr<StateGoal> compile_state_goal(std::string text);

// The compiled text of a quantifier whose binder has been read; rest holds the text after the
// binder and loses the body. Empty with the reason in error when the body is not closed or holds
// a word that cannot be compiled.
std::string expand_forall(std::string& rest, const std::string& variable, std::int32_t classIndex,
                          BoundVariableMap& bound, std::string& error);
std::string expand_exists(std::string& rest, const std::string& variable, std::int32_t classIndex,
                          BoundVariableMap& bound, std::string& error);

// Moves quantifiers up through not, and, or so that they stand above the rest of the tree;
// parentheses on the way leave the tree. Rewrites in place and returns the new root.
SmiExpr* hoist_quantifiers(SmiExpr* tree);

// The largest integer constant below the node along the walked node types; 0 without one.
std::int32_t max_integer_in_expr(const SmiExpr* node);
