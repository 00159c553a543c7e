/* The common steps of the memory-access instructions (members, statics, locals, array elements,
 * addresses): how a value word is copied onto the stack, how a stored value takes its symbolic
 * flag along, how the stack is popped, and how these instructions complete.
 *
 * Stack invariant kept by every step: the words above sp hold 0 with a null flags entry (the state
 * hash covers whole stacks, so a word left behind would make equal states differ). Every memory
 * word written here is announced to the change set; every changed flags entry enters
 * FlagChangeSet.
 */
#pragma once

#include <cstdint>

#include "interp_handlers.h"

namespace access_steps {

using interp::I;

inline bool in_memory(std::int64_t a) { return a > 0 && a < I::memorySize; }

// Scalar read copy from s to the stack word d: a symbolic value leaves the placeholder 1 beside
// its expression. A concrete value leaves d's (null) entry as it is.
inline void read_copy(std::int32_t s, std::int32_t d) {
    I::memory[d] = I::memory[s];
    interp::announce(d);
    if (SmiExpr* e = I::flags[s]) {
        I::flags[d] = e;
        I::memory[d] = 1;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(d));
    }
}

// Struct read copy: as read_copy, but the value word is kept.
inline void struct_copy(std::int32_t s, std::int32_t d) {
    I::memory[d] = I::memory[s];
    interp::announce(d);
    if (SmiExpr* e = I::flags[s]) {
        I::flags[d] = e;
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(d));
    }
}

// The flag part of a store from the stack word s to t: t takes s's entry when either is set, and
// (unless keepSource) s is emptied in that case.
inline void move_flag(std::int32_t s, std::int32_t t, bool keepSource) {
    if (I::flags[s] == nullptr && I::flags[t] == nullptr) return;
    I::flags[t] = I::flags[s];
    I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(t));
    if (keepSource) return;
    I::memory[s] = 0;
    I::flags[s] = nullptr;
    I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(s));
}

// Pops k words, emptying each vacated word and its flags entry (the handler checked that they lie
// in the stack before changing anything).
inline void pop(std::int32_t k) {
    for (std::int32_t j = 0; j < k; ++j) interp::pop_word_unchecked(true, 1);
}

// Moves the top stack word into d (the store of a struct word): the value and its flag go to d,
// the stack word is emptied, sp - 1.
inline void move_top_to(std::int32_t d) {
    const std::int32_t s = I::sp;
    I::memory[d] = I::memory[s];
    I::memory[s] = 0;
    interp::announce(d);
    interp::announce(s);
    if (I::flags[d] != nullptr || I::flags[s] != nullptr) {
        I::flags[d] = I::flags[s];
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(d));
    }
    interp::clear_flag(s);
    I::sp = s - 1;
}

}  // namespace access_steps
