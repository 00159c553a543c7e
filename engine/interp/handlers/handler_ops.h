/* The handlers floor's operations on the machine state: heap allocation (heap_alloc.cpp).
 *
 * HandlerOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static
 * members their definitions use; like it, it is never instantiated. The layout of the values
 * allocated here is heap_values.h's.
 */
#pragma once

#include <cstdint>

#include "machine_state.h"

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
