// The check before a conditional branch: which outcomes of its condition the current path allows.
//
// The quick decision answers first; only when it cannot tell does the solver run, on the
// condition conjoined with the conditions of the path that share variables with it (the rest of
// the path cannot change the answer: it is feasible on its own and has no variable in common).
#include "handler_hooks.h"
#include "machine_state.h"
#include "profile_clock.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;

// AND(K, e) over a copy K of the path's conditions that depend on c (e shared); e alone when
// there are none. The caller frees the query with free_query.
SmiExpr* dependent_query(SmiExpr* k, SmiExpr* e) { return k != nullptr ? smi_expr_new_binary(SMI_EXPR_AND, k, e) : e; }

void free_query(SmiExpr* query, SmiExpr* k) {
    if (k == nullptr) return;
    I::FreeNode(query);
    smi_expr_free(k);
}

}  // namespace

SmiExpr* SymbolicOps::DependencyConjunction(const SmiExpr* c) {
    static IntHashSet ids{64};
    static IntHashSet positive{256};
    static IntHashSet negative{256};
    ids.Clear();
    positive.Clear();
    negative.Clear();
    CollectIdentifiersInto(c, ids);
    CollectDependentConstraints(ids, positive, negative);
    return BuildConjunction(positive, negative);
}

void SymbolicOps::DecideBranch(SmiExpr* c, std::int32_t& t, std::int32_t& f) {
    t = 0;
    f = 0;
    SmiExpr* n = smi_expr_new_node(SMI_EXPR_NOT);
    smi_expr_left_set(n, c);
    const std::int32_t r = QuickDecideTrue(c);
    if (r == 1) {
        t = 1;
        const std::int32_t r2 = QuickDecideFalse(c);
        if (r2 != 0) {
            f = r2 == 1 ? 1 : 0;
            ++symbolicProfile.quickAnswers;
        } else {
            SmiExpr* k = DependencyConjunction(c);
            SmiExpr* q = dependent_query(k, n);
            f = SolveQuery(q, false);
            free_query(q, k);
        }
    } else if (r == 2) {
        t = 0;
        f = 1;
        ++symbolicProfile.quickAnswers;
    } else {
        SmiExpr* k = DependencyConjunction(c);
        SmiExpr* q = dependent_query(k, c);
        t = SolveQuery(q, true);
        if (k != nullptr) FreeNode(q);
        if (t == 0) {
            f = 1;
        } else {
            q = dependent_query(k, n);
            f = SolveQuery(q, true);
            if (k != nullptr) FreeNode(q);
        }
        smi_expr_free(k);
    }
    FreeNode(n);
}

std::int32_t SymbolicOps::CheckSymConstraint(OOVMInstruction instruction) {
    const std::int64_t start = profile_ticks();
    if (errorConstraint != nullptr) errorConstraint = smi_expr_free(errorConstraint);
    BranchCondition bc = BuildBranchCondition(instruction.opcode);
    std::int32_t both = 0;
    if (bc.condition == nullptr) {
        branchDecision = -1;
    } else {
        std::int32_t t = 0, f = 0;
        DecideBranch(bc.condition, t, f);
        both = t == 1 && f == 1 ? 1 : 0;
        if (t == -1 && f == -1) {
            set_error_constraint(bc.condition);
            interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
        }
        branchDecision = both != 0 ? 2 : t == 1 ? 1 : 0;
        FreeBranchCondition(bc);
    }
    symbolicProfile.nondetInCompareTicks += profile_ticks() - start;
    return both;
}

std::int32_t SymbolicOps::CheckSymAssertion() {
    const std::int64_t start = profile_ticks();
    if (errorConstraint != nullptr) errorConstraint = smi_expr_free(errorConstraint);
    EnsureConstantNodes();
    SmiExpr* violated = smi_expr_new_binary(SMI_EXPR_EQU, flags[sp], zeroNode);
    std::int32_t t = 0, f = 0;
    DecideBranch(violated, t, f);
    if (t == -1 && f == -1) {
        set_error_constraint(violated);
        interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
    }
    FreeNode(violated);
    symbolicProfile.nondetInCompareTicks += profile_ticks() - start;
    return t == 1 && f == 1 ? 1 : 0;
}

std::int32_t SymbolicOps::ConditionFeasible(SmiExpr* c) {
    const std::int32_t quick = QuickDecideTrue(c);
    if (quick != 0) {
        ++symbolicProfile.quickAnswers;
        return quick == 1 ? 1 : 0;
    }
    SmiExpr* k = DependencyConjunction(c);
    SmiExpr* q = dependent_query(k, c);
    const std::int32_t verdict = SolveQuery(q, true);
    free_query(q, k);
    return verdict == 1 ? 1 : verdict == 0 ? 0 : -1;
}
