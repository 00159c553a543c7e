/* The exec floor's operations on the machine state: the execution loops and scheduling
 * (exec_loops.cpp) and the execution of one instruction record (dispatch_table.cpp).
 *
 * ExecOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static members
 * their definitions use; like it, it is never instantiated.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "handler_ops.h"
#include "machine_state.h"
#include "oovm_opcodes.h"

class ExecOps : public OOVMInterpreter {
public:
    ExecOps() = delete;

    /* ---- State of the execution loops ---- */

    // One mark per instruction: 0 for a pc not yet covered, else the mark it was covered with.
    static inline std::vector<std::int32_t> coverageMarks;
    // The mark that coverage gives a newly covered pc during a trace run (the trace's number).
    static inline std::int32_t coverageTraceMark = 1;
    // Instructions that Start runs at most before it gives up on set-up code that never reaches
    // OOVMSTARTED (an endless loop); the run then ends with the livelock code.
    static inline std::int64_t startStepLimit = 100000000;
    // Steps of one RunToNextChoice after which the run ends with the livelock code (unless
    // OOVMDISABLELLE is set).
    static constexpr std::int64_t kLivelockLimit = 1000000;
    // The bound in force (kLivelockLimit; tools that run many small programs set it lower).
    static inline std::int64_t livelockStepLimit = kLivelockLimit;

    /* ---- Execution loops and scheduling (exec_loops.cpp) ---- */

    // Prepares the run's tables, loads thread 0 and runs it until OOVMSTARTED has executed (pc
    // stays on it), an error code is set, or the set-up cannot go on: an instruction that makes
    // no progress (no handler, a symbolic array index) or more than startStepLimit instructions
    // end the start with the livelock code.
    static void Start();
    // Runs the current state to its next choice: a nondeterministic choice, a conditional branch
    // with two feasible outcomes, several enabled threads, a symbolic array index, a run-time
    // error, a deadlock or a livelock. pc is left on the instruction not yet executed.
    static void RunToNextChoice();
    // Refills enabledThreads: the atomic-section owner alone, else every started, notified,
    // runnable or running thread below the thread count, ascending.
    static void ComputeEnabledThreads();
    // Makes thread t current (registers from its slots) without saving the thread that ran.
    static void SwitchToThread(std::int32_t t);
    // Sets stackFloor and stackWords from the current thread's block (stack start and size, a
    // size that is not positive read as OOVMMAXTHREADSTACKSIZE).
    static void LoadStackBounds();
    // Saves the running thread (RUNNING becomes RUNNABLE) and switches to thread t, building its
    // first frame when it is STARTED.
    static void SaveThreadRegisters(std::int32_t t);

    /* ---- One instruction record (dispatch_table.cpp) ---- */

    // Executes one instruction record (OOFREE resolved first) with the handler of its opcode, as
    // every step variant does; the record's operands are used, the registers are the machine's.
    static StepEnd ExecuteStep(OOVMInstruction record, StepVariant variant);
    // Executes the record handed in on the current machine: ExecuteStep(record, ByValue), with
    // no switch, no error-word test, no scheduling and no run on.
    static void ExecuteInstruction(OOVMInstruction record);

    /* ---- The debugger's step (exec_loops.cpp) ---- */

    // The debugger's step: one instruction of the current thread, then, once the program has
    // started, the thread to run next drawn from random stream 1 among the enabled ones (the
    // atomic-section owner stays). No thread can run: debugFinished when all threads
    // are DEAD, else debugDeadlock. Does nothing while either flag is set. A symbolic branch is
    // checked just before it runs; an instruction that raised the error word is not run again
    // by its thread while the word stays set.
    static void DebugStep();
};
