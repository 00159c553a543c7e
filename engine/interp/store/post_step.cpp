// The post-step of a choice point (a condition or a nondeterministic choice executed with the
// outcome the search chose) and the interpreter's utility operations: field access paths, the
// ancestry of stored states and the debugger's views.
#include <bit>

#include "OOVMSourceInfo.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "state_store.h"
#include "store_ops.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// OOIFI, OOIFNOTI, OOIFF and OOIFNOTF test one word; the other conditions compare two.
bool is_single_operand(std::int32_t op) { return op == OOIFI || op == OOIFNOTI || op == OOIFF || op == OOIFNOTF; }

bool in_memory(std::int64_t a) { return I::memory != nullptr && a >= 1 && a < I::memorySize; }

// The outcome replaces the operands: one word lower for a comparison, in place for a test.
void reduce_stack(bool twoOperands, std::int32_t outcome) {
    if (!twoOperands) return;
    I::memory[I::sp - 1] = outcome;
    I::memory[I::sp] = 0;
    I::sp -= 1;
}

// The symbolic half of a condition executed with a chosen outcome: the condition (outcome 1) or
// its negation joins the path condition and the condition sets, and the operands become concrete
// words. A true test of one word shares its condition node with every path that took the same
// test (through SMICache2), so that the condition sets see one node for it; the nodes of any other
// condition belong to the path (pathNodes).
void apply_symbolic_outcome(std::int32_t op, bool twoOperands, std::int32_t outcome) {
    SymbolicOps::BranchCondition bc = SymbolicOps::BuildBranchCondition(op);
    SmiExpr* c = bc.condition;
    const std::int32_t top = I::sp;
    I::flags[top] = nullptr;
    if (twoOperands) I::flags[top - 1] = nullptr;
    if (I::trackStackWrites != 0) {
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(top));
        if (twoOperands) I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(top - 1));
    }
    if (c == nullptr) return;
    const auto ownFresh = [&bc] {
        for (std::int32_t i = 0; i < bc.freshCount; ++i) I::OwnPathNode(bc.fresh[i]);
    };
    if (outcome != 1) {
        I::CollectIdentifiers(c);
        SmiExpr* negated = smi_expr_new_node(SMI_EXPR_NOT);
        smi_expr_left_set(negated, c);
        ownFresh();
        I::OwnPathNode(negated);
        I::ConjoinPathCondition(negated);
        I::AddNegativeCondition(c);
        return;
    }
    if (op == OOIFI) {
        // A text met first is stored with this node (the table keeps it); else the stored node serves.
        const auto stored = reinterpret_cast<SmiExpr*>(I::SMICache2.Insert(c, reinterpret_cast<std::intptr_t>(c)));
        if (stored != nullptr && stored != c) {
            SymbolicOps::FreeBranchCondition(bc);
            c = stored;
        }
    } else {
        ownFresh();
    }
    I::CollectIdentifiers(c);
    I::ConjoinPathCondition(c);
    I::AddPositiveCondition(c);
}

// OOASSERT with a chosen outcome. The symbolic condition c is decided as its handler decides it:
// violated is c = 0 (outcome 0: it joins the path and the violation is raised, c and pc stay);
// outcome 1 takes NOT(c = 0), pops c and completes.
void post_assertion(OOVMInstruction instruction, std::int32_t outcome) {
    const std::int32_t top = I::sp;
    SmiExpr* c = I::flags[top];
    if (c == nullptr) {
        ExecOps::ExecuteStep(instruction, StepVariant::Thread);
        return;
    }
    if (!interp::in_stack(top)) {
        interp::stack_underflow();
        return;
    }
    I::EnsureConstantNodes();
    SmiExpr* violated = smi_expr_new_binary(SMI_EXPR_EQU, c, I::zeroNode);
    I::OwnPathNode(violated);
    I::CollectIdentifiers(violated);
    if (outcome == 0) {
        I::ConjoinPathCondition(violated);
        I::AddPositiveCondition(violated);
        interp::raise_runtime_error(OOVMASSERTIONVIOLATIONERROR, "assertionviolation");
        return;
    }
    SmiExpr* holds = smi_expr_new_node(SMI_EXPR_NOT);
    smi_expr_left_set(holds, violated);
    I::OwnPathNode(holds);
    I::ConjoinPathCondition(holds);
    I::AddNegativeCondition(violated);
    interp::clear_flag(top);
    interp::pop_word_unchecked(false, 1);
    interp::complete();
}

}  // namespace

SmiExpr* StoreOps::IndexEquation(std::int32_t value) {
    SmiExpr* constant = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(constant, value);
    return smi_expr_new_binary(SMI_EXPR_EQU, flags[sp], constant);
}

void StoreOps::FixSymbolicIndex(SmiExpr* equation, std::int32_t value) {
    OwnPathNode(equation);
    if (equation != nullptr) OwnPathNode(smi_expr_right_get(equation));
    CollectIdentifiers(equation);
    ConjoinPathCondition(equation);
    AddPositiveCondition(equation);
    interp::clear_flag(sp);
    memory[sp] = value;
    interp::announce(sp);
}

void StoreOps::PostStep(OOVMInstruction instruction, std::int32_t outcome) {
    const std::int32_t op = instruction.opcode;
    if (op == OONONDETI) {
        // The chosen value replaces the count, a symbolic count's expression too.
        memory[sp] = outcome;
        interp::announce_if(trackStackWrites, sp);
        interp::clear_flag(sp);
        interp::complete_pc(pc + 1);
        return;
    }
    if (op == OONONDETBOOL) {
        // The choice is pushed, as the instruction pushes its drawn value.
        if (!interp::stack_has_room(1)) {
            interp::stack_overflow();
            return;
        }
        sp += 1;
        memory[sp] = outcome != 0 ? 1 : 0;
        interp::announce_if(trackStackWrites, sp);
        interp::clear_flag(sp);
        interp::complete_pc_sp(pc + 1);
        return;
    }
    if (op == OOASSERT) {
        post_assertion(instruction, outcome);
        return;
    }
    if (!is_condition(op)) return;
    // The truth word says what the path condition says: true only for the outcome 1.
    const std::int32_t truth = outcome == 1 ? 1 : 0;
    const bool twoOperands = !is_single_operand(op);
    if (twoOperands && !interp::stack_holds(2)) {
        interp::stack_underflow();
        return;
    }
    if (twoOperands) {
        interp::announce_if(trackStackWrites, sp);
        interp::announce_if(trackStackWrites, sp - 1);
    } else {
        memory[sp] = truth;
        interp::announce_if(trackStackWrites, sp);
    }
    if (flags[sp] != nullptr || (twoOperands && flags[sp - 1] != nullptr)) {
        apply_symbolic_outcome(op, twoOperands, truth);
    }
    reduce_stack(twoOperands, truth);
    if (twoOperands) {
        interp::complete_pc_sp(pc + 1);
    } else {
        interp::complete_pc(pc + 1);
    }
}

std::int32_t StoreOps::EvalAccessPath(const std::vector<AccessStep>& path, std::int32_t base,
                                             std::int32_t& symbolic, std::int32_t& nullSeen) {
    std::int32_t a = base;
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (!in_memory(a)) {
            nullSeen = 1;
            return 0;
        }
        const std::int32_t view = memory[a];
        const std::int32_t member = path[k].member;
        if (view <= 0 || static_cast<std::size_t>(view) >= S::ViewMemberOffsets.size() ||
            static_cast<std::size_t>(view) >= S::ViewPositions.size() || member < 0 ||
            static_cast<std::size_t>(member) >= S::ViewMemberOffsets[static_cast<std::size_t>(view)].size()) {
            nullSeen = 1;
            return 0;
        }
        const std::int64_t word = std::int64_t{a} + S::ViewMemberOffsets[static_cast<std::size_t>(view)][member] -
                                  S::ViewPositions[static_cast<std::size_t>(view)];
        if (!in_memory(word)) {
            nullSeen = 1;
            return 0;
        }
        if (path[k].deref == 1) {
            if (k + 1 == path.size() && flags != nullptr && flags[word] != nullptr) symbolic = 1;
            a = memory[word];
        } else {
            a = static_cast<std::int32_t>(word);
        }
    }
    return a;
}

float StoreOps::EvalAccessPathFloat(const std::vector<AccessStep>& path, std::int32_t base,
                                           std::int32_t& symbolic, std::int32_t& nullSeen) {
    return std::bit_cast<float>(EvalAccessPath(path, base, symbolic, nullSeen));
}

bool StoreOps::IsAncestorState(std::int32_t a, std::int32_t b) {
    if (a == b) return true;
    while (b != a) {
        if (b < 0) return false;
        const OOVMStateRecord* r = StateRecord(b);
        if (r == nullptr) return false;
        b = r->parent;
    }
    return true;
}

std::vector<CallRecord>& StoreOps::CurrentCallRecords() {
    const auto t = static_cast<std::size_t>(currentThread >= 0 ? currentThread : 0);
    if (callRecordStacks.size() <= t) callRecordStacks.resize(t + 1);
    return callRecordStacks[t];
}

std::vector<HeapObjectRecord>& StoreOps::HeapObjectRecords() { return heapObjectRecords; }
