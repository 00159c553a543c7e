// Thread stepping: one recorded step of a trace, (thread, choice), replayed as the successor
// generation took it, so that a replayed trace reaches the very states the search stored.
//
// The step makes the same decisions as the expansion of its state: the same instruction is a
// choice (OONONDETI, OONONDETBOOL, a symbolic branch or assertion with both outcomes feasible, a
// symbolic array index) and takes the recorded value the same way; a concrete index, or a branch
// with one feasible outcome, is a plain step; random stream 2 starts from the seed the search
// gave the step. What the replay does not do is the search's bookkeeping: no status fix after the
// run (the thread that ran stays RUNNING until another thread is stepped) and no goal hit set
// cleared (the caller reads the goals the step reached).
#include <algorithm>
#include <cstdint>

#include "exec_ops.h"
#include "interp_handlers.h"
#include "machine_layout.h"
#include "random_streams.h"
#include "store_ops.h"

namespace {

using I = OOVMInterpreter;

std::int32_t& status_of(std::int32_t t) { return I::ThreadWord(t, OOVMTHREADSTATUSOFFSET); }

// The record at pc, as the successor generation reads it. Outside the program: an unknown
// opcode, which nothing executes.
OOVMInstruction replayed_record(std::int32_t pc) {
    if (I::program != nullptr && static_cast<std::uint32_t>(pc) <= static_cast<std::uint32_t>(I::programLength)) {
        return I::program[pc];
    }
    OOVMInstruction none;
    none.opcode = -1;
    return none;
}

}  // namespace

void StoreOps::StepThread(std::int32_t threadIndex, std::int32_t value) {
    if (memory == nullptr) return;
    // An index from a hand-edited or foreign trace that names no thread would read outside the
    // thread table.
    const std::int32_t threads = std::min(memory[OOVMTHREADCOUNTPOS], oovm_thread_stack_count);
    if (threadIndex < 0 || threadIndex >= threads) return;

    // The step records are the store's; a replay keeps none of them from one step to the next.
    ResetChangeTracking();
    // The condition sets and the symbol numbering of the path, made afresh for each step as the
    // expansion of the step's state makes them: nothing of an earlier step piles up.
    ResetSymbolicVariables();
    CollectSymbolIds(pathCondition);
    RebuildConditionSets(pathCondition);
    ClearSchedulingFlags();
    const std::int32_t seed = traceStepCount + 2;
    ++traceStepCount;

    if (threadIndex != currentThread && status_of(currentThread) == ThreadStatus::RUNNING) {
        status_of(currentThread) = ThreadStatus::RUNNABLE;
    }
    ExecOps::SwitchToThread(threadIndex);
    if (status_of(threadIndex) != ThreadStatus::NOTIFIED) status_of(threadIndex) = ThreadStatus::RUNNING;
    if (memory[OOVMERRORPOS] != 0) return;

    rng2_seed(seed);
    const OOVMInstruction record = replayed_record(pc);
    const std::int32_t op = record.opcode;
    if (op == OONONDETI || op == OONONDETBOOL) {
        PostStep(record, value);
    } else if (is_indexed_read(op) && flags[sp] != nullptr && value < 0) {
        // The search found no index value in bounds: the step is the bounds error.
        interp::raise_runtime_error(OOVMARRAYBOUNDSERROR, "arraybounds4");
    } else if (is_indexed_read(op) && flags[sp] != nullptr) {
        // The read itself runs in the run below, with the index now concrete.
        FixSymbolicIndex(IndexEquation(value), value);
    } else if (IsTwoWayChoice(record)) {
        PostStep(record, value);
    } else if (memory[OOVMERRORPOS] == 0) {
        // A check that gave up left its error: the instruction is not executed, as in the search.
        ExecOps::ExecuteStep(record, StepVariant::Thread);
    }
    ExecOps::RunToNextChoice();
}
