// The two execution loops (Start, RunToNextChoice), thread scheduling and the debugger's step.
//
// Both loops fetch a copy of the instruction at pc and run its handler from the dispatch table;
// they differ only in their stop conditions and bookkeeping. No loop runs forever: an instruction
// that makes no progress (the default handler, a symbolic array index in Start, OOVMSTARTED after
// the start) can never make any, so the run ends at once with the livelock code; Start also ends
// with it after startStepLimit instructions of set-up code that never reaches OOVMSTARTED.
#include <algorithm>

#include "OOVMSourceInfo.h"
#include "dispatch_table.h"
#include "engine_errors.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "linsolve.h"
#include "profile_clock.h"
#include "random_streams.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;

// A fetch outside the program runs as an unknown opcode: nothing happens and pc stays.
inline OOVMInstruction fetch(std::int32_t pc) {
    if (static_cast<std::uint32_t>(pc) < static_cast<std::uint32_t>(I::programLength) + 1u && I::program != nullptr) {
        return I::program[pc];
    }
    OOVMInstruction none;
    none.opcode = -1;
    return none;
}

// The errors that end a run, kept out of line: the run's usual path needs none of their registers.
[[gnu::noinline]] void raise_livelock() { interp::raise_runtime_error(OOVMLIVELOCKERROR, "livelock"); }
[[gnu::noinline]] void raise_deadlock() { interp::raise_runtime_error(OOVMDEADLOCKERROR, "deadlock"); }

// The status word of thread t.
std::int32_t& status_of(std::int32_t t) { return I::ThreadWord(t, OOVMTHREADSTATUSOFFSET); }

// Sets the atomic-section owner word; a change is announced, so that a stored state records it.
void set_atomic_owner(std::int32_t value) {
    if (I::memory[OOVMATOMICBITPOS] == value) return;
    I::memory[OOVMATOMICBITPOS] = value;
    interp::announce(OOVMATOMICBITPOS);
}

void set_status(std::int32_t t, std::int32_t status) {
    status_of(t) = status;
    interp::announce_if(I::trackThreadRegisters, I::ThreadInfoAddress(t, OOVMTHREADSTATUSOFFSET));
}

// After the enabled threads were computed: a current thread that is not running gives way to the
// only enabled thread, which runs unless it was notified.
[[gnu::noinline]] void switch_to_only_thread() {
    const std::int32_t t = I::enabledThreads[0];
    ExecOps::SwitchToThread(t);
    if (status_of(t) != ThreadStatus::NOTIFIED) set_status(t, ThreadStatus::RUNNING);
}
inline void apply_switch_rule() {
    if (I::enabledThreadCount != 1 || status_of(I::currentThread) == ThreadStatus::RUNNING) return;
    switch_to_only_thread();
}

// A negative size of a start table: the message goes to the error container and anaerrors.txt.
bool sizes_usable() {
    if (OOVMSourceInfo::TypeCount >= 0 && OOVMMEMORYSIZE >= 0 && I::programLength >= 0) return true;
    errorcontainer_add("Integer overflow in OOVMInterpreter::Start.");
    errorcontainer_dump(anaerrors_path());
    return false;
}

void prepare_coverage() {
    if (I::coverageOn == 0) return;
    const std::size_t n = static_cast<std::size_t>(I::programLength) + 1;
    if (ExecOps::coverageMarks.size() != n) {
        // First start of this program: all marks and the list of newly covered pcs empty.
        ExecOps::coverageMarks.assign(n, 0);
        I::newlyCoveredPcs.Clear();
        I::coverageRun.fetch_add(1, std::memory_order_acq_rel);
    } else {
        for (std::int32_t& mark : ExecOps::coverageMarks) {
            if (mark == 1) mark = 0;
        }
    }
}

inline void mark_covered(std::int32_t pc) {
    if (static_cast<std::size_t>(pc) >= ExecOps::coverageMarks.size()) return;
    std::int32_t& mark = ExecOps::coverageMarks[pc];
    if (mark != 0) return;
    // The trace-run flag stays set once a trace has run; a later search still marks 1.
    if (I::traceRun != 0 && I::searching == 0) {
        mark = ExecOps::coverageTraceMark;
    } else {
        mark = 1;
        I::newlyCoveredPcs.Append(pc);
    }
}

// Before a conditional instruction in the start-up loop: the register for its outcome (-1 for a
// concrete condition). False when the check gave up and raised the error; an error word that was
// already set (the debugger steps on after an error) does not count.
bool check_condition_in_start(const OOVMInstruction& instruction) {
    const std::int32_t op = instruction.opcode;
    if (!is_condition(op)) return true;
    const bool symbolic = I::flags[I::sp] != nullptr || (I::sp > 0 && I::flags[I::sp - 1] != nullptr);
    if (!symbolic) {
        I::branchDecision = -1;
        return true;
    }
    SymbolicOps::CheckSymConstraint(instruction);
    // The check keeps the condition it gave up on, and only then.
    return I::errorConstraint == nullptr;
}

}  // namespace

namespace {

// ComputeEnabledThreads on a machine whose memory is there.
inline void list_enabled_threads() {
    const std::int32_t slots = static_cast<std::int32_t>(I::enabledThreads.size());
    const std::int32_t owner = I::memory[OOVMATOMICBITPOS];
    if (owner != 0) {
        I::enabledThreadCount = 0;
        if (slots > 0) I::enabledThreads[I::enabledThreadCount++] = owner - 1;
        return;
    }
    const std::int32_t count = std::min(I::memory[OOVMTHREADCOUNTPOS], slots);
    // The layout words and the list are read into locals once: a write into the list could
    // otherwise be taken to change them, and each thread would read them again.
    const std::int32_t* status = &I::ThreadWord(0, OOVMTHREADSTATUSOFFSET);
    const std::ptrdiff_t stride = OOVMTHREADINFOSIZE;
    std::int32_t* const enabled = I::enabledThreads.data();
    std::int32_t* next = enabled;
    // Without a branch per thread (which statuses are enabled changes from state to state, and a
    // branch on it is often mispredicted): every thread is written at the list's end, and the end
    // moves on over the enabled ones. The write for thread t lands at slot t or below, within the list.
    constexpr std::uint32_t kEnabledStatuses = 1u << ThreadStatus::STARTED | 1u << ThreadStatus::NOTIFIED |
                                               1u << ThreadStatus::RUNNABLE | 1u << ThreadStatus::RUNNING;
    for (std::int32_t t = 0; t < count; ++t, status += stride) {
        // A status word outside 0 .. 31 (a negative one too) is no enabled status; the shift
        // stays below 32 all the same.
        const auto s = static_cast<std::uint32_t>(*status);
        *next = t;
        next += (s < 32u) & (kEnabledStatuses >> (s & 31u));
    }
    I::enabledThreadCount = static_cast<std::int32_t>(next - enabled);
}

}  // namespace

void ExecOps::ComputeEnabledThreads() {
    if (memory == nullptr) {
        enabledThreadCount = 0;
        return;
    }
    list_enabled_threads();
}

namespace {

// Sets stackFloor and stackWords from a thread block (its stack start and size words).
inline void load_stack_bounds_from(const std::int32_t* block) {
    const std::int64_t start = block[OOVMSTACKSTARTOFFSET];
    std::int64_t size = block[OOVMSTACKSIZEOFFSET];
    if (size <= 0) size = OOVMMAXTHREADSTACKSIZE;
    std::int64_t end = std::min<std::int64_t>(start + size, I::memorySize - 1);
    const std::int64_t floor = std::max<std::int64_t>(start, 1);
    if (end < floor) end = floor;
    I::stackFloor = static_cast<std::int32_t>(floor);
    I::stackWords = static_cast<std::uint32_t>(end - floor);
}

}  // namespace

void ExecOps::LoadStackBounds() {
    if (memory == nullptr) {
        stackFloor = 0;
        stackWords = 0;
        return;
    }
    load_stack_bounds_from(memory + ThreadInfoAddress(currentThread, 0));
}

void ExecOps::SwitchToThread(std::int32_t t) {
    // The block's words are read before any register is written: a register write could
    // otherwise be taken to change them (and the layout words), and each read would be made again.
    const std::int32_t* block = memory + ThreadInfoAddress(t, 0);
    const std::int32_t newPc = block[OOVMPROGRAMCOUNTEROFFSET];
    const std::int32_t newSp = block[OOVMSTACKPOINTEROFFSET];
    const std::int32_t newFp = block[OOVMFRAMEPOINTEROFFSET];
    const std::int32_t owner = block[OOVMTHREADATOMICOFFSET] > 0 ? t + 1 : 0;
    load_stack_bounds_from(block);
    currentThread = t;
    pc = newPc;
    sp = newSp;
    fp = newFp;
    set_atomic_owner(owner);
}

namespace {

// Writes word a and announces it: a state stored after a switch keeps every word it made.
void put_word(std::int32_t a, std::int32_t v) {
    I::memory[a] = v;
    interp::announce(a);
}

// A STARTED thread stands at its body's first instruction with its frame pointer at its stack
// start once OOTHREADSTART has built its first frame; the set-up thread started on its own stack
// does not.
bool has_first_frame(std::int32_t t, std::int32_t f, bool known) {
    return known && I::ThreadWord(t, OOVMPROGRAMCOUNTEROFFSET) == OOVMSourceInfo::StartPcTable[static_cast<std::size_t>(f)] &&
           I::ThreadWord(t, OOVMFRAMEPOINTEROFFSET) == I::ThreadWord(t, OOVMSTACKSTARTOFFSET);
}

}  // namespace

void ExecOps::SaveThreadRegisters(std::int32_t t) {
    const std::int32_t running = currentThread;
    if (status_of(running) == ThreadStatus::RUNNING) set_status(running, ThreadStatus::RUNNABLE);
    put_word(ThreadInfoAddress(running, OOVMFRAMEPOINTEROFFSET), fp);
    put_word(ThreadInfoAddress(running, OOVMPROGRAMCOUNTEROFFSET), pc);
    put_word(ThreadInfoAddress(running, OOVMSTACKPOINTEROFFSET), sp);
    const std::int32_t f = ThreadWord(t, OOVMTHREADFUNCINDEXOFFSET);
    const auto& locals = OOVMSourceInfo::LocalWordsTable;
    const auto& starts = OOVMSourceInfo::StartPcTable;
    const bool known = f >= 0 && static_cast<std::size_t>(f) < locals.size() && static_cast<std::size_t>(f) < starts.size();
    if (status_of(t) == ThreadStatus::STARTED && !has_first_frame(t, f, known)) {
        // The first frame of the thread's body at its saved stack pointer: the thread object,
        // three zero words, the locals. The frame pointer is that word: on an empty stack it is
        // the stack start, above words that the set-up code left it is not, and the body reads
        // its this there.
        const std::int32_t at = ThreadWord(t, OOVMSTACKPOINTEROFFSET);
        put_word(at, ThreadWord(t, OOVMTHREADOBJECTOFFSET));
        for (std::int32_t k = 1; k <= 3; ++k) put_word(at + k, 0);
        put_word(ThreadInfoAddress(t, OOVMSTACKPOINTEROFFSET), at + (known ? locals[f] : 0) + 3);
        put_word(ThreadInfoAddress(t, OOVMPROGRAMCOUNTEROFFSET), known ? starts[f] : 0);
        put_word(ThreadInfoAddress(t, OOVMFRAMEPOINTEROFFSET), at);
    }
    if (status_of(t) != ThreadStatus::NOTIFIED) set_status(t, ThreadStatus::RUNNING);
    pc = ThreadWord(t, OOVMPROGRAMCOUNTEROFFSET);
    fp = ThreadWord(t, OOVMFRAMEPOINTEROFFSET);
    sp = ThreadWord(t, OOVMSTACKPOINTEROFFSET);
    currentThread = t;
    LoadStackBounds();
    if (ThreadWord(t, OOVMTHREADATOMICOFFSET) > 0) set_atomic_owner(t + 1);
}

void ExecOps::Start() {
    if (memory == nullptr) return;
    // Preparation.
    microSteps.store(0, std::memory_order_relaxed);
    ResetSymbolicVariables();
    SMICache.Clear();
    if (!sizes_usable()) return;
    // Class words run up to NextClassIndex - 1 (indices are given per view, so a class with a base
    // class takes more than one); entry 0 stays unnamed.
    std::vector<bool> classHasName(static_cast<std::size_t>(std::max(1, OOVMSourceInfo::NextClassIndex)), false);
    for (const auto& [index, name] : OOVMSourceInfo::classNameMap) {
        if (index >= 0 && static_cast<std::size_t>(index) < classHasName.size()) classHasName[index] = !name.empty();
    }
    CreateRunTables(classHasName, OOVMSourceInfo::TypeCount);
    linsolve_set_subst_off();
    prepare_coverage();
    currentThread = 0;
    pc = ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET);
    sp = ThreadWord(0, OOVMSTACKPOINTEROFFSET);
    fp = ThreadWord(0, OOVMFRAMEPOINTEROFFSET);
    LoadStackBounds();
    memory[OOVMATOMICBITPOS] = ThreadWord(0, OOVMTHREADATOMICOFFSET) > 0 ? 1 : 0;

    // The set-up code, on thread 0 alone.
    const HandlerTable& table = handler_table();
    const std::int32_t* const errorWord = memory + OOVMERRORPOS;
    for (std::int64_t steps = 0;; ++steps) {
        const OOVMInstruction instruction = fetch(pc);
        if (vmStarted != 0 || *errorWord != 0) return;
        if (steps >= startStepLimit) {
            raise_livelock();
            return;
        }
        if (searching != 0 || traceRun != 0) {
            // A symbolic condition takes the outcome that the register holds: decide it here, so
            // that no verdict left by an earlier check decides it.
            if (!check_condition_in_start(instruction)) return;
        }
        const StepEnd end = execute_step(table, instruction, StepVariant::Loop);
        if (end == StepEnd::NotExecuted || stopAfterInstruction != 0) {
            // Nothing moved, and nothing will on the next fetch of the same instruction.
            stopAfterInstruction = 0;
            raise_livelock();
            return;
        }
    }
}

namespace {

// The checks in front of each instruction of a run: true when the instruction is a choice (a
// nondeterministic choice, a condition with two feasible outcomes, an assertion that may hold or
// fail). A concrete condition leaves decision -1 for its handler.
inline bool stands_at_choice(const OOVMInstruction& instruction) {
    const std::int32_t op = instruction.opcode;
    if (op == OONONDETBOOL || op == OONONDETI) return true;
    if (is_condition(op)) {
        const bool symbolic = I::flags[I::sp] != nullptr || (I::sp > 0 && I::flags[I::sp - 1] != nullptr);
        if (!symbolic) {
            I::branchDecision = -1;
            return false;
        }
        return SymbolicOps::CheckSymConstraint(instruction) != 0;
    }
    return op == OOASSERT && I::flags[I::sp] != nullptr && SymbolicOps::CheckSymAssertion() != 0;
}

// The steps of a run whose thread runs alone: up to the next choice, error, reschedule to more
// threads or none, symbolic index or livelock. Returns the steps made; livelocked tells a thread
// that stands still or ran past the livelock limit. Kept out of RunToNextChoice, whose usual run
// (several threads enabled) makes no step and so needs none of the loop's registers.
[[gnu::noinline]] std::int64_t run_steps(bool& livelocked) {
    static const HandlerTable& table = handler_table();
    const bool livelockOn = OOVMDISABLELLE == 0;
    const std::int64_t livelockLimit = ExecOps::livelockStepLimit;
    bool noProgress = false;
    const std::int32_t* const errorWord = I::memory + OOVMERRORPOS;
    std::int64_t steps = 0;
    for (;;) {
        const OOVMInstruction instruction = fetch(I::pc);
        if (stands_at_choice(instruction)) break;
        if (*errorWord != 0 || I::enabledThreadCount != 1 || I::stopAfterInstruction != 0) break;
        if (I::coverageOn != 0) mark_covered(I::pc);

        const StepEnd end = execute_step(table, instruction, StepVariant::Loop);
        ++steps;
        if (end == StepEnd::VmStarted || (end == StepEnd::NotExecuted && I::stopAfterInstruction == 0)) {
            // The thread stands still: the same fetch would follow forever.
            noProgress = true;
            break;
        }
        if (livelockOn && steps > livelockLimit) break;
        if (I::rescheduleRequested != 0) {
            ExecOps::ComputeEnabledThreads();
            apply_switch_rule();
            I::rescheduleRequested = 0;
            I::debugFinished = 0;
            I::debugDeadlock = 0;
        }
    }
    livelocked = noProgress || (livelockOn && steps > livelockLimit);
    return steps;
}

}  // namespace

namespace {

// The end of a run after its steps: the deadlock and livelock errors, and the steps counted.
void end_run(std::int64_t steps, bool livelocked) {
    if (I::enabledThreadCount == 0) raise_deadlock();
    I::stopAfterInstruction = 0;
    if (livelocked) raise_livelock();
    if (steps != 0) I::microSteps.fetch_add(steps, std::memory_order_relaxed);
}

// The run of a thread that runs alone, kept out of line with its steps.
[[gnu::noinline]] void run_alone() {
    bool livelocked = false;
    const std::int64_t steps = run_steps(livelocked);
    end_run(steps, livelocked);
}

// The run of RunToNextChoice, on a machine whose memory is there and holds no error. Inlined
// into RunToNextChoice: the usual run (several threads enabled) makes no step.
__attribute__((always_inline)) inline void run_to_next_choice() {
    I::stopAfterInstruction = 0;
    list_enabled_threads();  // ComputeEnabledThreads, memory being there
    apply_switch_rule();
    if (I::enabledThreadCount == 1) {
        run_alone();
        return;
    }
    // Several threads or none: the run stops in front of its first instruction, after the
    // checks made there (which leave the livelock settings as they are). Only a condition and
    // an assertion have checks that leave anything; outside the program nothing is checked.
    if (static_cast<std::uint32_t>(I::pc) < static_cast<std::uint32_t>(I::programLength) + 1u && I::program != nullptr) {
        const std::int32_t op = I::program[I::pc].opcode;
        if (is_condition(op) || op == OOASSERT) {
            stands_at_choice(fetch(I::pc));
        }
    }
    // No step was made, so no livelock can be told here.
    end_run(0, false);
}

// A run whose time is taken, with the weight of its sample.
[[gnu::noinline]] void run_timed(std::int64_t weight) {
    const std::int64_t started = profile_ticks();
    run_to_next_choice();
    I::runToNextChoiceTicks += (profile_ticks() - started) * weight;
}

}  // namespace

void ExecOps::RunToNextChoice() {
    // A state that holds an error already (one that the start-up run raised) is not run: its error
    // stays the one reported.
    if (memory == nullptr || memory[OOVMERRORPOS] != 0) return;
    // A run is as short as a step: its time is taken for a sample of the runs, and for every one
    // while the total is still 0 (a new search), so that a search's first run counts. The total is
    // kept in profile ticks, fine enough that it leaves 0 within a few runs (in milliseconds it
    // stayed 0, and every run was timed, for the first tens of thousands). The usual run, untimed,
    // keeps nothing across the run.
    static ProfileSample sample;
    if (runToNextChoiceTicks == 0) sample.Reset();
    const std::int64_t weight = sample.Next();
    if (weight != 0) {
        run_timed(weight);
        return;
    }
    run_to_next_choice();
}

namespace {

bool debug_failed_here() {
    for (const auto& [thread, at] : I::debugFailedInstructions) {
        if (thread == I::currentThread && at == I::pc) return true;
    }
    return false;
}

// The thread the debugger runs next, or -1: the atomic-section owner while it can run, else one
// of the enabled threads, drawn from random stream 1 when there are several.
std::int32_t debug_candidate() {
    if (I::memory[OOVMATOMICBITPOS] != 0) {
        const std::int32_t s = status_of(I::currentThread);
        return s == ThreadStatus::STARTED || s == ThreadStatus::RUNNING || s == ThreadStatus::RUNNABLE ? I::currentThread
                                                                                                     : -1;
    }
    ExecOps::ComputeEnabledThreads();
    if (I::enabledThreadCount >= 2) {
        const std::uint32_t r = static_cast<std::uint32_t>(rng1_next()) % static_cast<std::uint32_t>(I::enabledThreadCount);
        return I::enabledThreads[r];
    }
    return I::enabledThreadCount == 1 ? I::enabledThreads[0] : -1;
}

}  // namespace

void ExecOps::DebugStep() {
    if (debugFinished != 0 || debugDeadlock != 0 || memory == nullptr) return;
    std::int32_t* const errorWord = memory + OOVMERRORPOS;
    if (*errorWord == 0) debugFailedInstructions.clear();
    const OOVMInstruction instruction = fetch(pc);
    // An instruction that failed after part of its work (a call's frame, a pointer access's pop)
    // is not run again by its thread while the error stands: each run would repeat that work.
    if (!debug_failed_here()) {
        const std::int32_t before = *errorWord;
        // A symbolic condition is checked just before it runs, as the start-up run checks it, so
        // that no verdict of an earlier check decides it; a check that gives up raises the error.
        const bool checked = searching == 0 && traceRun == 0 ? true : check_condition_in_start(instruction);
        const StepEnd end = checked ? ExecuteStep(instruction, StepVariant::Debug) : StepEnd::RuntimeError;
        if (end == StepEnd::RuntimeError || (before == 0 && *errorWord != 0)) {
            debugFailedInstructions.emplace_back(currentThread, pc);
        }
    }
    // During the start-up the set-up thread keeps running.
    if (instruction.opcode != OOVMSTARTED && vmStarted == 0) return;

    const std::int32_t t = debug_candidate();
    if (t >= 0) {
        if (forceThreadSwitch != 0) {
            SaveThreadRegisters(t);
            forceThreadSwitch = 0;
        } else if (t != currentThread) {
            SaveThreadRegisters(t);
        }
        return;
    }
    // No thread can run: deadlocked while any thread is not DEAD, else finished.
    const std::int32_t count = std::min(memory[OOVMTHREADCOUNTPOS], static_cast<std::int32_t>(enabledThreads.size()));
    for (std::int32_t k = 0; k < count; ++k) {
        if (status_of(k) != ThreadStatus::DEAD) debugDeadlock = 1;
    }
    if (debugDeadlock == 0) debugFinished = 1;
}
