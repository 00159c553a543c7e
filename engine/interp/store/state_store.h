/* The visited-state store: every state a search reaches, kept as the words that changed against
 * its parent.
 *
 * State numbers: a state is numbered by the slot it takes in a table of the size the search asks
 * for (InitStateStore(n)): its home slot is its hash modulo n, and it takes the first slot from
 * there (wrapping around) that no earlier state took. At most min(n - 1, kStateSlotNumbered)
 * states are numbered so; later states are numbered on from n in the order stored. The table is
 * not held as such: an index from slot to record (an open-addressing table that starts small and
 * doubles as the store grows, until it becomes a word per slot) stands for it. The states of one
 * hash lie in the run of taken slots from their home slot on, in the order stored, so the
 * duplicate check walks that run, and the free slot that ends it is the one a new state of the
 * hash takes. The states numbered on from n are the records stored after the last slot-numbered
 * one (their number gives their record); from the first of them on, a second index, from hash to
 * every record in the order stored, finds the twins (the runs of so full a table are long).
 *
 * Records: 34 bytes a state (hash, the root's children, the parent's record, step, thread, branch
 * decision and flags in 32, the depth in 2) in blocks that never move (the first of 256 records,
 * each next one twice as large up to 2 MB, then 2 MB each); the parent's number follows from the
 * parent's record. What few states have - symbolic value changes, object events, a path condition
 * other than the initial state's, a thread, step or branch decision beyond its packed width, and
 * the word triples of a state stored without a page tree root - lies in a side table in record order;
 * those arrays come from arenas of chunks that grow the same way, so storing a state allocates
 * nothing but, now and then, a block, a chunk or a larger index. The changed words of a state
 * with a root are not kept: its root holds them, and a move between two such states copies the
 * pages their roots differ in. The other changes (symbolic values, objects' lists, the allocator)
 * are taken back and redone along the path only where it has them: every record whose path from
 * its initial state has such side changes links to its nearest proper ancestor with some (in a
 * table kept only once a search has them), so a move walks the records with side changes between
 * the two states and none of the others. A concrete search walks nothing.
 *
 * Hash: the sum over all memory words of a 64-bit mix of (address, value), a word holding 0 adding
 * nothing. It covers the whole memory (thread blocks, control words, stacks, statics and heap)
 * and depends on the words alone, not on how the state was reached: two states with equal memory
 * always hash alike. It is kept incrementally: every record holds its state's hash, the hash of
 * the current machine is that of the stored state it was last moved to, plus the change of each
 * word in the change set against its backup. Only the initial state reads the whole memory.
 * Symbolic values (`flags`) do not enter it: a symbolic word hashes by its placeholder value.
 *
 * Duplicates: a new state is a duplicate of a stored one only when their full hashes are equal AND
 * every memory word is equal AND every word holds the same symbolic value (no `flags` entry in
 * both, or equal expressions; a symbolic word and a concrete one with its placeholder value
 * differ) AND every class's instance list holds the same objects in the same order (compared
 * only for the classes that object events on the path between the two states touch) AND the
 * duplicate-check mode accepts their path conditions. The heap allocator's facts (its live values,
 * block word numbers, array descriptors: allocator_log.h) are not compared: the allocator places a
 * value by the live values alone, so two states with equal memory allocate alike. Every state stored by a
 * search keeps its words as a page tree (page_tree.h): equal words are then one comparison of
 * roots, however far apart the states lie. While no state of the search has held a symbolic value
 * that settles it; otherwise the symbolic values are compared along the path between the two
 * states, walking only the records with side changes (none when neither path has any), so the
 * check costs the changes on that path, not the memory size or the distance. States stored without
 * a root (by tests, below an initial state given without one) are compared word by word along
 * that path; a state with a root and one without are never duplicates (they share no ancestor:
 * a state gets a root when its parent has one). The path-condition modes:
 *   0 "onlyconcrete"   equal words and symbolic values suffice: the path conditions are not
 *                      compared, so a state reached under another path condition than the stored
 *                      one is not explored again;
 *   1 "hashpcond"      also the same path condition, or one's printed text contained in the
 *                      other's;
 *   2 "checkpcond"     also the same path condition, or the conjunction of both satisfiable;
 *   3 "checkpcondbool" also the same path condition, or no literal of the stored condition that
 *                      the current condition sets contradict (the sets are only read);
 *   4 "nodups"         never a duplicate.
 * The stored states of equal hash are tried in the order they were stored; the first that counts
 * as a duplicate is the twin.
 *
 * Limits: none but memory (and the 2^31 - 1 state numbers). When any allocation of a step fails
 * (a record block, a change chunk, an index, the page tree's pages and nodes, the duplicate
 * check's maps, room in the lists the state enters: std::bad_alloc, all made before the state is
 * stored), or a limit set by state_store_set_limit is reached, the store refuses the state;
 * it then says so once in the error container, StateStoreFull() tells the search to end and
 * state_store_stop() tells why. The refused state is discarded as a duplicate is.
 *
 * Single-threaded, on the thread that runs the search; only the state counters and the stop are
 * atomic, for the driver's timer.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine_state.h"
#include "page_tree.h"

// The states numbered by their slot in the table at most (see above).
inline constexpr std::int32_t kStateSlotNumbered = 10000000;
// The texts given when the store refuses a state: a limit reached, memory refused.
inline constexpr const char* kStateStoreFullMessage =
    "The visited-state store is full: the search ends with the states stored so far.";
inline constexpr const char* kStateStoreMemoryMessage =
    "The visited-state store cannot get more memory: the search ends with the states stored so far.";

// Why the store refused states since it was made: not at all, a limit (full), or memory.
enum class StateStoreStop : std::int32_t { None = 0, Full = 1, Memory = 2 };
StateStoreStop state_store_stop();
// Forgets why the store refused states (the store itself stays as it is): a search that starts
// and never makes a store is not reported as cut by the previous one.
void state_store_clear_stop();
// The search ran out of memory outside the store (the interpreter, the solver, the goal checks):
// the store refuses every further state and says so as when it cannot get memory itself.
void state_store_out_of_memory();
// Every store holds at most the given number of states from now on (kStateStoreNoLimit: no
// limit, as at the start); a further state is refused as by a full store. For tests.
inline constexpr std::int32_t kStateStoreNoLimit = 0x7FFFFFFF;
void state_store_set_limit(std::int32_t states);
// Sets the parent number and the step that state s's record shows (not how the store links it).
// For tests: a record released by the result writers shows parent -2.
void state_store_set_parent_and_step(std::int32_t s, std::int32_t parent, std::int32_t step);
// Sets the limit for its lifetime, however the scope is left.
class ScopedStateStoreLimit {
public:
    explicit ScopedStateStoreLimit(std::int32_t states) { state_store_set_limit(states); }
    ~ScopedStateStoreLimit() { state_store_set_limit(kStateStoreNoLimit); }
    ScopedStateStoreLimit(const ScopedStateStoreLimit&) = delete;
    ScopedStateStoreLimit& operator=(const ScopedStateStoreLimit&) = delete;
};

// One flag entry of a step: (address, entry before, entry after).
struct FlagChange {
    std::int32_t address;
    SmiExpr* before;
    SmiExpr* after;
};

// A stored state as StoreState takes it and as StateRecord shows it (the store keeps it packed;
// see above). StateRecord's views are overwritten by later calls (a few can be read at once).
struct OOVMStateRecord {
    std::int32_t parent = -1;           // -1 for the initial state
    std::int32_t changeCount = 0;       // the triples' count (none kept for a state with a root)
    std::int32_t flagChangeCount = 0;
    std::int32_t step = 0;              // the alternative taken at the choice
    std::int32_t thread = 0;            // the thread that made the step
    std::int32_t depth = 0;             // number of ancestors
    std::int32_t parentRecord = -1;     // the parent's place among the records (set by the store)
    std::int32_t* changes = nullptr;    // changeCount triples (address, old, new)
    FlagChange* flagChanges = nullptr;  // in ascending address order
    // Null, or 2n then n pairs (class index, object), then m and m allocator changes of
    // kAllocatorChangeWords words each (allocator_log.h), then for each pair of a destruction
    // (negative class index), in order, the place the object held in its class's instance list.
    std::int32_t* objectEvents = nullptr;
    SmiExpr* pathCondition = nullptr;   // shared with the interpreter, not owned
    std::uint64_t hash = 0;             // the full state hash
    // The state's words as a page tree (page_tree.h); unknown for a state stored without one.
    page_tree::Root root;
    std::int16_t branchDecision = 0;    // -1 .. 2: the interpreter's decision at the step's last branch

    std::uint32_t Key2() const { return static_cast<std::uint32_t>(hash >> 32); }
};

// What the store asks of the goal checks (installed by the engine API; null members do nothing).
struct StoreGoalHooks {
    // The goal hit set is not empty.
    bool (*hitsPending)() = nullptr;
    // Attaches the hits to the stored state and empties the hit set.
    void (*recordHits)(std::int32_t state) = nullptr;
    // Empties the hit set (before a step whose hits are to be recorded).
    void (*clearHits)() = nullptr;
    // A heuristic goal is set: every stored successor gets a heuristic value.
    bool (*heuristicOn)() = nullptr;
    // The heuristic value of the current machine state (0 when no heuristic is installed).
    std::int32_t (*heuristicValue)(std::int32_t state) = nullptr;
};
extern StoreGoalHooks store_goal_hooks;

// The mix of one word into the state hash (0 for a word holding 0), its address's part given:
// high = address << 32 and low = address >> 1, which is (high | value) >> 33 for any value.
inline std::uint64_t state_word_mix(std::uint64_t high, std::uint64_t low, std::uint32_t value) {
    if (value == 0) return 0;
    std::uint64_t x = (high | value) ^ low;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}
// The mix of one word into the state hash (0 for a word holding 0).
inline std::uint64_t state_word_hash(std::uint32_t address, std::uint32_t value) {
    return state_word_mix(static_cast<std::uint64_t>(address) << 32, address >> 1, value);
}

// state_word_hash(address, now) - state_word_hash(address, was): what a word's change adds to the
// state hash, the address's part of the mix made once for both values.
inline std::uint64_t state_word_hash_change(std::uint32_t address, std::uint32_t now, std::uint32_t was) {
    const std::uint64_t high = static_cast<std::uint64_t>(address) << 32;
    const std::uint64_t low = address >> 1;
    return state_word_mix(high, low, now) - state_word_mix(high, low, was);
}

// State numbers lie in 0 .. state_table_size() - 1: the table's slots and the numbers given on
// from there.
std::int32_t state_table_size();

// The hash of the whole memory and the live heap values' digest (what the store keeps
// incrementally).
std::uint64_t full_state_hash();

// Totals of the profiling report, in nanoseconds of the steady clock and calls, from the creation
// of the store on: storing ("Storing and restoring states", every StoreSuccessorState and
// StoreSuccessorStateQuick), moving ("Pure Storing", every GotoState and the move back to the
// parent after a stored successor), and the duplicate check's solver time ("Dup check solving
// time") and calls ("Num of linsolve calls in dup check"). Storing and moving are timed for a
// random sample of the calls (ProfileSample: the first kWeight of each after InitStateStore each
// counting once, then one in kWeight counting for kWeight); the solver every time.
struct StateStoreTotals {
    std::int64_t storingNs = 0;
    std::int64_t movingNs = 0;
    std::int64_t dupCheckSolverNs = 0;
    std::int32_t dupCheckSolverCalls = 0;
};
StateStoreTotals state_store_totals();
