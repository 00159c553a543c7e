// random_solve: random values for the variables of a path condition, checked by evaluation.

#include "random_solve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "linsolve.h"
#include "profile_clock.h"
#include "random_streams.h"

// Searches for numbers that make a path condition true by drawing them at random and evaluating
// the condition. One walk over the formula gathers fixed values and bounds per variable; solve
// turns these into draws, fills a value map round by round and has the evaluator judge the whole
// formula, so the bounds only steer the search and the evaluation decides. A hit comes back as a
// list of assignments, a miss as nullptr, which does not prove the condition unsatisfiable. The
// totals below are shared counters, and the draws advance the shared rng3 stream. The same
// evaluator also serves callers that bring their own values.
RandomSolveTotals random_solve_totals;

namespace {

// Drawn reals lie on a grid of this step counted from the lower bound.
constexpr double kRealStep = 0.01;
// Stands in for a real's missing lower bound in comparisons. A constant below it, as in x >
// -3000000000.0, therefore sets no bound and the variable stays without one.
constexpr double kAbsentRealLower = -2147483648.0;

// What the formula says about one variable.
struct Variable {
    const symlib_object* object = nullptr;
    const SmiExpr* identifier = nullptr;  // a node naming it, for the answer
    bool real = false;
    bool fixed = false;
    bool hasLower = false;
    bool hasUpper = false;
    double value = 0;  // when fixed (integers hold integral values)
    double lower = 0;
    double upper = 0;
    // Set when the variable gets a random value each round; only fixed or drawn variables appear
    // in the answer.
    bool drawn = false;
};

// The vector keeps first-naming order, so draws take random numbers in an order set by the formula
// and not by hashing; the map only finds a variable's position.
struct Bounds {
    std::vector<Variable> vars;  // in the order the formula first names them
    std::unordered_map<const symlib_object*, std::size_t> index;

    // Finds or adds the variable of an object. The reference points into the vector, so the next
    // call that adds a variable may invalidate it.
    Variable& Of(const SmiExpr* id, const symlib_object* o) {
        auto [it, added] = index.try_emplace(o, vars.size());
        if (added) {
            Variable v;
            v.object = o;
            v.identifier = id;
            const char* name = smi_expr_name_get_NC(id);
            // The first letter of the name decides the type: F means real, anything else or no
            // name means integer.
            v.real = name != nullptr && name[0] == 'F';
            vars.push_back(v);
        }
        return vars[it->second];
    }
};

// Expects one of the six comparison codes; the default branch is right only because the caller has
// filtered out other types.
int negated(int type) {
    switch (type) {
        case SMI_EXPR_EQU: return SMI_EXPR_NEQ;
        case SMI_EXPR_NEQ: return SMI_EXPR_EQU;
        case SMI_EXPR_LES: return SMI_EXPR_GEQ;
        case SMI_EXPR_GEQ: return SMI_EXPR_LES;
        case SMI_EXPR_LEQ: return SMI_EXPR_GRE;
        default: return SMI_EXPR_LEQ;  // SMI_EXPR_GRE
    }
}

bool is_truth_name(const char* name) { return std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0; }

// The bounds of the comparisons "identifier op constant" of e; NOT inverts below it, AND and OR
// both contribute.
void collect_variable_bounds(const SmiExpr* e, Bounds& bounds, bool negate) {
    // An explicit stack keeps long AND and OR chains from deepening the call stack; each entry
    // carries whether an odd number of NOTs lies above it.
    std::vector<std::pair<const SmiExpr*, bool>> stack{{e, negate}};
    while (!stack.empty()) {
        const auto [n, neg] = stack.back();
        stack.pop_back();
        if (n == nullptr) continue;
        int type = smi_expr_type_get(n);
        if (type == SMI_EXPR_PARENTHESES) {
            stack.emplace_back(n->left, neg);
            continue;
        }
        if (type == SMI_EXPR_NOT) {
            stack.emplace_back(n->left, !neg);
            continue;
        }
        if (type == SMI_EXPR_AND || type == SMI_EXPR_OR) {
            // Right is pushed first so that left is popped first, which keeps the variables in
            // reading order.
            stack.emplace_back(n->right, neg);
            stack.emplace_back(n->left, neg);
            continue;
        }
        if (type < SMI_EXPR_EQU || type > SMI_EXPR_GEQ || n->left == nullptr || n->right == nullptr) continue;
        // Only an identifier on the left and a literal on the right give a bound. For 5 > x
        // nothing is recorded, and the comparison is left to the evaluation.
        if (smi_expr_type_get(n->left) != SMI_EXPR_IDENTIFIER) continue;
        const int ct = smi_expr_type_get(n->right);
        if (ct != SMI_EXPR_INTEGER && ct != SMI_EXPR_FLOAT) continue;
        const symlib_object* o = smi_expr_obj_get(n->left);
        const char* name = smi_expr_name_get_NC(n->left);
        if (o == nullptr || name == nullptr || is_truth_name(name)) continue;
        const double c = ct == SMI_EXPR_INTEGER ? static_cast<double>(n->right->value.i) : n->right->value.d;
        // An infinity or NaN would spoil the range arithmetic in solve.
        if (!std::isfinite(c)) continue;
        if (neg) type = negated(type);
        Variable& v = bounds.Of(n->left, o);
        if (type == SMI_EXPR_EQU) {
            // An equality discards earlier bounds, and later bounds are skipped once the variable
            // is fixed; a later equality replaces the value. For an integer, x == 2.5 fixes 2,
            // which the evaluation then finds unequal to 2.5.
            v.fixed = true;
            v.value = v.real ? static_cast<double>(static_cast<float>(c)) : std::trunc(c);
            v.hasLower = v.hasUpper = false;
            continue;
        }
        // An inequality narrows nothing, but the variable is already registered by now. With x !=
        // 5 alone it has no lower bound and is not drawn.
        if (type == SMI_EXPR_NEQ || v.fixed) continue;
        if (!v.real) {
            // Integer bounds by the integers that satisfy the comparison.
            const double upperNow = v.hasUpper ? v.upper : 2147483647.0;
            const double lowerNow = v.hasLower ? v.lower : -2147483648.0;
            switch (type) {
                case SMI_EXPR_LES:
                    // A bound only ever tightens, even across the two sides of an OR. For x < 4.5
                    // the largest integer is ceil(4.5) - 1 = 4, and for x < 5 it is also 4.
                    if (!(upperNow < c)) v.upper = std::ceil(c) - 1, v.hasUpper = true;
                    break;
                case SMI_EXPR_LEQ:
                    if (!(upperNow < c)) v.upper = std::floor(c), v.hasUpper = true;
                    break;
                case SMI_EXPR_GRE:
                    // For x > 4.5 the smallest integer is floor(4.5) + 1 = 5, and for x > 4 it is
                    // also 5.
                    if (!(lowerNow > c)) v.lower = std::floor(c) + 1, v.hasLower = true;
                    break;
                default:
                    if (!(lowerNow > c)) v.lower = std::ceil(c), v.hasLower = true;
                    break;
            }
        } else if (type == SMI_EXPR_LES || type == SMI_EXPR_LEQ) {
            const double upperNow = v.hasUpper ? v.upper : FLT_MAX;
            // Strict and non-strict bounds are stored alike for reals. A draw that lands on the
            // excluded end, such as 1.0 for x > 1.0, is turned down by the evaluation.
            if (!(upperNow < c)) v.upper = c, v.hasUpper = true;
        } else {
            const double lowerNow = v.hasLower ? v.lower : kAbsentRealLower;
            if (!(lowerNow > c)) v.lower = c, v.hasLower = true;
        }
    }
}

// An evaluation result: f counts when isFloat is set, otherwise i. Comparisons and connectives
// leave their truth value in i as 0 or 1.
struct Value {
    std::int32_t i = 0;
    double f = 0;
    bool isFloat = false;
};

// Keeps the low 32 bits, so 2147483647 + 1 computed in 64 bits becomes -2147483648 without signed
// overflow.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Keeps a reference to the value map, not a copy. That lets solve build one evaluator and change
// the map between rounds, but the map must outlive it.
class Evaluator {
public:
    explicit Evaluator(const std::unordered_map<const symlib_object*, RandomSolveValue>& values) : values_(values) {}

    // Recurses over the tree without side effects. A null node, a missing operand or an operator
    // not handled here yields integer 0, which reads as false at the top.
    Value Eval(const SmiExpr* e) const {
        Value r;
        if (e == nullptr) return r;
        const int type = smi_expr_type_get(e);
        switch (type) {
            case SMI_EXPR_IDENTIFIER: {
                const char* name = smi_expr_name_get_NC(e);
                if (name != nullptr && is_truth_name(name)) {
                    r.i = name[0] == 't' ? 1 : 0;
                    return r;
                }
                const auto it = values_.find(smi_expr_obj_get(e));
                // A variable without a value counts as integer 0.
                if (it == values_.end()) return r;
                r.isFloat = it->second.isFloat;
                r.i = it->second.i;
                r.f = it->second.f;
                return r;
            }
            case SMI_EXPR_INTEGER: r.i = e->value.i; return r;
            case SMI_EXPR_FLOAT:
                r.isFloat = true;
                r.f = e->value.d;
                return r;
            case SMI_EXPR_NOT: r.i = Eval(e->left).i == 0 ? 1 : 0; return r;
            case SMI_EXPR_A_NOT: r.i = ~Eval(e->left).i; return r;
            case SMI_EXPR_UMINUS: {
                const Value c = Eval(e->left);
                r.isFloat = c.isFloat;
                r.f = -c.f;
                // Negating in 64 bits keeps -2147483648 defined; it wraps back to itself.
                r.i = wrap(-static_cast<std::int64_t>(c.i));
                return r;
            }
            case SMI_EXPR_PARENTHESES: return Eval(e->left);
            case SMI_EXPR_AND:
                if (Eval(e->left).i == 0) return r;
                r.i = Eval(e->right).i != 0 ? 1 : 0;
                return r;
            case SMI_EXPR_OR:
                if (Eval(e->left).i == 1) {
                    r.i = 1;
                    return r;
                }
                r.i = Eval(e->right).i != 0 ? 1 : 0;
                return r;
            default: break;
        }
        if (e->left == nullptr || e->right == nullptr) return r;
        const Value a = Eval(e->left);
        const Value b = Eval(e->right);
        const bool asFloat = a.isFloat || b.isFloat;
        // One real operand makes the operation real: 1 / 2.0 gives 0.5, while 7 / 2 stays integer
        // and gives 3. A double holds any 32-bit integer exactly.
        const double fa = a.isFloat ? a.f : a.i;
        const double fb = b.isFloat ? b.f : b.i;
        switch (type) {
            case SMI_EXPR_EQU: r.i = asFloat ? fa == fb : a.i == b.i; return r;
            case SMI_EXPR_NEQ: r.i = asFloat ? fa != fb : a.i != b.i; return r;
            case SMI_EXPR_LES: r.i = asFloat ? fa < fb : a.i < b.i; return r;
            case SMI_EXPR_LEQ: r.i = asFloat ? fa <= fb : a.i <= b.i; return r;
            case SMI_EXPR_GRE: r.i = asFloat ? fa > fb : a.i > b.i; return r;
            case SMI_EXPR_GEQ: r.i = asFloat ? fa >= fb : a.i >= b.i; return r;
            case SMI_EXPR_ADD:
            case SMI_EXPR_SUB:
            case SMI_EXPR_MUL:
            case SMI_EXPR_DIV:
                if (asFloat) {
                    r.isFloat = true;
                    r.f = type == SMI_EXPR_ADD   ? fa + fb
                          : type == SMI_EXPR_SUB ? fa - fb
                          : type == SMI_EXPR_MUL ? fa * fb
                          : fb == 0.0            ? 0.0
                                                 : fa / fb;
                    return r;
                }
                // Operands are widened first, so sums and products cannot overflow and -2147483648
                // / -1 wraps to -2147483648 where a 32-bit division would be undefined.
                r.i = type == SMI_EXPR_ADD   ? wrap(static_cast<std::int64_t>(a.i) + b.i)
                      : type == SMI_EXPR_SUB ? wrap(static_cast<std::int64_t>(a.i) - b.i)
                      : type == SMI_EXPR_MUL ? wrap(static_cast<std::int64_t>(a.i) * b.i)
                      : b.i == 0             ? 0
                                             : wrap(static_cast<std::int64_t>(a.i) / b.i);
                return r;
            // A remainder by 0 has no value: it counts as 0, as a division by 0 does.
            case SMI_EXPR_MOD: r.i = b.i == 0 ? 0 : wrap(static_cast<std::int64_t>(a.i) % b.i); return r;
            case SMI_EXPR_A_AND: r.i = a.i & b.i; return r;
            case SMI_EXPR_A_OR: r.i = a.i | b.i; return r;
            case SMI_EXPR_A_XOR: r.i = a.i ^ b.i; return r;
            default: return r;
        }
    }

private:
    const std::unordered_map<const symlib_object*, RandomSolveValue>& values_;
};

// An integer's value is held within 32 bits (a float constant can fix it beyond them; such a
// value then fails the evaluation).
RandomSolveValue value_of(const Variable& v, double x) {
    RandomSolveValue r;
    r.isFloat = v.real;
    if (v.real) {
        r.f = x;
    } else {
        // Clamping comes before the cast because converting a double outside the target range is
        // undefined.
        r.i = static_cast<std::int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
    }
    return r;
}

// Builds the node "variable = constant"; the identifier refers to the formula's own object, so the
// answer names the same variable.
SmiExpr* assignment(const Variable& v, const RandomSolveValue& value) {
    SmiExpr* id = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
    smi_expr_obj_set(id, const_cast<symlib_object*>(v.object));
    SmiExpr* constant = smi_expr_new_node(v.real ? SMI_EXPR_FLOAT : SMI_EXPR_INTEGER);
    if (v.real) {
        smi_expr_dbl_set(constant, value.f);
    } else {
        smi_expr_val_set(constant, value.i);
    }
    return smi_expr_new_binary(SMI_EXPR_ASSIGNMENT, id, constant);
}

// Works in three steps: bounds to draws, rounds of drawing and evaluating, then the answer from
// the values of the round that succeeded.
list_t solve(const SmiExpr* formula) {
    Bounds bounds;
    collect_variable_bounds(formula, bounds, false);
    std::unordered_map<const symlib_object*, RandomSolveValue> values;
    struct Draw {
        std::size_t var;
        double lower;
        std::uint32_t range;  // integers: values lower .. lower + range - 1; reals: steps of 0.01
    };
    std::vector<Draw> draws;
    for (std::size_t k = 0; k < bounds.vars.size(); ++k) {
        Variable& v = bounds.vars[k];
        if (v.fixed) {
            values[v.object] = value_of(v, v.value);
            continue;
        }
        if (!v.hasLower) continue;  // not drawn: evaluates as 0
        double upper = v.hasUpper ? v.upper : v.real ? FLT_MAX : 2147483647.0;
        if (!v.real) {
            // Bounds from float constants may lie beyond 32 bits; the values drawn may not.
            v.lower = std::max(v.lower, -2147483648.0);
            upper = std::min(upper, 2147483647.0);
        }
        // Merged bounds can cross although the formula has solutions: x < 3 OR x > 5 gives upper 2
        // and lower 6, and the search gives up here.
        if (v.lower > upper) return nullptr;
        if (v.lower == upper) {
            // Marked fixed so that the answer includes it: x > 3 AND x < 5 leaves only 4.
            v.fixed = true;
            values[v.object] = value_of(v, v.lower);
            continue;
        }
        // For reals this counts steps: 1.0 to 1.255 gives 25, so draws run from 1.0 to 1.24.
        double range = v.real ? std::trunc((upper - v.lower) / kRealStep) : upper - v.lower;
        // A real range narrower than one step still has its lower bound to offer.
        range = std::clamp(range, 1.0, 2147483647.0);
        v.drawn = true;
        draws.push_back({k, v.lower, static_cast<std::uint32_t>(range)});
    }
    const Evaluator evaluator(values);
    bool found = false;
    for (int round = 0; round < kRandomSolveRounds && !found; ++round) {
        for (const Draw& d : draws) {
            const std::uint32_t r = static_cast<std::uint32_t>(rng3_next()) % d.range;
            const Variable& v = bounds.vars[d.var];
            values[v.object] = value_of(v, v.real ? d.lower + r * kRealStep : d.lower + r);
        }
        // The loop ends as soon as this holds, so the map still has the satisfying values when the
        // answer is built.
        found = evaluator.Eval(formula).i != 0;
        if (draws.empty()) break;  // nothing changes from round to round
    }
    if (!found) return nullptr;
    list_t answer = linsolve_expr_list_new(0);
    for (const Variable& v : bounds.vars) {
        if (!v.fixed && !v.drawn) continue;
        list_append_FA(answer, assignment(v, values[v.object]));
    }
    return answer;
}

// Adds the try and success counts around the solver. Relaxed order suffices because the counters
// order no other data.
list_t counted_random_solve(const SmiExpr* formula) {
    random_solve_totals.tries.fetch_add(1, std::memory_order_relaxed);
    list_t answer = random_solve_formula(formula);
    if (answer != nullptr) random_solve_totals.successes.fetch_add(1, std::memory_order_relaxed);
    return answer;
}

}  // namespace

// Times the search whether or not it succeeds; a null formula returns before the clock is read.
list_t random_solve_formula(const SmiExpr* formula) {
    if (formula == nullptr) return nullptr;
    const std::int64_t start = profile_ticks();
    list_t answer = solve(formula);
    random_solve_totals.ticks.fetch_add(profile_ticks() - start, std::memory_order_relaxed);
    return answer;
}

// The keys must be the addresses of the formula's symbol objects, since lookup is by pointer.
// Variables left out count as 0, and a null formula gives false.
bool evaluate_under_assignment(const SmiExpr* formula, const std::map<const void*, RandomSolveValue>& values) {
    std::unordered_map<const symlib_object*, RandomSolveValue> byObject;
    for (const auto& [key, value] : values) byObject[static_cast<const symlib_object*>(key)] = value;
    return Evaluator(byObject).Eval(formula).i != 0;
}

// Registers the counting wrapper, so searches through linsolve add to tries and successes, while a
// direct call of random_solve_formula adds only ticks.
void random_solve_install() { linsolve_random_solver_set(&counted_random_solve); }
