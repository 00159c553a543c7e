/* Instruction handlers: the one meaning of every opcode, shared by all execution loops.
 *
 * A handler executes one instruction on the interpreter's process-wide machine state
 * (OOVMInterpreter). It takes the instruction record by value (the loop may have rewritten the
 * opcode of its copy: OOFREE runs as OODEL or OODELARRAY) and the variant of the loop that runs
 * it, and it ends in exactly one of four ways (StepEnd):
 *   Completed     pc advanced (pc + 1 or a jump/call/return target) and the running thread's PC
 *                 slot (and SP/FP slots when they changed) committed: CompleteInstruction & co.
 *   RuntimeError  an error code written with RaiseRuntimeError; pc stays on the instruction.
 *   NotExecuted   nothing changed and pc stays (the default handler; an array access whose index
 *                 is symbolic, which also sets stopAfterInstruction).
 *   VmStarted     OOVMSTARTED: vmStarted set, pc stays.
 * Rescheduling (rescheduleRequested) and a symbolic array index (stopAfterInstruction) are
 * reported through the run flags, not through the result. Stop conditions, the branch check before
 * a conditional, thread switching, coverage and step counting belong to the loops.
 *
 * Dispatch: one table of kOOVMOpcodeCount handlers, built once. Opcodes without a handler of their
 * own (the 21 of the default group, and any opcode outside 0 .. 184) run HandleDefault. Each
 * handler file registers its opcode groups in a RegisterXxxHandlers function, called once from
 * BuildHandlerTable (the dispatch table of interp/exec, dispatch_table.h).
 *
 * Registration of written words: every handler announces each memory word it writes to the change
 * set (AddressMap) and each changed flags entry to FlagChangeSet; the writes that a tracking switch
 * guards are announced only while the switch is 1 (the helpers below take the switch to test).
 */
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "handler_ops.h"
#include "interp_containers.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "oovm_opcodes.h"
#include "runtime_log.h"

// StepVariant (the loop or step variant that runs a handler) and StepEnd (how a handler ended)
// are declared with the machine state (machine_state.h).

using InstructionHandler = StepEnd (*)(OOVMInstruction instruction, StepVariant variant);
using HandlerTable = std::array<InstructionHandler, kOOVMOpcodeCount>;

// The handler of an opcode: the table entry, or HandleDefault outside 0 .. 184.
inline InstructionHandler handler_of(const HandlerTable& table, std::int32_t opcode) {
    extern StepEnd HandleDefault(OOVMInstruction, StepVariant);
    return static_cast<std::uint32_t>(opcode) < static_cast<std::uint32_t>(kOOVMOpcodeCount) ? table[opcode]
                                                                                           : &HandleDefault;
}

// Changes nothing at all: the 21 opcodes of the default group and unknown opcodes.
StepEnd HandleDefault(OOVMInstruction instruction, StepVariant variant);

// Sets table[op] = handler for every listed opcode.
void set_handler(HandlerTable& table, std::initializer_list<std::int32_t> opcodes, InstructionHandler handler);

// The opcodes of the default group (no handler of their own, whatever a file registers).
// OOSYMBOLICIDOWNLIMIT is not among them: the environment programs emit it for an integer input
// with only a lower bound.
inline constexpr std::int32_t kDefaultGroupOpcodes[] = {
    OORETD,  OOJMPREL,  OOGETD,   OOPUTD,         OOPUTDEXP,       OOGETSTATICD,    OOPUTSTATICD, OOPUTSTATICDEXP,
    OOLOADD, OOSTORED,  OOSTOREDEXP, OOGETARRAYD, OOPUTARRAYD,     OOGETFROMADREXP, OOADDD,
    OOSUBD,  OOMULD,    OODIVD,   OOCASTD,        OOCASTC,         OOBREAK};

// Registration functions of the handler files, called by BuildHandlerTable in this order.
void RegisterPseudoHandlers(HandlerTable& table);  // handlers_pseudo.cpp: 168 .. 173, 182, 184
void RegisterStackHandlers(HandlerTable& table);   // handlers_stack.cpp: pops, copies, OOASSERT
void RegisterCallHandlers(HandlerTable& table);    // handlers_calls.cpp: 0 .. 11
void RegisterJumpHandlers(HandlerTable& table);    // handlers_jumps.cpp: 12 .. 33
void RegisterAccessHandlers(HandlerTable& table);  // handlers_access.cpp: 34 .. 76
void RegisterArithHandlers(HandlerTable& table);   // handlers_arith.cpp: 107 .. 143
void RegisterObjectHandlers(HandlerTable& table);  // handlers_objects.cpp: 144 .. 151
void RegisterArrayHandlers(HandlerTable& table);   // handlers_arrays.cpp: 77 .. 99
void RegisterThreadHandlers(HandlerTable& table);  // handlers_threads.cpp: 100 .. 106, 152 .. 155
void RegisterChoiceHandlers(HandlerTable& table);  // handlers_symbolic.cpp: 156 .. 167

// The index values that an element read standing at pc accepts (OOGETARRAYI, OOGETARRAYF,
// OOGETARRAYC or OOGETARRAYADR of the record, the base below the index on the stack): the read,
// executed with an index in first .. last, passes its bounds check; with any other it fails.
// `known` is false when the read has no extent to check (a heap base without a usable
// descriptor, or elements without words): it then accepts nearly any index. `frame` tells a base
// below OOVMHEAPSTART (an array in a thread's stack).
struct IndexRange {
    std::int64_t first = 0;
    std::int64_t last = -1;  // below first: no index is accepted
    bool known = true;
    bool frame = false;
};
IndexRange accepted_index_range(OOVMInstruction record);
// The reads whose index lies on top of the stack: OOGETARRAYI, OOGETARRAYF, OOGETARRAYC and
// OOGETARRAYADR (a symbolic index makes them a choice of the index value).
constexpr bool is_indexed_read(std::int32_t op) {
    return op == OOGETARRAYI || op == OOGETARRAYF || op == OOGETARRAYC || op == OOGETARRAYADR;
}
// The condition instructions OOIFI .. OOIFORI (a symbolic operand makes them a two-way choice).
constexpr bool is_condition(std::int32_t op) {
    return static_cast<std::uint32_t>(op) - static_cast<std::uint32_t>(OOIFI) <=
           static_cast<std::uint32_t>(OOIFORI - OOIFI);
}

// Rewrites OOFREE into OODELARRAY (the pointer on top starts a recorded array) or OODEL (the
// word at the pointer is a class index below NextClassIndex); any other opcode is returned unchanged.
std::int32_t resolve_free_opcode(std::int32_t opcode);

// Executes one record with the handler of its (OOFREE-resolved) opcode.
inline StepEnd execute_step(const HandlerTable& table, OOVMInstruction instruction, StepVariant variant) {
    if (instruction.opcode == OOFREE) instruction.opcode = resolve_free_opcode(instruction.opcode);
    return handler_of(table, instruction.opcode)(instruction, variant);
}

/* ---- Helpers for handlers (the fast path, inline) ---- */

namespace interp {

using I = OOVMInterpreter;

// Word k of the running thread's block.
inline std::int32_t thread_slot_address(std::int32_t offset) { return I::ThreadInfoAddress(I::currentThread, offset); }

// Announces memory word a to the change set (unconditionally / while the switch is 1).
inline void announce(std::int32_t a) { AddressMap::Insert(a); }
inline void announce_if(std::int32_t trackSwitch, std::int32_t a) {
    if (trackSwitch != 0) AddressMap::Insert(a);
}

// Sets / clears the flags entry of word a and enters a in FlagChangeSet when it changed.
inline void set_flag(std::int32_t a, SmiExpr* e) {
    if (I::flags[a] != e) {
        I::flags[a] = e;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
    }
}
inline void clear_flag(std::int32_t a) {
    if (I::flags[a] != nullptr) {
        I::flags[a] = nullptr;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(a));
    }
}

// pc := newPc, mirrored into the PC slot (announced while trackThreadRegisters is 1). For
// instructions that leave sp as it is.
inline StepEnd complete_pc(std::int32_t newPc) {
    I::pc = newPc;
    const std::int32_t slot = thread_slot_address(OOVMPROGRAMCOUNTEROFFSET);
    I::memory[slot] = newPc;
    announce_if(I::trackThreadRegisters, slot);
    return StepEnd::Completed;
}

// pc := newPc; pc and sp mirrored into the PC and SP slots (both announced while
// trackThreadRegisters is 1). The usual completion.
inline StepEnd complete_pc_sp(std::int32_t newPc) {
    I::pc = newPc;
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    I::memory[base + OOVMPROGRAMCOUNTEROFFSET] = newPc;
    I::memory[base + OOVMSTACKPOINTEROFFSET] = I::sp;
    if (I::trackThreadRegisters != 0) {
        AddressMap::Insert(base + OOVMPROGRAMCOUNTEROFFSET);
        AddressMap::Insert(base + OOVMSTACKPOINTEROFFSET);
    }
    return StepEnd::Completed;
}
inline StepEnd complete() { return complete_pc_sp(I::pc + 1); }

// pc + 1 into the PC slot and, when sp changed, sp into the SP slot; the slots are announced
// whatever the switches say. The completion of the access, arithmetic and symbolic value
// instructions.
__attribute__((always_inline)) inline StepEnd complete_next(bool spChanged) {
    // Everything is read before the first word is written: a write into memory could otherwise
    // be taken to change the registers and the layout words, and each would be read again.
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    const std::int32_t pcSlot = base + OOVMPROGRAMCOUNTEROFFSET;
    const std::int32_t spSlot = base + OOVMSTACKPOINTEROFFSET;
    const std::int32_t newPc = I::pc + 1;
    const std::int32_t sp = I::sp;
    std::int32_t* const memory = I::memory;
    I::pc = newPc;
    memory[pcSlot] = newPc;
    announce(pcSlot);
    if (spChanged) {
        memory[spSlot] = sp;
        announce(spSlot);
    }
    return StepEnd::Completed;
}

// Also mirrors fp into the FP slot (calls and returns); all three slots are announced always.
inline StepEnd complete_pc_sp_fp(std::int32_t newPc) {
    I::pc = newPc;
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    I::memory[base + OOVMPROGRAMCOUNTEROFFSET] = newPc;
    I::memory[base + OOVMSTACKPOINTEROFFSET] = I::sp;
    I::memory[base + OOVMFRAMEPOINTEROFFSET] = I::fp;
    AddressMap::Insert(base + OOVMPROGRAMCOUNTEROFFSET);
    AddressMap::Insert(base + OOVMSTACKPOINTEROFFSET);
    AddressMap::Insert(base + OOVMFRAMEPOINTEROFFSET);
    return StepEnd::Completed;
}

// Raises a run-time error: the code into memory[OOVMERRORPOS], the site name (null: none) to the
// check-site hook, OOVMERRORPOS announced. The instruction is abandoned: pc stays.
inline StepEnd raise_runtime_error(std::int32_t code, const char* site) {
    I::memory[OOVMERRORPOS] = code;
    if (site != nullptr && CheckSiteTracing != 0) trace_check_site(site);
    AddressMap::Insert(OOVMERRORPOS);
    return StepEnd::RuntimeError;
}

// Whether word a lies in the running thread's stack (stackFloor .. + stackWords - 1): one compare.
inline bool in_stack(std::int32_t a) {
    return static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(I::stackFloor) < I::stackWords;
}

// Whether the word n places from sp lies in the running thread's stack (the sum taken without
// overflow).
inline bool in_stack_from_sp(std::int64_t n) {
    const std::int64_t a = std::int64_t{I::sp} + n;
    return a >= I::stackFloor && a < std::int64_t{I::stackFloor} + I::stackWords;
}

// Whether n >= 1 more words fit on the running thread's stack (sp + 1 .. sp + n inside it). For
// the one word of most pushes a single compare.
inline bool stack_has_room(std::int32_t n) {
    if (n == 1) return in_stack(static_cast<std::int32_t>(static_cast<std::uint32_t>(I::sp) + 1u));
    return in_stack_from_sp(1) && in_stack_from_sp(n);
}

// Whether the top n >= 1 words (sp - n + 1 .. sp) lie in the running thread's stack. For one or
// two words a single compare of the lowest: sp lies at most one word past the stack, which the
// clamp of the bounds keeps inside memory.
inline bool stack_holds(std::int32_t n) {
    if (n <= 2) return in_stack(static_cast<std::int32_t>(static_cast<std::uint32_t>(I::sp) + 1u - static_cast<std::uint32_t>(n)));
    return in_stack(I::sp) && in_stack_from_sp(1 - std::int64_t{n});
}

// The errors of a push past the end and of a pop below the start of the running thread's stack:
// nothing is written.
inline StepEnd stack_overflow() { return raise_runtime_error(OOVMARRAYBOUNDSERROR, "stackoverflow"); }
inline StepEnd stack_underflow() { return raise_runtime_error(OOVMARRAYBOUNDSERROR, "stackunderflow"); }

// Pops the top word: set to 0, announced while trackSwitch is 1 (pass 1 for an unconditional
// announcement), sp - 1. With clearFlag the word's flags entry is cleared too (FlagChangeSet).
// The caller has made sure that the word lies in the stack (in_stack(sp), stack_holds).
inline void pop_word_unchecked(bool clearFlag, std::int32_t trackSwitch) {
    const std::int32_t a = I::sp;
    I::memory[a] = 0;
    announce_if(trackSwitch, a);
    if (clearFlag) clear_flag(a);
    I::sp = a - 1;
}

// pop_word_unchecked after the check: false, with the stack-underflow error raised and nothing
// changed, when the top word does not lie in the running thread's stack.
[[nodiscard]] inline bool pop_word(bool clearFlag, std::int32_t trackSwitch) {
    if (!in_stack(I::sp)) {
        stack_underflow();
        return false;
    }
    pop_word_unchecked(clearFlag, trackSwitch);
    return true;
}

// Pushes v: sp + 1, memory[sp] := v, announced (the flags entry is left as it is). The caller
// has made sure there is room (stack_has_room).
inline void push_word_unchecked(std::int32_t v) {
    const std::int32_t a = I::sp + 1;
    I::sp = a;
    I::memory[a] = v;
    AddressMap::Insert(a);
}

// push_word_unchecked after the check: false, with the stack-overflow error raised and nothing
// written, when the word past sp does not lie in the running thread's stack.
[[nodiscard]] inline bool push_word(std::int32_t v) {
    if (!in_stack(static_cast<std::int32_t>(static_cast<std::uint32_t>(I::sp) + 1u))) {
        stack_overflow();
        return false;
    }
    push_word_unchecked(v);
    return true;
}

// Whether n words from address a lie inside memory words 1 .. memorySize - 1.
inline bool words_in_memory(std::int64_t a, std::int64_t n) {
    return n >= 0 && a >= 1 && a + n <= static_cast<std::int64_t>(I::memorySize);
}

// Takes every object that lies in the words first .. first + words - 1 off each instance list
// that holds it, each logged as a destruction as a destructor's bookkeeping logs it: a value
// deleted without a destructor call leaves no entry behind (handlers_calls.cpp).
void drop_instances(std::int32_t first, std::int32_t words);

}  // namespace interp
