// The heuristic value of a state (see heuristic_value.h).
#include "heuristic_value.h"

#include <algorithm>
#include <limits>

#include "goal_checks.h"
#include "sarnol_options.h"
#include "sarnol_values.h"
#include "smi_expr.h"
#include "state_store.h"

namespace {

// Scores how far a goal tree is from being met, by adding, minimising or maximising values found
// at its comparisons. Two mutually recursive walks, goal_distance and negated_goal_distance, swap
// at each NOT, so negation is settled at the comparisons and the tree itself stays unchanged. One
// GoalBindings object travels through the whole walk, and quantifiers bind their objects in it
// before the body is evaluated. install_heuristic_value hooks the result, clamped to 32 bits, into
// the state store.
constexpr std::int64_t kInfinite = std::numeric_limits<std::int64_t>::max();

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    // Comparing with kInfinite - b keeps the test itself from overflowing: a = kInfinite - 2 and b
    // = 5 gives kInfinite.
    if (b > 0 && a > kInfinite - b) return kInfinite;
    return a + b;
}

// Relies on the enumerators from EQU to GEQ being contiguous and holding comparisons only.
bool is_comparison(int t) { return t >= SMI_EXPR_EQU && t <= SMI_EXPR_GEQ; }

// The comparison's truth and, for formula2, its operands' values.
struct Comparison {
    bool holds = false;
    std::int64_t a = 0;
    std::int64_t b = 0;
};

Comparison compare(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings) {
    Comparison c;
    GoalEvalFlags flags;
    // An invalid access makes the comparison count as false, so the negated walk takes it as met
    // and scores it 0.
    c.holds = goal_eval_int(goal, node, bindings, flags) != 0 && flags.invalidAccess == 0;
    return c;
}

void operands(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, Comparison& c) {
    GoalEvalFlags flags;
    c.a = goal_eval_int(goal, smi_expr_left_get(node), bindings, flags);
    c.b = goal_eval_int(goal, smi_expr_right_get(node), bindings, flags);
}

std::int64_t comparison_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, bool negated) {
    Comparison c = compare(goal, node, bindings);
    // Already where the walk wants it: true for the distance, false for the negated one.
    if (c.holds != negated) return 0;
    const std::int32_t type = sarnol_options.hType;
    // Unmet comparisons cost nothing here, so only a quantifier without objects can still
    // contribute 1.
    if (type == sarnol::kHeuristicNone) return 0;
    if (type != sarnol::kHeuristicFormula2) return 1;
    operands(goal, node, bindings, c);
    const std::int64_t d = c.a - c.b;
    // The value is the change in a - b needed to flip the outcome. For a < b with a = 8 and b = 5,
    // d is 3 and the distance is 4, as a must drop to 4; negated with a = 2, it is 3.
    switch (smi_expr_type_get(node)) {
        case SMI_EXPR_EQU: return negated ? 1 : (d < 0 ? -d : d);
        case SMI_EXPR_NEQ: return negated ? (d < 0 ? -d : d) : 1;
        case SMI_EXPR_LES: return negated ? -d : d + 1;
        case SMI_EXPR_LEQ: return negated ? -d + 1 : d;
        case SMI_EXPR_GRE: return negated ? d : -d + 1;
        default: return negated ? d + 1 : -d;  // SMI_EXPR_GEQ
    }
}

// A quantifier node over the live objects of its class: combine(acc, value of the body) from
// start, or empty when the class has no object (or the node is malformed).
enum class Fold { Sum, Min, Max };

std::int64_t quantifier_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, bool negatedBody,
                                 Fold fold, std::int64_t noObjects) {
    GoalQuantifierScope scope(node, bindings);
    // A scope that is not valid gives 0, even where a class without objects would give 1.
    if (!scope.Valid()) return 0;
    if (scope.Count() == 0) return noObjects;
    // Min has to start at the top, since a start of 0 would hide every positive body value.
    std::int64_t acc = fold == Fold::Min ? kInfinite : 0;
    // Objects are numbered from 1, so the last one is Count() itself.
    for (std::int32_t k = 1; k <= scope.Count(); ++k) {
        scope.Bind(k);
        const std::int64_t v = negatedBody ? negated_goal_distance(goal, scope.Body(), bindings)
                                           : goal_distance(goal, scope.Body(), bindings);
        if (fold == Fold::Sum) {
            acc = saturating_add(acc, v);
        } else if (fold == Fold::Min) {
            acc = std::min(acc, v);
        } else {
            acc = std::max(acc, v);
        }
    }
    return acc;
}

}  // namespace

std::int64_t goal_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings) {
    if (node == nullptr) return 0;
    const int t = smi_expr_type_get(node);
    switch (t) {
        // MAX asks the body of every object, so the distances add up and no objects means met; MIN
        // needs just one object, so no objects leaves it unmet at 1.
        case SMI_EXPR_MAX: return quantifier_distance(goal, node, bindings, false, Fold::Sum, 0);
        case SMI_EXPR_MIN: return quantifier_distance(goal, node, bindings, false, Fold::Min, 1);
        case SMI_EXPR_NOT: return negated_goal_distance(goal, smi_expr_left_get(node), bindings);
        case SMI_EXPR_PARENTHESES: return goal_distance(goal, smi_expr_left_get(node), bindings);
        case SMI_EXPR_AND:
            return saturating_add(goal_distance(goal, smi_expr_right_get(node), bindings),
                                  goal_distance(goal, smi_expr_left_get(node), bindings));
        case SMI_EXPR_OR: {
            const std::int64_t a = goal_distance(goal, smi_expr_right_get(node), bindings);
            const std::int64_t b = goal_distance(goal, smi_expr_left_get(node), bindings);
            return b >= a ? a : b;
        }
        default: break;
    }
    // Other node types score 0 here and in the negated walk alike.
    return is_comparison(t) ? comparison_distance(goal, node, bindings, false) : 0;
}

std::int64_t negated_goal_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings) {
    if (node == nullptr) return 0;
    const int t = smi_expr_type_get(node);
    switch (t) {
        case SMI_EXPR_MAX: return quantifier_distance(goal, node, bindings, true, Fold::Min, 1);
        // The negated forms take the largest value where the plain ones add: parts at 3 and 4 give
        // 7 under AND but 4 under a negated OR.
        case SMI_EXPR_MIN: return quantifier_distance(goal, node, bindings, true, Fold::Max, 0);
        case SMI_EXPR_NOT: return goal_distance(goal, smi_expr_left_get(node), bindings);
        case SMI_EXPR_PARENTHESES: return negated_goal_distance(goal, smi_expr_left_get(node), bindings);
        case SMI_EXPR_AND: {
            const std::int64_t a = negated_goal_distance(goal, smi_expr_right_get(node), bindings);
            const std::int64_t b = negated_goal_distance(goal, smi_expr_left_get(node), bindings);
            return b >= a ? a : b;
        }
        case SMI_EXPR_OR: {
            const std::int64_t a = negated_goal_distance(goal, smi_expr_right_get(node), bindings);
            const std::int64_t b = negated_goal_distance(goal, smi_expr_left_get(node), bindings);
            return b <= a ? a : b;
        }
        default: break;
    }
    return is_comparison(t) ? comparison_distance(goal, node, bindings, true) : 0;
}

// The state number is not used. Clamping matters for a saturated sum: a bare cast would turn
// kInfinite into -1, while the clamp gives 2147483647.
std::int32_t heuristic_value(std::int32_t, const StateGoal& target) {
    GoalBindings bindings;
    const std::int64_t d = goal_distance(target, target.tree, bindings);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void install_heuristic_value() {
    store_goal_hooks.heuristicValue = [](std::int32_t state) -> std::int32_t {
        // The goal is asked for at each call rather than captured at installation; without one the
        // value is 0, the same as for a met goal.
        const StateGoal* target = goal_checks_heuristic_goal();
        return target != nullptr ? heuristic_value(state, *target) : 0;
    };
}
