// Set-up, the full reset, the starting-state copy, the starts of searches, trace runs and
// debugging runs, and search preparation.
#include "exec_ops.h"
#include "interp_reset.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "engine_errors.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "random_solve.h"
#include "random_streams.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_clock.h"
#include "written_pages.h"

GoalTableHooks goal_table_hooks;

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// A negative table size: the message goes to the error container and anaerrors.txt, and the
// operation goes on with what it can do.
bool bounds_usable(const char* operation) {
    if (OOVMMEMORYSIZE >= 0 && oovm_thread_stack_count >= 0 && S::TypeCount >= 0) return true;
    errorcontainer_add(std::string("Integer overflow in OOVMInterpreter::") + operation + ".");
    errorcontainer_dump(anaerrors_path());
    return false;
}

// Lets the solved-goals writer catch up with the goals of the run that ends (see interp_reset.h).
void wait_for_solved_goals_writer(std::int64_t started) {
    const std::int32_t solved = I::solvedGoals.Count();
    if (goals_written() != solved) log_message("Waiting 2000ms for SGInfo");
    for (;;) {
        const std::int64_t elapsed = qmxwin::clock_now_ms() - started;
        const bool catchingUp = !sarnol_options.goalsResultFile.empty() && goals_written() < solved;
        if (elapsed >= kResetMaxWaitMs || (elapsed >= kResetMinWaitMs && !catchingUp)) return;
        qmxwin::clock_sleep_ms(kResetPollMs);
    }
}

// The profiling totals that the interpreter keeps: the run-to-next-choice time, the symbolic
// decisions and the random solver. (The store's totals start with each store.)
void zero_profiling_totals() {
    I::runToNextChoiceTicks = 0;
    StoreOps::successorGenerationTicks = 0;
    I::symbolicProfile = SymbolicProfile{};
    I::callTiming = CallTiming{};
    random_solve_totals.tries = 0;
    random_solve_totals.successes = 0;
    random_solve_totals.ticks = 0;
}

// Marks the class indices that have a name, as the start-up loop makes its tables.
std::vector<bool> named_classes() {
    std::vector<bool> named(static_cast<std::size_t>(std::max(1, S::NextClassIndex)), false);
    for (const auto& [index, name] : S::classNameMap) {
        if (index >= 0 && static_cast<std::size_t>(index) < named.size()) named[static_cast<std::size_t>(index)] = !name.empty();
    }
    return named;
}

// Keeps a node that the interpreter lets go of alive: conditions shared through SMICache2 and
// stored states may still point into it.
void retire(SmiExpr* e) {
    if (e != nullptr) I::PathConditionSet().insert(e);
}

// New zero and one nodes and a fresh "true" path condition, kept alive in the path-condition set.
void fresh_path_condition() {
    retire(I::zeroNode);
    retire(I::oneNode);
    retire(I::pathCondition);
    I::zeroNode = nullptr;
    I::oneNode = nullptr;
    I::EnsureConstantNodes();
    retire(I::zeroNode);
    retire(I::oneNode);
    I::pathCondition = smi_expr_parse("true", 1, I::symtab);
    if (I::pathCondition != nullptr) I::PathConditionSet().insert(I::pathCondition);
}

using ListTable = std::vector<std::unique_ptr<std::int32_t[]>>;

std::unique_ptr<std::int32_t[]> copy_list(const std::int32_t* list, std::int32_t words) {
    if (list == nullptr) return nullptr;
    auto copy = std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(words));
    std::copy_n(list, words, copy.get());
    return copy;
}

ListTable copy_lists(const ListTable& lists, std::int32_t words) {
    ListTable copies;
    for (const auto& list : lists) copies.push_back(copy_list(list.get(), words));
    return copies;
}

// Copies the saved lists back into the current ones; a list saved as missing leaves the current
// one as it is.
void restore_lists(ListTable& lists, const ListTable& saved, std::int32_t words) {
    if (lists.size() < saved.size()) lists.resize(saved.size());
    for (std::size_t k = 0; k < saved.size(); ++k) {
        if (saved[k] == nullptr) continue;
        if (lists[k] == nullptr) lists[k] = std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(words));
        std::copy_n(saved[k].get(), words, lists[k].get());
    }
}

// The machine as SaveStartingState copies it.
struct StartingState {
    bool taken = false;
    std::int32_t vmStarted = 0;
    std::int32_t currentThread = 0;
    std::int32_t forceThreadSwitch = 0;
    std::int32_t debugDeadlock = 0;
    // The words of the machine's arrays: only those of pages that may hold non-zero words.
    written_pages::Copy<std::int32_t> memory;
    written_pages::Copy<SmiExpr*> flags;
    written_pages::Copy<std::int32_t> arrayDescriptors;
    written_pages::Copy<std::int32_t> memoryBackup;
    written_pages::Copy<SmiExpr*> flagsBackup;
    std::vector<std::vector<CallRecord>> callRecordStacks;
    std::vector<HeapObjectRecord> heapObjectRecords;
    std::vector<HeapObjectRecord> allocationRecords;
    std::vector<std::int32_t> createdThreads;
    std::vector<std::string> traceSteps;
    std::vector<symlib_object*> symbolicInputs;
    ListTable classInstances;
    HeapIndex heap;
    std::int32_t highestArrayType = -1;
    written_pages::Copy<std::int32_t> blockWordNumber;
    bool runTablesExist = false;
    SmiExpr* pathCondition = nullptr;  // owned copies
    SmiExpr* zeroNode = nullptr;
    SmiExpr* oneNode = nullptr;
    std::unordered_map<std::int32_t, std::string> objectTexts;
    std::int32_t heapTop = 0;
    std::int32_t fp = 0;
    std::int32_t pc = 0;
    std::int32_t sp = 0;
};

StartingState starting;

}  // namespace

bool StoreOps::Init(const std::string& confPath) {
    const bool ready = machine_init(confPath);
    rng1_seed(23);
    zero_profiling_totals();
    return ready;
}

namespace {
// Set while a program load resets the interpreter: the solved goals of the last run stay as they
// are (their writer may still be catching up), and nothing waits for it.
bool resetting_for_load = false;
}  // namespace

void reset_interpreter_for_load() {
    resetting_for_load = true;
    StoreOps::ResetAll();
    resetting_for_load = false;
}

void StoreOps::ResetAll() {
    log_message("OOVMInterpreter::ResetAll()");
    // The solved goals of the run that ended stay for their writer until the next full reset.
    if (!resetting_for_load) {
        wait_for_solved_goals_writer(qmxwin::clock_now_ms());
        solved_goals_restart();
    }
    vmStarted = 0;
    currentThread = 0;
    forceThreadSwitch = 1;
    debugFinished = 0;
    debugDeadlock = 0;
    debugFailedInstructions.clear();
    if (bounds_usable("ResetAll") && memory != nullptr) {
        // Only the pages some run wrote: the arrays are millions of words, a run uses few.
        const auto n = static_cast<std::size_t>(memorySize);
        written_pages::Zero(memory, n);
        written_pages::Zero(flags, n);
        written_pages::Zero(arrayDescriptors, n);
        written_pages::Zero(memoryBackup, n);
        written_pages::Zero(flagsBackup, n);
        S::InitStatics();
        InitThreadSlots();
    }
    retire(zeroNode);
    retire(oneNode);
    retire(pathCondition);
    pathCondition = nullptr;
    zeroNode = nullptr;
    oneNode = nullptr;
    FreeStateStore();
    ForgetSharedExpressions();
    ClearCallRecordStacks();
    traceSteps.clear();
    symbolicInputs.clear();
    heapTop = OOVMHEAPSTART + S::GlobalsSize + 1;
    ReleaseRunTables();
    // The call-timing totals run over every replay of an instrumentation run, each of which
    // starts with this reset: they are zeroed only where that run begins (ResetCallTiming).
    const CallTiming calls = callTiming;
    const std::int64_t valueReturns = symbolicProfile.profile4Ticks;
    zero_profiling_totals();
    callTiming = calls;
    symbolicProfile.profile4Ticks = valueReturns;
    if (goal_table_hooks.release != nullptr) goal_table_hooks.release();
    generatedIntVariableCount = 0;
    searching = 0;
}

void StoreOps::SaveStartingState() {
    if (!bounds_usable("SaveStartingState")) return;
    StartingState& s = starting;
    for (SmiExpr* e : {s.pathCondition, s.zeroNode, s.oneNode}) {
        if (e != nullptr) smi_expr_free(e);
    }
    s = StartingState{};
    s.taken = true;
    s.vmStarted = vmStarted;
    s.currentThread = currentThread;
    s.forceThreadSwitch = forceThreadSwitch;
    s.debugDeadlock = debugDeadlock;
    const auto n = static_cast<std::size_t>(std::max(0, memorySize));
    s.memory.Take(memory, n);
    s.flags.Take(flags, n);
    s.arrayDescriptors.Take(arrayDescriptors, n);
    s.memoryBackup.Take(memoryBackup, n);
    s.flagsBackup.Take(flagsBackup, n);
    s.callRecordStacks = callRecordStacks;
    s.heapObjectRecords = heapObjectRecords;
    s.allocationRecords = allocationRecords;
    s.createdThreads = createdThreads;
    s.traceSteps = traceSteps;
    s.symbolicInputs = symbolicInputs;
    s.classInstances = copy_lists(classInstances, kClassListWords);
    s.heap = allocator_log::heap;
    s.highestArrayType = allocator_log::highestArrayType;
    s.blockWordNumber.Take(blockWordNumber.data(), blockWordNumber.size());
    s.runTablesExist = runTablesExist;
    s.pathCondition = smi_expr_copy(pathCondition);
    s.zeroNode = smi_expr_copy(zeroNode);
    s.oneNode = smi_expr_copy(oneNode);
    s.objectTexts = objectTexts;
    s.heapTop = heapTop;
    s.fp = fp;
    s.pc = pc;
    s.sp = sp;
}

void StoreOps::RestoreStartingState() {
    const StartingState& s = starting;
    if (!s.taken || !bounds_usable("RestoreStartingState")) return;
    vmStarted = s.vmStarted;
    currentThread = s.currentThread;
    traceStepCount = 0;
    forceThreadSwitch = s.forceThreadSwitch;
    debugDeadlock = s.debugDeadlock;
    // Every word is copied back: a run may have written anywhere (above the heap top, into the
    // stack of a thread it never made), and a later replay must start from exactly these words.
    const auto n = static_cast<std::size_t>(std::max(0, memorySize));
    s.memory.Restore(memory, n);
    s.flags.Restore(flags, n);
    s.arrayDescriptors.Restore(arrayDescriptors, n);
    s.memoryBackup.Restore(memoryBackup, n);
    s.flagsBackup.Restore(flagsBackup, n);
    callRecordStacks = s.callRecordStacks;
    heapObjectRecords = s.heapObjectRecords;
    allocationRecords = s.allocationRecords;
    createdThreads = s.createdThreads;
    traceSteps = s.traceSteps;
    symbolicInputs = s.symbolicInputs;
    restore_lists(classInstances, s.classInstances, kClassListWords);
    // The live values as saved: values placed since then are gone with the memory that held them.
    allocator_log::heap = s.heap;
    allocator_log::highestArrayType = s.highestArrayType;
    if (blockWordNumber.size() != s.blockWordNumber.size) blockWordNumber.assign(s.blockWordNumber.size, 0);
    s.blockWordNumber.Restore(blockWordNumber.data(), blockWordNumber.size());
    runTablesExist = s.runTablesExist || runTablesExist;
    // A new copy each time: the run that follows extends it, the saved one stays as taken.
    retire(zeroNode);
    retire(oneNode);
    zeroNode = smi_expr_copy(s.zeroNode);
    oneNode = smi_expr_copy(s.oneNode);
    pathCondition = smi_expr_copy(s.pathCondition);
    for (SmiExpr* e : {zeroNode, oneNode, pathCondition}) {
        if (e != nullptr) PathConditionSet().insert(e);
    }
    objectTexts = s.objectTexts;
    heapTop = s.heapTop;
    fp = s.fp;
    pc = s.pc;
    sp = s.sp;
    ExecOps::LoadStackBounds();
    // The condition sets and the variable numbering of the restored path.
    ResetSymbolicVariables();
    CollectSymbolIds(pathCondition);
    RebuildConditionSets(pathCondition);
    ResetChangeTracking();
}

std::int32_t StoreOps::ComputeInitialState() {
    searching = 1;
    ExecOps::Start();
    rng2_seed(1);
    if (forceThreadSwitch != 0) {
        ExecOps::SaveThreadRegisters(0);
        forceThreadSwitch = 0;
    }
    SetStateCounters(1, 0);
    ExecOps::RunToNextChoice();
    if (memory == nullptr) return -1;
    // The thread that ran ends its step RUNNABLE, as every successor's does, so that the initial
    // state hashes like the same state reached later.
    if (ThreadWord(currentThread, OOVMTHREADSTATUSOFFSET) == ThreadStatus::RUNNING) {
        ThreadWord(currentThread, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNABLE;
    }
    written_pages::Mirror(memoryBackup, memory, static_cast<std::size_t>(memorySize));
    written_pages::Mirror(flagsBackup, flags, static_cast<std::size_t>(memorySize));
    const std::int32_t s = StoreInitialState();
    // The start-up run's writes belong to the initial state.
    ResetChangeTracking();
    if (s < 0) return -1;
    if (store_goal_hooks.hitsPending != nullptr && store_goal_hooks.hitsPending() && store_goal_hooks.recordHits != nullptr) {
        store_goal_hooks.recordHits(s);
    }
    const std::int32_t code = memory[OOVMERRORPOS];
    if (code < -2) {
        errorStates.emplace_back(s, code);
        errorPcs.push_back(pc);
        return -1;
    }
    return s;
}

void StoreOps::StartTraceRun() {
    symbolCreationPcs.clear();
    ExecOps::Start();
    rng2_seed(1);
    fresh_path_condition();
    objectTexts.clear();
    symbolicInputs.clear();
    if (forceThreadSwitch != 0) {
        ExecOps::SaveThreadRegisters(0);
        forceThreadSwitch = 0;
    }
    traceRun = 1;
    traceStepCount = 0;
    knownValues.clear();
    ExecOps::RunToNextChoice();
    if (memory == nullptr) return;
    written_pages::Mirror(memoryBackup, memory, static_cast<std::size_t>(memorySize));
    written_pages::Mirror(flagsBackup, flags, static_cast<std::size_t>(memorySize));
}

void StoreOps::DebugStart() {
    if (!bounds_usable("DebugStart") || memory == nullptr) return;
    CreateRunTables(named_classes(), S::TypeCount);
    currentThread = 0;
    pc = ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET);
    sp = ThreadWord(0, OOVMSTACKPOINTEROFFSET);
    fp = ThreadWord(0, OOVMFRAMEPOINTEROFFSET);
    ExecOps::LoadStackBounds();
    memory[OOVMATOMICBITPOS] = ThreadWord(0, OOVMTHREADATOMICOFFSET) > 0 ? 1 : 0;
    fresh_path_condition();
    // The conditions of an earlier run's path are no part of the fresh one (their nodes may be
    // gone): the branch decisions of the debugging run start from empty sets, as a start does.
    ResetSymbolicVariables();
    // Nor is its end: a run that finished or deadlocked would leave every step of the new one
    // doing nothing.
    debugFinished = 0;
    debugDeadlock = 0;
}

void StoreOps::ClearCallRecordStacks() {
    const std::size_t slots = oovm_thread_stack_count > 0 ? static_cast<std::size_t>(oovm_thread_stack_count) : 0;
    if (callRecordStacks.size() < slots) callRecordStacks.resize(slots);
    for (auto& stack : callRecordStacks) stack.clear();
    createdThreads.clear();
    heapObjectRecords.clear();
    allocationRecords.clear();
}

void StoreOps::ResetChangeTracking() {
    AddressMap::Clear();
    FlagChangeSet.Clear();
    objectEventLog.clear();
    allocator_log::changes.clear();
}

void StoreOps::ClearSchedulingFlags() {
    rescheduleRequested = 0;
}

void StoreOps::RenewZeroNode() {
    retire(zeroNode);
    zeroNode = smi_expr_new_node(SMI_EXPR_INTEGER);
    smi_expr_val_set(zeroNode, 0);
}

void StoreOps::PrepareSearch(std::int32_t tableSize, std::int32_t trackRegisters, std::int32_t trackStack,
                                    std::int32_t trackHeap, const std::vector<std::string>& goalTexts) {
    InitStateStore(tableSize);
    ResetChangeTracking();
    errorStates.clear();
    errorPcs.clear();
    trackThreadRegisters = trackRegisters;
    trackStackWrites = trackStack;
    trackHeapWrites = trackHeap;
    fresh_path_condition();
    if (goal_table_hooks.prepare != nullptr) goal_table_hooks.prepare(goalTexts);
}
