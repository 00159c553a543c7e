// Choices and inputs from the environment: OONONDETBOOL, OONONDETI, OORANDI, OORANDF and the
// OOSYMBOLIC family (OOSYMBOLICI .. OOSYMBOLICFUPDOWNLIMIT).
//
// The two nondeterministic choices draw from random stream 2 wherever their handlers run (the
// start-up loop, the debug and by-value steps); a search stops in front of them and supplies the
// value itself. Every instruction here completes like any other: pc and sp are committed to the
// thread block, so that memory alone describes the state, and the written words are announced.
// The words they make are concrete, so they clear the flags entries of the words they write or
// pop; a stale expression would otherwise make a concrete value read as symbolic.
//
// A symbolic input is a fresh variable of the symbolic-variable tables with its bounds conjoined
// to the path condition. When no variable can be made (the tables are exhausted) the instruction
// raises the symbolic-constraint error instead of leaving a concrete value that the search would
// take for an input. OOSYMBOLICIDOWNLIMIT (an integer with only a lower bound) works like
// OOSYMBOLICFDOWNLIMIT for integers.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "interp_handlers.h"
#include "oovm_arith.h"
#include "random_streams.h"

namespace {

using interp::I;

constexpr std::int32_t kIntInputBound = 50000;
constexpr float kRealInputBound = 50000.0f;

// OONONDETBOOL: -> v, v = a draw of stream 2 modulo 2.
StepEnd HandleNondetBool(OOVMInstruction, StepVariant) {
    if (!interp::stack_has_room(1)) return interp::stack_overflow();
    interp::push_word_unchecked(rng2_next() % 2);
    interp::clear_flag(I::sp);
    return interp::complete();
}

// OONONDETI: n -> v, v = a draw of stream 2 modulo n. A count below 1 has no alternatives to
// draw from: it yields 0 without drawing.
StepEnd HandleNondetInt(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t top = I::sp;
    const std::int32_t n = I::memory[top];
    I::memory[top] = n >= 1 ? rng2_next() % n : 0;
    interp::announce(top);
    interp::clear_flag(top);
    return interp::complete();
}

// Replaces (lo, hi) by the drawn value v (the caller checked that both lie in the stack).
StepEnd finish_random(std::int32_t v) {
    const std::int32_t top = I::sp;
    I::memory[top - 1] = v;
    interp::announce(top - 1);
    interp::clear_flag(top - 1);
    interp::pop_word_unchecked(true, 1);
    return interp::complete();
}

// OORANDI: lo, hi -> v with v = draw mod (|lo - hi| + 1) + lo, at most hi (so lo > hi yields hi).
// The range is formed in 64 bits: |lo - hi| + 1 reaches 2^32.
StepEnd HandleRandInt(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    const std::int64_t lo = I::memory[I::sp - 1];
    const std::int64_t hi = I::memory[I::sp];
    const std::int64_t range = (lo > hi ? lo - hi : hi - lo) + 1;
    std::int64_t v = static_cast<std::int64_t>(rng2_next()) % range + lo;
    if (v > hi) v = hi;
    return finish_random(static_cast<std::int32_t>(v));
}

// OORANDF: lo, hi -> v on one of 10001 equally spaced points from lo to lo + |lo - hi|, in single
// precision (no clamp: lo > hi yields values above lo).
StepEnd HandleRandFloat(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    const float lo = oovm::FloatOf(I::memory[I::sp - 1]);
    const float hi = oovm::FloatOf(I::memory[I::sp]);
    const float difference = lo - hi;
    const float step = (difference < 0.0f ? -difference : difference) / 10000.0f;
    const float r = static_cast<float>(rng2_next() % 10001);
    const float scaled = r * step;
    return finish_random(oovm::WordOf(scaled + lo));
}

/* ---- Symbolic inputs ---- */

enum class Bounds { None, Lower, Upper, Both };

struct InputForm {
    bool real;            // a real variable (else an integer one)
    Bounds bounds;        // which bounds come from the stack
    bool recordsKnown;    // records the replayed value in trace runs
    bool isInput;         // enters the symbolic-input set
};

constexpr InputForm form_of(std::int32_t op) {
    switch (op) {
        case OOSYMBOLICI: return {false, Bounds::None, false, true};
        case OOSYMBOLICIDOWNLIMIT: return {false, Bounds::Lower, true, true};
        case OOSYMBOLICIUPLIMIT: return {false, Bounds::Upper, false, true};
        case OOSYMBOLICIUPDOWNLIMIT: return {false, Bounds::Both, true, true};
        case OOSYMBOLICF: return {true, Bounds::None, false, false};
        case OOSYMBOLICFDOWNLIMIT: return {true, Bounds::Lower, true, true};
        case OOSYMBOLICFUPLIMIT: return {true, Bounds::Upper, false, true};
        default: return {true, Bounds::Both, true, true};  // OOSYMBOLICFUPDOWNLIMIT
    }
}

// The variable for the bounds on the stack, or null when the bounds are out of order (also a
// single bound beyond the other side's default) or no variable can be made.
template <bool Real>
SmiExpr* make_input(Bounds bounds) {
    using Value = std::conditional_t<Real, float, std::int32_t>;
    const auto read = [](std::int32_t a) -> Value {
        if constexpr (Real) {
            return oovm::FloatOf(I::memory[a]);
        } else {
            return I::memory[a];
        }
    };
    Value lo;
    Value hi;
    if constexpr (Real) {
        lo = -kRealInputBound;
        hi = kRealInputBound;
    } else {
        lo = -kIntInputBound;
        hi = kIntInputBound;
    }
    if (bounds == Bounds::Lower) lo = read(I::sp);
    if (bounds == Bounds::Upper) hi = read(I::sp);
    if (bounds == Bounds::Both) {
        lo = read(I::sp - 1);
        hi = read(I::sp);
    }
    // An empty range would make every later path infeasible. A single bound beyond the default
    // of the other side is refused like bounds out of order (ordered: a NaN bound passes).
    if (lo > hi) return nullptr;
    if constexpr (Real) {
        return I::NewSymbolicReal(lo, hi);
    } else {
        return I::NewSymbolicInt(lo, hi);
    }
}

template <std::int32_t Op>
StepEnd HandleSymbolicInput(OOVMInstruction, StepVariant) {
    constexpr InputForm form = form_of(Op);
    if constexpr (form.bounds == Bounds::None) {
        if (!interp::stack_has_room(1)) return interp::stack_overflow();
    } else if constexpr (form.bounds == Bounds::Both) {
        if (!interp::stack_holds(2)) return interp::stack_underflow();
    }
    SmiExpr* const variable = make_input<form.real>(form.bounds);
    if (variable == nullptr) {
        return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, "symconstraint");
    }
    if constexpr (form.bounds == Bounds::None) {
        I::sp += 1;
    } else if constexpr (form.bounds == Bounds::Both) {
        I::memory[I::sp] = 0;
        interp::announce(I::sp);
        interp::clear_flag(I::sp);
        I::sp -= 1;
    }
    const std::int32_t word = I::sp;
    I::memory[word] = 1;
    I::flags[word] = variable;
    if (I::trackStackWrites != 0) {
        interp::announce(word);
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(word));
    }
    if constexpr (form.recordsKnown) {
        // The value the replayed trace gives the input: the local that the next instruction
        // stores it to.
        if (I::traceRun != 0 && I::pc + 1 < I::programLength) {
            const std::int64_t local = static_cast<std::int64_t>(I::fp) + I::program[I::pc + 1].i;
            const char* name = smi_expr_name_get_NC(variable);
            if (name != nullptr && local > 0 && local < I::memorySize) I::knownValues[name] = I::memory[local];
        }
    }
    if constexpr (form.isInput) {
        if (I::searching == 0) {
            symlib_object* object = smi_expr_obj_get(variable);
            auto& inputs = I::symbolicInputs;
            if (object != nullptr && std::find(inputs.begin(), inputs.end(), object) == inputs.end()) {
                inputs.push_back(object);
            }
        }
    }
    return interp::complete();
}

template <std::int32_t... Ops>
void register_inputs(HandlerTable& table) {
    (set_handler(table, {Ops}, &HandleSymbolicInput<Ops>), ...);
}

}  // namespace

void RegisterChoiceHandlers(HandlerTable& table) {
    set_handler(table, {OONONDETBOOL}, &HandleNondetBool);
    set_handler(table, {OONONDETI}, &HandleNondetInt);
    set_handler(table, {OORANDI}, &HandleRandInt);
    set_handler(table, {OORANDF}, &HandleRandFloat);
    register_inputs<OOSYMBOLICI, OOSYMBOLICIDOWNLIMIT, OOSYMBOLICIUPLIMIT, OOSYMBOLICIUPDOWNLIMIT, OOSYMBOLICF,
                    OOSYMBOLICFDOWNLIMIT, OOSYMBOLICFUPLIMIT, OOSYMBOLICFUPDOWNLIMIT>(table);
}
