// Pops, block copies and the assertion.
//
// The copies check what the program hands them: a destination or source address 0 is a null
// pointer, and a block that reaches outside memory words 1 .. memorySize - 1 (or a negative count)
// is an array-bounds error; in both cases nothing is written and pc stays.
#include "OOVMSourceInfo.h"
#include "handler_hooks.h"
#include "interp_handlers.h"

namespace {

using interp::I;

// The size of type index i, 0 for an index outside the type table.
std::int32_t type_words(std::int32_t i) {
    const auto& sizes = OOVMSourceInfo::TypeSize;
    return i >= 0 && static_cast<std::size_t>(i) < sizes.size() ? sizes[i] : 0;
}

// The error of a copy whose addresses or count are unusable: address 0 is a null pointer,
// anything else outside memory an array-bounds fault.
StepEnd copy_fault(bool nullAddress, const char* site) {
    return interp::raise_runtime_error(nullAddress ? OOVMNULLPOINTERERROR : OOVMARRAYBOUNDSERROR, site);
}

// Moves the flags entry of word src onto word dst as a copy does: dst takes src's entry when
// either is set, and src's entry is cleared.
void move_flag(std::int32_t src, std::int32_t dst) {
    if (I::flags[src] != nullptr || I::flags[dst] != nullptr) {
        I::flags[dst] = I::flags[src];
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(dst));
    }
    interp::clear_flag(src);
}

// OOPOP, OOPOPN: pops the words of type i, clearing their flags entries. An OOPOP without a type
// (i 0: the generated environments write a bare OOPOP after every call that returns one word)
// pops one word, so that the stack does not grow by a word at each such call; the code check
// counts OOPOP as one word and OOPOPN as its type's size, which is 0 without a type.
StepEnd HandlePopType(OOVMInstruction instruction, StepVariant) {
    const std::int32_t n = instruction.opcode == OOPOP && instruction.i == 0 ? 1 : type_words(instruction.i);
    if (n > 0 && !interp::stack_holds(n)) return interp::stack_underflow();
    for (std::int32_t k = 0; k < n; ++k) interp::pop_word_unchecked(true, I::trackStackWrites);
    return interp::complete();
}

// OOPOPI, OOPOPC, OOPOPF: pops one word, clearing its flags entry.
StepEnd HandlePopWord(OOVMInstruction, StepVariant) {
    if (!interp::pop_word(true, I::trackStackWrites)) return StepEnd::RuntimeError;
    return interp::complete();
}

// OOCOPY: v, a -> ; memory[a] := v.
StepEnd HandleCopy(OOVMInstruction, StepVariant) {
    const std::int32_t top = I::sp;
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    if (!interp::words_in_memory(top - 1, 2)) return copy_fault(false, "copy1");
    const std::int32_t a = I::memory[top];
    if (a == 0 || !interp::words_in_memory(a, 1)) return copy_fault(a == 0, "copy1");
    I::memory[a] = I::memory[top - 1];
    move_flag(top - 1, a);
    interp::announce_if(I::trackHeapWrites, a);
    interp::pop_word_unchecked(false, I::trackStackWrites);
    interp::pop_word_unchecked(false, I::trackStackWrites);
    return interp::complete();
}

// OOCOPYN: w0 .. w(n-1), a, n -> ; memory[a + k] := wk, the source words left zeroed.
StepEnd HandleCopyN(OOVMInstruction, StepVariant) {
    const std::int32_t top = I::sp;
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    if (!interp::words_in_memory(top - 1, 2)) return copy_fault(false, "copy2");
    const std::int32_t n = I::memory[top];
    const std::int32_t a = I::memory[top - 1];
    const std::int64_t first = static_cast<std::int64_t>(top) - n - 1;
    if (n < 0 || !interp::words_in_memory(first, n)) return copy_fault(false, "copy2");
    if (a == 0 || !interp::words_in_memory(a, n)) return copy_fault(a == 0, "copy2");
    if (!interp::stack_holds(n + 2)) return interp::stack_underflow();
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t src = static_cast<std::int32_t>(first) + k;
        I::memory[a + k] = I::memory[src];
        interp::announce_if(I::trackHeapWrites, a + k);
        I::memory[src] = 0;
        interp::announce_if(I::trackStackWrites, src);
        move_flag(src, a + k);
    }
    interp::pop_word_unchecked(false, I::trackStackWrites);
    interp::pop_word_unchecked(false, I::trackStackWrites);
    I::sp -= n;
    return interp::complete();
}

// OOCOPYNM: s, a, n -> ; memory[a + k] := memory[s + k], ascending.
StepEnd HandleCopyNM(OOVMInstruction, StepVariant) {
    const std::int32_t top = I::sp;
    if (!interp::stack_holds(3)) return interp::stack_underflow();
    if (!interp::words_in_memory(top - 2, 3)) return copy_fault(false, "copy3");
    const std::int32_t n = I::memory[top];
    const std::int32_t a = I::memory[top - 1];
    const std::int32_t s = I::memory[top - 2];
    if (n < 0) return copy_fault(false, "copy3");
    if (a == 0 || s == 0) return copy_fault(true, "copy3");
    if (!interp::words_in_memory(a, n) || !interp::words_in_memory(s, n)) return copy_fault(false, "copy3");
    for (std::int32_t k = 0; k < n; ++k) {
        I::memory[a + k] = I::memory[s + k];
        interp::announce_if(I::trackHeapWrites, a + k);
        if (I::flags[s + k] != nullptr || I::flags[a + k] != nullptr) {
            I::flags[a + k] = I::flags[s + k];
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a + k));
        }
    }
    for (std::int32_t k = 0; k < 3; ++k) interp::pop_word_unchecked(false, I::trackStackWrites);
    return interp::complete();
}

// OOASSERT: c -> ; a concrete 0 is an assertion violation (c stays); a symbolic condition is
// checked against the path condition by the symbolic half.
StepEnd HandleAssert(OOVMInstruction instruction, StepVariant variant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t top = I::sp;
    if (I::flags[top] != nullptr) {
        if (symbolic_halves.assertion != nullptr) return symbolic_halves.assertion(instruction, variant);
        return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
    }
    if (I::memory[top] == 0) {
        return interp::raise_runtime_error(OOVMASSERTIONVIOLATIONERROR, "assertionviolation");
    }
    if (!interp::pop_word(false, 1)) return StepEnd::RuntimeError;
    return interp::complete();
}

}  // namespace

void RegisterStackHandlers(HandlerTable& table) {
    set_handler(table, {OOPOP, OOPOPN}, &HandlePopType);
    set_handler(table, {OOPOPI, OOPOPC, OOPOPF}, &HandlePopWord);
    set_handler(table, {OOCOPY}, &HandleCopy);
    set_handler(table, {OOCOPYN}, &HandleCopyN);
    set_handler(table, {OOCOPYNM}, &HandleCopyNM);
    set_handler(table, {OOASSERT}, &HandleAssert);
}
