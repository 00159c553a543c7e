// The default handler, the registration of handlers in a table and the resolution of OOFREE:
// what every handler file and the dispatch table above them share.
#include <algorithm>
#include <cstdint>

#include "OOVMSourceInfo.h"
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
    // Arrays recorded under the type indices 0 .. TypeCount (TypeCount is the highest index), in
    // this order; the first list holding an array that starts at p decides.
    const std::size_t lists = std::min<std::size_t>(I::arrayAllocLists.size(),
                                                    static_cast<std::size_t>(std::max(0, OOVMSourceInfo::TypeCount)) + 1);
    for (std::size_t t = 0; t < lists; ++t) {
        const std::int32_t* list = I::arrayAllocLists[t].get();
        if (list == nullptr) continue;
        const std::int32_t used = std::min(list[0], kClassListWords - 1);
        for (std::int32_t k = 1; k + 1 <= used; k += 2) {
            if (list[k] == p) return OODELARRAY;
        }
    }
    // A class word names a view, 0 .. NextClassIndex - 1.
    if (static_cast<std::uint32_t>(I::memory[p]) < static_cast<std::uint32_t>(std::max(1, OOVMSourceInfo::NextClassIndex)))
        return OODEL;
    return opcode;
}
