// The symbolic half of the condition instructions OOIFI .. OOIFORI and the installation of the
// symbolic halves.
//
// The condition is built over the operands' expressions, an outcome is chosen, and the condition
// (true outcome) or its negation (false outcome) is conjoined to the path condition and entered into
// the condition sets. Conditions of taken outcomes are shared through SMICache2 by their text, so
// that a condition met again is the same node in the sets.
//
// The outcome: in a search or a trace run (decided mode) the branch decision register, which the
// loop's check has just set, tells it: 1 the true outcome, anything else the false one (2, both
// feasible, too: a debugger step on such a condition takes the false one). Otherwise
// (self-deciding mode) the instruction decides itself, on the condition together with the
// conditions of the path it depends on: the only feasible outcome, or a random one when both are
// feasible or neither can be told; a random outcome is taken like any other (conjoined, not
// replacing the path condition).
#include "handler_hooks.h"
#include "interp_handlers.h"
#include "random_solve.h"
#include "random_streams.h"
#include "symbolic_ops.h"

namespace {

using interp::I;

constexpr bool is_unary(std::int32_t op) { return op == OOIFI || op == OOIFNOTI || op == OOIFF || op == OOIFNOTF; }
constexpr bool announces_always(std::int32_t op) { return op < OOIFNOTF || op > OOIFNEQF; }

enum class Outcome { True, False, None };

Outcome random_outcome() { return static_cast<std::uint32_t>(rng1_next()) % 2u == 0 ? Outcome::True : Outcome::False; }

Outcome choose_outcome(SmiExpr* c) {
    if (I::searching != 0 || I::traceRun != 0) return I::branchDecision == 1 ? Outcome::True : Outcome::False;
    std::int32_t t = 0, f = 0;
    SymbolicOps::DecideBranch(c, t, f);
    if ((t == 1 && f == 1) || (t == -1 && f == -1)) return random_outcome();
    if (t == 1) return Outcome::True;
    if (f == 1) return Outcome::False;
    return Outcome::None;
}

// The stored expression of the same text, or e itself after storing it.
SmiExpr* shared(SmiExpr* e) {
    const std::intptr_t stored = I::SMICache2.Insert(e, reinterpret_cast<std::intptr_t>(e));
    return stored != 0 ? reinterpret_cast<SmiExpr*>(stored) : e;
}

StepEnd HandleSymbolicCondition(OOVMInstruction in, StepVariant) {
    const std::int32_t op = in.opcode;
    const bool unary = is_unary(op);
    const std::int32_t top = I::sp;
    const std::int32_t result = unary ? top : top - 1;

    SymbolicOps::BranchCondition bc = SymbolicOps::BuildBranchCondition(op);
    if (bc.condition == nullptr) return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
    if (!unary) {
        I::flags[top] = nullptr;
        I::flags[top - 1] = nullptr;
    }
    SmiExpr* c = bc.condition;
    const Outcome outcome = choose_outcome(c);
    if (outcome == Outcome::True) {
        SmiExpr* kept = shared(c);
        if (kept != c) {
            SymbolicOps::FreeBranchCondition(bc);
            c = kept;
        }
        I::CollectIdentifiers(c);
        I::memory[result] = 1;
        I::ConjoinPathCondition(c);
        I::AddPositiveCondition(c);
    } else if (outcome == Outcome::False) {
        SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
        smi_expr_left_set(n, c);
        SmiExpr* kept = shared(n);
        if (kept != n) {
            I::FreeNode(n);
            SymbolicOps::FreeBranchCondition(bc);
            n = kept;
        }
        c = n->left;
        I::CollectIdentifiers(c);
        I::memory[result] = 0;
        I::ConjoinPathCondition(n);
        I::AddNegativeCondition(c);
    } else {
        SymbolicOps::FreeBranchCondition(bc);
    }

    I::flags[top] = nullptr;
    I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(top));
    if (!unary) I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(top - 1));

    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    const std::int32_t announceSlots = announces_always(op) ? 1 : I::trackThreadRegisters;
    if (!unary) {
        I::memory[top] = 0;
        I::sp = top - 1;
        I::memory[base + OOVMSTACKPOINTEROFFSET] = I::sp;
        interp::announce_if(announceSlots, base + OOVMSTACKPOINTEROFFSET);
    }
    I::pc += 1;
    I::memory[base + OOVMPROGRAMCOUNTEROFFSET] = I::pc;
    interp::announce_if(announceSlots, base + OOVMPROGRAMCOUNTEROFFSET);
    return StepEnd::Completed;
}

}  // namespace

void install_symbolic_halves() {
    symbolic_halves.condition = &HandleSymbolicCondition;
    random_solve_install();
    install_symbolic_value_halves();
}
