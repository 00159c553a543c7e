// Successor generation: one stored state expanded into the states one scheduling step away.
//
// A successor is one step of one enabled thread, with one outcome where the thread stands on a
// choice, run on to the next choice and handed to the store, which keeps it (new) or drops it
// (duplicate) and puts the machine back into the expanded state. Between two successors only the
// words of the step move: every word the step writes is in the change set, the frame's own
// writes (the thread made current and RUNNING, the status fix after the run) included, so the
// store saves exactly them with a new state and takes exactly them back.
//
// The thread's status after its step is always RUNNABLE (the status fix), whatever the thread was
// before, so that one state reached along two paths hashes alike.
#include <array>
#include <cstdint>
#include <vector>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "profile_clock.h"
#include "random_streams.h"
#include "state_store.h"
#include "store_ops.h"
#include "symbolic_ops.h"

namespace {

using I = OOVMInterpreter;

// The threads to expand (a copy: the runs refill enabledThreads).
std::vector<std::int32_t> working_threads;

inline OOVMInstruction fetch(std::int32_t pc) {
    if (I::program != nullptr && static_cast<std::uint32_t>(pc) <= static_cast<std::uint32_t>(I::programLength)) {
        return I::program[pc];
    }
    OOVMInstruction none;
    none.opcode = -1;
    return none;
}

// StoreOps::IsTwoWayChoice, inlined into the expansion that asks it for every plain step.
inline bool two_way_choice(const OOVMInstruction& instruction) {
    const std::int32_t op = instruction.opcode;
    if (is_condition(op)) {
        if (I::flags[I::sp] == nullptr && (I::sp <= 0 || I::flags[I::sp - 1] == nullptr)) {
            I::branchDecision = -1;
            return false;
        }
        return SymbolicOps::CheckSymConstraint(instruction) != 0;
    }
    return op == OOASSERT && I::flags[I::sp] != nullptr && SymbolicOps::CheckSymAssertion() != 0;
}

// The opcodes ExpandThread treats as more than a plain step: the choice instructions, the
// indexed reads and the conditions and assertions. One table look-up lets the usual plain step
// skip the tests of each kind.
constexpr std::array<bool, kOOVMOpcodeCount> kMayChoose = [] {
    std::array<bool, kOOVMOpcodeCount> may{};
    for (std::int32_t op = 0; op < kOOVMOpcodeCount; ++op) {
        may[static_cast<std::size_t>(op)] =
            op == OONONDETI || op == OONONDETBOOL || is_indexed_read(op) || is_condition(op) || op == OOASSERT;
    }
    return may;
}();
inline bool may_choose(std::int32_t op) {
    return static_cast<std::uint32_t>(op) >= static_cast<std::uint32_t>(kOOVMOpcodeCount) ||
           kMayChoose[static_cast<std::size_t>(op)];
}

// Writes a thread's status word (at address a) and registers it, whatever the tracking switches say.
void put_status_at(std::int32_t a, std::int32_t status) {
    I::memory[a] = status;
    AddressMap::Insert(a);
}
// The same for thread t.
void put_status(std::int32_t t, std::int32_t status) {
    put_status_at(I::ThreadInfoAddress(t, OOVMTHREADSTATUSOFFSET), status);
}

// One expansion: the expanded state and what every successor shares.
class Expansion {
public:
    Expansion(std::int32_t state, std::vector<std::int32_t>& successors, SmiExpr* parentPath, std::int32_t seed)
        : state_(state), successors_(successors), parentPath_(parentPath), seed_(seed) {}

    // Thread t, made current, stands at pc: expands its choice or makes its plain step. The
    // machine holds the expanded state again afterwards.
    void ExpandThread(std::int32_t t) {
        Enter(t);
        const OOVMInstruction instruction = fetch(I::pc);
        const std::int32_t op = instruction.opcode;
        if (!may_choose(op)) {
            PlainStep(t, instruction);
        } else if (op == OONONDETI) {
            // A count of 0 or below gives no successor. A count beyond what the store can still
            // take cannot be explored whole: the values that fit are, and the store is full. A
            // stop request ends a long choice as it ends the search.
            const std::int32_t n = I::memory[I::sp];
            // Each value is stored before the next is made: the loop counts on the store's room
            // and fullness, which a held successor would leave behind by one.
            StoreOps::HoldSuccessors(false);
            const std::int32_t room = StoreOps::StateStoreRoom();
            std::int32_t v = 0;
            for (; v < n && v < room && !StoreOps::StateStoreFull() && !sarnol_stop_requested(); ++v) Choose(t, instruction, v);
            if (v == room && n > room) StoreOps::RefuseStates();
            StoreOps::HoldSuccessors(true);
        } else if (op == OONONDETBOOL) {
            Choose(t, instruction, 0);
            Choose(t, instruction, 1);
        } else if (is_indexed_read(op) && I::flags[I::sp] != nullptr) {
            ExpandIndex(t, instruction);
        } else if (two_way_choice(instruction)) {
            Choose(t, instruction, 0);
            Choose(t, instruction, 1);
        } else {
            PlainStep(t, instruction);
        }
        if (entered_) Abandon();
    }

private:
    // The one successor of a step that is no choice. A check that gave up left its error: the
    // state is stored as it is, the instruction not executed, as the run to the next choice stops
    // in front of it.
    __attribute__((always_inline)) void PlainStep(std::int32_t t, const OOVMInstruction& instruction) {
        if (I::memory[OOVMERRORPOS] == 0) ExecOps::ExecuteStep(instruction, StepVariant::Successors);
        Finish(t, -1);
    }

    // Empties the step records, makes t current and RUNNING (a NOTIFIED thread stays so) and
    // seeds random stream 2.
    __attribute__((always_inline)) void Enter(std::int32_t t) {
        AddressMap::Clear();
        I::FlagChangeSet.Clear();
        I::objectEventLog.clear();
        allocator_log::changes.clear();
        if (store_goal_hooks.clearHits != nullptr) store_goal_hooks.clearHits();
        I::rescheduleRequested = 0;
        ExecOps::SwitchToThread(t);
        statusAddress_ = I::ThreadInfoAddress(t, OOVMTHREADSTATUSOFFSET);
        statusPut_ = I::memory[statusAddress_] != ThreadStatus::NOTIFIED;
        if (statusPut_) {
            // Usually the first word of the step (the switch wrote no atomic-owner word): it
            // opens the emptied records without the insert's checks.
            I::memory[statusAddress_] = ThreadStatus::RUNNING;
            AddressMap::InsertFirst(statusAddress_);
        }
        rng2_seed(seed_);
        entered_ = true;
    }

    // After the step of thread t with the choice: the run to the next choice (none from an error
    // state), the status fix, the store, and the step's symbolic bookkeeping taken back.
    __attribute__((always_inline)) void Finish(std::int32_t t, std::int32_t choice) {
        ExecOps::RunToNextChoice();  // runs nothing from an error state
        const std::int32_t current = I::currentThread;
        std::int32_t& status =
            I::memory[current == t ? statusAddress_ : I::ThreadInfoAddress(current, OOVMTHREADSTATUSOFFSET)];
        if (status == ThreadStatus::RUNNING) {
            // The word that Enter wrote is registered already (nothing empties the records
            // before the store): only its value changes.
            if (current == t && statusPut_) {
                status = ThreadStatus::RUNNABLE;
            } else {
                put_status(current, ThreadStatus::RUNNABLE);
            }
        }
        StoreOps::StoreSuccessorState(t, choice, state_, successors_, parentPath_);
        if (I::StepSymbolicsPending()) I::RollbackStepSymbolics();
        entered_ = false;
    }

    // An entry that made no successor: its words go back to those of the expanded state.
    void Abandon() {
        AddressMap::ForEach([](std::int32_t a) { I::memory[a] = I::memoryBackup[a]; });
        AddressMap::Clear();
        allocator_log::Undo();
        entered_ = false;
    }

    // One outcome of a branch, an assertion or a choice instruction, executed by PostStep.
    void Choose(std::int32_t t, const OOVMInstruction& instruction, std::int32_t outcome) {
        if (!entered_) Enter(t);
        StoreOps::PostStep(instruction, outcome);
        Finish(t, outcome);
    }

    // The read's index fixed to every value the read accepts that the path allows, ascending; an
    // array in a frame takes only the first such value. No extent to go by: index 0 only.
    void ExpandIndex(std::int32_t t, const OOVMInstruction& instruction) {
        IndexRange range = accepted_index_range(instruction);
        if (!range.known) range.first = range.last = 0;
        bool anyIndex = false;
        for (std::int64_t v = range.first; v <= range.last; ++v) {
            if (!entered_) Enter(t);
            const auto value = static_cast<std::int32_t>(v);
            SmiExpr* equation = StoreOps::IndexEquation(value);
            if (SymbolicOps::ConditionFeasible(equation) != 1) {
                smi_expr_free(smi_expr_right_get(equation));
                I::FreeNode(equation);
                continue;
            }
            StoreOps::FixSymbolicIndex(equation, value);
            Finish(t, value);
            anyIndex = true;
            if (range.frame) return;
        }
        if (anyIndex) return;
        // No index that the read accepts is possible on this path (or the base lies outside
        // every array): every value the index can take is out of bounds, the fault of a
        // concrete index out of bounds.
        if (!entered_) Enter(t);
        interp::raise_runtime_error(OOVMARRAYBOUNDSERROR, "arraybounds4");
        Finish(t, -1);  // no index value: recorded like a plain step
    }

    std::int32_t state_;
    std::vector<std::int32_t>& successors_;
    SmiExpr* parentPath_;
    std::int32_t seed_;
    bool entered_ = false;
    // The entered thread's status word, and whether Enter wrote it (and registered it).
    std::int32_t statusAddress_ = 0;
    bool statusPut_ = false;
};

}  // namespace

bool StoreOps::IsTwoWayChoice(const OOVMInstruction& instruction) { return two_way_choice(instruction); }

std::int32_t StoreOps::GenerateSuccessors(std::int32_t state, std::vector<std::int32_t>& successors) {
    if (memory == nullptr) return 1;
    // An expansion is timed for a sample of them (a clock read costs about as much as a small
    // expansion's own work); while the total is still 0 (a new run) every expansion is timed, so
    // that a short run's first one always counts.
    static ProfileSample sample;
    if (successorGenerationTicks == 0) sample.Reset();
    const std::int64_t weight = sample.Next();
    const std::int64_t started = weight != 0 ? profile_ticks() : 0;
    const std::int32_t savedPc = pc, savedSp = sp, savedFp = fp, savedThread = currentThread;

    ExecOps::ComputeEnabledThreads();
    working_threads.assign(enabledThreads.begin(), enabledThreads.begin() + enabledThreadCount);
    SmiExpr* parentPath = pathCondition;
    ResetConditionSets(parentPath);
    Expansion expansion(state, successors, parentPath, StateDepth(state) + 2);
    {
        // Successors are held while the expansion runs (StoreOps::HoldSuccessors): the last one is
        // completed when it ends, however it ends.
        struct Holding {
            Holding() { StoreOps::HoldSuccessors(true); }
            ~Holding() { StoreOps::HoldSuccessors(false); }
        } holding;
        for (std::int32_t t : working_threads) expansion.ExpandThread(t);
    }

    // The registers of the expanded state (the runs left those of their last successor), and
    // nothing of the last step in the step records.
    pc = savedPc;
    sp = savedSp;
    fp = savedFp;
    currentThread = savedThread;
    ExecOps::LoadStackBounds();
    ResetChangeTracking();
    if (weight != 0) successorGenerationTicks += (profile_ticks() - started) * weight;
    return 1;
}
