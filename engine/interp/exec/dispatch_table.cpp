// The dispatch table: opcode -> handler, built once from the handler files' registrations.
#include "dispatch_table.h"
#include "exec_ops.h"

#include <cstdint>

namespace {

HandlerTable BuildHandlerTable() {
    HandlerTable table;
    table.fill(&HandleDefault);
    // One line per handler file.
    RegisterPseudoHandlers(table);
    RegisterStackHandlers(table);
    RegisterCallHandlers(table);
    RegisterJumpHandlers(table);
    RegisterAccessHandlers(table);
    RegisterArithHandlers(table);
    RegisterObjectHandlers(table);
    RegisterArrayHandlers(table);
    RegisterThreadHandlers(table);
    RegisterChoiceHandlers(table);
    // The default group keeps the default handler whatever a file registered.
    for (std::int32_t op : kDefaultGroupOpcodes) table[op] = &HandleDefault;
    return table;
}

}  // namespace

HandlerTable& handler_table_for_tests() {
    static HandlerTable table = BuildHandlerTable();
    return table;
}

const HandlerTable& handler_table() { return handler_table_for_tests(); }

StepEnd ExecOps::ExecuteStep(OOVMInstruction record, StepVariant variant) {
    // The table's address, taken once: a step then costs no call to find it.
    static const HandlerTable& table = handler_table();
    return execute_step(table, record, variant);
}

void ExecOps::ExecuteInstruction(OOVMInstruction record) { ExecuteStep(record, StepVariant::ByValue); }
