// Jumps and the condition instructions: OOJMP, OOJMPZERO, OOJMPNZERO and OOIFI .. OOIFORI.
//
// A condition replaces its operand words by one truth word, 1 or 0; it never jumps itself. On
// concrete operands it compares signed integers or IEEE single-precision floats (with a NaN only
// OOIFF and OOIFNEQF are true). An operand with a symbolic value hands the instruction to the
// symbolic half, which decides the outcome and extends the path condition.
//
// The conditional jumps test the value word only. They clear the flags entry of the word they
// pop, so that no symbolic value is left above the stack (a later push of a constant there would
// otherwise read as symbolic).
#include <utility>

#include "handler_hooks.h"
#include "interp_handlers.h"
#include "oovm_arith.h"

SymbolicHalves symbolic_halves;

namespace {

using interp::I;

// The symbolic half of an instruction, or the symbolic-constraint error while none is installed.
StepEnd run_symbolic_jump_half(InstructionHandler half, OOVMInstruction in, StepVariant variant) {
    if (half != nullptr) return half(in, variant);
    return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
}

StepEnd HandleJump(OOVMInstruction in, StepVariant) {
    I::pc += in.i;
    const std::int32_t slot = interp::thread_slot_address(OOVMPROGRAMCOUNTEROFFSET);
    I::memory[slot] = I::pc;
    interp::announce(slot);
    return StepEnd::Completed;
}

template <bool JumpOnZero>
StepEnd HandleJumpIf(OOVMInstruction in, StepVariant) {
    const bool zero = I::memory[I::sp] == 0;
    const std::int32_t newPc = zero == JumpOnZero ? I::pc + in.i : I::pc + 1;
    if (!interp::pop_word(true, 1)) return StepEnd::RuntimeError;
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    I::pc = newPc;
    I::memory[base + OOVMSTACKPOINTEROFFSET] = I::sp;
    I::memory[base + OOVMPROGRAMCOUNTEROFFSET] = newPc;
    interp::announce(base + OOVMSTACKPOINTEROFFSET);
    interp::announce(base + OOVMPROGRAMCOUNTEROFFSET);
    return StepEnd::Completed;
}

constexpr bool is_unary(std::int32_t op) { return op == OOIFI || op == OOIFNOTI || op == OOIFF || op == OOIFNOTF; }
// The float members other than OOIFF announce their words only while the switches ask for it.
constexpr bool announces_always(std::int32_t op) { return op < OOIFNOTF || op > OOIFNEQF; }

template <std::int32_t Op>
bool truth(std::int32_t a, std::int32_t b) {
    using oovm::FloatOf;
    if constexpr (Op == OOIFI) return b != 0;
    if constexpr (Op == OOIFNOTI) return b == 0;
    if constexpr (Op == OOIFEQI) return a == b;
    if constexpr (Op == OOIFLI) return a < b;
    if constexpr (Op == OOIFLEI) return a <= b;
    if constexpr (Op == OOIFGI) return a > b;
    if constexpr (Op == OOIFGEI) return a >= b;
    if constexpr (Op == OOIFNEQI) return a != b;
    if constexpr (Op == OOIFF) return FloatOf(b) != 0.0f;
    if constexpr (Op == OOIFNOTF) return FloatOf(b) == 0.0f;
    if constexpr (Op == OOIFEQF) return FloatOf(a) == FloatOf(b);
    if constexpr (Op == OOIFLF) return FloatOf(a) < FloatOf(b);
    if constexpr (Op == OOIFLEF) return FloatOf(a) <= FloatOf(b);
    if constexpr (Op == OOIFGF) return FloatOf(a) > FloatOf(b);
    if constexpr (Op == OOIFGEF) return FloatOf(a) >= FloatOf(b);
    if constexpr (Op == OOIFNEQF) return FloatOf(a) != FloatOf(b);
    if constexpr (Op == OOIFANDI) return a != 0 && b != 0;
    if constexpr (Op == OOIFORI) return a != 0 || b != 0;
    return false;
}

template <std::int32_t Op>
StepEnd HandleCondition(OOVMInstruction in, StepVariant variant) {
    constexpr bool unary = is_unary(Op);
    constexpr bool always = announces_always(Op);
    const std::int32_t top = I::sp;
    // A comparison's result goes to the lower operand, which lies in the stack.
    if (!unary && !interp::stack_holds(2)) return interp::stack_underflow();
    const std::int32_t announceStack = always ? 1 : I::trackStackWrites;
    interp::announce_if(announceStack, top);
    if (!unary) interp::announce_if(announceStack, top - 1);
    if (I::flags[top] != nullptr || (!unary && I::flags[top - 1] != nullptr)) {
        return run_symbolic_jump_half(symbolic_halves.condition, in, variant);
    }
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    const std::int32_t announceSlots = always ? 1 : I::trackThreadRegisters;
    if (unary) {
        I::memory[top] = oovm::Truth(truth<Op>(0, I::memory[top]));
    } else {
        I::memory[top - 1] = oovm::Truth(truth<Op>(I::memory[top - 1], I::memory[top]));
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

template <std::int32_t... Ops>
void register_conditions(HandlerTable& table, std::integer_sequence<std::int32_t, Ops...>) {
    (set_handler(table, {OOIFI + Ops}, &HandleCondition<OOIFI + Ops>), ...);
}

}  // namespace

void RegisterJumpHandlers(HandlerTable& table) {
    set_handler(table, {OOJMP}, &HandleJump);
    set_handler(table, {OOJMPZERO}, &HandleJumpIf<true>);
    set_handler(table, {OOJMPNZERO}, &HandleJumpIf<false>);
    register_conditions(table, std::make_integer_sequence<std::int32_t, OOIFORI - OOIFI + 1>{});
}
