/* The symbolic floor's operations on the machine state: the branch decision over the path
 * condition (sym_decide.cpp) and the symbolic-constraint checks before a conditional branch or an
 * assertion (sym_constraint_check.cpp).
 *
 * SymbolicOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static
 * members (the path condition, the condition sets, the symbolic profile) their definitions use;
 * like it, it is never instantiated.
 */
#pragma once

#include <cstdint>

#include "machine_state.h"
#include "oovm_opcodes.h"
#include "smi_expr.h"

class SymbolicOps : public OOVMInterpreter {
public:
    SymbolicOps() = delete;

    /* ---- Symbolic-constraint checks (sym_constraint_check.cpp) ---- */

    // The symbolic-constraint check before a conditional branch: 1 when both outcomes are
    // feasible, else 0; sets branchDecision.
    static std::int32_t CheckSymConstraint(OOVMInstruction instruction);
    // The same check before an OOASSERT whose condition c on top of the stack is symbolic: 1 when
    // both c = 0 and c != 0 are feasible, else 0. When the solver gives up on both, the
    // symbolic-constraint error is raised.
    static std::int32_t CheckSymAssertion();
    // Whether c can hold on the current path: 1 feasible, 0 not, -1 the solver gave up. The quick
    // decision first, then the solver on c with the path's conditions that share variables with it.
    static std::int32_t ConditionFeasible(SmiExpr* c);

    /* ---- Symbolic branch decision (sym_decide.cpp, sym_constraint_check.cpp) ---- */

    // 1 c is compatible with the path, 2 only NOT c is, 0 undecided.
    static std::int32_t QuickDecideTrue(const SmiExpr* c);
    // 1 NOT c is compatible with the path, 2 only c is, 0 undecided.
    static std::int32_t QuickDecideFalse(const SmiExpr* c);
    // Whether two comparisons of the same identifier with constants can hold together (narrows
    // the bounds of the quick decision in progress).
    static bool PairCompatible(const SmiExpr* c1, const SmiExpr* c2);
    // The conjunction of copies of the path's conditions that share variables with c (through
    // chains of shared variables), or null; the caller frees it.
    static SmiExpr* DependencyConjunction(const SmiExpr* c);
    // Feasibility of c (t) and of NOT c (f) on the current path: the solver codes (1 feasible, 0
    // not, -1 gave up, ...), from the quick decision when it can tell.
    static void DecideBranch(SmiExpr* c, std::int32_t& t, std::int32_t& f);
    // The solver's verdict on a query, through the SMICache when cached is true.
    static std::int32_t SolveQuery(const SmiExpr* query, bool cached);
    // The branch condition of a conditional instruction over the top stack words, or null when no
    // operand is symbolic. fresh receives the nodes made for it (to free with FreeBranchCondition).
    struct BranchCondition {
        SmiExpr* condition = nullptr;
        SmiExpr* fresh[4] = {};
        std::int32_t freshCount = 0;
    };
    static BranchCondition BuildBranchCondition(std::int32_t opcode);
    static void FreeBranchCondition(BranchCondition& bc);
};
