// Evaluation of compiled state goals against the machine state.
#include "goal_eval.h"

#include <bit>
#include <cmath>
#include <limits>

#include "OOVMSourceInfo.h"
#include "machine_state.h"
#include "record_tokens.h"
#include "smi_expr.h"
#include "store_ops.h"

namespace {

using S = OOVMSourceInfo;
using VM = OOVMInterpreter;

bool in_memory(std::int64_t address) { return VM::memory != nullptr && address >= 1 && address < VM::memorySize; }

// Truncated toward zero and held at the 32-bit range; NaN gives 0.
std::int32_t to_int(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

float word_as_real(std::int32_t word) { return std::bit_cast<float>(word); }

std::int32_t kind_of(const StateGoal& goal, const SmiExpr* node) {
    const auto it = goal.valueKinds.find(node);
    return it != goal.valueKinds.end() ? it->second : VALUE_INT;
}
bool is_real(const StateGoal& goal, const SmiExpr* node) { return kind_of(goal, node) == VALUE_FLOAT; }

// The term an identifier stands for, through the table by number; null for "true", "false" and
// names that are not in the table.
const GoalTerm* term_of(const SmiExpr* node) {
    const char* name = smi_expr_name_get_NC(node);
    if (name == nullptr || name[0] != 's' || name[1] < '0' || name[1] > '9') return nullptr;
    const std::int32_t k = oovm_atoi(name + 1);
    const std::vector<GoalTerm*>& table = goal_term_table();
    return k > 0 && static_cast<std::size_t>(k) < table.size() ? table[static_cast<std::size_t>(k)] : nullptr;
}

// The live objects of a class: count and entries 1 .. count of its instance list.
const std::int32_t* instance_list(std::int32_t classIndex, std::int32_t& count) {
    count = 0;
    if (classIndex <= 0 || static_cast<std::size_t>(classIndex) >= VM::classInstances.size()) return nullptr;
    const std::int32_t* list = VM::classInstances[static_cast<std::size_t>(classIndex)].get();
    if (list == nullptr) return nullptr;
    count = std::min(std::max(list[0], 0), kClassListWords - 1);
    return list;
}

// The object a term starts from, 0 when it names no object.
std::int32_t term_object(const GoalTerm& term, const GoalBindings& bindings) {
    if (term.kind == GOAL_TERM_BOUND) {
        const auto it = bindings.find(term.boundVariable);
        return it != bindings.end() ? it->second : 0;
    }
    std::int32_t count = 0;
    const std::int32_t* list = instance_list(term.classIndex, count);
    if (list == nullptr || term.objectNumber < 1 || term.objectNumber > count) return 0;
    return list[term.objectNumber];
}

// The raw word a term reads: its bits as an integer; false when it names nothing to read.
bool read_term(const GoalTerm& term, const GoalBindings& bindings, GoalEvalFlags& flags, std::int32_t& word) {
    word = 0;
    if (term.kind == GOAL_TERM_STATIC) {
        // A static with members is not read (its class part is not evaluated), as a missing object.
        if (!term.steps.empty() || !in_memory(term.staticAddress)) return false;
        word = VM::memory[term.staticAddress];
        if (VM::flags != nullptr && VM::flags[term.staticAddress] != nullptr) flags.symbolicRead = 1;
        return true;
    }
    const std::int32_t object = term_object(term, bindings);
    if (!in_memory(object) || VM::memory[object] == 0) return false;
    word = goal_access_path(term.steps, object, flags.symbolicRead, flags.invalidAccess);
    return true;
}

float identifier_real(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags);

std::int32_t identifier_int(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    const char* name = smi_expr_name_get_NC(node);
    if (name != nullptr && std::string_view(name) == "true") return 1;
    if (name != nullptr && std::string_view(name) == "false") return 0;
    if (is_real(goal, node)) return to_int(identifier_real(goal, node, bindings, flags));
    const GoalTerm* term = term_of(node);
    if (term == nullptr) {
        flags.invalidAccess = 1;
        return 0;
    }
    std::int32_t word = 0;
    return read_term(*term, bindings, flags, word) ? word : 0;
}

float identifier_real(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    if (!is_real(goal, node)) return static_cast<float>(identifier_int(goal, node, bindings, flags));
    const GoalTerm* term = term_of(node);
    if (term == nullptr) {
        flags.invalidAccess = 1;
        return 0.0f;
    }
    std::int32_t word = 0;
    return read_term(*term, bindings, flags, word) ? word_as_real(word) : 0.0f;
}

// Whether a node's value counts as true: a real one when it is not 0.0 (an unordered value counts
// as true), any other when it is not 0.
bool holds(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    if (is_real(goal, node)) return goal_eval_real(goal, node, bindings, flags) != 0.0f;
    return goal_eval_int(goal, node, bindings, flags) != 0;
}

// Quantifier over the live objects of the class in the binding: forall (max) stops at the first
// body that does not hold, exist (min) at the first that holds. The variable's binding outside
// the quantifier is put back afterwards: hoisting may nest a quantifier inside another of the
// same name, whose body still reads its own object after the inner one is done.
std::int32_t quantifier(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    const bool forall = smi_expr_type_get(node) == SMI_EXPR_MAX;
    GoalQuantifierScope scope(node, bindings);
    if (!scope.Valid()) return 0;
    for (std::int32_t k = 1; k <= scope.Count(); ++k) {
        scope.Bind(k);
        const bool v = holds(goal, scope.Body(), bindings, flags);
        if (forall != v) return v ? 1 : 0;
    }
    return forall ? 1 : 0;
}

bool is_two_operand(int t) { return t >= SMI_EXPR_EQU && t <= SMI_EXPR_DIV; }

// A comparison or arithmetic node over two reals.
float real_operation(int t, float a, float b) {
    switch (t) {
        case SMI_EXPR_EQU: return a == b ? 1.0f : 0.0f;
        case SMI_EXPR_NEQ: return a == b ? 0.0f : 1.0f;  // unordered counts as unequal
        case SMI_EXPR_LES: return a < b ? 1.0f : 0.0f;
        case SMI_EXPR_LEQ: return a <= b ? 1.0f : 0.0f;
        case SMI_EXPR_GRE: return a > b ? 1.0f : 0.0f;
        case SMI_EXPR_GEQ: return a >= b ? 1.0f : 0.0f;
        case SMI_EXPR_ADD: return a + b;
        case SMI_EXPR_SUB: return a - b;
        case SMI_EXPR_MUL: return a * b;
        default: return a / b;  // SMI_EXPR_DIV
    }
}

std::int32_t int_operation(int t, std::int32_t a, std::int32_t b, GoalEvalFlags& flags) {
    switch (t) {
        case SMI_EXPR_EQU: return a == b;
        case SMI_EXPR_NEQ: return a != b;
        case SMI_EXPR_LES: return a < b;
        case SMI_EXPR_LEQ: return a <= b;
        case SMI_EXPR_GRE: return a > b;
        case SMI_EXPR_GEQ: return a >= b;
        case SMI_EXPR_ADD: return wrap(std::int64_t{a} + b);
        case SMI_EXPR_SUB: return wrap(std::int64_t{a} - b);
        case SMI_EXPR_MUL: return wrap(std::int64_t{a} * b);
        default:  // SMI_EXPR_DIV
            if (b == 0) {
                flags.invalidAccess = 1;
                return 0;
            }
            return wrap(std::int64_t{a} / b);
    }
}

// The two operands of a comparison or arithmetic node, evaluated left first, in real arithmetic
// when either is real.
bool operands_real(const StateGoal& goal, const SmiExpr* node) {
    return is_real(goal, smi_expr_left_get(node)) || is_real(goal, smi_expr_right_get(node));
}

}  // namespace

GoalQuantifierScope::GoalQuantifierScope(const SmiExpr* node, GoalBindings& bindings) : bindings_(bindings) {
    const SmiExpr* binding = smi_expr_left_get(node);
    if (binding == nullptr || smi_expr_left_get(binding) == nullptr || smi_expr_right_get(binding) == nullptr) return;
    variable_ = smi_expr_name_get_NC(smi_expr_left_get(binding));
    if (variable_ == nullptr) return;
    body_ = smi_expr_right_get(node);
    list_ = instance_list(smi_expr_val_get(smi_expr_right_get(binding)), count_);
    const auto outer = bindings_.find(variable_);
    wasBound_ = outer != bindings_.end();
    if (wasBound_) outerObject_ = outer->second;
}

GoalQuantifierScope::~GoalQuantifierScope() {
    if (variable_ == nullptr) return;
    if (wasBound_) {
        bindings_[variable_] = outerObject_;
    } else {
        bindings_.erase(variable_);
    }
}

const GoalTerm* goal_term_of(const SmiExpr* node) { return term_of(node); }

std::int32_t goal_term_object(const GoalTerm& term, const GoalBindings& bindings) { return term_object(term, bindings); }

std::int32_t goal_access_path(const std::vector<GoalStep>& path, std::int32_t base, std::int32_t& symbolic,
                              std::int32_t& nullSeen) {
    return StoreOps::EvalAccessPath(path, base, symbolic, nullSeen);
}

std::int32_t goal_eval_int(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    if (node == nullptr) return 0;
    const int t = smi_expr_type_get(node);
    switch (t) {
        case SMI_EXPR_IDENTIFIER: return identifier_int(goal, node, bindings, flags);
        case SMI_EXPR_INTEGER: return smi_expr_val_get(node);
        case SMI_EXPR_FLOAT: return to_int(static_cast<float>(smi_expr_dbl_get(node)));
        case SMI_EXPR_MAX:
        case SMI_EXPR_MIN: return quantifier(goal, node, bindings, flags);
        case SMI_EXPR_NOT: {
            const SmiExpr* operand = smi_expr_left_get(node);
            if (is_real(goal, operand)) return goal_eval_real(goal, operand, bindings, flags) == 0.0f ? 1 : 0;
            return goal_eval_int(goal, operand, bindings, flags) == 0 ? 1 : 0;
        }
        case SMI_EXPR_UMINUS:
        case SMI_EXPR_PARENTHESES: {
            const SmiExpr* operand = smi_expr_left_get(node);
            const std::int32_t v = is_real(goal, operand) ? to_int(goal_eval_real(goal, operand, bindings, flags))
                                                          : goal_eval_int(goal, operand, bindings, flags);
            return t == SMI_EXPR_UMINUS ? wrap(-std::int64_t{v}) : v;
        }
        case SMI_EXPR_AND:
            return holds(goal, smi_expr_left_get(node), bindings, flags) &&
                   holds(goal, smi_expr_right_get(node), bindings, flags);
        case SMI_EXPR_OR:
            return holds(goal, smi_expr_left_get(node), bindings, flags) ||
                   holds(goal, smi_expr_right_get(node), bindings, flags);
        default: break;
    }
    if (!is_two_operand(t)) return 0;
    if (operands_real(goal, node)) {
        const float a = goal_eval_real(goal, smi_expr_left_get(node), bindings, flags);
        const float b = goal_eval_real(goal, smi_expr_right_get(node), bindings, flags);
        return to_int(real_operation(t, a, b));
    }
    const std::int32_t a = goal_eval_int(goal, smi_expr_left_get(node), bindings, flags);
    const std::int32_t b = goal_eval_int(goal, smi_expr_right_get(node), bindings, flags);
    return int_operation(t, a, b, flags);
}

float goal_eval_real(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings, GoalEvalFlags& flags) {
    if (node == nullptr) return 0.0f;
    const int t = smi_expr_type_get(node);
    switch (t) {
        case SMI_EXPR_IDENTIFIER: return identifier_real(goal, node, bindings, flags);
        case SMI_EXPR_INTEGER: return static_cast<float>(smi_expr_val_get(node));
        case SMI_EXPR_FLOAT: return static_cast<float>(smi_expr_dbl_get(node));
        case SMI_EXPR_UMINUS:
        case SMI_EXPR_PARENTHESES: {
            const SmiExpr* operand = smi_expr_left_get(node);
            const float v = is_real(goal, operand) ? goal_eval_real(goal, operand, bindings, flags)
                                                   : static_cast<float>(goal_eval_int(goal, operand, bindings, flags));
            return t == SMI_EXPR_UMINUS ? -v : v;
        }
        default: break;
    }
    if (is_two_operand(t) && t >= SMI_EXPR_ADD && operands_real(goal, node)) {
        const float a = goal_eval_real(goal, smi_expr_left_get(node), bindings, flags);
        const float b = goal_eval_real(goal, smi_expr_right_get(node), bindings, flags);
        return real_operation(t, a, b);
    }
    // Comparisons, logical nodes, quantifiers and integer arithmetic: the integer value.
    return static_cast<float>(goal_eval_int(goal, node, bindings, flags));
}

std::int32_t goal_symbolic_check(const StateGoal& goal, const SmiExpr* node, GoalBindings& bindings) {
    if (node == nullptr) return 0;
    const int t = smi_expr_type_get(node);
    if (t != SMI_EXPR_MAX && t != SMI_EXPR_MIN) return 0;
    const bool forall = t == SMI_EXPR_MAX;
    const SmiExpr* binding = smi_expr_left_get(node);
    if (binding == nullptr || smi_expr_left_get(binding) == nullptr || smi_expr_right_get(binding) == nullptr) return 0;
    const char* variable = smi_expr_name_get_NC(smi_expr_left_get(binding));
    if (variable == nullptr) return 0;
    // The scope puts an outer binding of the same name back when the check of this one ends.
    GoalQuantifierScope scope(node, bindings);
    if (!scope.Valid()) return 0;
    for (std::int32_t k = 1; k <= scope.Count(); ++k) {
        scope.Bind(k);
        const std::int32_t v = goal_symbolic_check(goal, scope.Body(), bindings);
        if (forall && v == 0) return 0;
        if (!forall && v != 0) return 1;
    }
    return forall ? 1 : 0;
}

bool goal_holds(const StateGoal& goal) {
    if (goal.tree == nullptr) return false;
    GoalBindings bindings;
    GoalEvalFlags flags;
    const bool v = holds(goal, goal.tree, bindings, flags);
    if (flags.invalidAccess != 0) return false;
    if (flags.symbolicRead != 0) return goal_symbolic_check(goal, goal.tree, bindings) != 0;
    return v;
}
