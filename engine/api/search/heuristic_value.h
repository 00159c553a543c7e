/* The heuristic value of a state: an estimate of the distance from the machine's current state to
 * a state goal, computed once for every new state when it is stored (through store_goal_hooks),
 * and read by the heuristic search.
 *
 * goal_distance walks the goal's tree: a comparison that holds gives 0; one that does not gives,
 * by heuristic type (sarnol_options.hType), 1 (formula1, also "abstract" and unknown types), the
 * arithmetic distance of its operands (formula2: = |a - b|, /= 1, < a - b + 1, <= a - b,
 * > b - a + 1, >= b - a) or 0 (kHeuristicNone). "and" adds its operands' distances, "or" takes
 * the smaller (the right operand's on a tie), "not" the distance to making its operand false
 * (negated_goal_distance), parentheses pass through; forall sums over the class's live objects
 * (0 for none), exist takes the minimum (1 for none). Any other node gives 0.
 *
 * negated_goal_distance is the distance to making a node false: a comparison that does not hold
 * gives 0, one that holds 1 (formula1) or the distance to its opposite (formula2: = 1, /= |a - b|,
 * < b - a, <= b - a + 1, > a - b, >= a - b + 1); parentheses pass through; "and" takes the smaller
 * of its operands' negated distances, "or" the larger; "not" gives the operand's goal_distance;
 * forall takes the minimum over the objects (1 for none), exist the maximum (0 for none).
 *
 * Values are computed in 64 bits, sums saturate; heuristic_value holds the result at the 32-bit
 * range.
 */
#pragma once

#include <cstdint>

#include "goal_eval.h"
#include "state_goals.h"

std::int64_t goal_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings);
std::int64_t negated_goal_distance(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings);

// The distance of the current machine state (stored as state) to the target goal.
std::int32_t heuristic_value(std::int32_t state, const StateGoal& target);

// Puts heuristic_value of the prepared heuristic goal behind store_goal_hooks.heuristicValue.
void install_heuristic_value();
