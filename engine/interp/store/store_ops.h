/* The store floor's operations on the machine state: the visited-state store (its index, records
 * and moves in state_store_index.cpp, state_store_records.cpp and state_store_moves.cpp; its
 * record and rules in state_store.h), set-up, reset and starting state (interp_reset.cpp; its hooks
 * in interp_reset.h), the post-step operations (post_step.cpp), successor generation
 * (successor_generation.cpp) and the replay of one search step (step_thread.cpp).
 *
 * StoreOps adds them to the machine state (OOVMInterpreter, machine_state.h), whose static members
 * their definitions use; like it, it is never instantiated.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine_state.h"
#include "oovm_opcodes.h"
#include "smi_expr.h"

// A stored state of the visited-state store (state_store.h).
struct OOVMStateRecord;

class StoreOps : public OOVMInterpreter {
public:
    StoreOps() = delete;

    /* ---- State of the store, the successor generation and the thread stepping ---- */

    // The duplicate-check mode (export setCheckPCondType): 0 "onlyconcrete", 1 "hashpcond",
    // 2 "checkpcond", 3 "checkpcondbool", 4 "nodups" (also any other value).
    static inline std::int32_t& duplicateCheckMode = sarnol_options.duplicateCheckMode;
    // The error-file flag (export setDumpErrors), 1 from the start.
    static inline std::int32_t& dumpErrors = sarnol_options.dumpErrors;
    // Error states as (state number, error code), and their pcs, in the order listed.
    static inline std::vector<std::pair<std::int32_t, std::int32_t>> errorStates;
    static inline std::vector<std::int32_t> errorPcs;

    // Clock ticks (profile_clock.h) spent in GenerateSuccessors ("Successor state generation clock
    // ticks"), kept until the full reset.
    static inline std::int64_t successorGenerationTicks = 0;

    // Steps replayed since the trace run started (StartTraceRun, RestoreStartingState): the
    // k-th step seeds random stream 2 as the search seeded the step from a state of depth k.
    static inline std::int32_t traceStepCount = 0;

    /* ---- Visited-state store (HashState and CompareStoredState in state_store_index.cpp, GotoState
     * in state_store_moves.cpp, the others in state_store_records.cpp) ---- */

    // The hash of the current machine state: the hash of the stored state the machine was last
    // moved to, updated by the words of the change set that differ from their backup. key2 is
    // its upper half.
    static std::uint64_t HashState(std::uint32_t& key2);
    // Enters a copy of the record into the table from the hash's home slot on. Returns the state
    // number, or -1 when the store is full (StateStoreFull then holds, with a message).
    static std::int32_t StoreState(std::uint64_t hash, const OOVMStateRecord& record);
    // Stores the state that the step from `parent` produced, or discards it as a duplicate;
    // appends a new state that is no error state to successors; leaves the machine in `parent`.
    static void StoreSuccessorState(std::int32_t thread, std::int32_t step, std::int32_t parent,
                                    std::vector<std::int32_t>& successors, SmiExpr* previousPathCondition);
    // As StoreSuccessorState, for a caller that walks on from the new state: a duplicate puts the
    // machine back into `parent` (the path condition left as it is) and gives its stored twin; a
    // new state is stored with the error code as its step when the error word holds one, gets its
    // goal hits and heuristic value, is not listed as an error state, and the machine stays in it
    // (its words become the backups). -1 when the store is full.
    static std::int32_t StoreSuccessorStateQuick(std::int32_t thread, std::int32_t step, std::int32_t parent);
    // While on, StoreSuccessorState may hold a plain concrete successor back: its duplicate check
    // and storing are made when the next successor is stored, or when holding is turned off, in
    // the order made (the states' numbers and the successor list stay those of storing each at
    // once), so that the stored states its check reads are fetched while the next step runs.
    // Turning it off completes a held successor. GenerateSuccessors holds while it expands.
    static void HoldSuccessors(bool on);
    // True when the current state counts as a duplicate of a state stored from slot on along the
    // probe chain whose full hash is hash.
    static bool CompareStoredState(std::int32_t slot, std::uint64_t hash);
    // Moves memory, flags, backups, instance lists and path condition from stored state `from`
    // to stored state `to`.
    static void GotoState(std::int32_t from, std::int32_t to);
    // Starts fetching what a move to stored state s reads first (its entry in the state index),
    // for a search that knows its next state an expansion ahead.
    static void PrefetchState(std::int32_t s);
    // Releases the store and makes an empty one of n slots / releases everything.
    static void InitStateStore(std::int32_t n);
    static void FreeStateStore();
    // Stores the current machine as the initial state (parent -1, the whole memory hashed, the
    // backups taken as they are). Returns its number, or -1 when the store is full.
    static std::int32_t StoreInitialState();
    static std::int32_t NumNewStates();
    static std::int32_t NumDuplicateStates();
    static void SetStateCounters(std::int32_t newStates, std::int32_t duplicates);
    static std::vector<std::int32_t>& SuccessorHeuristicValues();
    // The record of state s, or null when the slot is free or out of range.
    static const OOVMStateRecord* StateRecord(std::int32_t s);
    // The int list of state s's record: a record keeps none, so the list is always empty.
    static const std::vector<std::int32_t>& StateRecordList(std::int32_t s);
    // Number of ancestors of s (0 for the initial state); every ancestor of s into the set.
    static std::int32_t StateDepth(std::int32_t s);
    static void AncestorSet(std::int32_t s, std::set<std::int32_t>& ancestors);
    // True once the store refused a state (full table or record limit): the search must end.
    static bool StateStoreFull();
    // The states the store can still take; RefuseStates makes it full (one message, as a refused
    // state gives), for a choice with more alternatives than that.
    static std::int32_t StateStoreRoom();
    static void RefuseStates();
    // Records stored, bytes held by records, change arrays and the table.
    static std::int32_t StoredRecordCount();
    static std::int64_t StateStoreBytes();
    // Words per stored non-initial state (5 + 3 per memory change + 8 per flag entry), 0 when none.
    static std::int32_t AverageStateRecordSize();

    /* ---- Set-up, reset and starting state (interp_reset.cpp) ---- */

    // Engine set-up: conf.ovm from the install folder (or confPath), the machine, random stream 1
    // seeded with 23, the profiling totals zeroed. False when the machine cannot be set up.
    static bool Init(const std::string& confPath = {});
    // The full reset before every run of a loaded program (see interp_reset.h for its wait).
    static void ResetAll();
    // Keeps a copy of the machine after start-up / puts it back (for series of trace runs).
    static void SaveStartingState();
    static void RestoreStartingState();
    // Starts the program, runs it to its first choice and stores that state: its number, or -1
    // when the start-up run ended in an error (listed as an error state) or nothing was stored.
    static std::int32_t ComputeInitialState();
    // Starts a run that replays or records a trace.
    static void StartTraceRun();
    // Prepares a debugging run: the run's tables, thread 0's registers, the path condition.
    static void DebugStart();
    // Empties every thread's call records and the created-thread, heap-object and allocation lists.
    static void ClearCallRecordStacks();
    // Empties the change sets and the object event log / clears the scheduling flags.
    static void ResetChangeTracking();
    static void ClearSchedulingFlags();
    // Lets go of the zero node and makes a new one. The old node stays alive (in the
    // path-condition set): conditions built before may still hold it as a child.
    static void RenewZeroNode();
    // Before a search: a new store of tableSize slots, change tracking on as given, a fresh "true"
    // path condition and the goal tables of the goal texts (through goal_table_hooks).
    static void PrepareSearch(std::int32_t tableSize, std::int32_t trackThreadRegisters, std::int32_t trackStackWrites,
                              std::int32_t trackHeapWrites, const std::vector<std::string>& goalTexts);

    /* ---- Post-step and utility operations (post_step.cpp) ---- */

    // Executes the conditional instruction (OOIFI .. OOIFORI), OONONDETI or OONONDETBOOL at pc
    // with the outcome the caller chose: 1 or 0 for a condition, the alternative for a choice
    // (OONONDETBOOL pushes 0 or 1). Other opcodes are ignored. A condition takes any outcome but 1
    // as false: the truth word is 1 or 0, as the path condition has it. A symbolic condition, or
    // its negation for a false outcome, joins the path condition and the condition sets, and its
    // operands become concrete.
    // OOASSERT with a symbolic condition c: outcome 0 takes c = 0 into the path condition and
    // raises the assertion violation (c stays, pc stays); outcome 1 takes NOT(c = 0), pops c and
    // completes. A concrete OOASSERT runs its handler.
    static void PostStep(OOVMInstruction instruction, std::int32_t outcome);
    // The equation (index word == value) over the symbolic index on top of the stack: a new EQU
    // node with the index's tree first and a new INTEGER node of the value last.
    static SmiExpr* IndexEquation(std::int32_t value);
    // Fixes the symbolic index on top of the stack to value: the equation joins the path
    // condition (as its last conjunct), the positive condition set and the step's set, its
    // identifiers are collected, the word becomes value and its flag is cleared (both registered).
    static void FixSymbolicIndex(SmiExpr* equation, std::int32_t value);
    // Follows the path from the object at base: the word the last step reads, or the address a
    // last embedded step leads to (base itself for an empty path). Only references that lie in
    // memory and lead to a class word with the step's member are followed: any other sets nullSeen
    // and gives 0. symbolic is set when the last step reads a symbolic word. Both are only set.
    static std::int32_t EvalAccessPath(const std::vector<AccessStep>& path, std::int32_t base, std::int32_t& symbolic,
                                       std::int32_t& nullSeen);
    // The same, the word read as a single-precision value.
    static float EvalAccessPathFloat(const std::vector<AccessStep>& path, std::int32_t base, std::int32_t& symbolic,
                                     std::int32_t& nullSeen);
    // True when a = b or a is reached from b through parent links.
    static bool IsAncestorState(std::int32_t a, std::int32_t b);
    // The current thread's call records (made empty for a thread that has none); the heap objects.
    static std::vector<CallRecord>& CurrentCallRecords();
    static std::vector<HeapObjectRecord>& HeapObjectRecords();

    /* ---- Successor generation (successor_generation.cpp) ---- */

    // Expands stored state `state`, which the machine holds, into its successors: for every enabled
    // thread in ascending order, one step with each outcome of the choice it stands on (a plain
    // step has the choice -1; a symbolic branch or assertion 0 then 1; OONONDETI the values
    // 0 .. n-1, OONONDETBOOL 0 and 1; a symbolic array index every index value the read accepts
    // that the path allows, ascending), run to the next choice and stored. New states that are no
    // error states are appended to successors. Afterwards the machine holds `state` again, with its
    // registers and condition sets. Returns 1.
    static std::int32_t GenerateSuccessors(std::int32_t state, std::vector<std::int32_t>& successors);
    // True when the instruction at pc is a symbolic branch or an OOASSERT on a symbolic condition
    // whose two outcomes are both feasible, i.e. a choice of the outcomes 0 and 1 (the check may
    // raise the symbolic-constraint error and then answers false). Sets branchDecision.
    static bool IsTwoWayChoice(const OOVMInstruction& instruction);

    /* ---- Thread stepping (step_thread.cpp) ---- */

    // Replays one recorded step (thread, choice) of a search: thread t becomes current (the thread
    // that ran stays RUNNING only when it is t, t becomes RUNNING unless NOTIFIED), the choice it
    // stands on takes the recorded value exactly as the successor generation took it (OONONDETI,
    // OONONDETBOOL, a symbolic branch or assertion with both outcomes feasible, a symbolic array
    // index), any other instruction is executed, and the machine runs on to the next choice. With
    // the error word set only the switch happens. A thread index outside 0 .. thread count - 1
    // changes nothing.
    static void StepThread(std::int32_t threadIndex, std::int32_t value);
};
