/* Machine state of the OOVM interpreter.
 *
 * The engine has exactly one interpreter and its whole state is process-wide: OOVMInterpreter is a
 * class of static members only, never instantiated. Every handler, loop, search and the debugger
 * read and write the same registers and arrays.
 *
 * Memory: OOVMMEMORYSIZE signed 32-bit words (integers, characters, references as word addresses,
 * floats by their bit pattern); address 0 is the null reference. Regions as conf.ovm lays them out
 * (machine_layout.h): thread blocks, thread stacks (growing upwards), statics from OOVMHEAPSTART and
 * the heap after them. Parallel to it, one entry per word: `flags` (null for a concrete word, else
 * the SmiExpr of its symbolic value), `arrayDescriptors` (0, the element marker 1, or the id of a
 * dimension record) and the backups `memoryBackup` / `flagsBackup` that the state store restores
 * from. Memory costs 28 bytes per word at set-up (4 memory + 8 flags + 4 descriptors + 4 + 8
 * backups) and 4 more per word for the block word numbers made at each start.
 *
 * Thread t's block begins at OOVMTHREADINFOSTARTPOS + t * OOVMTHREADINFOSIZE; its fields are the
 * offset keys of conf.ovm (ThreadInfoAddress). While a thread runs its pc, sp and fp live in the
 * registers; every completed instruction mirrors pc and sp into the thread's PC and SP words.
 *
 * One name per thing. Some state has two names in the interpreter; this code uses the first name
 * of each pair: flags (SymbolicShadow), FlagChangeSet (SymbolicChangeSet), trackThreadRegisters /
 * trackStackWrites / trackHeapWrites (RecordRegisterWrites / RecordStackWrites /
 * RecordObjectWrites), searching (InitialStateComputed), vmStarted (ProgramStarted),
 * rescheduleRequested (ReschedulePending), stopAfterInstruction (SymbolicIndexSeen), traceRun
 * (TraceRunMode), errorConstraint (FailedConstraintExpr), SMICache2 (ExpressionInternTable),
 * objectEventLog (InstanceListChanges), classInstances (ClassInstances), positiveConditions /
 * negativeConditions / stepPositiveConditions / stepNegativeConditions / conditionIdentifiers
 * (PathConstraintSet / NegatedConstraintSet / StepPathConstraints / StepNegatedConstraints /
 * IdentifierSet), CallRecord (CallFrameRecord), HeapObjectRecord (AllocationRecord).
 *
 * Options: the members named after an option (coverageOn, duplicateCheckMode, dumpErrors,
 * traceType, traceTypeInfo, inputFile, outputFile) are the interpreter's names for the fields of
 * the engine's option record (sarnol_options.h), which the exports set.
 *
 * Threads: everything runs on the thread that runs the interpreter, except the values that the
 * driver's timer reads while a search runs (microSteps, the covered-pc list): those are atomic.
 *
 * Operations: this header declares the state that several floors share and the operations of the
 * ground floor (machine_state.cpp; the symbolic variables and condition sets of sym_vars.cpp are
 * sym_vars.h's, a base of OOVMInterpreter). State and records that one floor alone uses live in
 * that floor's header. Each floor above declares its own operations in a class of
 * static members derived from OOVMInterpreter (their definitions use the state by its plain
 * names), so that a caller includes the header of the floor it calls: heap allocation in
 * handler_ops.h (HandlerOps), the symbolic decisions and checks in symbolic_ops.h (SymbolicOps),
 * the execution loops in exec_ops.h (ExecOps), the visited-state store, the reset, the post-step
 * operations, successor generation and step replay in store_ops.h (StoreOps), and the interface
 * observation and value printers in observe_ops.h (ObserveOps).
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interp_containers.h"
#include "published_lists.h"
#include "sym_vars.h"
#include "known_values.h"
#include "machine_layout.h"
#include "smi_expr.h"
#include "symlib.h"
#include "oovm_opcodes.h"
#include "sarnol_options.h"

// Records of the loaded program (engine/program); the interpreter holds pointers only.
struct OOVMSourceFunction;
struct OOVMSourceType;

// Status word of an OOVM thread.
struct ThreadStatus {
    enum : std::int32_t {
        UNUSED = 0,
        CREATED = 1,
        STARTED = 2,
        WAITING = 3,
        WAIT = 4,
        NOTIFIED = 5,
        RUNNABLE = 6,
        RUNNING = 7,
        STOPPED = 8,
        DEAD = 9,
    };
};

// One allocated object (or static variable) as the debugger shows it: a name, its address, the
// count 1, its type and the addresses of its words.
struct HeapObjectRecord {
    std::string text;
    std::int32_t address = 0;
    std::int32_t count = 0;
    const OOVMSourceType* type = nullptr;
    std::vector<std::int32_t> words;
};

// One step of a field access path (goal terms): deref 1 reads the member's word and goes on from
// the reference it holds; 0 moves to the member's address (an embedded part).
struct AccessStep {
    std::int32_t deref = 0;
    std::int32_t member = 0;  // the member's number in its class
};

// One active call of a thread, recorded while the start-up run goes on: the called function, the
// addresses of the frame's local words, eight frame-address words (the first three set from the new
// frame pointer) and a text.
struct CallRecord {
    const OOVMSourceFunction* function = nullptr;
    std::vector<std::int32_t> localAddresses;
    std::int32_t frame[8] = {};
    std::string text;
};

// Totals of the symbolic decisions, in clock ticks (profile_clock.h) and counts, kept until the full
// reset.
struct SymbolicProfile {
    std::int64_t solvedConstraints = 0;        // "Number of solved constraints"
    std::int64_t constraintSolvingTicks = 0;   // "Constraint solving clock ticks"
    std::int64_t nondetInCompareTicks = 0;     // "Nondet in compare clock ticks"
    std::int64_t profile4Ticks = 0;            // "Profile 4 clock ticks"
    std::int64_t profile5Ticks = 0;            // "Profile 5 clock ticks"
    // Where the answers of the symbolic decisions came from (for the benchmark and reports).
    std::int64_t quickAnswers = 0;             // decided by the quick decision alone
    std::int64_t cacheAnswers = 0;             // solver queries answered by the SMICache
};

// Clock ticks (profile_clock.h) of the call records of calls and returns, summed only while
// `searching` is 0 (start-up and trace runs). The one-word returns add to
// SymbolicProfile::profile4Ticks, the same total ("Profile 4", "return time (with val)").
struct CallTiming {
    std::int64_t staticCallTicks = 0;   // OOCALLSTATIC, OOCALLNONVIRTUAL, OOCALLINDIRECT
    std::int64_t virtualCallTicks = 0;  // OOCALLVIRTUAL
    std::int64_t returnTicks = 0;       // OORET
};

inline constexpr std::int32_t kExpressionTableCapacity = 100000;
// Words of a per-class instance list (count in word 0).
inline constexpr std::int32_t kClassListWords = 5000;

class OOVMInterpreter : public SymbolicVariables {
public:
    OOVMInterpreter() = delete;

    /* ---- Machine arrays (made by CreateMachineArrays, memorySize words each) ---- */
    static inline std::int32_t* memory = nullptr;
    static inline SmiExpr** flags = nullptr;
    static inline std::int32_t* arrayDescriptors = nullptr;
    static inline std::int32_t* memoryBackup = nullptr;
    static inline SmiExpr** flagsBackup = nullptr;
    static inline std::int32_t backupCount = 0;
    static inline std::int32_t memorySize = 0;

    /* ---- The flat program (records defined by the program model) ---- */
    static inline const OOVMInstruction* program = nullptr;
    static inline std::int32_t programLength = 0;

    /* ---- Registers ---- */
    static inline std::int32_t pc = 0;
    static inline std::int32_t sp = 0;
    static inline std::int32_t fp = 0;
    static inline std::int32_t currentThread = 0;
    static inline std::int32_t heapTop = 0;
    // The running thread's stack: its first word and how many words it has (clamped to memory
    // words 1 .. memorySize - 1), taken from its block whenever its registers are loaded
    // (LoadStackBounds), so that a push or pop checks sp with one compare.
    static inline std::int32_t stackFloor = 0;
    static inline std::uint32_t stackWords = 0;
    static inline SmiExpr* pathCondition = nullptr;

    /* ---- Change tracking: AddressMap (interp_containers.h) is the change set of memory words ---- */
    static inline IntHashSet FlagChangeSet{kInterpreterSetCapacity};
    // A construction or destruction of the step: (class index, object address), the class index
    // negated for a destruction, and for a destruction the place (1-based) the object held in its
    // class's instance list, so that taking the destruction back puts it where it was.
    struct ObjectEvent {
        ObjectEvent(std::int32_t classIndex, std::int32_t object, std::int32_t at = 0)
            : first(classIndex), second(object), place(at) {}
        std::int32_t first;
        std::int32_t second;
        std::int32_t place;
        bool operator==(const ObjectEvent&) const = default;
    };
    static inline std::vector<ObjectEvent> objectEventLog;
    static inline std::int32_t trackThreadRegisters = 0;
    static inline std::int32_t trackStackWrites = 0;
    static inline std::int32_t trackHeapWrites = 0;

    /* ---- Run flags ---- */
    static inline std::int32_t vmStarted = 0;
    static inline std::int32_t rescheduleRequested = 0;
    static inline std::int32_t stopAfterInstruction = 0;
    static inline std::int32_t searching = 0;
    static inline std::int32_t traceRun = 0;
    // The coverage option (setCoverage), held in the engine's option record.
    static inline std::int32_t& coverageOn = sarnol_options.coverage;
    // The pcs covered for the first time since the last start, in order (their marks: ExecOps).
    static inline PublishedIntList newlyCoveredPcs;
    // Counts the starts that emptied newlyCoveredPcs (the list is emptied first, then this grows),
    // so that the coverage writer tells a new run from the old one.
    static inline std::atomic<std::int32_t> coverageRun{0};
    static inline SolvedGoalList solvedGoals;
    // The symbol table of the interpreter's symbolic variables, read from the install folder.
    static inline symlib_symtab* symtab = nullptr;

    /* ---- Other state ---- */
    // Thread numbers that may run next, ascending; enabledThreadCount of them are valid.
    static inline std::vector<std::int32_t> enabledThreads;
    static inline std::int32_t enabledThreadCount = 0;
    // Written only by thread creation; read by the state hash; not part of a stored state.
    static inline std::int32_t threadCountCopy = 0;
    // The thread numbers made by OOTHREADNEW while searching is 0 (the start-up run), in order;
    // the debugger lists them.
    static inline std::vector<std::int32_t> createdThreads;
    // Per thread slot, the active calls recorded during the start-up run.
    static inline std::vector<std::vector<CallRecord>> callRecordStacks;
    static inline SmiExpr* errorConstraint = nullptr;
    // Instructions executed by the run-to-next-choice runs since the last start. The loops count
    // in a local and store the total when they stop, so the driver's timer reads a whole value.
    static inline std::atomic<std::int64_t> microSteps{0};
    // Clock ticks (profile_clock.h) spent in RunToNextChoice since the last reset (the "run until
    // nondet" total).
    static inline std::int64_t runToNextChoiceTicks = 0;
    // Branch decision of the last symbolic-constraint check: 2 both outcomes feasible, 1 only the
    // true one, 0 only the false one (or no usable answer), -1 the condition was not symbolic; 0
    // when the engine is loaded.
    static inline std::int32_t branchDecision = 0;
    // Symbolic inputs made while `searching` is 0 (the start-up and trace runs), each variable's
    // symbol-table object once, in the order made; the trace writers list a trace's inputs from it.
    static inline std::vector<symlib_object*> symbolicInputs;
    // Variable name -> the value that the input takes in the replayed trace (trace runs only).
    static inline std::map<std::string, std::int32_t> knownValues;
    // The name of every symbolic variable made outside searches since the last trace run started
    // (its start-up included), to the pc of the instruction that made it (the .cse report reads
    // it). StartTraceRun empties it.
    static inline std::map<std::string, std::int32_t> symbolCreationPcs;
    // Program counter -> an expression of the value computed there (owned), for the symbolic
    // display report. Filled only by a display mode that no export turns on.
    static inline std::map<std::int32_t, SmiExpr*> symbolicDisplay;
    // The single-step debugger's end-of-program flags: debugFinished when no thread can run and
    // none is alive, debugDeadlock when no thread can run but one is not DEAD. The full reset
    // clears both; RunToNextChoice clears them when it reschedules.
    static inline std::int32_t debugFinished = 0;
    static inline std::int32_t debugDeadlock = 0;
    // The instructions (thread, pc) that raised a run-time error under DebugStep while the error
    // word stays set: a call builds its frame, a pointer access pops, before it fails, so
    // executing one again would repeat that work. Forgotten once the error word is 0.
    static inline std::vector<std::pair<std::int32_t, std::int32_t>> debugFailedInstructions;

    /* ---- Objects and allocation tables (made at every start, CreateRunTables) ---- */
    // Per class index: kClassListWords words, word 0 the count n, words 1 .. n the live objects
    // in the order of their constructor calls; null for a class with an empty name.
    static inline std::vector<std::unique_ptr<std::int32_t[]>> classInstances;
    // Per memory word, its 1-based position inside an allocated block, 0 outside blocks.
    static inline std::vector<std::int32_t> blockWordNumber;
    static inline bool runTablesExist = false;

    /* ---- Debugger records ---- */
    static inline std::vector<HeapObjectRecord> heapObjectRecords;
    static inline std::vector<HeapObjectRecord> allocationRecords;

    /* ---- Expression tables and path nodes (the condition sets and symbolic variables: sym_vars.h) ---- */
    // Solver-result cache: text of a query to the solver's result code; emptied at every start.
    static inline StringHashTable SMICache{kExpressionTableCapacity, StringHashTable::WhenFull::Refuse};
    // Condition sharing: text of a condition to the node first stored under it; never emptied, and
    // never destroyed: its nodes stay alive (and reachable) until the process ends.
    static inline StringHashTable& SMICache2 =
        *new StringHashTable(kExpressionTableCapacity, StringHashTable::WhenFull::Grow);
    // Empties SMICache2 (a set-up and the full reset do): its nodes are made over the variables of
    // a symbol table and a program that are about to go, so no later run may be handed one. The
    // nodes themselves stay alive and reachable, as they were in the table.
    static void ForgetSharedExpressions();
    // The nodes that path conditions are made of and that nothing else owns: the AND nodes of the
    // conjunctions and the conditions made only for a path (negations, assertion and index
    // equations, their constants). Stored states and discarded successors share them; the store
    // frees each node alone when it is freed (FreeStateStore), none earlier.
    struct PathNodeList : std::vector<SmiExpr*> {
        ~PathNodeList();  // at exit: the nodes go with the list
    };
    static inline PathNodeList pathNodes;
    static void OwnPathNode(SmiExpr* e) {
        if (e != nullptr) pathNodes.push_back(e);
    }
    // Frees the path nodes (pathNodes) and empties the condition sets that may name them; a
    // pathCondition among them becomes null.
    static void ReleasePathNodes();

    /* ---- Operations of the ground floor (machine_state.cpp) ---- */

    // Makes the machine arrays from the layout values: memory, flags, array descriptors and both
    // backups of OOVMMEMORYSIZE zero words (releasing earlier ones), backup count 0, one empty
    // call-record stack per thread slot, room for the enabled threads; installs the registers as
    // those of the run-time error log and of the class-map reports. Returns false (leaving no arrays) when OOVMMEMORYSIZE is not
    // positive or the memory cannot be had; the caller reports it.
    static bool CreateMachineArrays();
    static void ReleaseMachineArrays();

    // Writes every thread slot's block: object 0, pc 0, status UNUSED, thread number t, stack
    // start = sp = fp = OOVMSTACKSTART + t * OOVMMAXTHREADSTACKSIZE, stack size.
    static void InitThreadSlots();

    // Address of a field of thread t's block.
    static std::int32_t ThreadInfoAddress(std::int32_t t, std::int32_t offset) {
        return OOVMTHREADINFOSTARTPOS + t * OOVMTHREADINFOSIZE + offset;
    }
    static std::int32_t& ThreadWord(std::int32_t t, std::int32_t offset) { return memory[ThreadInfoAddress(t, offset)]; }

    // "UNUSED" ... "DEAD" for 0 .. 9, the empty text for any other value.
    static const char* ThreadStatusName(std::int32_t status);

    // The start-up tables: instance lists for every class index 0 .. classHasName.size() - 1
    // whose name is not empty, an empty heap index, arrays of the type indices 0 .. typeCount,
    // block word numbers all 0. Earlier tables are released.
    static void CreateRunTables(const std::vector<bool>& classHasName, std::int32_t typeCount);
    static void ReleaseRunTables();

    // Appends a debugger record for a static variable: name, address, count 1, type and the
    // addresses start .. start + size - 1.
    static void AddAllocationRecord(const std::string& name, const OOVMSourceType* type, std::int32_t address,
                                    std::int32_t size);

    // Dimension records of arrays (levels, then per level element type index and length). The
    // numbers are the program model's (OOVMSourceInfo::DescriptorNumber): statics and arrays made at
    // run time share one numbering, from 2 (0 and 1 are "none" and the element marker), and an equal
    // record gets the number it already has, so runs that create arrays do not grow the table.
    // The records live until the next program is linked; an unknown number reads as no record.
    static std::int32_t AddArrayDescriptor(std::vector<std::int32_t> record);
    static const std::vector<std::int32_t>& ArrayDescriptor(std::int32_t id);

    // The registered path conditions that must stay alive while the interpreter runs.
    static std::set<SmiExpr*>& PathConditionSet();

    // Appends "no memory for address error" with pc and sp to runtimeerrs.QMX.
    static void WriteRuntimeError();

    // Writes the whole memory: "\n%6d :" before every sixteenth word, each word as " %8x ".
    static void DumpMemory(std::string fileName);

    /* ---- Set-up, reset and starting state (its operations in store_ops.h) ---- */

    // Set by the full reset, saved and restored with the starting state: the next scheduling
    // switches with SaveThreadRegisters even to the thread that is current (thread 0 for an
    // initial state or a trace run, the chosen thread for a debugger step), then clears it.
    static inline std::int32_t forceThreadSwitch = 0;

    /* ---- Symbolic branch decision (its operations in symbolic_ops.h) ---- */
    static inline SymbolicProfile symbolicProfile;
    static inline CallTiming callTiming;
    // "return time (with val)": the one-word returns' ticks, kept in the "Profile 4" total.
    static std::int64_t ValueReturnTicks() { return symbolicProfile.profile4Ticks; }
    // Zeroes the four call-timing totals (the instrumentation run does before it runs).
    static void ResetCallTiming() {
        callTiming = CallTiming{};
        symbolicProfile.profile4Ticks = 0;
    }

    /* ---- Trace steps (their observation: observe_ops.h) ---- */
    // Complete object address -> the argument text of the last event-function call on it.
    static inline std::unordered_map<std::int32_t, std::string> objectTexts;
    // The trace step texts of the current run, in order.
    static inline std::vector<std::string> traceSteps;

    static const std::vector<HeapObjectRecord>& AllocationRecords() { return allocationRecords; }
    static const std::vector<std::int32_t>& CreatedThreads() { return createdThreads; }
    static const std::vector<std::string>& TraceLines() { return traceSteps; }
};

