/* Evaluation of compiled state goals against the machine state.
 *
 * A goal's tree (state_goals.h) is evaluated over the interpreter's memory: a static term reads
 * its word, an object term reads along its member path from the n-th live object of its class
 * (n counted from 1 in the class's instance list), a bound term from the object its quantifier
 * variable is bound to. "forall x:C ( ... )" holds when the body holds for every live object of C
 * (also for none), "exist" when it holds for one. A node whose value kind (ComputeValueKinds) is
 * VALUE_FLOAT is evaluated as a single-precision real; every other node as a 32-bit integer.
 * Terms are reached through the goal-term table by the number in their names, so the table must
 * be built (build_goal_term_table) after the goals were compiled.
 *
 * Defined results where the machine state or the goal gives none:
 * - object number 0 or below, or past the live objects of the class, names no object: the term
 *   reads 0, as for any missing object;
 * - a member path that meets a null reference, or a reference that does not lie in memory or does
 *   not lead to a class word, makes the goal not hold in this state (invalidAccess);
 * - integer division (or remainder-free quotient) by zero makes the goal not hold in this state
 *   (invalidAccess); real division follows IEEE arithmetic; integer arithmetic wraps in 32 bits,
 *   and a real converted to an integer is truncated toward zero and held at the 32-bit range
 *   (NaN reads 0);
 * - a term missing from the goal-term table makes the goal not hold (invalidAccess);
 * - float words (members and statics of a real kind) hold the bits of a single-precision value and
 *   are read as such; a float literal keeps its fraction;
 * - a real value counts as true (under not, and, or, as a quantifier's body and as the whole goal)
 *   when it is not 0.0, so 0.5 is true everywhere;
 * - a quantifier puts back the binding its variable had outside it, so a quantifier nested in
 *   another of the same name (hoisting makes such nests) leaves the outer body its object.
 * A goal whose value depends on a symbolic word (its `flags` entry is set) is decided by
 * goal_symbolic_check instead.
 *
 * Runs on the thread that runs the interpreter; reads the machine and the program tables only.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "goal_terms.h"
#include "state_goals.h"

struct SmiExpr;

// Quantifier variable -> the address of the object it is bound to.
using GoalBindings = std::map<std::string, std::int32_t>;

struct GoalEvalFlags {
    std::int32_t symbolicRead = 0;   // a word read was symbolic
    std::int32_t invalidAccess = 0;  // the goal cannot hold in this state (see above)
};

// Follows the member path from the object at base. Returns the word the last step reads (or the
// address the path leads to when its last step is embedded); the base itself for an empty path.
// Sets nullSeen (and returns 0) when the walk meets a null reference, an address outside memory or
// a word that is no class word; sets symbolic when the last step reads a symbolic word.
std::int32_t goal_access_path(const std::vector<GoalStep>& path, std::int32_t base, std::int32_t& symbolic,
                              std::int32_t& nullSeen);

// The variable of a quantifier node ("forall x:C (body)", "exist x:C (body)") bound to each live
// object of its class in turn. The binding the variable had outside the quantifier is put back
// when the scope ends. A node without variable or class is not Valid and binds nothing.
class GoalQuantifierScope {
public:
    GoalQuantifierScope(const SmiExpr* node, GoalBindings& bindings);
    ~GoalQuantifierScope();
    GoalQuantifierScope(const GoalQuantifierScope&) = delete;
    GoalQuantifierScope& operator=(const GoalQuantifierScope&) = delete;

    bool Valid() const { return variable_ != nullptr; }
    std::int32_t Count() const { return count_; }
    const SmiExpr* Body() const { return body_; }
    // Binds the variable to the k-th live object, k from 1 to Count().
    void Bind(std::int32_t k) { bindings_[variable_] = list_[k]; }

private:
    GoalBindings& bindings_;
    const char* variable_ = nullptr;
    const SmiExpr* body_ = nullptr;
    const std::int32_t* list_ = nullptr;
    std::int32_t count_ = 0;
    bool wasBound_ = false;
    std::int32_t outerObject_ = 0;
};

// The goal term an identifier of a goal's tree stands for (through the goal-term table), or null
// for "true", "false" and names the table lacks.
const GoalTerm* goal_term_of(const SmiExpr* node);
// The object a term starts from (its object number in the class's live objects, or the object its
// quantifier variable is bound to); 0 when it names no object.
std::int32_t goal_term_object(const GoalTerm& term, const GoalBindings& bindings);

std::int32_t goal_eval_int(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags);
float goal_eval_real(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags);

// The outcome of a goal whose evaluation read a symbolic word: 1 only through universal
// quantifiers over classes without live objects.
std::int32_t goal_symbolic_check(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings);

// True when the goal holds in the current machine state; a goal without a tree never holds.
bool goal_holds(const StateGoal& goal);
