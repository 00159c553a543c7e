// Pseudo instructions, the absolute jump, the start-up marker and the thrown exception.
#include "interp_handlers.h"

namespace {

using interp::I;

// OOLOCAL, OOLABEL, OONOP: nothing but the step to the next instruction.
StepEnd HandleNop(OOVMInstruction, StepVariant) { return interp::complete_pc(I::pc + 1); }

// OOPRAGMA: the pragma number in i is not acted on here.
StepEnd HandlePragma(OOVMInstruction, StepVariant) { return interp::complete(); }

// OOGOTO: absolute jump to i.
StepEnd HandleGoto(OOVMInstruction instruction, StepVariant) { return interp::complete_pc(instruction.i); }

// OOVMSTARTED: the set-up code has ended; pc stays on the marker.
StepEnd HandleVmStarted(OOVMInstruction, StepVariant) {
    I::vmStarted = 1;
    return StepEnd::VmStarted;
}

// OOTHROW: an exception of the modelled program is reported as an assertion violation.
StepEnd HandleThrow(OOVMInstruction, StepVariant) {
    return interp::raise_runtime_error(OOVMASSERTIONVIOLATIONERROR, "assertionviolation");
}

}  // namespace

void RegisterPseudoHandlers(HandlerTable& table) {
    set_handler(table, {OOLOCAL, OOLABEL, OONOP}, &HandleNop);
    set_handler(table, {OOPRAGMA}, &HandlePragma);
    set_handler(table, {OOGOTO}, &HandleGoto);
    set_handler(table, {OOVMSTARTED}, &HandleVmStarted);
    set_handler(table, {OOTHROW}, &HandleThrow);
}
