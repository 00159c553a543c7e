// The dispatch table: opcode -> handler, built once from the handler files' registrations.
#include "dispatch_table.h"
#include "exec_ops.h"

#include <atomic>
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

namespace {

// The table's address once it was built, so that a step finds it with one load. Stored with
// release and read with acquire, so that a thread that sees the address also sees the table's
// contents (a plain load on x86).
std::atomic<const HandlerTable*> known_table{nullptr};

// A step with the table not yet known, or of OOFREE (resolved first): kept out of line, so that
// the usual step is a load and a jump.
[[gnu::noinline]] StepEnd execute_step_slowly(OOVMInstruction record, StepVariant variant) {
    const HandlerTable& table = handler_table();
    known_table.store(&table, std::memory_order_release);
    return execute_step(table, record, variant);
}

}  // namespace

StepEnd ExecOps::ExecuteStep(OOVMInstruction record, StepVariant variant) {
    const HandlerTable* table = known_table.load(std::memory_order_acquire);
    if (table == nullptr || record.opcode == OOFREE) return execute_step_slowly(record, variant);
    return handler_of(*table, record.opcode)(record, variant);
}

void ExecOps::ExecuteInstruction(OOVMInstruction record) { ExecuteStep(record, StepVariant::ByValue); }
