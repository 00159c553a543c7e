/* The dispatch table of the execution loops: opcode -> handler, one entry for each of the
 * kOOVMOpcodeCount opcodes, built once from the handler files' registrations (the Register*Handlers
 * functions of interp_handlers.h); the opcodes of the default group keep HandleDefault.
 */
#pragma once

#include "interp_handlers.h"

// The dispatch table (built on first use; take it once per run, not per instruction).
const HandlerTable& handler_table();
// The same table, writable: tests put a handler of their own in place of one entry (and put the
// old one back).
HandlerTable& handler_table_for_tests();
