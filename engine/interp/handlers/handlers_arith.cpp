// Value instructions: integer and float arithmetic, bit operations and shifts, constants, the
// numeric and reference casts, the type queries and OOISSYM.
//
// Concrete results follow oovm_arith.h: 32-bit wrap-around, division truncating toward zero
// (INT_MIN / -1 gives INT_MIN, INT_MIN mod -1 gives 0), shifts by the low five bits with an
// arithmetic right shift, single-precision floats. A concrete zero divisor is an error even when
// the dividend is symbolic; a symbolic shift count is refused (symconstraint) with its expression
// copied into errorConstraint. Any other symbolic operand hands the instruction to the symbolic
// half (handler_hooks.h).
//
// The type queries and OOCASTREF read class words from memory: a reference outside memory or a
// class word that names no class answers 0 (the queries) or raises the cast's errors (OOCASTREF),
// so that nothing outside memory and the program tables is read.
#include <string>
#include <utility>

#include "handler_hooks.h"
#include "heap_values.h"
#include "interp_handlers.h"
#include "oovm_arith.h"
#include "program_tables.h"

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;

bool arith_in_memory(std::int32_t a) { return a > 0 && a < I::memorySize; }

StepEnd run_symbolic_half(InstructionHandler half, OOVMInstruction in, StepVariant variant) {
    if (half != nullptr) return half(in, variant);
    return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
}

// Completion of the casts and queries that replace the top word: the word announced while
// trackStackWrites is set, the PC slot while trackThreadRegisters is.
StepEnd query_done(bool announceResult) {
    if (announceResult) interp::announce_if(I::trackStackWrites, I::sp);
    return interp::complete_pc(I::pc + 1);
}

/* ---- Two-operand arithmetic and bit operations: a (below), b (top) -> a op b ---- */

template <std::int32_t Op>
std::int32_t compute(std::int32_t a, std::int32_t b) {
    using namespace oovm;
    if constexpr (Op == OOADDI) return AddI(a, b);
    if constexpr (Op == OOSUBI) return SubI(a, b);
    if constexpr (Op == OOMULI) return MulI(a, b);
    if constexpr (Op == OODIVI) return DivI(a, b);
    if constexpr (Op == OOMODI) return ModI(a, b);
    if constexpr (Op == OOADDF) return AddF(a, b);
    if constexpr (Op == OOSUBF) return SubF(a, b);
    if constexpr (Op == OOMULF) return MulF(a, b);
    if constexpr (Op == OODIVF) return DivF(a, b);
    if constexpr (Op == OOBITORI) return a | b;
    if constexpr (Op == OOBITANDI) return a & b;
    if constexpr (Op == OOBITXORI) return a ^ b;
    if constexpr (Op == OOBITSHL) return ShlI(a, b);
    if constexpr (Op == OOBITSHR) return ShrI(a, b);
    return 0;
}

template <std::int32_t Op>
StepEnd HandleBinary(OOVMInstruction in, StepVariant variant) {
    const std::int32_t top = I::sp;
    // Both operands lie in the stack (the result goes to the lower one).
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    interp::announce(top);
    interp::announce(top - 1);
    SmiExpr* const eb = I::flags[top];
    const std::int32_t b = I::memory[top];
    if constexpr (Op == OODIVI || Op == OOMODI) {
        if (eb == nullptr && b == 0) {
            return interp::raise_runtime_error(OOVMDIVIDEBYZEROERROR, Op == OODIVI ? "dividebyzero1" : "dividebyzero3");
        }
    }
    if constexpr (Op == OODIVF) {
        if (eb == nullptr && oovm::IsZeroF(b)) return interp::raise_runtime_error(OOVMDIVIDEBYZEROERROR, "dividebyzero2");
    }
    if constexpr (Op == OOBITSHL || Op == OOBITSHR) {
        if (eb != nullptr) {
            set_error_constraint(eb);
            return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
        }
    }
    if (eb != nullptr || I::flags[top - 1] != nullptr) return run_symbolic_half(symbolic_halves.arithmetic, in, variant);
    I::memory[top - 1] = compute<Op>(I::memory[top - 1], b);
    I::memory[top] = 0;
    I::sp = top - 1;
    return interp::complete_next(true);
}

StepEnd HandleBitNot(OOVMInstruction in, StepVariant variant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    interp::announce(I::sp);
    if (I::flags[I::sp] != nullptr) return run_symbolic_half(symbolic_halves.arithmetic, in, variant);
    I::memory[I::sp] = ~I::memory[I::sp];
    return interp::complete_next(false);
}

/* ---- Constants ---- */

StepEnd HandleConst(OOVMInstruction in, StepVariant) {
    if (!interp::push_word(in.i)) return StepEnd::RuntimeError;
    return interp::complete_next(true);
}

StepEnd HandleConstDouble(OOVMInstruction in, StepVariant) {
    if (!interp::stack_has_room(2)) return interp::stack_overflow();
    interp::push_word_unchecked(in.i);
    interp::push_word_unchecked(in.i2);
    return interp::complete_next(true);
}

/* ---- Numeric casts ---- */

StepEnd HandleIntToFloat(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    I::memory[I::sp] = oovm::CastIntToFloat(I::memory[I::sp]);
    return query_done(true);
}

StepEnd HandleFloatToInt(OOVMInstruction in, StepVariant variant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    if (I::flags[I::sp] != nullptr) return run_symbolic_half(symbolic_halves.castFloatToInt, in, variant);
    I::memory[I::sp] = oovm::CastFloatToInt(I::memory[I::sp]);
    return query_done(true);
}

/* ---- OOCASTREF ---- */

StepEnd HandleCastRef(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t t = in.i;
    const std::int32_t k = pt::TypeClass(t);
    const std::int32_t r = I::memory[I::sp];
    if (k > 0 && t > 0 && I::flags[I::sp] == nullptr && r != 0) {
        if (!arith_in_memory(r)) return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "nullpointer27");
        if (I::memory[r] == 0 && static_cast<std::size_t>(r) < I::blockWordNumber.size() &&
            I::blockWordNumber[static_cast<std::size_t>(r)] != 0) {
            // A raw block cast to a class type receives its class words.
            if (I::memory[r - I::blockWordNumber[static_cast<std::size_t>(r)]] == 0 ||
                !interp::words_in_memory(r, pt::TypeWords(t))) {
                return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "nullpointer27");
            }
            heap_values::WriteImage(t, r, I::trackHeapWrites != 0);
        }
        const std::int32_t c = I::memory[r];
        if (c != 0) {
            const std::vector<std::int32_t>* row = pt::CastRow(c);
            const std::int32_t d = row != nullptr ? pt::CastOffset(*row, c, k) : -1;
            if (d < 0) return interp::raise_runtime_error(OOVMTYPECASTERROR, "typecast3");
            I::memory[I::sp] = r + d - pt::SubobjectOffset(c);
        }
    }
    interp::announce(I::sp);
    return interp::complete_next(false);
}

/* ---- Type queries ---- */

// The class word of the complete object that the part at r belongs to, 0 when there is none.
std::int32_t complete_class(std::int32_t r) {
    if (!arith_in_memory(r) || !pt::IsClass(I::memory[r])) return 0;
    const std::int32_t q = r - pt::SubobjectOffset(I::memory[r]);
    return arith_in_memory(q) ? I::memory[q] : 0;
}

StepEnd HandleTypeOf(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t k = pt::TypeClass(in.i);
    I::memory[I::sp] = oovm::Truth(k > 0 && complete_class(I::memory[I::sp]) == k);
    return query_done(true);
}

StepEnd HandleTypeId(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    I::memory[I::sp] = pt::ClassType(complete_class(I::memory[I::sp]));
    return query_done(true);
}

StepEnd HandleNumObjects(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t c = complete_class(I::memory[I::sp]);
    std::int32_t n = 0;
    if (c > 0 && static_cast<std::size_t>(c) < I::classInstances.size() && I::classInstances[static_cast<std::size_t>(c)]) {
        n = I::classInstances[static_cast<std::size_t>(c)][0];
    }
    I::memory[I::sp] = n;
    return query_done(true);
}

StepEnd HandleGetTypeId(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    // The name: one character per word (its low byte), ended by a word 0 or by the end of memory.
    std::string name;
    for (std::int32_t a = I::memory[I::sp]; arith_in_memory(a) && I::memory[a] != 0; ++a) {
        name.push_back(static_cast<char>(I::memory[a] & 0xff));
    }
    I::memory[I::sp] = S::GetTypeIndex(name);
    interp::announce(I::sp);
    return query_done(false);
}

// Replaces (reference, type index) by the truth word.
StepEnd pop_to_truth(bool result) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    interp::pop_word_unchecked(false, 1);
    I::memory[I::sp] = oovm::Truth(result);
    interp::announce(I::sp);
    return interp::complete();
}

StepEnd HandleTypeOfId(OOVMInstruction, StepVariant) {
    const std::int32_t c = complete_class(I::memory[I::sp - 1]);
    return pop_to_truth(c != 0 && pt::ClassType(c) == I::memory[I::sp]);
}

StepEnd HandleSubtypeOfId(OOVMInstruction, StepVariant) {
    const std::int32_t r = I::memory[I::sp - 1];
    const std::int32_t k = pt::TypeClass(I::memory[I::sp]);
    bool result = false;
    if (arith_in_memory(r) && k > 0) {
        const std::int32_t c = I::memory[r];
        const std::vector<std::int32_t>* row = pt::CastRow(c);
        result = row != nullptr && pt::CastOffset(*row, c, k) >= 0;
    }
    return pop_to_truth(result);
}

StepEnd HandleIsSymbolic(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t top = I::sp;
    if (I::flags[top] != nullptr) {
        interp::clear_flag(top);
        I::memory[top] = 1;
    } else {
        I::memory[top] = 0;
    }
    interp::announce(top);
    return query_done(false);
}

template <std::int32_t... Ops>
void register_binary(HandlerTable& table) {
    (set_handler(table, {Ops}, &HandleBinary<Ops>), ...);
}

}  // namespace

void RegisterArithHandlers(HandlerTable& table) {
    register_binary<OOADDI, OOSUBI, OOMULI, OODIVI, OOMODI, OOADDF, OOSUBF, OOMULF, OODIVF, OOBITORI, OOBITANDI,
                    OOBITXORI, OOBITSHL, OOBITSHR>(table);
    set_handler(table, {OOBITNOTI}, &HandleBitNot);
    set_handler(table, {OOCONSTI, OOCONSTF, OOCONSTC, OOCONSTT, OOCONSTFCTINDEX}, &HandleConst);
    set_handler(table, {OOCONSTD}, &HandleConstDouble);
    set_handler(table, {OOCASTITF}, &HandleIntToFloat);
    set_handler(table, {OOCASTFTI}, &HandleFloatToInt);
    set_handler(table, {OOCASTREF}, &HandleCastRef);
    set_handler(table, {OOTYPEOF}, &HandleTypeOf);
    set_handler(table, {OOTYPEID}, &HandleTypeId);
    set_handler(table, {OONUMOBJS}, &HandleNumObjects);
    set_handler(table, {OOGETTYPEID}, &HandleGetTypeId);
    set_handler(table, {OOTYPEOFID}, &HandleTypeOfId);
    set_handler(table, {OOSUBTYPEOFID}, &HandleSubtypeOfId);
    set_handler(table, {OOISSYM}, &HandleIsSymbolic);
}
