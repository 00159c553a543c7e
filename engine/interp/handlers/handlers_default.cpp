// The default handler, the registration of handlers in a table and the resolution of OOFREE:
// what every handler file and the dispatch table above them share.
#include <algorithm>
#include <cstdint>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "interp_handlers.h"

StepEnd HandleDefault(OOVMInstruction instruction, StepVariant variant) {
    (void)instruction;
    (void)variant;
    return StepEnd::NotExecuted;
}

void set_handler(HandlerTable& table, std::initializer_list<std::int32_t> opcodes, InstructionHandler handler) {
    for (std::int32_t op : opcodes) {
        if (static_cast<std::uint32_t>(op) < static_cast<std::uint32_t>(kOOVMOpcodeCount)) table[op] = handler;
    }
}

std::int32_t resolve_free_opcode(std::int32_t opcode) {
    using I = OOVMInterpreter;
    if (opcode != OOFREE || I::memory == nullptr) return opcode;
    const std::int32_t p = I::memory[I::sp];
    if (p < 1 || p >= I::memorySize) return opcode;
    if (static_cast<std::size_t>(p) < I::blockWordNumber.size() && I::blockWordNumber[p] != 0) return opcode;
    if (const HeapIndex::Value* v = allocator_log::heap.At(p); v != nullptr && v->kind == kArrayValue) return OODELARRAY;
    // A class word names a view, 0 .. NextClassIndex - 1.
    if (static_cast<std::uint32_t>(I::memory[p]) < static_cast<std::uint32_t>(std::max(1, OOVMSourceInfo::NextClassIndex)))
        return OODEL;
    return opcode;
}
