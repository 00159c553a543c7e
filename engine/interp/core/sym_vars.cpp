// Symbolic variables and path conditions: the variable tables, the condition sets that mirror the
// path condition, and the walks over conditions that the branch decision uses.
//
// A variable is reused along different paths: the k-th variable with the same bounds on two paths
// is the same table entry with the same identifier node, so that the state store can compare path
// conditions of different paths by node identity.
//
// Path conditions grow by one conjunct per condition and may be thousands of nodes deep; the walks
// over whole path conditions use an explicit stack, never the call stack.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine_state.h"

namespace {

using I = OOVMInterpreter;

// The kinds of variables, told apart by the first letter of the name.
enum class Kind { Int, Real, Bool };

const char* name_of(const SmiExpr* e) {
    const char* n = smi_expr_name_get_NC(e);
    return n != nullptr ? n : "";
}

bool is_identifier(const SmiExpr* e) { return smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER; }

// What ResetConditionSets last made of a path condition: the condition, the condition sets' and
// identifiers' members in order, and the numbering. valid turns false whenever the sets are reset,
// collected into or rebuilt otherwise; what else changes them (a step's conditions, its taken
// numbers, a caller's own edits) the comparison of members and numbers sees.
struct RebuiltSets {
    bool valid = false;
    const SmiExpr* condition = nullptr;
    std::vector<IntHashSet::Value> positive;
    std::vector<IntHashSet::Value> negative;
    std::vector<IntHashSet::Value> identifiers;
    SymbolNumbering numbering[3];
    // The sets' change counts when they were copied: unchanged sets need no comparison.
    std::uint64_t changes[3] = {0, 0, 0};
};
RebuiltSets rebuilt;

// Calls f(node) for every identifier node of e (first and last children only).
template <typename F>
void for_each_identifier(const SmiExpr* e, F&& f) {
    if (e == nullptr) return;
    thread_local std::vector<const SmiExpr*> stack;
    const std::size_t base = stack.size();
    stack.push_back(e);
    while (stack.size() > base) {
        const SmiExpr* n = stack.back();
        stack.pop_back();
        if (is_identifier(n)) f(n);
        if (n->right != nullptr) stack.push_back(n->right);
        if (n->left != nullptr) stack.push_back(n->left);
    }
}

SmiExpr* integer_node(std::int32_t v) {
    SmiExpr* n = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(n, v);
    return n;
}

SmiExpr* float_node(double v) {
    SmiExpr* n = smi_expr_new_node(SMI_EXPR_FLOAT);
    smi_expr_dbl_set(n, v);
    return n;
}

// Makes the tables' entries on first use. False when no symbol table is loaded.
bool tables_ready() {
    if (I::symtab == nullptr) return false;
    for (SymbolicVariableTable* t : {&I::symbolicIntTable, &I::symbolicRealTable, &I::symbolicBoolTable}) {
        if (t->entries == nullptr) t->entries.reset(new SymbolicVariable[kSymbolicTableEntries]);
    }
    return true;
}

// The variable named prefix + n, found in the symbol table or inserted as an input data variable
// of the given type; its new identifier node. Null when the type is not in the table.
SmiExpr* variable_node(char prefix, std::int32_t n, const char* typeName) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", prefix, n);
    symlib_object* object = symlib_symtab_lookup(I::symtab, name);
    if (object == nullptr) {
        symlib_object* type = symlib_symtab_lookup(I::symtab, typeName);
        if (type == nullptr) return nullptr;
        object = symlib_symtab_insert_variable(I::symtab, name, nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, type,
                                               nullptr, SYMLIB_EVENT_FAST);
        if (object == nullptr) return nullptr;
    }
    SmiExpr* id = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
    smi_expr_obj_set(id, object);
    return id;
}

// The first candidate number of a new variable: the next number of the path (counted as taken by
// the step), or the first entry when no path condition exists.
std::int32_t first_candidate(SymbolNumbering& numbering) {
    if (I::pathCondition == nullptr) return 1;
    ++numbering.highestSymbolNumber;
    ++numbering.stepSymbolCount;
    return numbering.highestSymbolNumber;
}

void skip_candidate(SymbolNumbering& numbering, std::int32_t& n) {
    ++n;
    if (I::pathCondition == nullptr) return;
    ++numbering.highestSymbolNumber;
    ++numbering.stepSymbolCount;
}

// The path assumes the bounds of a variable: both constraints enter the positive sets, the
// identifier enters conditionIdentifiers and the path condition takes bounds AND pathCondition.
void assume_bounds(SymbolicVariable& v, SmiExpr* bounds) {
    I::AddPositiveCondition(v.lowerConstraint);
    I::AddPositiveCondition(v.upperConstraint);
    I::CollectIdentifiers(v.lowerConstraint);
    I::pathCondition = smi_expr_new_binary(SMI_EXPR_AND, bounds, I::pathCondition);
    I::OwnPathNode(I::pathCondition);
}

// Outside searches (trace runs and their start-up), the instruction at pc made the variable:
// recorded under its name for the .cse report. A search pays one test.
void note_creation(const SmiExpr* id) {
    if (I::searching != 0 || id == nullptr) return;
    if (const char* name = smi_expr_name_get_NC(id)) I::symbolCreationPcs.insert_or_assign(name, I::pc);
}

// Numbering restored when no variable is made: the failed call takes no number.
struct NumberingGuard {
    SymbolNumbering& numbering;
    SymbolNumbering saved;
    explicit NumberingGuard(SymbolNumbering& n) : numbering(n), saved(n) {}
    void Restore() { numbering = saved; }
};

template <typename Matches, typename Fill>
SmiExpr* new_variable(SymbolicVariableTable& table, SymbolNumbering& numbering, char prefix, const char* typeName,
                      Matches matches, Fill fill) {
    if (!tables_ready()) return nullptr;
    NumberingGuard guard(numbering);
    std::int32_t n = first_candidate(numbering);
    while (n < table.size && !(table.entries[n].identifier != nullptr && matches(table.entries[n]))) {
        skip_candidate(numbering, n);
    }
    // The tables hold kSymbolicTableEntries entries; a number beyond them makes no variable.
    if (n >= kSymbolicTableEntries) {
        guard.Restore();
        return nullptr;
    }
    SymbolicVariable& v = table.entries[n];
    if (n >= table.size) {
        SmiExpr* id = variable_node(prefix, n, typeName);
        if (id == nullptr) {
            guard.Restore();
            return nullptr;
        }
        v = SymbolicVariable{};
        v.identifier = id;
        fill(v);
        table.size = n + 1;
    }
    if (I::pathCondition != nullptr) {
        SmiExpr* bounds = v.bothBounds;
        if (bounds == nullptr) {
            bounds = smi_expr_new_binary(SMI_EXPR_AND, v.lowerConstraint, v.upperConstraint);
            I::OwnPathNode(bounds);
        }
        assume_bounds(v, bounds);
    }
    note_creation(v.identifier);
    return v.identifier;
}

}  // namespace

SmiExpr* SymbolicVariables::NewSymbolicInt(std::int32_t lo, std::int32_t hi) {
    if (lo == 0 && hi == 1) return NewSymbolicBool();
    return new_variable(
        symbolicIntTable, intNumbering, 'I', "integer",
        [&](const SymbolicVariable& v) { return v.lo == lo && v.hi == hi; },
        [&](SymbolicVariable& v) {
            v.lo = lo;
            v.hi = hi;
            v.lowerConstraint = smi_expr_new_binary(SMI_EXPR_GEQ, v.identifier, integer_node(lo));
            v.upperConstraint = smi_expr_new_binary(SMI_EXPR_LEQ, v.identifier, integer_node(hi));
        });
}

SmiExpr* SymbolicVariables::NewSymbolicReal(float lo, float hi) {
    return new_variable(
        symbolicRealTable, realNumbering, 'F', "real",
        [&](const SymbolicVariable& v) { return v.loReal == lo && v.hiReal == hi; },
        [&](SymbolicVariable& v) {
            v.loReal = lo;
            v.hiReal = hi;
            v.lowerConstraint = smi_expr_new_binary(SMI_EXPR_GEQ, v.identifier, float_node(lo));
            v.upperConstraint = smi_expr_new_binary(SMI_EXPR_LEQ, v.identifier, float_node(hi));
        });
}

SmiExpr* SymbolicVariables::NewSymbolicBool() {
    // No scan: every boolean has the bounds 0 and 1, so the next number's entry always fits.
    return new_variable(
        symbolicBoolTable, boolNumbering, 'B', "boolean", [](const SymbolicVariable&) { return true; },
        [](SymbolicVariable& v) {
            v.lo = 0;
            v.hi = 1;
            v.lowerConstraint = smi_expr_new_binary(SMI_EXPR_GEQ, v.identifier, integer_node(0));
            v.upperConstraint = smi_expr_new_binary(SMI_EXPR_LEQ, v.identifier, integer_node(1));
            v.bothBounds = smi_expr_new_binary(SMI_EXPR_AND, v.lowerConstraint, v.upperConstraint);
        });
}

namespace {

void collect_entry_nodes(const SymbolicVariableTable& t, std::set<SmiExpr*>& nodes) {
    if (t.entries == nullptr) return;
    for (std::int32_t n = 0; n < t.size; ++n) {
        const SymbolicVariable& v = t.entries[n];
        for (SmiExpr* e : {v.identifier, v.lowerConstraint, v.upperConstraint, v.bothBounds}) {
            if (e == nullptr) continue;
            nodes.insert(e);
            if (e->right != nullptr) nodes.insert(e->right);  // the bound constants
        }
    }
}

}  // namespace

SymbolicVariableTable::~SymbolicVariableTable() {
    std::set<SmiExpr*> nodes;
    collect_entry_nodes(*this, nodes);
    for (SmiExpr* e : nodes) SymbolicVariables::FreeNode(e);
}

void SymbolicVariables::CollectTableNodes(std::set<SmiExpr*>& nodes) {
    for (SymbolicVariableTable* t : {&symbolicIntTable, &symbolicRealTable, &symbolicBoolTable}) {
        collect_entry_nodes(*t, nodes);
    }
}

SmiExpr* SymbolicVariables::NewSymbolicIntVariable() {
    if (I::symtab == nullptr) return nullptr;
    SmiExpr* id = variable_node('I', generatedIntVariableCount + 1, "integer_min10_25K");
    if (id != nullptr) ++generatedIntVariableCount;
    note_creation(id);
    return id;
}

namespace {

std::int32_t take_symbol_number(SymbolNumbering& numbering) {
    const std::int32_t n = numbering.highestSymbolNumber;
    ++numbering.highestSymbolNumber;
    ++numbering.stepSymbolCount;
    return n;
}

}  // namespace

std::int32_t SymbolicVariables::TakeSymbolNumberB() { return take_symbol_number(boolNumbering); }
std::int32_t SymbolicVariables::TakeSymbolNumberF() { return take_symbol_number(realNumbering); }
std::int32_t SymbolicVariables::TakeSymbolNumberI() { return take_symbol_number(intNumbering); }

void SymbolicVariables::ResetSymbolicTables() {
    std::set<SmiExpr*> nodes;
    CollectTableNodes(nodes);
    for (SmiExpr* e : nodes) FreeNode(e);
    for (SymbolicVariableTable* t : {&symbolicIntTable, &symbolicRealTable, &symbolicBoolTable}) {
        t->entries.reset();
        t->size = 1;
    }
}

void SymbolicVariables::EnsureConstantNodes() {
    if (zeroNode == nullptr) zeroNode = integer_node(0);
    if (oneNode == nullptr) oneNode = integer_node(1);
}

void SymbolicVariables::ConjoinPathCondition(SmiExpr* c) {
    if (I::pathCondition == nullptr) {
        I::pathCondition = c;
        return;
    }
    I::pathCondition = smi_expr_new_binary(SMI_EXPR_AND, I::pathCondition, c);
    I::OwnPathNode(I::pathCondition);
}

void SymbolicVariables::AddPositiveCondition(SmiExpr* c) {
    if (c == nullptr) return;
    if (positiveConditions.Insert(c)) stepPositiveConditions.Insert(c);
}

void SymbolicVariables::AddNegativeCondition(SmiExpr* c) {
    if (c == nullptr) return;
    if (negativeConditions.Insert(c)) stepNegativeConditions.Insert(c);
}

void SymbolicVariables::CollectIdentifiers(const SmiExpr* expr) { CollectIdentifiersInto(expr, conditionIdentifiers); }

void SymbolicVariables::CollectIdentifiersInto(const SmiExpr* expr, IntHashSet& set) {
    for_each_identifier(expr, [&](const SmiExpr* id) { set.Insert(id); });
}

void SymbolicVariables::CollectSymbolIds(const SmiExpr* expr) {
    rebuilt.valid = false;
    for_each_identifier(expr, [](const SmiExpr* id) {
        conditionIdentifiers.Insert(id);
        const char* name = name_of(id);
        SymbolNumbering& numbering =
            name[0] == 'I' ? intNumbering : name[0] == 'B' ? boolNumbering : realNumbering;
        const std::int32_t number = name[0] != '\0' ? std::atoi(name + 1) : 0;
        if (number > numbering.highestSymbolNumber) numbering.highestSymbolNumber = number;
    });
}

bool SymbolicVariables::ExprMentionsIdentifierIn(const SmiExpr* expr, const IntHashSet& set) {
    if (expr == nullptr || set.Count() == 0) return false;
    if (is_identifier(expr)) return set.Contains(expr);
    return ExprMentionsIdentifierIn(expr->left, set) || ExprMentionsIdentifierIn(expr->right, set);
}

namespace {

// Two identifier nodes name the same variable: the same node, the same bound object (names are
// unique within a symbol table), or equal names.
bool same_name(const SmiExpr* a, const SmiExpr* b) {
    if (a == b) return true;
    const symlib_object* oa = smi_expr_obj_get(a);
    const symlib_object* ob = smi_expr_obj_get(b);
    if (oa != nullptr && ob != nullptr) return oa == ob;
    return std::strcmp(name_of(a), name_of(b)) == 0;
}

}  // namespace

bool SymbolicVariables::NamesDisjoint(const IntHashSet& a, const IntHashSet& b) {
    for (std::int32_t i = 0; i < a.Count(); ++i) {
        const SmiExpr* x = a.ExprAt(i);
        for (std::int32_t j = 0; j < b.Count(); ++j) {
            if (same_name(x, b.ExprAt(j))) return false;
        }
    }
    return true;
}

void SymbolicVariables::AddMissing(const IntHashSet& source, const IntHashSet& excluded, IntHashSet& target) {
    for (std::int32_t i = 0; i < source.Count(); ++i) {
        const IntHashSet::Value v = source.MemberAt(i);
        if (!excluded.Contains(v)) target.Insert(v);
    }
}

void SymbolicVariables::CollectDependentConstraints(IntHashSet& ids, IntHashSet& positiveOut, IntHashSet& negativeOut) {
    static IntHashSet frontier{256};
    static IntHashSet found{64};
    const auto scan = [&](const IntHashSet& conditions, IntHashSet& out) {
        for (std::int32_t i = 0; i < conditions.Count(); ++i) {
            SmiExpr* c = conditions.ExprAt(i);
            if (out.Contains(c)) continue;
            found.Clear();
            CollectIdentifiersInto(c, found);
            if (NamesDisjoint(ids, found)) continue;
            out.Insert(c);
            AddMissing(found, ids, frontier);
        }
    };
    for (;;) {
        frontier.Clear();
        scan(positiveConditions, positiveOut);
        scan(negativeConditions, negativeOut);
        if (frontier.Count() == 0) return;
        ids.Clear();
        for (std::int32_t i = 0; i < frontier.Count(); ++i) ids.Insert(frontier.MemberAt(i));
    }
}

SmiExpr* SymbolicVariables::BuildConjunction(const IntHashSet& positive, const IntHashSet& negative) {
    SmiExpr* acc = nullptr;
    for (std::int32_t i = 0; i < positive.Count(); ++i) {
        SmiExpr* c = smi_expr_copy(positive.ExprAt(i));
        acc = acc == nullptr ? c : smi_expr_new_binary(SMI_EXPR_AND, c, acc);
    }
    for (std::int32_t i = 0; i < negative.Count(); ++i) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
        smi_expr_left_set(n, smi_expr_copy(negative.ExprAt(i)));
        acc = acc == nullptr ? n : smi_expr_new_binary(SMI_EXPR_AND, acc, n);
    }
    return acc;
}

bool SymbolicVariables::ExprEqual(const SmiExpr* a, const SmiExpr* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    const int type = smi_expr_type_get(a);
    if (type != smi_expr_type_get(b)) return false;
    switch (type) {
        case SMI_EXPR_IDENTIFIER: return false;  // only the same node
        case SMI_EXPR_INTEGER: return a->value.i == b->value.i;
        case SMI_EXPR_FLOAT: return a->value.d == b->value.d;
        default: break;
    }
    if (a->left == nullptr || b->left == nullptr) return true;
    if (!ExprEqual(a->left, b->left)) return false;
    if (a->right == nullptr || b->right == nullptr) return true;
    return ExprEqual(a->right, b->right);
}

bool SymbolicVariables::MatchVarConstComparison(const SmiExpr* expr, std::int32_t* leftType, std::int32_t* rightType,
                                                const SmiExpr** identifier, double* value) {
    if (expr == nullptr) return false;
    const int type = smi_expr_type_get(expr);
    if (type < SMI_EXPR_EQU || type > SMI_EXPR_GEQ || expr->left == nullptr || expr->right == nullptr) return false;
    const int lt = smi_expr_type_get(expr->left);
    const int rt = smi_expr_type_get(expr->right);
    *leftType = lt;
    *rightType = rt;
    const auto is_constant = [](int t) { return t == SMI_EXPR_INTEGER || t == SMI_EXPR_FLOAT; };
    const SmiExpr* id = nullptr;
    const SmiExpr* constant = nullptr;
    if (lt == SMI_EXPR_IDENTIFIER && is_constant(rt)) {
        id = expr->left;
        constant = expr->right;
    } else if (rt == SMI_EXPR_IDENTIFIER && is_constant(lt)) {
        id = expr->right;
        constant = expr->left;
    } else {
        return false;
    }
    *identifier = id;
    *value = smi_expr_type_get(constant) == SMI_EXPR_INTEGER ? static_cast<double>(constant->value.i)
                                                              : static_cast<double>(static_cast<float>(constant->value.d));
    return true;
}

SmiExpr* SymbolicVariables::NegateComparison(const SmiExpr* c) {
    std::int32_t lt = 0, rt = 0;
    const SmiExpr* id = nullptr;
    double value = 0;
    if (!MatchVarConstComparison(c, &lt, &rt, &id, &value)) return nullptr;
    int negated = SMI_EXPR_EQU;
    switch (smi_expr_type_get(c)) {
        case SMI_EXPR_EQU: negated = SMI_EXPR_NEQ; break;
        case SMI_EXPR_NEQ: negated = SMI_EXPR_EQU; break;
        case SMI_EXPR_LES: negated = SMI_EXPR_GEQ; break;
        case SMI_EXPR_GEQ: negated = SMI_EXPR_LES; break;
        case SMI_EXPR_LEQ: negated = SMI_EXPR_GRE; break;
        default: negated = SMI_EXPR_LEQ; break;  // SMI_EXPR_GRE
    }
    return smi_expr_new_binary(negated, c->left, c->right);
}

void SymbolicVariables::FreeNode(SmiExpr* node) {
    if (node == nullptr) return;
    node->left = nullptr;
    node->middle = nullptr;
    node->right = nullptr;
    smi_expr_free(node);
}

namespace {

void copy_members(const IntHashSet& set, std::vector<IntHashSet::Value>& members) {
    members.resize(static_cast<std::size_t>(set.Count()));
    for (std::int32_t i = 0; i < set.Count(); ++i) members[static_cast<std::size_t>(i)] = set.MemberAt(i);
}

// Inlined: the three calls of the check made a fifth of its cost.
__attribute__((always_inline)) inline bool same_members(const IntHashSet& set,
                                                        const std::vector<IntHashSet::Value>& members) {
    if (static_cast<std::size_t>(set.Count()) != members.size()) return false;
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        if (set.MemberAt(i) != members[static_cast<std::size_t>(i)]) return false;
    }
    return true;
}

// Both counters at once: the two words compared as one.
bool same_numbering(const SymbolNumbering& a, const SymbolNumbering& b) {
    static_assert(sizeof(SymbolNumbering) == 2 * sizeof(std::int32_t), "two counters, no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sets, the identifiers and the numbering hold what ResetConditionSets made of condition last
// time. A condition's rebuild enters at least one condition unless it is degenerate (a NOT or an
// AND without children), and releasing the path nodes empties the sets: a condition freed and
// another made at its place never passes for it.
bool sets_hold_rebuilt(const SmiExpr* condition) {
    if (!rebuilt.valid || rebuilt.condition != condition || I::conditionNameIndexOn) return false;
    if (condition != nullptr && rebuilt.positive.empty() && rebuilt.negative.empty()) return false;
    return I::stepPositiveConditions.Count() == 0 && I::stepNegativeConditions.Count() == 0 &&
           (I::positiveConditions.Changes() == rebuilt.changes[0] || same_members(I::positiveConditions, rebuilt.positive)) &&
           (I::negativeConditions.Changes() == rebuilt.changes[1] || same_members(I::negativeConditions, rebuilt.negative)) &&
           (I::conditionIdentifiers.Changes() == rebuilt.changes[2] ||
            same_members(I::conditionIdentifiers, rebuilt.identifiers)) &&
           same_numbering(I::intNumbering, rebuilt.numbering[0]) &&
           same_numbering(I::realNumbering, rebuilt.numbering[1]) &&
           same_numbering(I::boolNumbering, rebuilt.numbering[2]);
}

}  // namespace

void SymbolicVariables::ResetConditionSets(const SmiExpr* condition) {
    if (sets_hold_rebuilt(condition)) return;
    ResetSymbolicVariables();
    CollectSymbolIds(condition);
    RebuildConditionSets(condition);
    // With the name index on, every rebuild files the conditions again: it is never skipped.
    if (conditionNameIndexOn) return;
    rebuilt.valid = true;
    rebuilt.condition = condition;
    copy_members(positiveConditions, rebuilt.positive);
    copy_members(negativeConditions, rebuilt.negative);
    copy_members(conditionIdentifiers, rebuilt.identifiers);
    rebuilt.changes[0] = positiveConditions.Changes();
    rebuilt.changes[1] = negativeConditions.Changes();
    rebuilt.changes[2] = conditionIdentifiers.Changes();
    rebuilt.numbering[0] = intNumbering;
    rebuilt.numbering[1] = realNumbering;
    rebuilt.numbering[2] = boolNumbering;
}

void SymbolicVariables::RebuildConditionSets(const SmiExpr* condition) {
    rebuilt.valid = false;
    if (condition == nullptr) return;
    const auto enter = [](IntHashSet& set, const SmiExpr* c) {
        set.Insert(c);
        if (!conditionNameIndexOn) return;
        for_each_identifier(c, [&](const SmiExpr* id) { conditionsByName[name_of(id)].push_back(const_cast<SmiExpr*>(c)); });
    };
    static std::vector<const SmiExpr*> stack;
    stack.assign(1, condition);
    while (!stack.empty()) {
        const SmiExpr* n = stack.back();
        stack.pop_back();
        switch (smi_expr_type_get(n)) {
            case SMI_EXPR_NOT:
                if (n->left != nullptr) enter(negativeConditions, n->left);
                break;
            case SMI_EXPR_AND:
                // The first child is walked first, as a recursion would.
                if (n->right != nullptr) stack.push_back(n->right);
                if (n->left != nullptr) stack.push_back(n->left);
                break;
            default: enter(positiveConditions, n); break;
        }
    }
}

void SymbolicVariables::ResetSymbolicVariables() {
    rebuilt.valid = false;
    positiveConditions.Clear();
    negativeConditions.Clear();
    stepPositiveConditions.Clear();
    stepNegativeConditions.Clear();
    conditionIdentifiers.Clear();
    intNumbering = {};
    realNumbering = {};
    boolNumbering = {};
}

void SymbolicVariables::RollbackStepSymbolics() {
    if (stepPositiveConditions.Count() > 0) {
        for (std::int32_t i = 0; i < stepPositiveConditions.Count(); ++i) positiveConditions.Remove(stepPositiveConditions.MemberAt(i));
        stepPositiveConditions.Clear();
    }
    if (stepNegativeConditions.Count() > 0) {
        for (std::int32_t i = 0; i < stepNegativeConditions.Count(); ++i) negativeConditions.Remove(stepNegativeConditions.MemberAt(i));
        stepNegativeConditions.Clear();
    }
    // Three plain calls: a loop over the three would build its list of them on every call, and
    // the rollback follows every successor.
    const auto rollback = [](SymbolNumbering& n) {
        n.highestSymbolNumber -= n.stepSymbolCount;
        n.stepSymbolCount = 0;
    };
    rollback(intNumbering);
    rollback(realNumbering);
    rollback(boolNumbering);
}
