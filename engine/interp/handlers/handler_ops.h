/* The handlers floor's operations on the machine state: heap allocation (heap_alloc.cpp).
 *
 * HandlerOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static
 * members their definitions use; like it, it is never instantiated. The layout of the values
 * allocated here is heap_values.h's.
 */
#pragma once

#include <cstdint>

#include "machine_state.h"

// The loop or step variant that runs an instruction handler. Loop: Start and RunToNextChoice;
// the other four are the step variants (successor generation, single-thread stepping, debugger,
// by value).
enum class StepVariant : std::int32_t { Loop, Successors, Thread, Debug, ByValue };

// How an instruction handler ended: completed (pc advanced, slots committed), run-time error (pc
// stays), not executed (nothing changed), or OOVMSTARTED (vmStarted set, pc stays).
enum class StepEnd : std::int32_t { Completed, RuntimeError, NotExecuted, VmStarted };

// Live raw blocks of one size at most.
inline constexpr std::int32_t kBlockListPlaces = 100;

class HandlerOps : public OOVMInterpreter {
public:
    HandlerOps() = delete;

    // Addresses of new heap values (the lowest free place, allocator_log.h), 0 when none can be
    // given. The caller writes the header word (at the address - 1) and the value; nothing is
    // announced to the change set. A deletion releases the value (allocator_log::ReleaseValue).
    // An object of the type; an array of count elements of the (element) type; a raw block.
    static std::int32_t AllocObject(std::int32_t type);
    static std::int32_t AllocArray(std::int32_t type, std::int32_t count);
    static std::int32_t AllocBlock(std::int32_t words);
};
