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
 * Operations: this header declares the whole state and the operations of the ground floor
 * (machine_state.cpp, sym_vars.cpp). Each floor above declares its own operations in a class of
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
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "interp_containers.h"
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

// A list of 32-bit values that one thread appends to while another reads it: elements never move,
// the count is published after the element is written. Clear only sets the count back to 0.
class PublishedIntList {
public:
    static constexpr std::int32_t kChunk = 4096;
    static constexpr std::int32_t kMaxChunks = 16384;  // 67 million entries

    PublishedIntList() = default;
    PublishedIntList(const PublishedIntList&) = delete;
    PublishedIntList& operator=(const PublishedIntList&) = delete;
    ~PublishedIntList();

    // Appends v; returns false (appending nothing) when the list is full.
    bool Append(std::int32_t v);
    std::int32_t Count() const { return count_.load(std::memory_order_acquire); }
    // Element i < Count().
    std::int32_t At(std::int32_t i) const {
        return chunks_[i / kChunk][i % kChunk].load(std::memory_order_relaxed);
    }
    void Clear() { count_.store(0, std::memory_order_release); }

private:
    std::atomic<std::int32_t>* chunks_[kMaxChunks] = {};
    std::atomic<std::int32_t> count_{0};
};

// The goals solved in the current run, in the order solved. The interpreter appends while the
// driver's timer thread copies them out; one lock guards both (goals are few and come rarely).
class SolvedGoalList {
public:
    void Add(std::string goal) {
        std::lock_guard<std::mutex> lock(mutex_);
        goals_.push_back(std::move(goal));
    }
    std::int32_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<std::int32_t>(goals_.size());
    }
    // The goals from position from on, read under one lock: empty when there are no more than from.
    std::vector<std::string> From(std::int32_t from) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t first = from < 0 ? 0 : static_cast<std::size_t>(from);
        if (first >= goals_.size()) return {};
        return {goals_.begin() + static_cast<std::ptrdiff_t>(first), goals_.end()};
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        goals_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> goals_;
};

// The loop or step variant that runs an instruction handler. Loop: Start and RunToNextChoice;
// the other four are the step variants (successor generation, single-thread stepping, debugger,
// by value).
enum class StepVariant : std::int32_t { Loop, Successors, Thread, Debug, ByValue };

// How an instruction handler ended: completed (pc advanced, slots committed), run-time error (pc
// stays), not executed (nothing changed), or OOVMSTARTED (vmStarted set, pc stays).
enum class StepEnd : std::int32_t { Completed, RuntimeError, NotExecuted, VmStarted };

// One symbolic variable of a kind's table: its bounds (integers and booleans in lo/hi, reals in
// loReal/hiReal), its identifier node and the bound constraints that a path using it assumes.
struct SymbolicVariable {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    float loReal = 0.0f;
    float hiReal = 0.0f;
    SmiExpr* identifier = nullptr;
    SmiExpr* lowerConstraint = nullptr;  // identifier >= lower bound
    SmiExpr* upperConstraint = nullptr;  // identifier <= upper bound
    SmiExpr* bothBounds = nullptr;       // booleans: AND of the two
};

// Entries of a symbolic variable table; entry 0 is never handed out.
inline constexpr std::int32_t kSymbolicTableEntries = 10000;

// A kind's table: kSymbolicTableEntries entries, `size` of them handed out (starting at 1). The
// tables outlive runs, resets and searches; they are emptied only when the symbol table their
// variables live in is replaced (ResetSymbolicTables). The table owns the nodes of its entries
// (identifiers, bound constraints and their constants) and frees them when it ends with the engine.
struct SymbolicVariableTable {
    SymbolicVariableTable() = default;
    SymbolicVariableTable(const SymbolicVariableTable&) = delete;
    SymbolicVariableTable& operator=(const SymbolicVariableTable&) = delete;
    ~SymbolicVariableTable();

    std::unique_ptr<SymbolicVariable[]> entries;  // made on first use
    std::int32_t size = 1;
};

// Numbering of one kind's variables along the current path: the highest number used and how far
// the current step has advanced it.
struct SymbolNumbering {
    std::int32_t highestSymbolNumber = 0;
    std::int32_t stepSymbolCount = 0;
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

inline constexpr std::int32_t kInterpreterSetCapacity = 20000;
inline constexpr std::int32_t kExpressionTableCapacity = 100000;
// Words of a per-class instance list (count in word 0).
inline constexpr std::int32_t kClassListWords = 5000;
// Live raw blocks of one size at most.
inline constexpr std::int32_t kBlockListPlaces = 100;

class OOVMInterpreter {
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
    // One mark per instruction; the pcs covered for the first time since the last start, in order.
    static inline std::vector<std::int32_t> coverageMarks;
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
    static inline const std::string* currentSourceLine = nullptr;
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
    // The mark that coverage gives a newly covered pc during a trace run (the trace's number).
    static inline std::int32_t coverageTraceMark = 1;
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
    // Instructions that Start runs at most before it gives up on set-up code that never reaches
    // OOVMSTARTED (an endless loop); the run then ends with the livelock code.
    static inline std::int64_t startStepLimit = 100000000;
    // Steps of one RunToNextChoice after which the run ends with the livelock code (unless
    // OOVMDISABLELLE is set).
    static constexpr std::int64_t kLivelockLimit = 1000000;
    // The bound in force (kLivelockLimit; tools that run many small programs set it lower).
    static inline std::int64_t livelockStepLimit = kLivelockLimit;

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

    /* ---- Symbolic bookkeeping (sets of SmiExpr node addresses) and expression tables ---- */
    static inline IntHashSet positiveConditions{kInterpreterSetCapacity};
    static inline IntHashSet negativeConditions{kInterpreterSetCapacity};
    static inline IntHashSet stepPositiveConditions{kInterpreterSetCapacity};
    static inline IntHashSet stepNegativeConditions{kInterpreterSetCapacity};
    static inline IntHashSet conditionIdentifiers{kInterpreterSetCapacity};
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

    /* ---- Visited-state store (its operations in store_ops.h) ---- */

    // The duplicate-check mode (export setCheckPCondType): 0 "onlyconcrete", 1 "hashpcond",
    // 2 "checkpcond", 3 "checkpcondbool", 4 "nodups" (also any other value).
    static inline std::int32_t& duplicateCheckMode = sarnol_options.duplicateCheckMode;
    // The error-file flag (export setDumpErrors), 1 from the start.
    static inline std::int32_t& dumpErrors = sarnol_options.dumpErrors;
    // Error states as (state number, error code), and their pcs, in the order listed.
    static inline std::vector<std::pair<std::int32_t, std::int32_t>> errorStates;
    static inline std::vector<std::int32_t> errorPcs;

    /* ---- Set-up, reset and starting state (its operations in store_ops.h) ---- */

    // Set by the full reset, saved and restored with the starting state: the next scheduling
    // switches with SaveThreadRegisters even to the thread that is current (thread 0 for an
    // initial state or a trace run, the chosen thread for a debugger step), then clears it.
    static inline std::int32_t forceThreadSwitch = 0;


    /* ---- Successor generation (its operations in store_ops.h) ---- */

    // Clock ticks (profile_clock.h) spent in GenerateSuccessors ("Successor state generation clock
    // ticks"), kept until the full reset.
    static inline std::int64_t successorGenerationTicks = 0;

    /* ---- Thread stepping (its operations in store_ops.h) ---- */

    // Steps replayed since the trace run started (StartTraceRun, RestoreStartingState): the
    // k-th step seeds random stream 2 as the search seeded the step from a state of depth k.
    static inline std::int32_t traceStepCount = 0;

    /* ---- Symbolic variables and path conditions (sym_vars.cpp) ---- */
    static inline SymbolicVariableTable symbolicIntTable;
    static inline SymbolicVariableTable symbolicRealTable;
    static inline SymbolicVariableTable symbolicBoolTable;
    static inline SymbolNumbering intNumbering;
    static inline SymbolNumbering realNumbering;
    static inline SymbolNumbering boolNumbering;
    // The shared INTEGER nodes 0 and 1 of the condition builders (EnsureConstantNodes).
    static inline SmiExpr* zeroNode = nullptr;
    static inline SmiExpr* oneNode = nullptr;
    // While on, RebuildConditionSets also files every condition under the names of its identifiers.
    static inline bool conditionNameIndexOn = false;
    static inline std::unordered_map<std::string, std::vector<SmiExpr*>> conditionsByName;

    // A new (or reused) integer variable with bounds lo .. hi; lo 0 with hi 1 makes a boolean.
    // Null when the variable number would exceed 9999 or no symbol table is loaded.
    static SmiExpr* NewSymbolicInt(std::int32_t lo, std::int32_t hi);
    // The same for reals and booleans; null when the table is full (10000 entries).
    static SmiExpr* NewSymbolicReal(float lo, float hi);
    static SmiExpr* NewSymbolicBool();
    // Empties the three variable tables and releases their nodes: for a new symbol table, whose
    // variables the old entries do not name.
    static void ResetSymbolicTables();
    // Enters every node that the variable tables hold into nodes.
    static void CollectTableNodes(std::set<SmiExpr*>& nodes);
    // Makes the shared zero and one nodes when they do not exist (they are never released here).
    static void EnsureConstantNodes();
    // pathCondition := AND(pathCondition, c) (a new AND node, owned by pathNodes; c is shared, not
    // copied).
    static void ConjoinPathCondition(SmiExpr* c);

    // Enters every identifier node of expr into conditionIdentifiers / into set (first and last
    // children are walked, never the middle one).
    static void CollectIdentifiers(const SmiExpr* expr);
    static void CollectIdentifiersInto(const SmiExpr* expr, IntHashSet& set);
    // CollectIdentifiers, and raises each kind's highestSymbolNumber to the numbers met.
    static void CollectSymbolIds(const SmiExpr* expr);
    // True when an identifier node of expr is a member of set (by node identity).
    static bool ExprMentionsIdentifierIn(const SmiExpr* expr, const IntHashSet& set);
    // True when no identifier of a has the name of an identifier of b.
    static bool NamesDisjoint(const IntHashSet& a, const IntHashSet& b);
    // Enters into target every member of source that is not a member of excluded.
    static void AddMissing(const IntHashSet& source, const IntHashSet& excluded, IntHashSet& target);
    // Every condition of the path connected to the identifiers of ids through shared names. ids is
    // consumed; the out sets must be empty.
    static void CollectDependentConstraints(IntHashSet& ids, IntHashSet& positiveOut, IntHashSet& negativeOut);
    // AND of copies of the positive members (later members leftmost) and NOT(copy) of the negative
    // ones; null when both are empty. The caller frees the result.
    static SmiExpr* BuildConjunction(const IntHashSet& positive, const IntHashSet& negative);
    // Structural equality (identifiers by node identity).
    static bool ExprEqual(const SmiExpr* a, const SmiExpr* b);
    // For a comparison of an identifier with an INTEGER or FLOAT constant: true, with the node
    // types of both children, the identifier node and the constant. Else false.
    static bool MatchVarConstComparison(const SmiExpr* expr, std::int32_t* leftType, std::int32_t* rightType,
                                        const SmiExpr** identifier, double* value);
    // A new comparison node with the negated operator over c's own children, for an identifier
    // compared with a constant; null otherwise. The caller frees the node alone (FreeNode).
    static SmiExpr* NegateComparison(const SmiExpr* c);
    // Frees one node without its children.
    static void FreeNode(SmiExpr* node);
    // Enters the conditions of a path condition into the condition sets: for NOT c, c into the
    // negative set; AND walked; everything else into the positive set. Any depth.
    static void RebuildConditionSets(const SmiExpr* pathCondition);
    // Empties the condition sets and the numbering counters.
    static void ResetSymbolicVariables();
    // ResetSymbolicVariables, CollectSymbolIds and RebuildConditionSets of the path condition (with
    // the name index off); nothing when the sets and the numbering hold what these made of the
    // same condition last time (an expansion after another of the same condition in a search).
    static void ResetConditionSets(const SmiExpr* pathCondition);
    // Undoes the current step's additions to the condition sets and the numbering.
    static void RollbackStepSymbolics();
    // The current step added to the condition sets or took symbol numbers: RollbackStepSymbolics
    // has something to undo (a concrete step has not).
    static bool StepSymbolicsPending() {
        return stepPositiveConditions.Count() != 0 || stepNegativeConditions.Count() != 0 ||
               intNumbering.stepSymbolCount != 0 || realNumbering.stepSymbolCount != 0 ||
               boolNumbering.stepSymbolCount != 0;
    }
    // Enters c into the positive / negative set (and the step's set).
    static void AddPositiveCondition(SmiExpr* c);
    static void AddNegativeCondition(SmiExpr* c);

    // Integer variables named "I1", "I2", ... by generatedIntVariableCount (zeroed by the full
    // reset and when a symbol table is read).
    static inline std::int32_t generatedIntVariableCount = 0;
    // A new identifier node of the variable "I" + (count + 1), of type "integer_min10_25K", found
    // in the symbol table or entered there; the count grows. Null (the count unchanged) when no
    // symbol table is loaded or it lacks the type.
    static SmiExpr* NewSymbolicIntVariable();
    // The kind's highestSymbolNumber; then it and the kind's stepSymbolCount grow by one.
    static std::int32_t TakeSymbolNumberB();
    static std::int32_t TakeSymbolNumberF();
    static std::int32_t TakeSymbolNumberI();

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

    /* ---- Interface observation and trace steps (their operations in observe_ops.h) ---- */
    // Trace mode: 1 also observes events sent through genFunction and time-outs.
    static inline std::int32_t& traceType = sarnol_options.traceType;
    // Value texts carry their type name and "$" while this is 1.
    static inline std::int32_t& traceTypeInfo = sarnol_options.traceTypeInfo;
    // The provided and the required interface description files; an empty name is no file.
    static inline OptionText& inputFile = sarnol_options.inputFile;
    static inline OptionText& outputFile = sarnol_options.outputFile;
    // The observation tables, rebuilt by SetUpInterfaceObservation. Per class index: the class's
    // observed operations, the event classes it receives, and its observed object numbers (1-based
    // instance numbers, -1 for every object; shared with the interface description).
    using FunctionSet = std::unordered_set<const OOVMSourceFunction*>;
    static inline FunctionSet interfaceFunctions;
    static inline std::map<std::int32_t, FunctionSet> providedFunctions;
    static inline std::map<std::int32_t, FunctionSet> requiredFunctions;
    static inline std::map<std::int32_t, std::set<std::int32_t>> providedEventClasses;
    static inline std::map<std::int32_t, std::set<std::int32_t>> requiredEventClasses;
    static inline std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>> providedObjects;
    static inline std::map<std::int32_t, std::shared_ptr<const std::set<std::int32_t>>> requiredObjects;
    static inline FunctionSet staticInterfaceFunctions;
    static inline FunctionSet eventFunctions;
    static inline const OOVMSourceFunction* genFunction = nullptr;
    static inline std::int32_t timeoutClass = 0;
    // Complete object address -> the argument text of the last event-function call on it.
    static inline std::unordered_map<std::int32_t, std::string> objectTexts;
    // The trace step texts of the current run, in order.
    static inline std::vector<std::string> traceSteps;
    // Process-clock ticks of FormatTraceStep: call texts ("line cutting time 1"), tails ("line
    // cutting time 3"), and call texts minus tails concretised ("line cutting time 4").
    static inline std::int64_t lineCuttingTicks1 = 0;
    static inline std::int64_t lineCuttingTicks3 = 0;
    static inline std::int64_t lineCuttingCount4 = 0;

    static const std::vector<HeapObjectRecord>& AllocationRecords() { return allocationRecords; }
    static const std::vector<std::int32_t>& CreatedThreads() { return createdThreads; }
    static const std::vector<std::string>& TraceLines() { return traceSteps; }
};

