/* Explicit-state exploration of the table-form program, its state store, the goal bookkeeping of
 * new states and the reports (states.txt).
 *
 * A move lets one thread execute its current command and then, while exactly one thread is
 * enabled, the commands that follow (mc_run_deterministic); a JMP on an unknown condition and an
 * ASS of an if-then-else on an unknown condition split the move (choices), and a taken backward
 * jump ends it, so every pass of a loop is a state of its own. Move labels: t for thread t,
 * t + 10 / t + 20 for the jumping / going-on branch of a JMP choice, 10 i + t for the i-th value
 * (ascending) of an ASS choice; 0 for the start state.
 *
 * The state store keeps, per state, a delta record against its parent state (each changed slot
 * with its old value xor its new value; the start state against the vector of zeros) and restores
 * a state by walking the parent tree through the nearest common ancestor. A state's number is a
 * slot of a table of 2,000,000 slots: its 32-bit key (lookup2 over slots 1..V) mod 2,000,000 + 1,
 * probing on (wrapping) past slots that hold other states. The key only narrows the search: a
 * stored state with the same key is the same state only when its vector, rebuilt from the state
 * being expanded along the parent tree, equals the new one. Only the used slots take memory.
 *
 * The exploration ends the run (McRunEnd) when a new state was reached by a move that ended with
 * several threads enabled (after the short report) and when the state table is full.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mc_program.h"

// Thrown to end a model-checking run: the exit code and, for a failure, the line for standard error.
struct McRunEnd {
    int code;
    std::string message;
};

class McStateTable {
public:
    static constexpr std::int32_t kSlots = 2000000;

    // The slot of the stored state whose slots 1..V equal vector's, or the free slot where it
    // would go (found false). A key match is confirmed against the stored state: its vector is
    // rebuilt from reference (the vector of the stored state referenceSlot; slot 0: the vector of
    // zeros) along the parent tree. Throws Full when the state is absent and no slot is free.
    std::int32_t Find(std::uint32_t key, const std::int32_t* vector, std::int32_t V, const std::int32_t* reference,
                      std::int32_t referenceSlot, bool& found) const;
    // Stores the delta record of current against parent (slots 1..V; a state without parent,
    // parentSlot 0, against the vector of zeros) at a free slot.
    void StoreDeltaAt(std::int32_t slot, std::uint32_t key, const std::int32_t* current, const std::int32_t* parent,
                      std::int32_t V, std::int32_t parentSlot, std::int32_t label);
    // Stores current as a successor of parentSlot (whose vector is parent) when no stored state
    // equals it (returns true), else counts a duplicate; slot: the state's slot either way.
    bool StoreIfNew(const std::int32_t* current, const std::int32_t* parent, std::int32_t V, std::int32_t parentSlot,
                    std::int32_t label, std::int32_t& slot);

    bool Used(std::int32_t slot) const { return Record(slot) != nullptr; }
    std::int32_t Parent(std::int32_t slot) const { return Record(slot)[kParent]; }
    std::int32_t Label(std::int32_t slot) const { return Record(slot)[kLabel]; }
    // The number of parent links to the start state.
    std::int32_t Depth(std::int32_t slot) const { return Record(slot)[kDepth]; }
    // Turns vector (slots 1..) from the vector of state from into that of state to, through their
    // nearest common ancestor (0 stands for the vector of zeros).
    void Walk(std::int32_t from, std::int32_t to, std::int32_t* vector) const;

    std::int32_t states = 0;
    std::int32_t buckets = kSlots;
    std::int32_t duplicates = 0;
    std::int32_t max_depth = 0;
    // Thrown by Find when the table is full; the run writes its report and ends with exit code 1.
    struct Full {};
    // Memory of the store: record chunks, their table and the slot index.
    std::size_t Bytes() const;
    // The stored slots in no particular order.
    std::vector<std::int32_t> Slots() const;
    void Clear();

    // Test hooks: replace key mod 2,000,000 + 1 as the first slot of a key, and the key of a
    // vector (lookup2 over slots 1..V).
    static std::int32_t (*home_slot)(std::uint32_t key);
    static std::uint32_t (*key_of)(const std::int32_t* vector, std::int32_t V);

private:
    // Record layout: slot, key, parent slot, depth, label, the number n of change words, then
    // the changes: a slot index below 2^15 whose value changes by an xor that fits 16 signed bits
    // takes one word (bit 31 set, the index in bits 16..30, the xor in bits 0..15), any other
    // change two words (the index, then the xor).
    enum { kSlot = 0, kKey = 1, kParent = 2, kDepth = 3, kLabel = 4, kWords = 5, kHeader = 6 };
    const std::int32_t* Record(std::int32_t slot) const;
    // Applies the changes of a record to vector: either state's vector gives the other's.
    static void Apply(const std::int32_t* record, std::int32_t* vector);
    std::uint32_t Allocate(std::size_t words);
    const std::int32_t* At(std::uint32_t ref) const { return chunks_[ref >> kChunkShift] + (ref & kChunkMask); }
    void GrowIndex();

    static constexpr std::uint32_t kChunkShift = 10;  // chunks of 1024 words
    static constexpr std::uint32_t kChunkMask = (1u << kChunkShift) - 1;
    static constexpr std::uint32_t kFree = 0xffffffffu;
    std::vector<std::uint32_t> index_;  // open addressing by slot number: record references
    std::size_t mask_ = 0;
    std::vector<std::int32_t*> chunks_;  // by chunk number; a long record's block spans several
    std::vector<std::int32_t*> blocks_;  // what was allocated
    std::size_t blockBytes_ = 0;
    std::uint32_t chunkUsed_ = 0;  // words used in the last small chunk
    std::uint32_t chunk_ = kFree;  // number of the small chunk being filled
    mutable std::vector<std::int32_t> scratch_;
};

// A table of full copies of the vector (the variants without a caller): the copies by slot number
// (from 1, in the order they are stored) and an open-addressing index over them keyed by
// lookup2_bytes of the copy, compared byte for byte. The index doubles when half full, so the
// slot numbers stay.
class McCopyStateTable {
public:
    struct Entry {
        std::vector<std::int32_t> copy;
        std::int32_t parent = -1;
        std::int32_t label = 0;
    };
    // Stores a copy when the vector is new (returns true), else counts a duplicate; slot is the
    // copy's slot either way.
    bool StoreCopyIfNew(const std::int32_t* vector, std::int32_t length, std::int32_t parent, std::int32_t label,
                        std::int32_t& slot);
    // Stores a copy at a slot from 1 that holds none (the table grows to it); false, and nothing
    // stored, for a slot below 1 or one that holds a copy already: a stored state is never replaced.
    bool StoreCopyAt(std::int32_t slot, const std::int32_t* vector, std::int32_t length, std::int32_t parent,
                     std::int32_t label);
    bool Used(std::int32_t slot) const {
        return slot > 0 && slot < static_cast<std::int32_t>(entries.size()) && !entries[slot].copy.empty();
    }
    void Clear();

    std::int32_t states = 0;
    std::int32_t duplicates = 0;
    std::vector<Entry> entries = std::vector<Entry>(1);
    std::vector<std::int32_t> index = std::vector<std::int32_t>(2, 0);  // 0: free

private:
    void Index(std::int32_t slot);
};

extern McStateTable mc_state_table;
extern McCopyStateTable mc_copy_state_table;
extern std::int32_t mc_initial_state;
extern std::vector<std::int32_t> mc_enabled;  // positions 1..n

// Bookkeeping of the moves, taken over by mc_record_goal_states.
extern std::set<std::int32_t> mc_passed_goal_lines;
extern std::set<std::int32_t> mc_deadlock_lines;
extern std::set<std::int32_t> mc_interleaving_lines;
extern std::set<std::int32_t> mc_satisfied_goals;  // indices into mc_goals

// When false, a move that ends with several threads enabled is explored on like any other (the
// benchmark explores whole state spaces this way); the runs leave it true.
extern bool mc_end_at_interleaving;

// The message when the program cannot be explored (fewer variables than thread counters, a jump
// without target, too many threads), else "".
std::string mc_check_program();

void mc_explore(std::int32_t limit);
std::int32_t mc_store_initial_state();
std::int32_t mc_successors(std::int32_t s, std::vector<std::int32_t>& list);
std::int32_t mc_enabled_threads();
std::int32_t mc_is_choice(std::int32_t t);
void mc_execute_command(std::int32_t t);
// Runs on while one thread is enabled; step is the command the move's own step executed (0: none).
void mc_run_deterministic(std::int32_t step = 0);
void mc_move_to_state(std::int32_t from, std::int32_t to);
std::int32_t mc_is_ancestor(std::int32_t a, std::int32_t b);
std::int32_t mc_state_depth(std::int32_t s);
// The values of the leaves of an if-then-else tree, ascending, without repeats.
void mc_collect_choice_values(const SmiExpr* e, std::vector<std::int32_t>& values);

// Variants on full copies.
void mc_explore_copies(std::int32_t limit);
void mc_explore_unlimited();
std::int32_t mc_store_initial_copy();
std::int32_t mc_successors_copies(std::int32_t s, std::vector<std::int32_t>& list);
void mc_run_deterministic_full(std::int32_t step = 0);

/* ---- Goal states and reports ---- */
extern std::map<std::int32_t, std::int32_t> mc_solved_goal_lines;
extern std::map<std::int32_t, std::int32_t> mc_deadlock_states;
extern std::map<std::int32_t, std::int32_t> mc_interleaving_states;
extern std::map<std::int32_t, std::int32_t> mc_solved_goals;  // goal index -> state
// A goal reached on a move into a state already stored: the move (the state it starts from and its
// label). The goal's path is the path of that state and the move, which reaches the goal on the
// way to the stored state; without an entry it is the stored path of the goal's state.
struct McMove {
    std::int32_t from = 0;
    std::int32_t label = 0;
};
extern std::map<std::int32_t, McMove> mc_goal_line_moves;  // goal line -> move
extern std::map<std::int32_t, McMove> mc_goal_moves;       // goal index -> move
extern std::int32_t mc_trace_assignments;
extern std::FILE* mc_trace_file;

void mc_record_goal_states(std::int32_t s);
// False when the report cannot be created.
bool mc_write_statistics(const std::string& path);
bool mc_write_short_statistics(const std::string& path);
void mc_print_path(std::FILE* file, std::int32_t s);
void mc_print_copy_path(std::FILE* file, std::int32_t s);
void mc_print_run(std::FILE* file);
void mc_print_run_goals(std::FILE* file);
void mc_apply_choice(std::int32_t t, std::int32_t k);
void mc_path_moves(std::vector<std::int32_t>& moves, std::int32_t s);
void mc_copy_path_moves(std::vector<std::int32_t>& moves, std::int32_t s);
// Sets up the start state of a replay.
void mc_start_state();
// 1 when the single enabled thread t would change nothing by its step (a WAIT whose condition is
// neither 0 nor 1, a JMP whose condition is neither 0, 1 nor unknown): a run stops there.
std::int32_t mc_stays(std::int32_t t);

// Variants without a caller.
void mc_write_path_report(const std::string& path);
void mc_print_copy_path_counters(std::FILE* file, std::int32_t s);
void mc_print_copy_path_sources(std::FILE* file, std::int32_t s);
void mc_start_print_run(std::FILE* file);
void mc_start_print_run_goals(std::FILE* file);
std::int32_t mc_longest_path(std::int32_t& length);
std::int32_t mc_longest_copy_path(std::int32_t& length);
std::int32_t mc_highest_copy_counter(std::int32_t& value);
std::int32_t mc_is_back_jump(std::int32_t t);
std::set<std::int32_t> mc_true_goals();
void mc_execute_command_sets(std::int32_t t);
void mc_thread_successors_sets(std::int32_t t, std::vector<std::vector<std::int32_t>>& list);
void mc_split_unknown_jump(std::int32_t t, std::vector<std::vector<std::int32_t>>& pending);

void mc_reset_exploration();
void mc_reset_reports();
