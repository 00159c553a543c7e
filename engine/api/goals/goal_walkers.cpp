// Walks over goal and path-condition expressions, goal instantiation and access paths.
#include "goal_walkers.h"

#include <bit>
#include <cstring>

#include "goal_eval.h"
#include "machine_state.h"
#include "program_tables.h"
#include "smi_expr.h"

namespace {

using I = OOVMInterpreter;

// Gathers nodes and objects from expression trees, follows member paths through machine memory,
// and swaps a goal's terms for their current values and back. InstantiateGoalExpr asks term_value
// about each identifier it reaches; term_value resolves the term's path with ResolveAccessPath and
// reads I::memory and I::flags. Each change is logged in a GoalInstantiation, from which
// RestoreGoalExpr rebuilds the tree. Address 0 fails in_memory, so 0 doubles as "no object"
// throughout.
bool in_memory(std::int64_t a) { return I::memory != nullptr && a >= 1 && a < I::memorySize; }

bool is_leaf(int type) { return type == SMI_EXPR_IDENTIFIER || type == SMI_EXPR_INTEGER || type == SMI_EXPR_FLOAT; }

// Calls visit(node) for every node of e, each child after its parent (a shared node once per use).
template <typename Visit>
void for_each_node(const SmiExpr* e, Visit visit) {
    std::vector<const SmiExpr*> stack;
    if (e != nullptr) stack.push_back(e);
    while (!stack.empty()) {
        const SmiExpr* n = stack.back();
        stack.pop_back();
        // A false from visit ends the whole walk, not just this branch.
        if (!visit(n)) return;
        // Pushed right to left, so that the left child is popped and visited first.
        for (const SmiExpr* child : {smi_expr_right_get(n), smi_expr_middle_get(n), smi_expr_left_get(n)}) {
            if (child != nullptr) stack.push_back(child);
        }
    }
}

// The walk of ResolveAccessPath over the first `steps` steps.
std::int32_t resolve(const std::vector<GoalStep>& path, std::size_t steps, std::int32_t address, bool* complete) {
    // Cleared first, so that each early return below reports an incomplete walk.
    if (complete != nullptr) *complete = false;
    if (!in_memory(address)) return 0;
    std::int32_t result = address;
    std::int32_t a = address;
    for (std::size_t k = 0; k < steps; ++k) {
        std::int32_t offset = 0;
        if (!in_memory(a) || !program_tables::MemberOffset(I::memory[a], path[k].member, &offset)) return result;
        // With the object at 100, a member offset of 10 and a subobject offset of 4, the word is
        // 106. The sum is taken in 64 bits so that it cannot wrap before in_memory checks it.
        const std::int64_t word = std::int64_t{a} + offset - program_tables::SubobjectOffset(I::memory[a]);
        if (!in_memory(word)) return result;
        result = static_cast<std::int32_t>(word);
        // If word 106 holds 240, a step with deref 1 goes on from object 240 while result stays
        // 106; otherwise the embedded part at 106 is itself the next object.
        a = path[k].deref == 1 ? I::memory[word] : result;
    }
    if (complete != nullptr) *complete = true;
    return result;
}

// How InstantiateGoalExpr puts a term into the tree.
enum class TermValue { Constant, Symbolic, Unknown };

// The value of the term the identifier stands for, as the evaluation reads it: a constant (word),
// the address of a symbolic word, or unknown (the evaluation would find the access invalid).
TermValue term_value(const SmiExpr* node, std::int32_t& word, std::int32_t& address) {
    // Each early Constant return below relies on this zero as the term's value.
    word = 0;
    address = 0;
    const GoalTerm* term = goal_term_of(node);
    if (term == nullptr) return TermValue::Unknown;
    if (term->kind == GOAL_TERM_STATIC) {
        // A static with members is not read: it gives 0, as a missing object does.
        if (!term->steps.empty() || !in_memory(term->staticAddress)) return TermValue::Constant;
        address = term->staticAddress;
    } else {
        // Empty bindings suffice here: InstantiateGoalExpr does not enter quantifier bodies, where
        // variables are bound.
        const std::int32_t object = goal_term_object(*term, GoalBindings{});
        if (!in_memory(object) || I::memory[object] == 0) return TermValue::Constant;
        bool complete = false;
        address = ResolveAccessPath(term->steps, object, &complete);
        if (!complete) return TermValue::Unknown;
        if (!term->steps.empty() && term->steps.back().deref == 0) {
            // A path that ends inside an embedded part gives that part's address.
            word = address;
            return TermValue::Constant;
        }
    }
    // A word with an expression in flags is symbolic, so its number in memory is not used.
    if (I::flags != nullptr && I::flags[address] != nullptr) return TermValue::Symbolic;
    word = I::memory[address];
    return TermValue::Constant;
}

bool is_real(const StateGoal& goal, const SmiExpr* node) {
    const auto it = goal.valueKinds.find(node);
    return it != goal.valueKinds.end() && it->second == VALUE_FLOAT;
}

// The keywords true and false are identifier nodes too, but stand for no term; an identifier
// without a name counts as a variable.
bool is_variable(const SmiExpr* node) {
    const char* name = smi_expr_name_get_NC(node);
    return name == nullptr || (std::strcmp(name, "true") != 0 && std::strcmp(name, "false") != 0);
}

}  // namespace

void CollectSubexpressions(SmiExpr* e, std::set<SmiExpr*>& set) {
    const std::set<SmiExpr*>& registered = I::PathConditionSet();
    // (node, children done): a node is inserted after everything below it.
    std::vector<std::pair<SmiExpr*, bool>> stack;
    if (e != nullptr) stack.emplace_back(e, false);
    while (!stack.empty()) {
        auto [n, childrenDone] = stack.back();
        stack.pop_back();
        if (childrenDone) {
            set.insert(n);
            continue;
        }
        // A node enters the set only after everything below it, so finding it there means its
        // subtree needs no second visit.
        if (set.count(n) != 0 || registered.count(n) != 0) continue;
        // The marker lies under the children on the stack and pops after them. Leaves get one too,
        // so they are inserted as well.
        stack.emplace_back(n, true);
        if (is_leaf(smi_expr_type_get(n))) continue;
        if (SmiExpr* right = smi_expr_right_get(n)) stack.emplace_back(right, false);
        if (SmiExpr* left = smi_expr_left_get(n)) stack.emplace_back(left, false);
    }
}

void CollectObjects(const SmiExpr* e, std::set<symlib_object*>& set) {
    for_each_node(e, [&set](const SmiExpr* n) {
        if (smi_expr_type_get(n) == SMI_EXPR_IDENTIFIER) {
            if (symlib_object* o = smi_expr_obj_get(n)) set.insert(o);
        }
        return true;
    });
}

bool ContainsNode(const SmiExpr* e, const SmiExpr* n) {
    bool found = false;
    for_each_node(e, [&](const SmiExpr* m) {
        found = m == n;
        return !found;
    });
    return found;
}

void EraseIdentifiers(const SmiExpr* e, std::set<SmiExpr*>& set) {
    for_each_node(e, [&set](const SmiExpr* n) {
        if (smi_expr_type_get(n) == SMI_EXPR_IDENTIFIER) set.erase(const_cast<SmiExpr*>(n));
        return true;
    });
}

std::int32_t ResolveAccessPath(const std::vector<GoalStep>& path, std::int32_t address, bool* complete) {
    return resolve(path, path.size(), address, complete);
}

std::int32_t ResolveAccessPathPrefix(const std::vector<GoalStep>& path, std::int32_t address, bool* complete) {
    // The test for an empty path keeps size() - 1 from wrapping to a huge step count.
    return resolve(path, path.empty() ? 0 : path.size() - 1, address, complete);
}

bool InstantiateGoalExpr(StateGoal& goal, GoalInstantiation& changes) {
    bool all = true;
    // Holds addresses of child pointers, not nodes, because a symbolic term is replaced by
    // rewriting its parent's pointer.
    std::vector<SmiExpr**> places;
    if (goal.tree != nullptr) places.push_back(&goal.tree);
    while (!places.empty()) {
        SmiExpr** place = places.back();
        places.pop_back();
        SmiExpr* n = *place;
        const int type = smi_expr_type_get(n);
        if (type == SMI_EXPR_IDENTIFIER) {
            if (!is_variable(n)) continue;
            std::int32_t word = 0;
            std::int32_t address = 0;
            switch (term_value(n, word, address)) {
                case TermValue::Unknown:
                    // The walk goes on, so other terms may already be changed when the result is
                    // false; RestoreGoalExpr is needed then too.
                    all = false;
                    break;
                case TermValue::Symbolic:
                    // The new expression is not pushed onto places, so the machine's own nodes are
                    // never rewritten.
                    changes.replaced.push_back({place, n});
                    *place = I::flags[address];
                    break;
                case TermValue::Constant: {
                    const char* name = smi_expr_name_get_NC(n);
                    // Name and object are saved before the node turns into a constant.
                    changes.renamed.push_back({n, name != nullptr ? name : "", smi_expr_obj_get(n)});
                    if (is_real(goal, n)) {
                        smi_expr_type_set(n, SMI_EXPR_FLOAT);
                        // The word holds the float's bits: 0x3F800000 becomes 1.0, where the
                        // integer branch would give 1065353216.
                        smi_expr_dbl_set(n, static_cast<double>(std::bit_cast<float>(word)));
                    } else {
                        smi_expr_type_set(n, SMI_EXPR_INTEGER);
                        smi_expr_val_set(n, word);
                    }
                    break;
                }
            }
            continue;
        }
        // The nodes the evaluation reads through; quantifiers and other nodes are left alone.
        const bool unary = type == SMI_EXPR_NOT || type == SMI_EXPR_UMINUS || type == SMI_EXPR_PARENTHESES;
        // The range from EQU to DIV takes in comparisons and arithmetic, so it depends on the
        // order of the SMI type constants.
        const bool binary = (type >= SMI_EXPR_EQU && type <= SMI_EXPR_DIV) || type == SMI_EXPR_AND || type == SMI_EXPR_OR;
        if (binary && n->right != nullptr) places.push_back(&n->right);
        if ((unary || binary) && n->left != nullptr) places.push_back(&n->left);
    }
    return all;
}

void RestoreGoalExpr(StateGoal&, GoalInstantiation& changes) {
    // The machine's expression is only unlinked, not freed, since the goal merely shared it.
    for (auto it = changes.replaced.rbegin(); it != changes.replaced.rend(); ++it) *it->place = it->original;
    for (auto it = changes.renamed.rbegin(); it != changes.renamed.rend(); ++it) {
        smi_expr_type_set(it->node, SMI_EXPR_IDENTIFIER);
        if (it->object != nullptr) {
            smi_expr_obj_set(it->node, it->object);
        } else {
            // The node gets its own copy, as the saved string dies when renamed is cleared below.
            smi_expr_str_set(it->node, strdup(it->name.c_str()));
        }
    }
    changes.replaced.clear();
    changes.renamed.clear();
}
