// The symbolic halves of the value instructions (handler_hooks.h): arithmetic and bit operations
// with a symbolic operand, OOCASTFTI of a symbolic float, a symbolic OONEWARRAY count, the
// variables of OONEWSYMBOLIC and a symbolic OOASSERT condition.
//
// Results are expression trees over the operands' own trees (shared, never copied); a concrete
// operand becomes a constant leaf. Where the plain tree would not mean what the concrete
// instruction computes, a fresh integer variable stands for the result and its defining
// constraints join the path condition:
//   - a right shift floors (x >> k is the y with y * 2^k <= x <= y * 2^k + 2^k - 1), whereas a
//     DIV node truncates toward zero;
//   - OOCASTFTI truncates toward zero (the y with y <= f < y + 1 for f >= 0, y - 1 < f <= y for
//     f < 0).
// Shift counts are taken modulo 32 as the concrete shifts take them, so no count builds a
// division by 0. When no fresh variable can be made (the variable tables are exhausted) the
// instruction raises the symbolic-constraint error with the operand's tree as the constraint.
//
// A symbolic assertion c is violated on this path when c = 0 is compatible with the path
// condition: the path then takes c = 0 and the assertion-violation error is raised, so that the
// trace's inputs violate it. When the solver cannot tell, the symbolic-constraint error is raised.
#include <cstdint>

#include "handler_hooks.h"
#include "interp_handlers.h"
#include "oovm_arith.h"
#include "smi_expr_simplify.h"
#include "symbolic_ops.h"

namespace {

using interp::I;

// Nodes made for one instruction, so that they can be released alone (never the shared operand
// trees they point to) when the instruction does not keep them.
class FreshNodes {
public:
    SmiExpr* Binary(int type, SmiExpr* left, SmiExpr* right) { return Keep(smi_expr_new_binary(type, left, right)); }
    SmiExpr* Unary(int type, SmiExpr* child) {
        SmiExpr* e = smi_expr_new_node(type);
        smi_expr_left_set(e, child);
        return Keep(e);
    }
    SmiExpr* Integer(std::int32_t v) { return Keep(smi_expr_new_integer(v)); }
    // A float word widened to double.
    SmiExpr* Float(std::int32_t word) { return Keep(smi_expr_new_float(static_cast<double>(oovm::FloatOf(word)))); }
    // Hands every node made here, but the dropped one (freed by drop_query), to the path: they
    // are freed with the path nodes.
    void GiveToPath(const SmiExpr* dropped = nullptr) {
        for (std::int32_t k = 0; k < count_; ++k) {
            if (nodes_[k] != dropped) I::OwnPathNode(nodes_[k]);
        }
        count_ = 0;
    }
    // Frees every node made here, each without its children.
    void Release() {
        for (std::int32_t k = 0; k < count_; ++k) {
            SmiExpr* e = nodes_[k];
            e->left = e->middle = e->right = nullptr;
            smi_expr_free(e);
        }
        count_ = 0;
    }

private:
    SmiExpr* Keep(SmiExpr* e) {
        nodes_[count_++] = e;
        return e;
    }
    SmiExpr* nodes_[24];
    std::int32_t count_ = 0;
};

StepEnd symbolic_constraint_error(const SmiExpr* constraint) {
    set_error_constraint(constraint);
    return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
}

// Enters conditions that now hold into the condition sets and conjoins them to the path
// condition as AND(first, second) (second may be null).
void assume(SmiExpr* first, SmiExpr* second, SmiExpr* conjunction) {
    I::CollectIdentifiers(conjunction);
    I::AddPositiveCondition(first);
    if (second != nullptr) I::AddPositiveCondition(second);
    I::ConjoinPathCondition(conjunction);
}

// The conjunction of the path's constraints that share variables with c (null when none); the
// caller frees it.
SmiExpr* dependency_conjunction(const SmiExpr* c) {
    static IntHashSet ids{kInterpreterSetCapacity};
    static IntHashSet positive{kInterpreterSetCapacity};
    static IntHashSet negative{kInterpreterSetCapacity};
    ids.Clear();
    positive.Clear();
    negative.Clear();
    I::CollectIdentifiersInto(c, ids);
    I::CollectDependentConstraints(ids, positive, negative);
    return I::BuildConjunction(positive, negative);
}

// The solver's verdict on c together with the path constraints it depends on. The query is left
// in *query (to report or free).
std::int32_t solve_with_path(SmiExpr* c, FreshNodes& nodes, SmiExpr** dependencies, SmiExpr** query,
                             bool cached) {
    *dependencies = dependency_conjunction(c);
    *query = *dependencies != nullptr ? nodes.Binary(SMI_EXPR_AND, *dependencies, c) : c;
    return SymbolicOps::SolveQuery(*query, cached);
}

// Frees the AND node that joined the dependencies to c (c is kept; the dependencies are freed
// by the caller).
void drop_query(SmiExpr* query, const SmiExpr* c) {
    if (query == c) return;
    query->left = query->right = nullptr;
    smi_expr_free(query);
}

/* ---- Arithmetic and bit operations ---- */

constexpr int node_type(std::int32_t op) {
    switch (op) {
        case OOADDI:
        case OOADDF: return SMI_EXPR_ADD;
        case OOSUBI:
        case OOSUBF: return SMI_EXPR_SUB;
        case OOMULI:
        case OOMULF: return SMI_EXPR_MUL;
        case OODIVI:
        case OODIVF: return SMI_EXPR_DIV;
        case OOMODI: return SMI_EXPR_MOD;
        case OOBITORI: return SMI_EXPR_A_OR;
        case OOBITANDI: return SMI_EXPR_A_AND;
        case OOBITXORI: return SMI_EXPR_A_XOR;
        default: return -1;
    }
}
constexpr bool commutative(std::int32_t op) {
    return op == OOADDI || op == OOADDF || op == OOMULI || op == OOMULF || op == OOBITORI || op == OOBITANDI ||
           op == OOBITXORI;
}
constexpr bool float_operation(std::int32_t op) {
    return op == OOADDF || op == OOSUBF || op == OOMULF || op == OODIVF;
}

// a (below) and b (top) -> the result tree in a's place; b popped.
StepEnd store_binary_result(SmiExpr* tree) {
    const std::int32_t top = I::sp;
    interp::set_flag(top - 1, tree);
    I::memory[top - 1] = 1;
    interp::clear_flag(top);
    I::memory[top] = 0;
    I::sp = top - 1;
    return interp::complete_next(true);
}

// a << k: MUL(a, 2^k) with k the count's low five bits (INT_MIN for 31, as the words wrap).
StepEnd shift_left(SmiExpr* a, std::int32_t count) {
    FreshNodes nodes;
    return store_binary_result(nodes.Binary(SMI_EXPR_MUL, a, nodes.Integer(oovm::ShiftFactor(count))));
}

// a >> k, flooring: a fresh y bounded by the range of a >> k with y * 2^k <= a <= y * 2^k + 2^k - 1.
// For k = 31 (y is -1 or 0, the sign of a) the constraint is written without the factor 2^31,
// which does not fit a 32-bit constant: y = -1 when a < 0, y = 0 when a >= 0.
StepEnd shift_right(SmiExpr* a, std::int32_t count) {
    FreshNodes nodes;
    const std::int32_t k = count & 31;
    if (k == 0) return store_binary_result(nodes.Binary(SMI_EXPR_DIV, a, nodes.Integer(1)));
    const std::int32_t half = std::int32_t{1} << (31 - k);  // a >> k lies in -half .. half - 1
    SmiExpr* y = I::NewSymbolicInt(-half, half - 1);
    if (y == nullptr) return symbolic_constraint_error(a);
    if (k == 31) {
        SmiExpr* negative = nodes.Binary(SMI_EXPR_AND, nodes.Binary(SMI_EXPR_LES, a, nodes.Integer(0)),
                                         nodes.Binary(SMI_EXPR_EQU, y, nodes.Integer(-1)));
        SmiExpr* positive = nodes.Binary(SMI_EXPR_AND, nodes.Binary(SMI_EXPR_GEQ, a, nodes.Integer(0)),
                                         nodes.Binary(SMI_EXPR_EQU, y, nodes.Integer(0)));
        SmiExpr* sign = nodes.Binary(SMI_EXPR_OR, negative, positive);
        assume(sign, nullptr, sign);
        nodes.GiveToPath();
        return store_binary_result(y);
    }
    const std::int32_t factor = std::int32_t{1} << k;
    SmiExpr* lower = nodes.Binary(SMI_EXPR_LEQ, nodes.Binary(SMI_EXPR_MUL, y, nodes.Integer(factor)), a);
    SmiExpr* upper = nodes.Binary(
        SMI_EXPR_LEQ, a,
        nodes.Binary(SMI_EXPR_ADD, nodes.Binary(SMI_EXPR_MUL, y, nodes.Integer(factor)), nodes.Integer(factor - 1)));
    assume(lower, upper, nodes.Binary(SMI_EXPR_AND, lower, upper));
    nodes.GiveToPath();
    return store_binary_result(y);
}

StepEnd SymbolicArithmetic(OOVMInstruction in, StepVariant) {
    const std::int32_t op = in.opcode;
    const std::int32_t top = I::sp;
    if (op == OOBITNOTI) {
        FreshNodes nodes;
        interp::set_flag(top, nodes.Unary(SMI_EXPR_A_NOT, I::flags[top]));
        I::memory[top] = 1;
        return interp::complete_next(false);
    }
    SmiExpr* const ea = I::flags[top - 1];
    SmiExpr* const eb = I::flags[top];
    if (op == OOBITSHL || op == OOBITSHR) {
        // The concrete half refuses a symbolic count; a concrete a with a concrete count never
        // comes here.
        if (eb != nullptr) return symbolic_constraint_error(eb);
        return op == OOBITSHL ? shift_left(ea, I::memory[top]) : shift_right(ea, I::memory[top]);
    }
    const int type = node_type(op);
    if (type < 0) return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
    FreshNodes nodes;
    const auto operand = [&](SmiExpr* e, std::int32_t word) {
        if (e != nullptr) return e;
        return float_operation(op) ? nodes.Float(word) : nodes.Integer(word);
    };
    SmiExpr* tree;
    if (commutative(op) && eb != nullptr) {
        tree = nodes.Binary(type, eb, operand(ea, I::memory[top - 1]));
    } else if (commutative(op)) {
        tree = nodes.Binary(type, ea, operand(eb, I::memory[top]));
    } else {
        tree = nodes.Binary(type, operand(ea, I::memory[top - 1]), operand(eb, I::memory[top]));
    }
    if (op == OOADDI || op == OOSUBI) {
        // Sums and differences are shared by their text, as the conditions over them are.
        SmiExpr* stored = reinterpret_cast<SmiExpr*>(I::SMICache2.Insert(tree, reinterpret_cast<std::intptr_t>(tree)));
        if (stored != nullptr) {
            nodes.Release();
            tree = stored;
        }
    }
    return store_binary_result(tree);
}

/* ---- OOCASTFTI ---- */

// f -> the integer y that truncates f toward zero, when the path allows one within y's bounds.
StepEnd SymbolicCastFloatToInt(OOVMInstruction, StepVariant) {
    const std::int32_t top = I::sp;
    SmiExpr* const f = I::flags[top];
    SmiExpr* const y = I::NewSymbolicInt(-1073741824, 1073741823);
    if (y == nullptr) return symbolic_constraint_error(f);
    FreshNodes nodes;
    // f >= 0 and y <= f and y > f - 1, or f < 0 and y >= f and y < f + 1.
    SmiExpr* up = nodes.Binary(
        SMI_EXPR_AND, nodes.Binary(SMI_EXPR_GEQ, f, nodes.Integer(0)),
        nodes.Binary(SMI_EXPR_AND, nodes.Binary(SMI_EXPR_LEQ, y, f),
                     nodes.Binary(SMI_EXPR_GRE, y, nodes.Binary(SMI_EXPR_SUB, f, nodes.Integer(1)))));
    SmiExpr* down = nodes.Binary(
        SMI_EXPR_AND, nodes.Binary(SMI_EXPR_LES, f, nodes.Integer(0)),
        nodes.Binary(SMI_EXPR_AND, nodes.Binary(SMI_EXPR_GEQ, y, f),
                     nodes.Binary(SMI_EXPR_LES, y, nodes.Binary(SMI_EXPR_ADD, f, nodes.Integer(1)))));
    SmiExpr* c = nodes.Binary(SMI_EXPR_OR, up, down);
    SmiExpr* dependencies = nullptr;
    SmiExpr* query = nullptr;
    const std::int32_t verdict = solve_with_path(c, nodes, &dependencies, &query, false);
    StepEnd end;
    if (verdict != 1) {
        end = symbolic_constraint_error(query);
        nodes.Release();
    } else {
        drop_query(query, c);
        assume(c, nullptr, c);
        nodes.GiveToPath(query != c ? query : nullptr);
        interp::set_flag(top, y);
        I::memory[top] = 1;
        interp::announce_if(I::trackStackWrites, top);
        end = interp::complete_pc(I::pc + 1);
    }
    if (dependencies != nullptr) smi_expr_free(dependencies);
    return end;
}

/* ---- OONEWARRAY count, OONEWSYMBOLIC variables ---- */

// Fixes a symbolic count at sp to 1 when the path allows it.
bool FixArrayCount() {
    const std::int32_t top = I::sp;
    FreshNodes nodes;
    SmiExpr* c = nodes.Binary(SMI_EXPR_EQU, I::flags[top], nodes.Integer(1));
    const std::int32_t quick = SymbolicOps::QuickDecideTrue(c);
    bool feasible = quick == 1;
    SmiExpr* query = c;
    if (quick == 0) {
        SmiExpr* dependencies = nullptr;
        feasible = solve_with_path(c, nodes, &dependencies, &query, false) == 1;
        if (dependencies != nullptr) smi_expr_free(dependencies);
        if (feasible) drop_query(query, c);
    }
    if (!feasible) {
        nodes.Release();
        return false;
    }
    // The count = 1 joins the condition sets too, so that later decisions see it.
    I::CollectIdentifiers(c);
    I::AddPositiveCondition(c);
    nodes.GiveToPath(query != c ? query : nullptr);
    if (I::pathCondition != nullptr) {
        I::pathCondition = smi_expr_new_binary(SMI_EXPR_AND, c, I::pathCondition);
        I::OwnPathNode(I::pathCondition);
    } else {
        I::pathCondition = c;
    }
    interp::clear_flag(top);
    I::memory[top] = 1;
    interp::announce(top);
    return true;
}

SmiExpr* NewObjectVariable(std::int32_t, std::int32_t kind) {
    if (kind == 1) return I::NewSymbolicInt(-50000, 50000);
    if (kind == 2) return I::NewSymbolicReal(-50000.0f, 50000.0f);
    return nullptr;
}

/* ---- OOASSERT ---- */

StepEnd SymbolicAssert(OOVMInstruction, StepVariant) {
    const std::int32_t top = I::sp;
    I::EnsureConstantNodes();
    FreshNodes nodes;
    SmiExpr* violated = nodes.Binary(SMI_EXPR_EQU, I::flags[top], I::zeroNode);
    std::int32_t verdict = SymbolicOps::QuickDecideTrue(violated);  // 1 compatible, 2 only the negation, 0 open
    SmiExpr* dependencies = nullptr;
    SmiExpr* query = violated;
    if (verdict == 0) verdict = solve_with_path(violated, nodes, &dependencies, &query, true);
    else if (verdict == 2) verdict = 0;
    StepEnd end;
    if (verdict == 1) {
        // The path takes the violating values; the condition stays on the stack as for a 0.
        drop_query(query, violated);
        assume(violated, nullptr, violated);
        nodes.GiveToPath(query != violated ? query : nullptr);
        end = interp::raise_runtime_error(OOVMASSERTIONVIOLATIONERROR, "assertionviolation");
    } else if (verdict == -1) {
        end = symbolic_constraint_error(query);
        nodes.Release();
    } else {
        nodes.Release();
        interp::clear_flag(top);
        end = interp::pop_word(false, 1) ? interp::complete() : StepEnd::RuntimeError;
    }
    if (dependencies != nullptr) smi_expr_free(dependencies);
    return end;
}

}  // namespace

void install_symbolic_value_halves() {
    symbolic_halves.arithmetic = &SymbolicArithmetic;
    symbolic_halves.castFloatToInt = &SymbolicCastFloatToInt;
    symbolic_halves.fixArrayCount = &FixArrayCount;
    symbolic_halves.newObjectVariable = &NewObjectVariable;
    symbolic_halves.assertion = &SymbolicAssert;
}
